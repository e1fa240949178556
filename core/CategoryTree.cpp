/*
 * Reads, saves and deletes nodes of any category table that a CategoryTableDef describes. The
 * readers share one SELECT, while saving and deleting each open a transaction first and then do
 * their checks and writes under the table's lock. That order keeps a code or key found free from
 * being taken by another save using the same lock before the row is written. A refusal or error
 * leaves the transaction uncommitted.
 */
#include "core/CategoryTree.h"

#include "core/BaseDataInUse.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"

#include <QSqlQuery>

namespace {
// Names cannot be bound as values, so they are checked here before they are put into the SQL text.
const QString& checked(const QString& name) {
    if (!IsSafeIdentifier(name))
        throw DbError(QStringLiteral("not a table or column name: \"%1\"").arg(name));
    return name;
}

void checkDef(const CategoryTableDef& def) {
    for (const QString* n : {&def.table, &def.keyColumn, &def.codeColumn, &def.nameColumn, &def.parentColumn,
                             &def.autoCodeColumn})
        checked(*n);
}

// The where text goes into the statement as it is, so callers build it from fixed text and column
// names and pass data through values. Keys and tree codes are trimmed so that padded columns still
// compare equal; code and name stay as stored.
QVector<CategoryRow> readRows(Connection& c, const CategoryTableDef& def, const QString& where,
                              const QVariantList& values) {
    checkDef(def);
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 ORDER BY %5, %1")
                            .arg(def.keyColumn, def.parentColumn, def.codeColumn, def.nameColumn,
                                 def.autoCodeColumn, def.table, where);
    QVector<CategoryRow> rows;
    QSqlQuery q = c.query(sql, values);
    while (q.next())
        rows.push_back(CategoryRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                   q.value(2).toString(), q.value(3).toString(),
                                   q.value(4).toString().trimmed()});
    return rows;
}
} // namespace

QVector<CategoryRow> ReadCategoriesByCode(Connection& c, const CategoryTableDef& def) {
    return readRows(c, def, QStringLiteral("1=1"), {});
}

QVector<CategoryRow> ReadCategoryChildren(Connection& c, const CategoryTableDef& def,
                                          const QString& parentKey) {
    return readRows(c, def, def.parentColumn + QStringLiteral("=?"), {parentKey});
}

// The column is fixed to AutoCode here; a definition's own autoCodeColumn is not consulted.
QString GetTypeAutoCode(Connection& c, const QString& table, const QString& keyColumn, const QString& key) {
    return LookupFieldValue(c, table, keyColumn, QStringLiteral("AutoCode"), key);
}

CategorySaved SaveCategoryRow(Connection& c, const CategoryTableDef& def, DataSet& row, bool adding,
                              const CategoryParent& parent, bool codeFilledByProgram) {
    checkDef(def);
    TransactionGuard tx(c);
    CategorySaved saved = TakeUnderLock(c, def.table, [&]() {
        CategorySaved s;
        s.code = row.text(def.codeColumn).trimmed();
        // The code must be free: on editing, every other row counts.
        Condition sameCode = Condition::equals(def.codeColumn, s.code);
        // Without this exclusion an edited row would find its own unchanged code and be refused.
        if (!adding) sameCode &= Condition(def.keyColumn + QStringLiteral("<>?"), {row.text(def.keyColumn)});
        const bool codeTaken = !s.code.isEmpty() && RowExists(c, def.table, sameCode);
        // An empty code is filled on editing as well as on adding. If 007 is taken, an added row
        // moves on to the next code when the program had filled it in, but is refused when the
        // operator typed it.
        if (s.code.isEmpty() || (codeTaken && adding && codeFilledByProgram))
            s.code = NextFixedWidthCode(c, def.table, def.codeColumn, kCategoryCodeWidth);
        else if (codeTaken)
            throw CategoryRefusal(QStringLiteral("【") + s.code + QStringLiteral("】") +
                                  TranslateText(QStringLiteral("已存在。")));
        if (row.text(def.codeColumn) != s.code) row.setValue(def.codeColumn, s.code);
        s.name = row.text(def.nameColumn).trimmed();
        if (adding) {
            s.key = NextSerialNo(c, def.table, def.keyColumn, kCategoryKeySerialWidth);
            if (s.key.isEmpty()) throw DbError(QStringLiteral("no key for a new category"));
            // The tree code carries the whole path: key AB010005 under a parent with tree code
            // AB010001 gives AB010001AB010005, whose 16 characters make depth 2. At the top level
            // it is the key alone.
            s.autoCode = parent.autoCode.isEmpty() ? s.key : parent.autoCode + s.key;
            row.setValue(def.parentColumn, parent.key.isEmpty() ? QStringLiteral("0") : parent.key);
            row.setValue(def.keyColumn, s.key);
            row.setValue(def.autoCodeColumn, s.autoCode);
        } else {
            // Editing keeps key, parent and tree code as they are, so this save does not move a
            // node.
            s.key = row.text(def.keyColumn).trimmed();
            s.autoCode = row.text(def.autoCodeColumn).trimmed();
        }
        // Setting values can leave the row in edit, so it is posted before its changes are
        // applied; a row already posted goes straight on.
        if (row.state() == DataSetState::Edit || row.state() == DataSetState::Insert) row.post();
        row.applyToTable(c, def.table, {def.keyColumn});
        return s;
    });
    tx.commit();
    return saved;
}

CategoryDeleteResult DeleteCategory(Connection& c, const CategoryTableDef& def, const QString& key,
                                    QString* detail) {
    checkDef(def);
    TransactionGuard tx(c);
    const CategoryDeleteResult result = TakeUnderLock(c, def.table, [&]() {
        if (RowExists(c, def.table, Condition::equals(def.parentColumn, key)))
            return CategoryDeleteResult::HasChildren;
        // The installed check and the database's own foreign keys both report a referring row as a
        // foreign key violation, so one handler turns either into InUse.
        try {
            RefuseIfInUse(c, def.table, key);
            c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(def.table, def.keyColumn), {key}).finish();
        } catch (const DbError& e) {
            // Only rows that refer to it keep a category; a lost connection, a
            // lock or any other failure is the caller's to report as it is.
            if (!e.isForeignKeyViolation()) throw;
            if (detail) *detail = e.message();
            return CategoryDeleteResult::InUse;
        }
        return CategoryDeleteResult::Deleted;
    });
    // HasChildren and InUse return without a commit, so the transaction ends with nothing deleted.
    if (result == CategoryDeleteResult::Deleted) tx.commit();
    return result;
}
