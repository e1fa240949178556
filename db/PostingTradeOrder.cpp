#include "db/PostingTradeOrder.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingOrders.h"
#include "db/PostingPay.h"
#include "db/PostingStock.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

// What tells the purchase and sales orders and returns apart when they post.
struct TradeOrderSide {
    QString order;          // JHOrder
    QString done;           // InStoreQty: what the lines received (delivered) so far
    QString partner;        // SupplierNo
    QString goodsBill;      // CKJHCheck: the receipt (delivery) 清货 generates
    QString goodsLink;      // CKJHCheckOrderNO
    QString money;          // JHPay: the payment (client receipt) 预付 and 货款结清 generate
    QString moneyDetail;    // JHPayDetail
    QString moneyLink;      // JHPayOrderNO
    QString kind;           // 采购订单: the source kind in the generated memos
    QString redKind;        // 冲红进货订单
    QString redAdvanceKind; // the red copy's kind in the memo of its red advance
    QString advance;        // 预付 / 预收
    int stockIn[3];         // P_UpdateCKStock InOutFlag, ChangCPrice, JXFlag of approval
    int stockBack[3];       // ... of un-approval
    bool supplier;
    // A return: its receipt (delivery) is of the return type and lowers the
    // payable (receivable), its payment is negative. The order lines'
    // ReturnQty is posted by that receipt's stock posting, its one owner.
    bool isReturn = false;

    bool positive() const { return !isReturn; }
    // blnAddFlag of the receipt's (delivery's) payable: an order's raises it, a return's lowers it.
    int addFlag(bool approving) const { return approving != isReturn ? 1 : 0; }
};

namespace {

QString takeNumber(Connection& c, const QString& billName) {
    const QString no = GetBillNo(c, billName, 1);
    if (no.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")));
    return no;
}

QString tail(const TradeOrderSide& side, int settleType) {
    const QString word = settleType == 1   ? QStringLiteral("清货")
                         : settleType == 2 ? side.advance
                                           : QStringLiteral("货款结清");
    return QStringLiteral("的<") + word + QStringLiteral(">方式生成");
}

// The generated receipt's or delivery's row, taken right after the order's
// own claim and before any goods row: un-approval deletes it and red
// reversal marks it after posting its stock, and a cost adjustment, which
// re-costs deliveries, takes their rows before the goods rows.
void holdGeneratedBill(Connection& c, const TradeOrderSide& side, const QString& billNo) {
    if (billNo.isEmpty() || c.isSQLite()) return;
    c.query(QStringLiteral("SELECT OrderNo FROM %1 WHERE OrderNo = ?%2")
                .arg(side.goodsBill, c.dialect().forUpdate()),
            {billNo})
        .finish();
}

void postStock(Connection& c, const TradeOrderSide& side, const QString& billNo, const int flags[3],
               bool allowNegative) {
    const StockPostResult r = P_UpdateCKStock(c, billNo, flags[0], NegInFlagFor(allowNegative), flags[1],
                                              flags[2], side.goodsBill, 4, QString());
    RequireNoNegativeStock(r, allowNegative);
}

void postPay(Connection& c, const TradeOrderSide& side, const QString& billNo, int intType, int isQingKuan,
             int isUnCheck, int blnAddFlag, int blnGetJHPay, const QString& checkMan) {
    if (side.supplier)
        PostSupplierPay(c, billNo, intType, isQingKuan, isUnCheck, blnAddFlag, blnGetJHPay, checkMan);
    else
        PostClientPay(c, billNo, intType, isQingKuan, isUnCheck, blnAddFlag, blnGetJHPay, checkMan);
}

// The payable (receivable) of a generated receipt (delivery). The bill's
// own posting stamps it approved at the moment; a generated bill carries the
// day of its approval, as it was made.
void postGeneratedPayable(Connection& c, const TradeOrderSide& side, const QString& goods,
                          const QString& checkMan) {
    postPay(c, side, goods, 0, 0, 0, side.addFlag(true), 0, checkMan);
    // The receipt's posting stamps it; the delivery's leaves its stamp alone.
    if (side.supplier)
        c.execReused(QStringLiteral("UPDATE %1 SET CheckDate=? WHERE OrderNo=?").arg(side.goodsBill),
                     {posting::ServerDate(c), goods})
            .finish();
}

void makeGoodsBill(Connection& c, const TradeOrderSide& side, const DataSet& master, const DataSet& lines,
                   const DataSet& cs, const QString& no, const QString& memo, const GeneratingBill& who) {
    if (side.supplier) {
        MakeInCheck(c, master, no, memo, who);
        MakeInCheckDetail(c, lines, cs, no, who);
    } else {
        MakeOutCheck(c, master, no, memo, who);
        MakeOutCheckDetail(c, lines, cs, no, who);
    }
}

void makeMoneyBill(Connection& c, const TradeOrderSide& side, const DataSet& master, const QString& no,
                   const QString& memo, int payType, const QString& settledNo, const GeneratingBill& who) {
    const bool positive = side.positive();
    if (side.supplier) {
        MakePayBill(c, master, no, memo, payType, positive, who);
        if (!settledNo.isEmpty()) MakePayBillDetail(c, master, no, settledNo, QString(), positive);
    } else {
        MakeReceiptBill(c, master, no, memo, payType, positive, who);
        if (!settledNo.isEmpty()) MakeReceiptBillDetail(c, master, no, settledNo, QString(), positive);
    }
}

// The paid amount takes the sign of the settling line's NowCollated
// (negative for a return), so a reversal of that payment restores it.
void addPaid(Connection& c, const TradeOrderSide& side, const QString& billNo, const Decimal& amount) {
    const Decimal paid = side.positive() ? amount : -amount;
    if (side.supplier)
        AddInCheckPaid(c, billNo, paid, Decimal(0));
    else
        AddOutCheckPaid(c, billNo, paid, Decimal(0));
}

void addPayable(Connection& c, const TradeOrderSide& side, const QString& partnerNo, const Decimal& amount) {
    if (side.supplier)
        AddSupplierBalance(c, partnerNo, 0, amount, side.positive());
    else
        AddClientBalance(c, partnerNo, 0, amount, side.positive());
}

int settleTypeOf(const DataSet& master) {
    const int t = int(posting::DecimalOr(master, QStringLiteral("SettleTypeFlag")).toDouble());
    if (t < 0 || t > 3) throw DbError(QStringLiteral("unknown settle type %1").arg(t));
    return t;
}

// The red order's own lines take the progress their red receipt would have
// posted, when that receipt is not made (the original's was reversed on its own).
void postOwnProgress(Connection& c, const TradeOrderSide& side, const QString& redNo, const DataSet& lines,
                     const DataSet& cs) {
    const int jx = side.stockIn[2];
    for (int r = 0; r < cs.rawRowCount(); ++r) {
        if (posting::RawFieldOr(cs, QStringLiteral("OrderNo"), r).toString() != redNo) continue;
        P_UpdateJXOrderCS(c, redNo, posting::RawFieldOr(cs, QStringLiteral("SerialNo"), r).toInt(),
                          posting::RawFieldOr(cs, QStringLiteral("ColorNo"), r).toString(),
                          posting::RawFieldOr(cs, QStringLiteral("SizeNo"), r).toString(),
                          Decimal::fromVariant(posting::RawFieldOr(cs, QStringLiteral("Quantity"), r)), 0,
                          jx);
    }
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (posting::TextOr(lines, QStringLiteral("GoodsNo"), r).isEmpty()) continue;
        P_UpdateJXOrderFinishi(c, redNo, lines.valueAt(r, QStringLiteral("SerialNo")).toInt(),
                               posting::DecimalOr(lines, QStringLiteral("Quantity"), r), 0, jx);
    }
}

} // namespace

const TradeOrderSide& PurchaseOrderSide() {
    static const TradeOrderSide s{
        QStringLiteral("JHOrder"),      QStringLiteral("InStoreQty"),       QStringLiteral("SupplierNo"),
        QStringLiteral("CKJHCheck"),    QStringLiteral("CKJHCheckOrderNO"), QStringLiteral("JHPay"),
        QStringLiteral("JHPayDetail"),  QStringLiteral("JHPayOrderNO"),     QStringLiteral("采购订单"),
        QStringLiteral("冲红进货订单"), QStringLiteral("冲红进货订单"),     QStringLiteral("预付"),
        {kStockIn, 1, opPurchaseOrder}, {kStockOut, 1, opPurchaseOrder},    true};
    return s;
}

const TradeOrderSide& SalesOrderSide() {
    static const TradeOrderSide s{QStringLiteral("XSOrder"),
                                  QStringLiteral("OutStoreQty"),
                                  QStringLiteral("ClientNo"),
                                  QStringLiteral("CKXSCheck"),
                                  QStringLiteral("CKXSCheckOrderNO"),
                                  QStringLiteral("XSReceive"),
                                  QStringLiteral("XSReceiveDetail"),
                                  QStringLiteral("XSReceiveOrderNO"),
                                  QStringLiteral("销售订单"),
                                  QStringLiteral("冲红销售订单"),
                                  // The red advance's memo names the sales order, not its red copy.
                                  QStringLiteral("销售订单"),
                                  QStringLiteral("预收"),
                                  {kStockOut, 0, opSalesOrder},
                                  // The delivery comes back as a sales return would; its
                                  // progress follows the direction, so OutStoreQty comes back.
                                  {kStockIn, 0, opSalesReturn},
                                  false};
    return s;
}

const TradeOrderSide& PurchaseReturnSide() {
    static const TradeOrderSide s = [] {
        TradeOrderSide r = PurchaseOrderSide();
        r.order = QStringLiteral("JHReOrder");
        r.kind = QStringLiteral("进货退回单");
        r.redKind = QStringLiteral("冲红进货退回单");
        r.redAdvanceKind = r.redKind;
        r.stockIn[0] = kStockOut;
        r.stockIn[2] = opPurchaseReturn;
        r.stockBack[0] = kStockIn;
        r.stockBack[2] = opPurchaseReturn;
        r.isReturn = true;
        return r;
    }();
    return s;
}

const TradeOrderSide& SalesReturnSide() {
    static const TradeOrderSide s = [] {
        TradeOrderSide r = SalesOrderSide();
        r.order = QStringLiteral("XSReOrder");
        r.kind = QStringLiteral("销售退回单");
        r.redKind = QStringLiteral("冲红销售退回单");
        r.redAdvanceKind = r.redKind;
        r.stockIn[0] = kStockIn;
        r.stockIn[2] = opSalesReturn;
        r.stockBack[0] = kStockOut;
        r.stockBack[2] = opSalesReturn;
        r.isReturn = true;
        return r;
    }();
    return s;
}

QString OrderSettledText() {
    return TranslateText(QStringLiteral("该单已结款，不能反审核。"));
}

bool IsOrderSettledElsewhere(Connection& c, const TradeOrderSide& side, const QString& orderNo) {
    const QString goods = GetBillField(c, side.order, side.goodsLink, orderNo);
    const QString money = GetBillField(c, side.order, side.moneyLink, orderNo);
    if (!goods.isEmpty() && IsBillFlagSet(c, side.goodsBill, QStringLiteral("HasRed"), goods)) return true;
    if (!money.isEmpty() && IsBillFlagSet(c, side.money, QStringLiteral("HasRed"), money)) return true;
    if (goods.isEmpty()) return false;
    const QVariant n =
        money.isEmpty()
            ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PayOrderNo=?").arg(side.moneyDetail),
                       {goods})
            : c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PayOrderNo=? AND OrderNo<>?")
                           .arg(side.moneyDetail),
                       {goods, money});
    return n.toInt() > 0;
}

void PostTradeOrderApproval(Connection& c, const TradeOrderSide& side, const DataSet& master,
                            const DataSet& lines, const DataSet& colourSize, const QString& moduleNo,
                            const QString& checkMan, bool allowNegative) {
    const int st = settleTypeOf(master);
    const QString no = posting::TextOr(master, QStringLiteral("OrderNo"));
    const GeneratingBill who{moduleNo, checkMan};
    QString goods;
    if (st == 1 || st == 3) {
        goods = takeNumber(c, side.goodsBill);
        makeGoodsBill(c, side, master, lines, colourSize, goods, GeneratedMemo(side.kind, no, tail(side, st)),
                      who);
        UpdateBillField(c, side.order, no, side.goodsLink, goods);
        postStock(c, side, goods, side.stockIn, allowNegative);
        if (st == 1) postGeneratedPayable(c, side, goods, checkMan);
    }
    if (st == 2 || st == 3) {
        const QString money = takeNumber(c, side.money);
        makeMoneyBill(c, side, master, money, GeneratedMemo(side.kind, no, tail(side, st)),
                      st == 2 ? gpAdvance : gpSettle, goods, who);
        UpdateBillField(c, side.order, no, side.moneyLink, money);
        if (st == 3) UpdateBillField(c, side.goodsBill, goods, side.moneyLink, money);
        postPay(c, side, money, st == 2 ? 1 : 2, 1, 0, 1, 1, checkMan);
        if (st == 3) addPaid(c, side, goods, posting::DecimalOr(master, QStringLiteral("Amount")));
    }
}

void PostTradeOrderUnApproval(Connection& c, const TradeOrderSide& side, const DataSet& master,
                              const QString& checkMan, bool allowNegative) {
    const int st = settleTypeOf(master);
    const QString no = posting::TextOr(master, QStringLiteral("OrderNo"));
    if (IsOrderSettledElsewhere(c, side, no)) throw DbError(OrderSettledText());
    const QString goods = GetBillField(c, side.order, side.goodsLink, no);
    const QString money = GetBillField(c, side.order, side.moneyLink, no);
    if ((st == 1 || st == 3) && !goods.isEmpty()) {
        holdGeneratedBill(c, side, goods);
        postStock(c, side, goods, side.stockBack, allowNegative);
        if (st == 1) postPay(c, side, goods, 0, 0, 1, side.addFlag(false), 0, checkMan);
        DeleteGeneratedDocument(c, side.goodsBill, goods);
        UpdateBillField(c, side.order, no, side.goodsLink, QString());
    }
    if ((st == 2 || st == 3) && !money.isEmpty()) {
        postPay(c, side, money, st == 2 ? 1 : 2, 1, 1, 0, 1, checkMan);
        DeleteGeneratedDocument(c, side.money, money);
        UpdateBillField(c, side.order, no, side.moneyLink, QString());
    }
}

void PostTradeOrderRed(Connection& c, const TradeOrderSide& side, const DataSet& redMaster,
                       const DataSet& redLines, const DataSet& redColourSize, const QString& reversedNo,
                       const QString& moduleNo, const QString& checkMan, bool allowNegative) {
    const int st = settleTypeOf(redMaster);
    const QString redNo = posting::TextOr(redMaster, QStringLiteral("OrderNo"));
    const GeneratingBill who{moduleNo, checkMan};
    // A return's sources (the order lines it returns) come before any
    // number, as every red reversal takes them: the document engine took
    // them already, and then this finds them held.
    if (side.isReturn) LockDocumentSources(c, side.order, reversedNo, false);
    const QString goodsOf = GetBillField(c, side.order, side.goodsLink, reversedNo);
    const QString moneyOf = GetBillField(c, side.order, side.moneyLink, reversedNo);
    if (st == 1 || st == 3) holdGeneratedBill(c, side, goodsOf);
    // The red copy has received and returned nothing yet, and links the red
    // documents it makes, never the original's.
    c.exec(QStringLiteral("UPDATE %1 SET FinishFlag=0 WHERE OrderNo=?").arg(side.order), {redNo});
    c.exec(QStringLiteral("UPDATE %1Detail SET %2=0%3 WHERE OrderNo=?")
               .arg(side.order, side.done, side.isReturn ? QString() : QStringLiteral(", ReturnQty=0")),
           {redNo});
    c.exec(QStringLiteral("UPDATE %1DetailCS SET %2=0 WHERE OrderNo=?").arg(side.order, side.done), {redNo});
    UpdateBillField(c, side.order, redNo, side.goodsLink, QString());
    UpdateBillField(c, side.order, redNo, side.moneyLink, QString());
    QString goods;
    bool goodsMade = false;
    if (st == 1 || st == 3) {
        if (!goodsOf.isEmpty() && IsBillFlagSet(c, side.goodsBill, QStringLiteral("HasRed"), goodsOf)) {
            postOwnProgress(c, side, redNo, redLines, redColourSize);
        } else {
            goods = takeNumber(c, side.goodsBill);
            makeGoodsBill(c, side, redMaster, redLines, redColourSize, goods,
                          GeneratedMemo(side.redKind, redNo, tail(side, st)), who);
            UpdateBillField(c, side.order, redNo, side.goodsLink, goods);
            // A purchase return's receipt went out at the cost it met: its red
            // receipt gives back exactly what the original took.
            if (side.isReturn && side.stockIn[1] == 1 && !goodsOf.isEmpty())
                CarryTakenCostToRedCopy(c, side.goodsBill, goods, goodsOf);
            // The negated lines in the approval's direction take the stock, the
            // cost sums and the progress (on the red copy's own lines) back.
            postStock(c, side, goods, side.stockIn, allowNegative);
            if (st == 1) postGeneratedPayable(c, side, goods, checkMan);
            if (!goodsOf.isEmpty())
                UpdateBillField(c, side.goodsBill, goodsOf, QStringLiteral("HasRed"), "1");
            goodsMade = true;
        }
    }
    if (st == 2 || st == 3) {
        if (!moneyOf.isEmpty() && IsBillFlagSet(c, side.money, QStringLiteral("HasRed"), moneyOf)) {
            // The payment's own reversal gave the money back and put the goods'
            // amount on the payable (receivable) again: the goods go back now,
            // so that amount comes off again.
            if (st == 3 && goodsMade)
                addPayable(c, side, posting::TextOr(redMaster, side.partner),
                           posting::DecimalOr(redMaster, QStringLiteral("Amount")));
        } else {
            const QString money = takeNumber(c, side.money);
            makeMoneyBill(c, side, redMaster, money,
                          GeneratedMemo(st == 2 ? side.redAdvanceKind : side.redKind, redNo, tail(side, st)),
                          st == 2 ? gpAdvance : gpSettle, goods, who);
            UpdateBillField(c, side.order, redNo, side.moneyLink, money);
            if (st == 3 && goodsMade) UpdateBillField(c, side.goodsBill, goods, side.moneyLink, money);
            postPay(c, side, money, st == 2 ? 1 : 2, 1, 0, 1, 1, checkMan);
            if (st == 3 && goodsMade)
                addPaid(c, side, goods, posting::DecimalOr(redMaster, QStringLiteral("Amount")));
            if (!moneyOf.isEmpty()) UpdateBillField(c, side.money, moneyOf, QStringLiteral("HasRed"), "1");
        }
    }
}
