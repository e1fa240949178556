/*
 * Loads dictionary entries and their column rows into datasets, supports editing them there, and
 * writes them back in one transaction. OpenSqlDataList must have opened the entries before
 * SaveSqlDictionary runs, because it adds the OrigDataNo field by which a rename is recognised.
 * Column rows travel separately: they are edited in their own dataset, turned into a plain list by
 * SqlFieldRows, and replace the entry's stored rows as a whole. Loading, saving and deleting all
 * resolve the stored key through fieldRowsKey, so they agree on which rows belong to an entry.
 */
#include "core/SqlDictionary.h"

#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "platform/db/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {
// Reading and remembering share this section and key; changing either one loses sight of the text
// already stored.
const QString kSettingSection = QStringLiteral("frmSQLMade");
const QString kSettingKey = QStringLiteral("搜索框");

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The key an entry's column rows are stored under. Keys ignore case, so rows
// spelled otherwise than the entry belong to it, unless that spelling is
// another entry's own key.
QString fieldRowsKey(Connection& c, const QString& dataNo) {
    if (c.exists(QStringLiteral("SELECT 1 FROM XTSqlField WHERE DataNo=?"), {dataNo})) return dataNo;
    const QString other =
        FindKeyIgnoringCase(c, QStringLiteral("XTSqlField"), QStringLiteral("DataNo"), dataNo);
    if (other.isEmpty() || other == dataNo) return dataNo;
    // With entry "Abc" and rows under "ABC", the result is "ABC" as long as no entry "ABC" exists.
    // If one does, "Abc" is returned, so a save or delete of "Abc" leaves the other entry's rows
    // alone.
    if (c.exists(QStringLiteral("SELECT 1 FROM XTSqlData WHERE DataNo=?"), {other})) return dataNo;
    return other;
}

// A flag column: Null takes the table's default.
bool flagOf(const DataSet& ds, int row, const char* field, bool whenNull) {
    const QVariant v = ds.valueAt(row, QLatin1String(field));
    return isNull(v) ? whenNull : v.toInt() != 0;
}
} // namespace

QStringList SqlDataTypes() {
    return {QStringLiteral("单据"), QStringLiteral("基本资料"), QStringLiteral("报表"), QStringLiteral("资料选择")};
}

Condition SqlDataTypeCondition(const QString& dataType) {
    return Condition::equals(QStringLiteral("DataType"), dataType.trimmed());
}

Condition SqlDataSearchCondition(const Dialect& dialect, const QString& keyword) {
    const QString k = keyword.trimmed();
    if (k.isEmpty()) return Condition::all();
    const QString pattern = Dialect::containsPattern(k);
    // Each of the two LIKE tests has its own placeholder, so the same pattern is bound twice.
    return Condition(QStringLiteral("%1 OR %2").arg(dialect.likeCI(QStringLiteral("DataNo")),
                                                     dialect.likeCI(QStringLiteral("Name"))),
                     {pattern, pattern});
}

void OpenSqlDataList(Connection& c, DataSet& entries, const Condition& where) {
    entries.open(c, QStringLiteral("SELECT DataNo, Name, DataType, DataSql, ClientUseFlag FROM XTSqlData "
                                   "WHERE %s ORDER BY DataNo"),
                 where);
    FieldDef orig;
    orig.name = QString::fromLatin1(kOrigDataNoField);
    orig.readOnly = true;
    const int f = entries.addField(orig);
    const int key = entries.fieldIndex(QStringLiteral("DataNo"));
    entries.disableControls();
    for (int r = 0; r < entries.rowCount(); ++r) {
        entries.setCurrentRow(r);
        // Keeps the key as read beside the editable one; SaveSqlDictionary compares the two to
        // find renamed entries.
        entries.setValue(f, entries.valueAt(r, key));
        entries.post();
    }
    // Filling OrigDataNo edited every row. Accepting the changes here makes the loaded state the
    // baseline, so these edits do not count as changes to save.
    entries.acceptChanges();
    entries.first();
    entries.enableControls();
}

void OpenSqlFields(Connection& c, DataSet& fields, const QString& dataNo) {
    fields.open(c, QStringLiteral("SELECT * FROM XTSqlField WHERE DataNo=? ORDER BY SerialNo"),
                QVariantList{fieldRowsKey(c, dataNo)});
}

int LastSerialNo(const DataSet& fields) {
    if (!fields.isActive() || fields.isEmpty()) return 0;
    // Reads the last row instead of searching for the maximum, so this is the highest number only
    // while the rows stand in SerialNo order, as OpenSqlFields delivers them.
    return fields.valueAt(fields.rowCount() - 1, QStringLiteral("SerialNo")).toInt();
}

void InitFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo) {
    // The caller's counter moves on with each new row, so numbers do not repeat within one editing
    // session. With a counter of 3 the new row gets 4, even when it is inserted in the middle;
    // saving numbers the rows by position anyway.
    ++maxSerialNo;
    fields.setValue(QStringLiteral("DataNo"), dataNo);
    fields.setValue(QStringLiteral("SerialNo"), maxSerialNo);
    fields.setValue(QStringLiteral("FieldWidth"), 80);
    fields.setValue(QStringLiteral("VisibleFlag"), 1);
}

bool InsertFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo) {
    if (!fields.isActive() || fields.isEmpty() || fields.currentRow() < 0) return false;
    fields.post();
    fields.insert();
    InitFieldRow(fields, dataNo, maxSerialNo);
    fields.post();
    return true;
}

void AppendFieldRow(DataSet& fields, const QString& dataNo, int& maxSerialNo) {
    fields.post();
    fields.append();
    InitFieldRow(fields, dataNo, maxSerialNo);
    fields.post();
}

bool MoveFieldRow(DataSet& fields, bool up) {
    if (!fields.isActive()) return false;
    // Posting comes first so that the values copied below include an edit still in progress.
    fields.post();
    const int row = fields.currentRow();
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= fields.rowCount()) return false;
    // Both rows are copied before either is written, since writing one would destroy the values
    // the other needs. All fields are exchanged, SerialNo included.
    QVector<QVariant> mine, theirs;
    for (int f = 0; f < fields.fieldCount(); ++f) {
        mine << fields.valueAt(row, f);
        theirs << fields.valueAt(other, f);
    }
    auto writeRow = [&fields](int at, const QVector<QVariant>& values) {
        fields.setCurrentRow(at);
        // Only differing fields are set. Null is compared separately because a QVariant holding a
        // null string equals one holding an empty string, and the exchange would otherwise lose
        // that difference.
        for (int f = 0; f < values.size(); ++f)
            if (fields.valueAt(at, f) != values[f] || isNull(fields.valueAt(at, f)) != isNull(values[f]))
                fields.setValue(f, values[f]);
        fields.post();
    };
    fields.disableControls();
    try {
        // The neighbour is written first and the original row last, which leaves the cursor on the
        // row where it started.
        writeRow(other, mine);
        writeRow(row, theirs);
    } catch (...) {
        fields.cancel();
        fields.enableControls();
        throw;
    }
    fields.enableControls();
    return true;
}

QList<SqlFieldRow> SqlFieldRows(DataSet& fields) {
    QList<SqlFieldRow> out;
    if (!fields.isActive()) return out;
    fields.post();
    for (int r = 0; r < fields.rowCount(); ++r) {
        SqlFieldRow row;
        row.sqFieldName = fields.valueAt(r, QStringLiteral("SqFieldName")).toString();
        row.sqCFieldName = fields.valueAt(r, QStringLiteral("SqCFieldName")).toString();
        row.fieldWidth = fields.valueAt(r, QStringLiteral("FieldWidth")).toInt();
        // A Null ReadFlag or VisibleFlag counts as set, a Null FixFlag or KeyFlag as not set.
        row.readFlag = flagOf(fields, r, "ReadFlag", true);
        row.visibleFlag = flagOf(fields, r, "VisibleFlag", true);
        row.fixFlag = flagOf(fields, r, "FixFlag", false);
        row.keyFlag = flagOf(fields, r, "KeyFlag", false);
        out << row;
    }
    return out;
}

QString SqlDictionaryStatementProblem(const QString& sql, const Dialect& dialect) {
    if (sql.trimmed().isEmpty()) return QString(); // a group entry holds no statement
    const int count = int(SplitSqlStatements(sql, dialect).size());
    if (count == 1) return QString();
    return QStringLiteral("the statement must be exactly one SQL statement (found %1)").arg(count);
}

int SaveSqlDictionary(Connection& c, DataSet& entries, const QString& entryNo,
                      const QList<SqlFieldRow>* fields) {
    entries.post();
    // The changes are written from a copy: the dataset keeps them pending
    // until the transaction has committed.
    std::unique_ptr<DataSet> work = entries.clone();
    const int key = work->fieldIndex(QStringLiteral("DataNo"));
    const int orig = work->fieldIndex(QString::fromLatin1(kOrigDataNoField));
    if (key < 0 || orig < 0) throw DbError(QStringLiteral("the entries were not opened by OpenSqlDataList"));
    // Every window runs these statements as they stand: each must be exactly
    // one statement, never a second one hidden behind a ";".
    const int sqlField = work->fieldIndex(QStringLiteral("DataSql"));
    // Every statement is checked before the transaction begins, so a refused entry stops the save
    // before anything is written.
    for (int raw = 0; sqlField >= 0 && raw < work->rawRowCount(); ++raw) {
        const QString why = SqlDictionaryStatementProblem(work->rawValue(raw, sqlField).toString(), c.dialect());
        if (!why.isEmpty())
            throw DbError(QStringLiteral("【%1】 %2").arg(work->rawValue(raw, key).toString(), why));
    }

    TransactionGuard tx(c);
    // Moves the column rows of renamed entries to their new key. An entry renamed from "A01" to
    // "B01" has its rows updated to "B01"; a new entry has a Null original key and only needs a
    // key that is not blank. This runs before applyToTable, so fieldRowsKey still sees the entry
    // keys as they were stored before the save.
    for (int raw = 0; raw < work->rawRowCount(); ++raw) {
        const QString now = work->rawValue(raw, key).toString();
        const QVariant was = work->rawValue(raw, orig);
        if (!isNull(was) && was.toString() == now) continue;
        if (now.trimmed().isEmpty()) throw DbError(QStringLiteral("标志不能为空！"));
        if (!isNull(was))
            c.exec(QStringLiteral("UPDATE XTSqlField SET DataNo=? WHERE DataNo=?"),
                   {now, fieldRowsKey(c, was.toString())});
    }
    work->applyToTable(c, QStringLiteral("XTSqlData"), {QStringLiteral("DataNo")});

    int written = 0;
    // Without a list the stored column rows stay as they are, apart from the renames above. With
    // one, the old rows are deleted and the list is inserted, so a row missing from the list is
    // gone afterwards. entryNo must be the entry's current key, because renamed rows already carry
    // it.
    if (fields) {
        if (entryNo.trimmed().isEmpty()) throw DbError(QStringLiteral("标志不能为空！"));
        // Rows kept under another spelling of the key are written again under the entry's own.
        c.exec(QStringLiteral("DELETE FROM XTSqlField WHERE DataNo=?"), {fieldRowsKey(c, entryNo)});
        for (const SqlFieldRow& f : *fields) {
            // Skipped before the counter advances, so the numbers have no gaps: of three rows with
            // a blank second one, the others are stored as 1 and 2.
            if (f.sqFieldName.trimmed().isEmpty()) continue;
            ++written;
            // The operators' columns start again from the dictionary's defaults.
            c.exec(QStringLiteral("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                                  "ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, "
                                  "ClientVisibleFlag) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {entryNo, written, f.sqFieldName, f.sqCFieldName, f.fieldWidth, int(f.readFlag),
                    int(f.visibleFlag), int(f.fixFlag), int(f.keyFlag), f.sqCFieldName, f.fieldWidth,
                    int(f.visibleFlag)});
        }
    }
    // The caller's dataset is marked as saved only after this point; an exception up to here
    // leaves its changes pending for another attempt.
    tx.commit();

    // Saved: the rows now stand in the database under their current keys.
    const int current = entries.currentRow();
    entries.disableControls();
    // Brings OrigDataNo up to the saved key. Otherwise the next save would take the entry for
    // renamed again and look for column rows under the old key.
    for (int r = 0; r < entries.rowCount(); ++r)
        if (entries.valueAt(r, orig) != entries.valueAt(r, key) || isNull(entries.valueAt(r, orig))) {
            entries.setCurrentRow(r);
            entries.setValue(orig, entries.valueAt(r, key));
            entries.post();
        }
    entries.acceptChanges();
    // The loop above moves the cursor, so the row that was current before is selected again.
    if (current >= 0) entries.setCurrentRow(current);
    entries.enableControls();
    return written;
}

void DeleteSqlDictionaryEntry(Connection& c, const QString& dataNo) {
    TransactionGuard tx(c);
    // The resolved key also takes away rows stored under another spelling, but not those that
    // belong to another entry's own key.
    c.exec(QStringLiteral("DELETE FROM XTSqlField WHERE DataNo=?"), {fieldRowsKey(c, dataNo)});
    c.exec(QStringLiteral("DELETE FROM XTSqlData WHERE DataNo=?"), {dataNo});
    tx.commit();
}

QString UserSettingFileName() {
    return QDir(DataFolder()).filePath(QStringLiteral("Source/UserSetting.ini"));
}

QString ReadSearchKeyword() {
    const QString file = UserSettingFileName();
    if (!QFile::exists(file)) return QString();
    return ReadIniString(file, kSettingSection, kSettingKey);
}

bool RememberSearchKeyword(const QString& keyword) {
    const QString file = UserSettingFileName();
    // The check stands before the write, so a missing file stays missing and the keyword is
    // dropped.
    if (!QFile::exists(file)) return false;
    WriteIniString(file, kSettingSection, kSettingKey, keyword);
    return true;
}
