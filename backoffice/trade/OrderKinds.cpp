/*
 * Describes the purchase order, the sales order and a return of each as data, and gives the four
 * one life cycle. A settings function fills an OrderSettings, and the constructor turns it into
 * the table names, dictionary keys and field lists of DocumentKind while keeping a copy for the
 * later steps. The save's checks run in one function that yields both the message and the control
 * to focus. Approval, un-approval, reversal and deletion first look for reasons to refuse and
 * throw DocumentRefused, so a refusal comes before this code has posted or deleted anything.
 */
#include "backoffice/trade/OrderKinds.h"

#include "backoffice/documents/DocumentForms.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "db/PostingOrders.h"
#include "db/PostingTradeOrder.h"
#include "db/Settlement.h"

namespace {

// Also the base of the purchase return: a field changed here reaches purchaseReturnSettings too,
// unless that function sets it again.
OrderSettings purchaseSettings() {
    OrderSettings s;
    s.sales = false;
    s.moduleNo = DocumentForms::BuyOrder;
    s.caption = QStringLiteral("采购订单");
    s.tablePrefix = QStringLiteral("JHOrder");
    // The constructor takes the keys by position, as master, lines and colour-size rows, so their
    // order is fixed.
    s.keys = {QStringLiteral("SQLJHOrder"), QStringLiteral("SQLJHOrderDetail"),
              QStringLiteral("SQLJHOrderDetailCS")};
    s.partnerNo = QStringLiteral("SupplierNo");
    s.partnerName = QStringLiteral("SupplierName");
    s.partnerCaption = QStringLiteral("供应商");
    s.partnerControl = QStringLiteral("suidbSupplier");
    s.amountField = QStringLiteral("BuyAmount");
    s.storeQtyField = QStringLiteral("InStoreQty");
    s.advanceCaption = QStringLiteral("预付金额");
    s.advanceBox = QStringLiteral("预付");
    s.deliveryCaption = QStringLiteral("收货日期");
    s.doneText = QStringLiteral("该单已入库，不能反审核！");
    s.picker = QStringLiteral("TfrmSelectBOrder");
    s.goodsBill = QStringLiteral("CKJHCheck");
    s.moneyBill = QStringLiteral("JHPay");
    // A column of the order's master row: un-approval reads it from the loaded master, red joins
    // on it in SQL.
    s.goodsLink = QStringLiteral("CKJHCheckOrderNO");
    s.moneyLink = QStringLiteral("JHPayOrderNO");
    // Kept as a pointer to what the function returns by reference, so that object has to live as
    // long as the kind, which is static.
    s.side = &PurchaseOrderSide();
    return s;
}

OrderSettings salesSettings() {
    OrderSettings s;
    s.sales = true;
    s.moduleNo = DocumentForms::SaleOrder;
    s.caption = QStringLiteral("销售订单");
    s.tablePrefix = QStringLiteral("XSOrder");
    // The line and colour-size keys are written out, not built from tablePrefix, and are spelled
    // differently from it.
    s.keys = {QStringLiteral("SQLXSOrder"), QStringLiteral("SQLXSOderDetail"),
              QStringLiteral("SQLXSOderDetailCS")};
    s.partnerNo = QStringLiteral("ClientNo");
    s.partnerName = QStringLiteral("ClientName");
    s.partnerCaption = QStringLiteral("客户");
    s.partnerControl = QStringLiteral("suidbClient");
    s.amountField = QStringLiteral("SaleAmount");
    s.storeQtyField = QStringLiteral("OutStoreQty");
    s.advanceCaption = QStringLiteral("预收金额");
    s.advanceBox = QStringLiteral("预收");
    s.deliveryCaption = QStringLiteral("发货日期");
    s.doneText = QStringLiteral("该单已出库，不能反审核！");
    s.picker = QStringLiteral("TfrmSelectSOrder");
    s.goodsBill = QStringLiteral("CKXSCheck");
    s.moneyBill = QStringLiteral("XSReceive");
    s.goodsLink = QStringLiteral("CKXSCheckOrderNO");
    s.moneyLink = QStringLiteral("XSReceiveOrderNO");
    s.side = &SalesOrderSide();
    return s;
}

// Starts from the purchase order and replaces what differs. The partner fields, BuyAmount,
// InStoreQty, doneText and the generated bills with their links stay the order's.
OrderSettings purchaseReturnSettings() {
    OrderSettings s = purchaseSettings();
    s.moduleNo = DocumentForms::BuyReturnOrder;
    s.caption = QStringLiteral("进货退回单");
    s.tablePrefix = QStringLiteral("JHReOrder");
    s.keys = {QStringLiteral("SQLJHReOrder"), QStringLiteral("SQLJHReOrderDetail"),
              QStringLiteral("SQLJHReOrderDetailCS")};
    s.picker = QStringLiteral("TfrmSelectReBOrder");
    s.side = &PurchaseReturnSide();
    s.isReturn = true;
    // A filled text replaces the message that FirstFailedOrderCheck would otherwise build from a
    // verb and a bracketed word; the orders leave these three empty.
    s.storeText = QStringLiteral("清货或或货款结清时请选择仓库！");
    s.advanceText = QStringLiteral("预付时,请选输入预付金额！ ");
    s.accountText = QStringLiteral("货款结清或预付时,请选择结算帐户！ ");
    return s;
}

// Keeps sales = true from the sales order, so the constructor adds the CKAmount fields for this
// return as well.
OrderSettings salesReturnSettings() {
    OrderSettings s = salesSettings();
    s.moduleNo = DocumentForms::SaleReturnOrder;
    s.caption = QStringLiteral("销售退回单");
    s.tablePrefix = QStringLiteral("XSReOrder");
    s.keys = {QStringLiteral("SQLXSReOrder"), QStringLiteral("SQLXSReOrderDetail"),
              QStringLiteral("SQLXSReOrderDetailCS")};
    s.picker = QStringLiteral("TfrmSelectReSOrder");
    s.side = &SalesReturnSide();
    s.isReturn = true;
    s.storeText = QStringLiteral("清货或或货款结清时请选择仓库！");
    s.advanceText = QStringLiteral("预收时,请选输入预付金额！ ");
    s.accountText = QStringLiteral("货款结清或预收时,请选择结算帐户！ ");
    return s;
}

// One line with a goods number is enough. Blank lines do not count, and neither does a set that is
// closed or lacks the column.
bool hasGoods(const DataSet& lines) {
    if (!lines.isActive() || !lines.hasField(QStringLiteral("GoodsNo"))) return false;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, QStringLiteral("GoodsNo")).toString().trimmed().isEmpty()) return true;
    return false;
}

// Gives an empty string for a closed set, a set without rows or an unknown field, so the checks
// treat these like a field left blank.
QString masterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

// A missing or non-numeric flag gives 0, the same as a stored 0, and such a document skips the
// store, advance and account checks.
int settleType(const DataSet& master) {
    return masterText(master, QStringLiteral("SettleTypeFlag")).toInt();
}

} // namespace

OrderKind::OrderKind(const OrderSettings& s) : m_s(s) {
    moduleNo = s.moduleNo;
    moduleCName = s.caption;
    // value() gives an empty string for a missing position, where indexing would be out of range.
    masterDataSQL = s.keys.value(0);
    detailDataSQL = s.keys.value(1);
    csDataSQL = s.keys.value(2);
    masterTable = s.tablePrefix;
    // The detail tables follow from the prefix: JHReOrder gives JHReOrderDetail and
    // JHReOrderDetailCS.
    detailTable = s.tablePrefix + QStringLiteral("Detail");
    csTable = s.tablePrefix + QStringLiteral("DetailCS");
    csKey = QStringLiteral("a.OrderNo");
    billName = s.tablePrefix;
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), s.amountField,
                    QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")},
                  {s.amountField, s.amountField},
                  {QStringLiteral("TaxAmount"), QStringLiteral("TaxAmount")}};
    redMasterNegated = {QStringLiteral("Amount"), QStringLiteral("PreAmount"), QStringLiteral("TaxAmount"),
                        s.amountField};
    redLineNegated = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                      s.amountField, QStringLiteral("UnitQuantity")};
    // The sales documents carry CKAmount as well. It has to join the totals and both negated lists
    // together, or a red copy would hold it with the opposite sign to its other amounts.
    if (s.sales) {
        saveTotals << QPair<QString, QString>(QStringLiteral("CKAmount"), QStringLiteral("CKAmount"));
        redMasterNegated << QStringLiteral("CKAmount");
        redLineNegated << QStringLiteral("CKAmount");
    }
    // The red copy keeps its colour-size rows, negated: its red receipt or
    // delivery is made from them, so the colour-size stock moves with the store's.
    redCopiesColourSize = true;
    // A copy has received, delivered and returned nothing.
    copyClearedLines = {QStringLiteral("InStoreQty"), QStringLiteral("OutStoreQty"),
                        QStringLiteral("ReturnQty")};
}

// Nothing is ruled out by kind. Refusals depend on the document's state and come from the steps
// below.
bool OrderKind::supports(Operation) const {
    return true;
}

// The order of the checks decides which message appears, since the first failure returns. Settle
// type 1 needs a store, 2 an advance amount and an account, 3 a store and an account. With type 3
// and no store, goods or account, the store is reported; once it is chosen, the goods, then the
// account.
OrderCheck FirstFailedOrderCheck(const OrderKind& kind, const DataSet& master, const DataSet& lines) {
    const OrderSettings& s = kind.settings();
    const int st = settleType(master);
    const auto choose = [](const char* verb, const char* word) {
        return TranslateText(QString::fromUtf8(verb)) + Bracketed(QString::fromUtf8(word));
    };
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (masterText(master, s.partnerNo).isEmpty())
        return {EmptyFieldText(s.partnerCaption), s.partnerControl};
    // Comes before the goods check, so an empty document of type 1 or 3 asks for its store first.
    if ((st == 1 || st == 3) && masterText(master, QStringLiteral("StoreNo")).isEmpty())
        return {s.storeText.isEmpty() ? choose("请选择", "仓库") : TranslateText(s.storeText),
                QStringLiteral("suidbStoreName")};
    if (!hasGoods(lines)) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    if (st == 2 && masterText(master, QStringLiteral("PreAmount")).isEmpty())
        return {s.advanceText.isEmpty()
                    ? TranslateText(QStringLiteral("请输入")) + Bracketed(s.advanceCaption)
                    : TranslateText(s.advanceText),
                QStringLiteral("suidbRePayType")};
    if ((st == 2 || st == 3) && masterText(master, QStringLiteral("RePayType")).isEmpty())
        return {s.accountText.isEmpty() ? choose("请选择", "结算账户") : TranslateText(s.accountText),
                QStringLiteral("suidbRePayType")};
    // Both strings empty means that no check failed.
    return {};
}

// This and validateFocus each run the checks anew, so message and control belong together only
// while the data stays unchanged between the two calls.
QString OrderKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedOrderCheck(*this, master, lines).text;
}

QString OrderKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedOrderCheck(*this, master, lines).focus;
}

// Table and column names cannot be bound, so they are put into the text from the kind's own
// settings; the order number is bound. A null quantity counts as 0, and a negative one counts as
// done.
bool HasDoneLines(Connection& c, const OrderKind& kind, const QString& orderNo) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=? AND COALESCE(%2,0)<>0")
                        .arg(kind.detailTable, kind.settings().storeQtyField),
                    {orderNo})
               .toInt() > 0;
}

// Only a return has sources to lock here; an order goes straight to its posting. The lock has to
// come before the posting, so that two returns cannot claim the same quantity at once.
void OrderKind::approve(DocumentContext& ctx) const {
    // A return stands on approved, standing orders and claims what it
    // returns of them, read under the order lines' locks (the links' table).
    if (m_s.isReturn)
        if (const QString refused = LockDocumentSources(ctx.c, masterTable, ctx.number, true);
            !refused.isEmpty())
            throw DocumentRefused(refused);
    PostTradeOrderApproval(ctx.c, *m_s.side, ctx.master, ctx.lines, ctx.colourSize, moduleNo, ctx.userName,
                           blnMinusStorage);
}

// Runs from the order's own state outwards: quantities done, settlement, its generated goods
// document, then other documents standing on it. The done-lines test applies to settle type 0
// alone; for the other types the later checks decide.
void OrderKind::unApprove(DocumentContext& ctx) const {
    // Read under the engine's claim, in the un-approval's own transaction.
    if (settleType(ctx.master) == 0 && HasDoneLines(ctx.c, *this, ctx.number))
        throw DocumentRefused(TranslateText(m_s.doneText));
    if (IsOrderSettledElsewhere(ctx.c, *m_s.side, ctx.number)) throw DocumentRefused(OrderSettledText());
    // Its generated receipt (delivery) goes back: the order keeps received
    // (delivered) what its returns carried back or claim.
    const QString generated = ctx.master.text(m_s.goodsLink).trimmed();
    // An empty link means that no goods document was generated, so there is nothing to take back.
    // The number is still handed to the next check, which looks for documents other than this one.
    if (!generated.isEmpty())
        if (const QString past =
                CheckDocumentSources(ctx.c, m_s.goodsBill, generated, SourceMove::UnApproval);
            !past.isEmpty())
            throw DocumentRefused(past);
    // Nothing else may stand on it, whatever its settle type.
    if (const QString taken = SourceStepRefusal(ctx.c, masterTable, ctx.number, generated); !taken.isEmpty())
        throw DocumentRefused(taken);
    PostTradeOrderUnApproval(ctx.c, *m_s.side, ctx.master, ctx.userName, blnMinusStorage);
}

// Here the order being reversed is ctx.reversedNumber, so its link is read from the stored row.
// For a purchase order the query joins JHOrder to CKJHCheck on CKJHCheckOrderNO. Without a link,
// or when the goods document is itself red already, no row comes back and generated is empty.
void OrderKind::red(DocumentContext& ctx) const {
    // The reversal takes back what the order's standing generated receipt
    // (delivery) received: checked as that receipt's un-approval would be.
    const QString generated =
        ctx.c
            .scalar(QStringLiteral("SELECT b.OrderNo FROM %1 o JOIN %2 b ON b.OrderNo=o.%3 "
                                   "WHERE o.OrderNo=? AND COALESCE(b.HasRed,0)=0")
                        .arg(m_s.tablePrefix, m_s.goodsBill, m_s.goodsLink),
                    {ctx.reversedNumber})
            .toString()
            .trimmed();
    // A return skips this check but still uses generated in the next one.
    if (!m_s.isReturn && !generated.isEmpty())
        if (const QString past =
                CheckDocumentSources(ctx.c, m_s.goodsBill, generated, SourceMove::UnApproval);
            !past.isEmpty())
            throw DocumentRefused(past);
    // No other document may stand on a reversed order or return.
    if (const QString taken = SourceStepRefusal(ctx.c, masterTable, ctx.reversedNumber, generated);
        !taken.isEmpty())
        throw DocumentRefused(taken);
    PostTradeOrderRed(ctx.c, *m_s.side, ctx.master, ctx.lines, ctx.colourSize, ctx.reversedNumber, moduleNo,
                      ctx.userName, blnMinusStorage);
}

// The order of the three steps matters: lock the row, look for documents standing on it, then
// delete. The query's result is not read; it runs for the lock, which forUpdate() adds in the
// dialect's own form.
void OrderKind::deleteBill(DocumentContext& ctx) const {
    // An approved order or return may be deleted, but not from under a
    // document that stands on it: its row is taken first, as an approval
    // against it takes it, so the two never pass each other.
    ctx.c
        .query(QStringLiteral("SELECT OrderNo FROM %1 WHERE OrderNo=?%2")
                   .arg(masterTable, ctx.c.dialect().forUpdate()),
               {ctx.number})
        .finish();
    // The empty last argument exempts no document: unlike in un-approval, a generated one is not
    // passed as an exception.
    if (const QString taken = SourceStepRefusal(ctx.c, masterTable, ctx.number, QString()); !taken.isEmpty())
        throw DocumentRefused(taken);
    DocumentKind::deleteBill(ctx);
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// settings are read once; later changes to them do not reach the kind. The three functions below
// work alike.
const OrderKind& PurchaseOrderKind() {
    static const OrderKind k{purchaseSettings()};
    return k;
}

const OrderKind& SalesOrderKind() {
    static const OrderKind k{salesSettings()};
    return k;
}

const OrderKind& PurchaseReturnKind() {
    static const OrderKind k{purchaseReturnSettings()};
    return k;
}

const OrderKind& SalesReturnKind() {
    static const OrderKind k{salesReturnSettings()};
    return k;
}
