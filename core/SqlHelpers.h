#pragma once
// Small routines every window uses to talk to the account database and to move
// rows between datasets. They hold no state. Those that touch the database take
// the connection first (callers pass MainConnection()); they throw DbError and
// show nothing. Table and column names come from the code, never from typed
// text: each is checked with IsSafeIdentifier and refused with DbError. Values
// always travel as bound parameters.

#include "core/db/Condition.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The server's current local date and time ("today" is its date part).
QDateTime GetServerTime(Connection& c);
// First column of the first row as text; empty when there is no row.
QString GetSQLValue(Connection& c, const QString& sql, const QVariantList& values = {});
// The wanted column of the row whose key column equals the value; empty when none.
QString LookupFieldValue(Connection& c, const QString& table, const QString& keyColumn,
                         const QString& wantedColumn, const QVariant& keyValue);
// The wanted column of the first row that meets the condition; empty when none.
QString LookupFieldValue(Connection& c, const QString& table, const QString& wantedColumn,
                         const Condition& where);
// True when a row of the table has the column equal to the value.
bool RowExists(Connection& c, const QString& table, const QString& column, const QVariant& value);
// True when a row of the table meets the condition.
bool RowExists(Connection& c, const QString& table, const Condition& where);
// True when the database has a user table of that name (case ignored).
bool TableExists(Connection& c, const QString& table);
// The largest value of the column as a 64-bit integer; 0 when the table is
// empty. A text column is compared by number ("10" beats "9"), its texts that
// are not all digits passed over.
qint64 MaxFieldValue(Connection& c, const QString& table, const QString& column);
// Deletes the rows that meet the condition (every row when it is empty); returns how many.
int DeleteRows(Connection& c, const QString& table, const Condition& where);
// Appends to destTable (on dest) a copy of every row of sourceTable (on source)
// that meets the condition: the columns both tables have, one prepared INSERT,
// rows streamed (never the whole table in memory). Nothing when dest lacks the
// table. Runs in one transaction of dest (nested in the caller's). Returns the rows copied.
qint64 CopyTableRows(Connection& source, Connection& dest, const QString& sourceTable, const Condition& where,
                     const QString& destTable);
// "insert into T(a,b) values(:a,:b)" for the columns the table and the dataset
// share, in the table's order; empty when they share none.
QString BuildInsertSQL(Connection& c, const QString& table, const DataSet& ds);
// A statement with ":Name" placeholders made ready for positional binding:
// every ":Name" becomes "?" taking the map's value of that name (case
// ignored), every "?" already there the next of `positional`, in the order
// they stand. Each occurrence is a placeholder of its own, so a name used
// twice is bound twice (both drivers take that). Quoted texts and
// PostgreSQL's "::" casts are left alone. Throws DbError for a name the map
// lacks or a count of "?" that differs from the positional values.
struct PositionalStatement {
    QString sql;
    QVariantList values;
};
PositionalStatement BindNamedParameters(const QString& sql, const QVariantMap& values,
                                        const QVariantList& positional = {});
// Runs the statement once per visible row of the dataset. ":Name" placeholders
// name dataset fields (case ignored); the statement is prepared once and each
// row's stored values are bound (display-only values are never written).
// Nothing is sent for an empty dataset. One transaction (nested in the caller's).
void ExecSQLForEachRow(Connection& c, const QString& sql, DataSet& ds);
// Inserts every visible row of the dataset into the table (the columns both
// share). Returns true.
bool InsertDataSetRows(Connection& c, DataSet& ds, const QString& table);
// Copies a document's stored rows of the table under another number, in one
// statement: the columns the table shares with `shape` (the dataset the
// window reads those rows into), the key column holding the new number, the
// `negated` columns negated (a Null stays Null), and only the rows with a
// value in each `required` column. Nothing passes through memory, so a copy
// of a large document costs what the engine's copy costs.
void CopyDocumentRows(Connection& c, const QString& table, const DataSet& shape, const QString& keyColumn,
                      const QString& from, const QString& to, const QStringList& negated,
                      const QStringList& required);

// How many rows of `width` values one multi-row INSERT takes: a large
// document's rows cost a fraction of the statements (and, on a server, of the
// round trips) one row each would, and the bound values of one statement stay
// well within what either engine takes.
int RowsPerInsertStatement(int width);

// A dataset value as ExecSQLForEachRow binds it on this connection's engine.
QVariant BindableValue(const Connection& c, const QVariant& v);

// Dataset chores.
void OpenDataSetSQL(Connection& c, DataSet& ds, const QString& sql, const QVariantList& values = {});
void ReopenDataSet(DataSet& ds);
void SetDataSetFilter(DataSet& ds, const QString& filterText);
// Deletes the rows whose field is Null or empty; the filter is cleared and the cursor goes to the first row.
void DeleteEmptyRows(DataSet& ds, const QString& fieldName);
// Appends empty rows until the dataset holds rowCount rows; then goes to the first row.
void PadRows(DataSet& ds, int rowCount);
void DeleteAllRows(DataSet& ds);
// Sets the field to 1 (on) or 0 in every visible row, posting each.
void SetFlagAllRows(DataSet& ds, bool on, const QString& fieldName);
// In edit or insert state only: copies the same-named fields of every source row
// in turn, so the destination ends with the source's last row.
void CopyFieldsIntoEditRow(const DataSet& source, DataSet& dest);
// Appends one destination row per source row with the same-named fields copied;
// the last one is left in insert state for the caller to post.
void AppendRowsFrom(const DataSet& source, DataSet& dest);
// Copies the same-named fields of the source's current row into the destination's
// current row (entering edit state when browsing).
void CopyCurrentRow(const DataSet& source, DataSet& dest);
// The largest integer of the field over the visible rows; 0 when none is above 0.
qint64 MaxIntInDataSet(const DataSet& ds, const QString& fieldName);
// True when more than one visible row has the field's text equal to the value.
bool HasDuplicateValue(const DataSet& ds, const QString& fieldName, const QString& value);

// Text chores.
// The table name after the first "from" of a SELECT, in lower case, without its alias.
QString ExtractFromTable(const QString& sql);
// The key column as the statement names the table that holds it: "a.GoodsNo"
// for "... FROM JBGoods a JOIN ...", "JBGoods.GoodsNo" when the table has no
// alias, the bare column when the statement does not name the table. A list
// that joins a second table with a column of the same name then still finds
// its record. Throws DbError for a table or column that is no safe name.
QString QualifiedKeyColumn(const QString& statement, const QString& table, const QString& keyColumn);
// Appends the pieces of the text between delimiters to the list (not cleared
// first); an empty text gives one empty piece. Returns the list's new count.
int SplitText(const QString& text, const QString& delimiter, QStringList& list);
