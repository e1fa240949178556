/*
 * Gives the material issue, the material return and the finished-goods receipt their settings,
 * checks and postings as kinds of stock bill. Approval, un-approval and red reversal follow one
 * pattern: the manufacturing order's lines are checked first, a non-empty answer is thrown as a
 * refusal, and only then is the stock posted. The kinds are single shared objects, and
 * ManuOrderLinesFor supplies the order lines that an issue or return starts from.
 */
#include "backoffice/warehouse/ProductionStockKinds.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "db/PostingOrders.h"
#include "db/PostingProduction.h"

#include <QSqlQuery>

namespace {

// Table and form are separate because they can differ: the return stores in SCReturnMaterial,
// while its form name ReturnMaterial gives the module frmReturnMaterial and the class
// TfrmReturnMaterial.
StockBillSettings productionSettings(const char* table, const char* form, const QString& caption,
                                     const char* picker) {
    StockBillSettings s;
    s.table = QString::fromLatin1(table);
    s.moduleNo = QStringLiteral("frm") + QString::fromLatin1(form);
    s.formClass = QStringLiteral("Tfrm") + QString::fromLatin1(form);
    s.caption = caption;
    s.picker = QString::fromLatin1(picker);
    return s;
}

} // namespace

ProductionStockKind::ProductionStockKind(const StockBillSettings& s, bool workshopRequired)
    : StockBillKind(s), m_workshop(workshopRequired) {
    if (!workshopRequired) {
        // The receipt: its totals and its red copy's.
        saveTotals << qMakePair(QStringLiteral("Quantity"), QStringLiteral("Quantity"));
        redMasterNegated << QStringLiteral("Quantity");
    }
}

// The base's checks run first, and the workshop is looked at when they found nothing or just
// missing lines. A document with neither workshop nor lines is thus told about the workshop first,
// while any other complaint of the base comes before it. A workshop of blanks counts as empty.
QString ProductionStockKind::validate(const DataSet& master, const DataSet& lines) const {
    const QString first = StockBillKind::validate(master, lines);
    const bool beforeWorkshop = first.isEmpty() || first == EmptyFieldText(QStringLiteral("单据明细"));
    if (m_workshop && beforeWorkshop && master.isActive() && !master.isEmpty() &&
        master.text(QStringLiteral("DepartmentNo")).trimmed().isEmpty())
        return QStringLiteral("部门车间不能为空！ ");
    return first;
}

// The check comes before the posting and takes the lock, so the quantities it read cannot be
// changed by another approval before they are posted. A refusal leaves by exception, and nothing
// is posted here.
void ProductionStockKind::approve(DocumentContext& ctx) const {
    // What the manufacturing order's lines have left, read under their lock.
    if (const QString past = LockDocumentSources(ctx.c, masterTable, ctx.number, true); !past.isEmpty())
        throw DocumentRefused(past);
    PostProductionApproval(ctx.c, masterTable, ctx.number, ctx.userName, blnMinusStorage);
}

void ProductionStockKind::unApprove(DocumentContext& ctx) const {
    // Undone, the document moves the order's lines back: still within 0 and their quantity.
    if (const QString past = CheckDocumentSources(ctx.c, masterTable, ctx.number, SourceMove::UnApproval);
        !past.isEmpty())
        throw DocumentRefused(past);
    PostProductionUnApproval(ctx.c, masterTable, ctx.number, ctx.userName, blnMinusStorage);
}

// A red reversal is checked as a move of its own, RedReversal, because it shifts the order's
// quantities differently from an un-approval; its posting takes no user name.
void ProductionStockKind::red(DocumentContext& ctx) const {
    if (const QString past = CheckDocumentSources(ctx.c, masterTable, ctx.number, SourceMove::RedReversal);
        !past.isEmpty())
        throw DocumentRefused(past);
    PostProductionRed(ctx.c, masterTable, ctx.number, blnMinusStorage);
}

// Built at the first call and then the same object for the whole run. TfrmProductionStockBill
// compares its address to recognise an issue, so it must stay a single instance handed out by
// reference.
const ProductionStockKind& TakeMaterialKind() {
    static const ProductionStockKind k{productionSettings("SCTakeMaterial", "SCTakeMaterial",
                                                          QStringLiteral("领料单"),
                                                          "TfrmSelectSCTakeMaterial"),
                                       true};
    return k;
}

const ProductionStockKind& ReturnMaterialKind() {
    static const ProductionStockKind k{productionSettings("SCReturnMaterial", "ReturnMaterial",
                                                          QStringLiteral("退料单"),
                                                          "TfrmSelectReturnMaterial"),
                                       true};
    return k;
}

const ProductionStockKind& InStoreOrderKind() {
    static const ProductionStockKind k{productionSettings("SCInStoreOrder", "SCInStoreOrder",
                                                          QStringLiteral("生产入库单"),
                                                          "TfrmSelectSCInstore"),
                                       false};
    return k;
}

// With 10 on the order line and 4 already taken, an issue gets 6 and a return gets 4. Lines are
// not filtered by quantity, so one fully taken still comes, with 0 for an issue. The LEFT JOIN
// keeps a line whose goods record is gone, with empty names.
QVector<ManuOrderLine> ManuOrderLinesFor(Connection& c, const QString& orderNo, bool forIssue) {
    QSqlQuery q =
        c.query(QStringLiteral(
                    "SELECT a.SerialNo, a.GoodsNo, b.GoodsCode, b.GoodsName, b.BarCode, b.Model, b.BaseUnit, "
                    "COALESCE(b.CSOptions,0), %1, b.CostPrice FROM SCManuOrderDetail a "
                    "LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo WHERE a.OrderNo=? ORDER BY a.SerialNo")
                    .arg(forIssue ? QStringLiteral("a.Quantity-COALESCE(a.TakeQuantity,0)")
                                  : QStringLiteral("COALESCE(a.TakeQuantity,0)")),
                {orderNo});
    QVector<ManuOrderLine> out;
    while (q.next()) {
        ManuOrderLine l;
        // Columns are read by position, so the SELECT list above and these indexes must change
        // together.
        l.serialNo = q.value(0).toInt();
        l.goodsNo = q.value(1).toString();
        l.goodsCode = q.value(2).toString();
        l.goodsName = q.value(3).toString();
        l.barCode = q.value(4).toString();
        l.model = q.value(5).toString();
        l.baseUnit = q.value(6).toString();
        l.csOptions = q.value(7).toInt();
        l.quantity = Decimal::fromVariant(q.value(8));
        l.costPrice = Decimal::fromVariant(q.value(9));
        out.append(l);
    }
    return out;
}
