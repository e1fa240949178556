/*
 * Supplies the base behaviour of a document kind: SELECT texts built from its table names,
 * insertion and deletion of its rows, and hooks for checks and postings that do nothing until
 * overridden. A save first turns Null running figures into 0, then inserts master, lines and
 * colour-size rows. A deletion refuses an approved document before it removes any row, except for
 * a fixed set of forms. Both run inside the caller's transaction, so a thrown DbError leaves the
 * rollback to the caller.
 */
#include "backoffice/documents/DocumentKind.h"

#include "backoffice/documents/DocumentForms.h"
#include "core/Language.h"
#include "core/SqlHelpers.h"

namespace {
// Table and column names are joined into the SQL as text, because a placeholder can stand only for
// a value; document numbers are bound instead.
QString checkedName(const QString& name) {
    if (!IsSafeIdentifier(name)) throw DbError(QStringLiteral("invalid table or column name: %1").arg(name));
    return name;
}

QString selectOf(const QString& table) {
    return table.isEmpty() ? QString() : QStringLiteral("SELECT a.* FROM %1 a").arg(checkedName(table));
}
} // namespace

DocumentKind::~DocumentKind() = default;

QStringList DocumentKind::DefaultCopyClearedMaster() {
    return {QStringLiteral("CheckFlag"),        QStringLiteral("CheckMan"),
            QStringLiteral("CheckDate"),        QStringLiteral("RedFlag"),
            QStringLiteral("RedMan"),           QStringLiteral("RedDate"),
            QStringLiteral("HasRed"),           QStringLiteral("PayAmount"),
            QStringLiteral("AdjustAmount"),     QStringLiteral("FinishFlag"),
            QStringLiteral("CKJHCheckOrderNO"), QStringLiteral("JHPayOrderNO"),
            QStringLiteral("CKXSCheckOrderNO"), QStringLiteral("XSReceiveOrderNO")};
}

// One list serves all three tables, since zeroWhereNull skips the names a table lacks.
QStringList DocumentKind::DefaultSavedAsZero() {
    return {QStringLiteral("CheckFlag"), QStringLiteral("RedFlag"),      QStringLiteral("HasRed"),
            QStringLiteral("PayAmount"), QStringLiteral("AdjustAmount"), QStringLiteral("FinishFlag"),
            QStringLiteral("StopFlag"),  QStringLiteral("InStoreQty"),   QStringLiteral("OutStoreQty"),
            QStringLiteral("ReturnQty"), QStringLiteral("CostAmount")};
}

namespace {
// Looks the fields up once, then walks the rows and posts only those where a Null was replaced. A
// row with PayAmount Null and CheckFlag 1 gets PayAmount 0 and keeps its CheckFlag.
void zeroWhereNull(DataSet& ds, const QStringList& fields) {
    if (!ds.isActive() || ds.isEmpty()) return;
    QList<int> present;
    for (const QString& f : fields)
        if (ds.hasField(f)) present << ds.fieldIndex(f);
    if (present.isEmpty()) return;
    // The loop moves the current row to write into it, so the position is kept here and restored
    // at the end.
    const int current = ds.currentRow();
    for (int r = 0; r < ds.rowCount(); ++r) {
        bool changed = false;
        for (int f : present) {
            if (!ds.valueAt(r, f).isNull()) continue;
            if (!changed) ds.setCurrentRow(r);
            changed = true;
            // The zero follows the column's type: a Decimal for decimal fields, the integer 0 for
            // the rest.
            const FieldType t = ds.field(f).type;
            ds.setValue(ds.field(f).name,
                        t == FieldType::Decimal ? QVariant::fromValue(Decimal()) : QVariant(0));
        }
        if (changed) ds.post();
    }
    if (current >= 0 && current < ds.rowCount()) ds.setCurrentRow(current);
}
} // namespace

QString DocumentKind::masterSelect() const {
    return selectOf(masterTable);
}
QString DocumentKind::detailSelect() const {
    return selectOf(detailTable);
}
QString DocumentKind::colourSizeSelect() const {
    return selectOf(csTable);
}

bool DocumentKind::supports(Operation) const {
    return false;
}

QString DocumentKind::validate(const DataSet&, const DataSet&) const {
    return QString();
}

QString DocumentKind::confirmSave(Connection&, const DataSet&, const DataSet&) const {
    return QString();
}

void DocumentKind::save(DocumentContext& ctx) const {
    zeroWhereNull(ctx.master, savedAsZero);
    zeroWhereNull(ctx.lines, savedAsZero);
    zeroWhereNull(ctx.colourSize, savedAsZero);
    InsertDataSetRows(ctx.c, ctx.master, masterTable);
    if (hasLines()) InsertDataSetRows(ctx.c, ctx.lines, detailTable);
    if (hasColourSize()) InsertDataSetRows(ctx.c, ctx.colourSize, csTable);
}

void DocumentKind::deleteBill(DocumentContext& ctx) const {
    DeleteBillTables(ctx.c, ctx.moduleNo, masterTable, detailTable, csTable, masterKey, ctx.number);
}

void DocumentKind::approve(DocumentContext&) const {}
void DocumentKind::unApprove(DocumentContext&) const {}
void DocumentKind::red(DocumentContext&) const {}

bool MayDeleteApproved(const QString& moduleNo) {
    using namespace DocumentForms;
    for (const QString& form : {BuyOrder, SaleOrder, BuyReturnOrder, SaleReturnOrder, JHExpense, XSExpense})
        if (IsForm(moduleNo, form)) return true;
    return false;
}

void DeleteBillTables(Connection& c, const QString& moduleNo, const QString& masterTable,
                      const QString& detailTable, const QString& csTable, const QString& keyColumn,
                      const QString& number) {
    const QString key = checkedName(keyColumn);
    const QString master = checkedName(masterTable);
    // The row is locked before it is judged, so an approval made meanwhile on
    // another workstation waits for this transaction or is seen here.
    const bool hasCheckFlag = c.columns(master).contains(QStringLiteral("CheckFlag"), Qt::CaseInsensitive);
    // Exempt forms, and masters without a CheckFlag column, go straight to the deletes without
    // taking the lock.
    if (hasCheckFlag && !MayDeleteApproved(moduleNo)) {
        const QVariant flag = c.scalar(
            QStringLiteral("SELECT CheckFlag FROM %1 WHERE %2=?%3").arg(master, key, c.dialect().forUpdate()),
            {number});
        // A missing document gives no valid value and passes, as does a Null flag; only 1 refuses.
        if (flag.isValid() && !flag.isNull() && flag.toInt() == 1)
            throw DbError(TranslateText(QStringLiteral("该单已审核，不能修改或者删除。")));
    }
    // All the deletes use the one keyColumn, so the line and colour-size tables must carry the
    // number under the master's column name.
    for (const QString& table : {csTable, detailTable})
        if (!table.isEmpty())
            c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(checkedName(table), key), {number});
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(master, key), {number});
}
