/*
 * Builds the purchase receipt and the sales delivery from two tables of settings and runs both
 * through one set of life-cycle rules. Each settings function fills an InOutSettings, from which
 * the InOutKind constructor derives the table names, dictionary keys and field lists that the base
 * class works with. Saving checks and prepares the master. Approval, un-approval and red reversal
 * first run their refusals, which throw, and only then call the posting routine of the delivery or
 * the receipt, so a refused step has posted nothing. The kinds hold no document state: it arrives
 * in the DocumentContext.
 */
#include "backoffice/trade/InOutKinds.h"

#include "backoffice/documents/DocumentForms.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "db/PostingDelivery.h"
#include "db/PostingOrders.h"
#include "db/PostingReceipt.h"
#include "db/Settlement.h"

namespace {

QString tr(const char* text) {
    return TranslateText(QString::fromUtf8(text));
}

// The texts and names of the receipt. The order of typeItems matters: the form gives the entry at
// index i the key i + 1, so the first is type 1 (from an order) and the second type 2 (from a
// return), the numbers approve() tests. partnerControl must equal the object name the form gives
// its partner edit, since the focus after a refused save is found by that name.
InOutSettings receiptSettings() {
    InOutSettings s;
    s.sales = false;
    s.partnerNo = QStringLiteral("SupplierNo");
    s.partnerName = QStringLiteral("SupplierName");
    s.partnerCaption = QStringLiteral("供应商");
    s.partnerControl = QStringLiteral("suidbSupplier");
    s.amountField = QStringLiteral("BuyAmount");
    s.storeQtyField = QStringLiteral("InStoreQty");
    s.typeCaption = QStringLiteral("入库类型");
    s.typeItems = {QStringLiteral("采购入库"), QStringLiteral("采购退回")};
    s.paidCaption = QStringLiteral("本单合计付款:");
    s.orderTable = QStringLiteral("JHOrder");
    s.returnTable = QStringLiteral("JHReOrder");
    s.orderKeys = {QStringLiteral("SQLJHOrder"), QStringLiteral("SQLJHOrderDetail"),
                   QStringLiteral("SQLJHOrderDetailCS")};
    s.returnKeys = {QStringLiteral("SQLJHReOrder"), QStringLiteral("SQLJHReOrderDetail"),
                    QStringLiteral("SQLJHReOrderDetailCS")};
    s.orderPicker = QStringLiteral("TfrmSelectBOrder");
    s.returnPicker = QStringLiteral("TfrmSelectReBOrder");
    s.orderMemo = QStringLiteral("由进货订单《");
    s.returnMemo = QStringLiteral("由进货退回单《");
    s.linkField = QStringLiteral("CKJHCheckOrderNO");
    s.documentPicker = QStringLiteral("TfrmSelectCKJHOrder");
    s.formCaption = QStringLiteral("采购入库单");
    s.moneyTable = QStringLiteral("JHPay");
    s.moneyDetailTable = QStringLiteral("JHPayDetail");
    s.moneyLink = QStringLiteral("JHPayOrderNO");
    return s;
}

// The delivery's counterpart of receiptSettings(); a setting added to one has to be filled in the
// other too, or it stays empty there. The spelling of the dictionary keys differs from that of the
// tables, so neither can be derived from the other.
InOutSettings deliverySettings() {
    InOutSettings s;
    s.sales = true;
    s.partnerNo = QStringLiteral("ClientNo");
    s.partnerName = QStringLiteral("ClientName");
    s.partnerCaption = QStringLiteral("客户");
    s.partnerControl = QStringLiteral("suidbClient");
    s.amountField = QStringLiteral("SaleAmount");
    s.storeQtyField = QStringLiteral("OutStoreQty");
    s.typeCaption = QStringLiteral("出库类型");
    s.typeItems = {QStringLiteral("销售出货"), QStringLiteral("销售退回")};
    s.paidCaption = QStringLiteral("本单合计收款:");
    s.orderTable = QStringLiteral("XSOrder");
    s.returnTable = QStringLiteral("XSReOrder");
    s.orderKeys = {QStringLiteral("SQLXSOrder"), QStringLiteral("SQLXSOderDetail"),
                   QStringLiteral("SQLXSOderDetailCS")};
    s.returnKeys = {QStringLiteral("SQLXSReOrder"), QStringLiteral("SQLXSReOrderDetail"),
                    QStringLiteral("SQLXSReOrderDetailCS")};
    s.orderPicker = QStringLiteral("TfrmSelectSOrder");
    s.returnPicker = QStringLiteral("TfrmSelectReSOrder");
    s.orderMemo = QStringLiteral("由销售订单《");
    s.returnMemo = QStringLiteral("由销售退回单《");
    s.linkField = QStringLiteral("CKXSCheckOrderNO");
    s.documentPicker = QStringLiteral("TfrmSelectCKXSOrder");
    s.formCaption = QStringLiteral("销售出库单");
    s.moneyTable = QStringLiteral("XSReceive");
    s.moneyDetailTable = QStringLiteral("XSReceiveDetail");
    s.moneyLink = QStringLiteral("XSReceiveOrderNO");
    return s;
}

// True at the first line with a goods number. Counting rows would not do: the form pads the grid
// with blank rows, so a new document may have 20 rows and still no goods. A closed set or one
// without the GoodsNo column counts as having none.
bool hasGoods(const DataSet& lines) {
    if (!lines.isActive() || !lines.hasField(QStringLiteral("GoodsNo"))) return false;
    for (int r = 0; r < lines.rowCount(); ++r)
        if (!lines.valueAt(r, QStringLiteral("GoodsNo")).toString().trimmed().isEmpty()) return true;
    return false;
}

// Trimmed text of a master field, empty also when the set is closed, has no row or lacks the
// field. A required field that is absent therefore fails its check just like a blank one, while an
// absent CollateType merely reads as not settled at once.
QString masterText(const DataSet& master, const QString& field) {
    if (!master.isActive() || master.isEmpty() || !master.hasField(field)) return QString();
    return master.text(field).trimmed();
}

} // namespace

// For the receipt the prefix CKJH gives the tables CKJHCheck, CKJHCheckDetail and
// CKJHCheckDetailCS; the delivery gets the same names with CKXS.
InOutKind::InOutKind(const InOutSettings& s) : m_s(s) {
    const QString prefix = s.sales ? QStringLiteral("CKXS") : QStringLiteral("CKJH");
    moduleNo = s.sales ? DocumentForms::CKXSOrder : DocumentForms::CKJHOrder;
    moduleCName = s.formCaption;
    masterDataSQL = QStringLiteral("SQL") + prefix + QStringLiteral("Check");
    // The dictionary keys of the lines and colour-size rows are spelled CheckeDetail, unlike the
    // tables CheckDetail below; keep the two spellings apart.
    detailDataSQL = QStringLiteral("SQL") + prefix + QStringLiteral("CheckeDetail");
    csDataSQL = QStringLiteral("SQL") + prefix + QStringLiteral("CheckeDetailCS");
    masterTable = prefix + QStringLiteral("Check");
    detailTable = prefix + QStringLiteral("CheckDetail");
    csTable = prefix + QStringLiteral("CheckDetailCS");
    csKey = QStringLiteral("a.OrderNo");
    billName = prefix + QStringLiteral("Check");
    footerFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), s.amountField,
                    QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    saveTotals = {{QStringLiteral("Amount"), QStringLiteral("Amount")},
                  {QStringLiteral("CKAmount"), QStringLiteral("CKAmount")}};
    redMasterNegated = {QStringLiteral("Amount"), QStringLiteral("CKAmount"), QStringLiteral("PayAmount"),
                        QStringLiteral("AdjustAmount")};
    // Quantity and amounts change sign together, and the price is not listed, so quantity × price
    // still holds in the red copy: 5 × 10 = 50 becomes -5 × 10 = -50.
    redLineNegated = {QStringLiteral("Quantity"), QStringLiteral("Amount"), QStringLiteral("TaxAmount"),
                      s.amountField, QStringLiteral("CKAmount"), QStringLiteral("UnitQuantity")};
    // The red copy keeps its colour-size rows, negated: its postings take
    // the colour-size stock back as the store stock (the engine's default).
    redCopiesColourSize = true;
    // A copy of a day closing's delivery is an ordinary delivery.
    copyClearedMaster << QStringLiteral("DaySaleFlag");
    // What a purchase return's approval took off the cost, kept on its lines,
    // is never carried into a copy, which has taken nothing.
    if (!s.sales) copyClearedLines << QStringLiteral("CostAmount");
}

bool InOutKind::supports(Operation) const {
    return true;
}

// Stops at the first failure, so the order of the checks decides which message the user sees and
// which control gets the focus. validate() and validateFocus() both go through here, which keeps
// text and focus on the same check.
InOutCheck FirstFailedCheck(const InOutKind& kind, const DataSet& master, const DataSet& lines) {
    const InOutSettings& s = kind.settings();
    if (masterText(master, QStringLiteral("OrderNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据编号")), QStringLiteral("dbOrderNo")};
    if (masterText(master, QStringLiteral("OrderDate")).isEmpty())
        return {EmptyFieldText(QStringLiteral("单据日期")), QStringLiteral("dbOrderDate")};
    if (masterText(master, s.partnerNo).isEmpty())
        return {EmptyFieldText(s.partnerCaption), s.partnerControl};
    if (masterText(master, QStringLiteral("StoreNo")).isEmpty())
        return {EmptyFieldText(QStringLiteral("仓库")), QStringLiteral("suidbStoreName")};
    // Missing lines have no header control to go to, so the focus stays empty and the form leaves
    // it where it is.
    if (!hasGoods(lines)) return {EmptyFieldText(QStringLiteral("单据明细")), QString()};
    // The settlement account is required only when the document is settled at once; with any other
    // CollateType a blank account passes.
    if (masterText(master, QStringLiteral("CollateType")) == QLatin1String("1") &&
        masterText(master, QStringLiteral("RePayType")).isEmpty())
        return {s.sales ? tr("请选择") + Bracketed(QStringLiteral("结算账户"))
                        : tr("结款时,请选择结算帐户！"),
                QStringLiteral("suidbRePayType")};
    return {};
}

QString InOutKind::validate(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCheck(*this, master, lines).text;
}

// The form calls this after a save that left the document in entry; the checks run again on the
// same sets, so it must be given the data that validate() saw.
QString InOutKind::validateFocus(const DataSet& master, const DataSet& lines) const {
    return FirstFailedCheck(*this, master, lines).focus;
}

void InOutKind::save(DocumentContext& ctx) const {
    // Settled at once settles the whole document: the amount paid at
    // approval is the total, which is what a red reversal gives back.
    DataSet& m = ctx.master;
    // With CollateType 1 and an Amount of 120, PatchAmount becomes 120 whatever it held before.
    // Otherwise it is left untouched.
    if (m.isActive() && !m.isEmpty() && m.hasField(QStringLiteral("PatchAmount")) &&
        m.asInt(QStringLiteral("CollateType")) == 1) {
        m.first();
        m.setValue(QStringLiteral("PatchAmount"), m.asDecimal(QStringLiteral("Amount")).toVariant());
        // Posted before the base class saves, so that the master it receives already carries the
        // settled amount.
        m.post();
    }
    DocumentKind::save(ctx);
}

// The steps depend on their order: type, lock on the sources, state of the source, quantity left,
// posting. A type other than 1 or 2 is bad data rather than a user's mistake, hence DbError
// instead of DocumentRefused; it must stop here because the source table below is chosen by type.
void InOutKind::approve(DocumentContext& ctx) const {
    const int type = int(ctx.master.asInt(QStringLiteral("InOutTypeNo")));
    if (type != 1 && type != 2)
        throw DbError(QStringLiteral("unknown type of %1 %2: %3").arg(masterTable, ctx.number).arg(type));
    // The source's rows first, so that what it has left is read under their
    // lock: of two documents approved at once from the same order or return,
    // the second reads what the first took.
    const QString pastLeft = LockDocumentSources(ctx.c, masterTable, ctx.number, true);
    // A document entered without a source has no order or return whose state could forbid it. For
    // one with a source, finished or stopped is reported ahead of the quantity message in
    // pastLeft, which is already known but held back until after this block.
    if (!ctx.master.text(QStringLiteral("BillOrderNo")).trimmed().isEmpty()) {
        const SourceOrderState state =
            GetSourceOrderState(ctx.c, masterTable, type == 2 ? m_s.returnTable : m_s.orderTable, ctx.number);
        if (state.finishFlag == 1)
            throw DocumentRefused(m_s.sales ? tr("该单引用的销售订单已完成！不能再引用！")
                                            : tr("该单引用的进货订单已完成!，不能再入库！"));
        if (state.stopFlag == 1)
            throw DocumentRefused(m_s.sales ? tr("该单引用的销售订单已终止！不能再引用！")
                                            : tr("该单引用的进货订单已终止!，不能再入库！"));
    }
    if (!pastLeft.isEmpty()) throw DocumentRefused(pastLeft);
    if (m_s.sales)
        PostOutCheckApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
    else
        PostInCheckApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
}

// The refusals run from the document's origin and settlement to the quantities of its sources; the
// posting is taken back only when none applies.
void InOutKind::unApprove(DocumentContext& ctx) const {
    // The retail day closing's deliveries go with the till sales they closed.
    if (IsMadeByDaySaleClosing(ctx.c, masterTable, ctx.number)) throw DocumentRefused(DaySaleClosingRefusal());
    if (IsSettledByPayment(ctx.c, masterTable, ctx.number))
        throw DocumentRefused(m_s.sales ? tr("该单已结款，不能反审核。")
                                        : tr("该单已发生付款单结款，不能反审核。"));
    // A document an order's or a return's approval generated is undone by
    // un-approving that order or return: alone it would take back postings
    // the source made.
    if (IsMadeByOrderOrReturn(ctx.c, masterTable, ctx.number))
        throw DocumentRefused(tr("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
    // The way back keeps the sources between 0 and their quantity, read under their lock.
    if (const QString past = CheckDocumentSources(ctx.c, masterTable, ctx.number, SourceMove::UnApproval);
        !past.isEmpty())
        throw DocumentRefused(past);
    if (m_s.sales)
        PostOutCheckUnApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
    else
        PostInCheckUnApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
}

// Two numbers are in play: ctx.reversedNumber is the document being reversed, whose origin decides
// whether it may be, and ctx.number is the red document, whose effect on the sources is checked
// and posted.
void InOutKind::red(DocumentContext& ctx) const {
    if (IsMadeByDaySaleClosing(ctx.c, masterTable, ctx.reversedNumber))
        throw DocumentRefused(DaySaleClosingRefusal());
    if (const QString past = CheckDocumentSources(ctx.c, masterTable, ctx.number, SourceMove::RedReversal);
        !past.isEmpty())
        throw DocumentRefused(past);
    if (m_s.sales)
        PostOutCheckRed(ctx.c, ctx.number, ctx.reversedNumber, ctx.userName, blnMinusStorage);
    else
        PostInCheckRed(ctx.c, ctx.number, ctx.reversedNumber, ctx.userName, blnMinusStorage);
}

// Built on the first call and shared by all callers afterwards, so the reference may be kept.
// Being local, it does not depend on the order in which statics of other source files are
// initialised.
const InOutKind& PurchaseReceiptKind() {
    static const InOutKind k{receiptSettings()};
    return k;
}

const InOutKind& SalesDeliveryKind() {
    static const InOutKind k{deliverySettings()};
    return k;
}
