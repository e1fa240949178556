#pragma once
// The maintainer's side of the SQL and column dictionary: the entries of
// XTSqlData (one SELECT text per key DataNo) and their grid columns in
// XTSqlField, read for the editor, saved with their columns and deleted, each
// change in one transaction. Also the editor's remembered search text in
// Source/UserSetting.ini.

#include "core/db/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class DataSet;
class Dialect;

// The four kinds of entries, in the order the editor offers them.
QStringList SqlDataTypes();

// Entries of one kind.
Condition SqlDataTypeCondition(const QString& dataType);
// Entries whose key or name contains the keyword, ignoring case; every entry
// for an empty keyword. The keyword is bound, its LIKE characters escaped.
Condition SqlDataSearchCondition(const Dialect& dialect, const QString& keyword);

// The field that carries each entry's key as it was read (not a table column),
// so that a renamed entry takes its column rows along when saved.
inline constexpr char kOrigDataNoField[] = "OrigDataNo";

// Opens the entries under the condition, in key order. Errors reach the caller.
void OpenSqlDataList(Connection& c, DataSet& entries, const Condition& where);
// Opens the column rows of an entry in SerialNo order. Keys ignore case: rows
// stored under another spelling of the key are the entry's, unless that
// spelling is another entry's own key (saving writes them again under the
// entry's spelling). Errors reach the caller.
void OpenSqlFields(Connection& c, DataSet& fields, const QString& dataNo);

// SerialNo of the last column row (0 when there is none).
int LastSerialNo(const DataSet& fields);
// Gives the current (new) column row its defaults: the entry's key, the next
// serial number (maxSerialNo is advanced), width 80, visible.
void InitFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo);
// A new initialised row before the current one; nothing (false) without rows.
bool InsertFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo);
// A new initialised row at the end.
void AppendFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo);
// Exchanges the current row's values with those of the row above (up) or
// below; the cursor stays where it was. False on the first (last) row.
bool MoveFieldRow(DataSet& fields, bool up);

// One column row as the editor holds it.
struct SqlFieldRow {
    QString sqFieldName;
    QString sqCFieldName;
    int fieldWidth = 80;
    bool readFlag = false;
    bool visibleFlag = true;
    bool fixFlag = false;
    bool keyFlag = false;
};
// The column rows of the dataset in their order (posting a pending edit first).
QList<SqlFieldRow> SqlFieldRows(DataSet& fields);

// Why a dictionary statement cannot be saved: empty when the text is blank (a
// group entry) or holds exactly one statement by the script splitter.
QString SqlDictionaryStatementProblem(const QString& sql, const Dialect& dialect);

// Saves, in one transaction, every added or changed entry of the dataset (a
// renamed entry takes its column rows along) and, when `fields` is given, the
// column rows of entry `entryNo`: rows without a field name are dropped, the
// others numbered 1, 2, 3 ... in their order, their operators' captions,
// widths and visibility reset to the dictionary defaults. A failure rolls
// everything back, leaves the dataset's changes pending and throws DbError;
// an entry whose statement is not exactly one statement is refused so.
// Returns the number of column rows written.
int SaveSqlDictionary(Connection& c, DataSet& entries, const QString& entryNo,
                      const QList<SqlFieldRow>* fields);

// Deletes an entry and its column rows, both or neither. Throws DbError.
void DeleteSqlDictionaryEntry(Connection& c, const QString& dataNo);

// ---- the remembered search text --------------------------------------------------------
// Source/UserSetting.ini in the data folder. The editor reads and writes its
// search text there only when the file exists; it never creates it.
QString UserSettingFileName();
QString ReadSearchKeyword();
// False when the file does not exist (nothing written).
bool RememberSearchKeyword(const QString& keyword);
