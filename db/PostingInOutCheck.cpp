#include "db/PostingInOutCheck.h"

#include "core/Numbering.h"
#include "core/db/DataSet.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingPay.h"
#include "db/PostingStock.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

// What tells the purchase receipt and the sales delivery apart when they post.
struct InOutCheckSide {
    QString what;         // for messages
    QString table;        // CKJHCheck
    QString partner;      // SupplierNo
    QString money;        // JHPay: the money document a bill settled at once generates
    QString link;         // JHPayOrderNO: the bill's link to it
    QString redKind;      // 冲红进货入库单: the red copy's kind in a generated memo
    QString tailOwn;      // the memo tail of type 1
    QString tailReturn;   // the memo tail of type 2
    int ownDirection;     // what type 1 does to stock: a receipt brings in, a delivery takes out
    int jxFlagOwn;        // JXFlag of type 1 (type 2 is the next one)
    bool changesCost;     // a receipt moves the cost sums, a delivery leaves at cost
    bool accountPaysOut;  // a supplier is paid out of the account, a client pays into it
    bool writesLastPrice; // type 1 writes the last purchase price
    bool supplier;        // the supplier's payable, else the client's receivable
};

namespace {

int opposite(int direction) {
    return direction == kStockIn ? kStockOut : kStockIn;
}

struct Head {
    int type = 0;
    bool settled = false;
};

Head readHead(Connection& c, const InOutCheckSide& side, const QString& orderNo) {
    QSqlQuery q = c.query(
        QStringLiteral("SELECT InOutTypeNo, CollateType FROM %1 WHERE OrderNo=?").arg(side.table), {orderNo});
    if (!q.next()) throw DbError(QStringLiteral("%1 posting: no bill %2").arg(side.what, orderNo));
    Head h;
    h.type = q.value(0).toInt();
    h.settled = !q.value(1).isNull() && q.value(1).toInt() != 0;
    if (h.type != 1 && h.type != 2)
        throw DbError(QStringLiteral("%1 posting: bill %2 has no type").arg(side.what, orderNo));
    return h;
}

void addPartnerBalance(Connection& c, const InOutCheckSide& side, const QString& partnerNo,
                       const Decimal& amount, bool positive) {
    if (side.supplier)
        AddSupplierBalance(c, partnerNo, 0, amount, positive);
    else
        AddClientBalance(c, partnerNo, 0, amount, positive);
}

void makeMoney(Connection& c, const InOutCheckSide& side, const DataSet& bill, const QString& no,
               const QString& settledNo, const QString& memo, bool positive, const GeneratingBill& who) {
    if (side.supplier) {
        MakePayBill(c, bill, no, memo, gpSettle, positive, who);
        MakePayBillDetail(c, bill, no, settledNo, memo, positive);
    } else {
        MakeReceiptBill(c, bill, no, memo, gpSettle, positive, who);
        MakeReceiptBillDetail(c, bill, no, settledNo, memo, positive);
    }
}

void post(Connection& c, const InOutCheckSide& side, const QString& orderNo, const InOutCheckFlags& f,
          const QString& checkMan, bool allowNegative) {
    // Stock (and, for a receipt, cost) and the progress of the source order
    // or return, then the partner's balance. What reads only the bill (and
    // stamps it) runs first, so the goods rows are held for the writes alone.
    // The flags of a bill's own posting are those of its pay routine's intType 0.
    const StockPosting stock =
        PrepareStockPosting(c, orderNo, f.inOutFlag, NegInFlagFor(allowNegative), f.changCPrice, f.jxFlag,
                            side.table, f.isUnCheck, QString());
    BillPayPosting pay(c, side.supplier, orderNo, f.isQingKuan, checkMan, f.payIsUnCheck, f.blnAddFlag);
    RequireNoNegativeStock(ApplyStockPosting(c, stock), allowNegative);
    pay.apply();
}

} // namespace

const InOutCheckSide& ReceiptCheckSide() {
    static const InOutCheckSide s{QStringLiteral("purchase receipt"),
                                  QStringLiteral("CKJHCheck"),
                                  QStringLiteral("SupplierNo"),
                                  QStringLiteral("JHPay"),
                                  QStringLiteral("JHPayOrderNO"),
                                  QStringLiteral("冲红进货入库单"),
                                  QStringLiteral("进货收货的<结款>方式生成"),
                                  QStringLiteral("进货退回的<结款>方式生成"),
                                  kStockIn,
                                  0,
                                  true,
                                  true,
                                  true,
                                  true};
    return s;
}

const InOutCheckSide& DeliveryCheckSide() {
    static const InOutCheckSide s{QStringLiteral("sales delivery"),
                                  QStringLiteral("CKXSCheck"),
                                  QStringLiteral("ClientNo"),
                                  QStringLiteral("XSReceive"),
                                  QStringLiteral("XSReceiveOrderNO"),
                                  QStringLiteral("冲红销售出库单"),
                                  QStringLiteral("销售出货的<结款>方式生成"),
                                  QStringLiteral("销售退回的<结款>方式生成"),
                                  kStockOut,
                                  2,
                                  false,
                                  false,
                                  false,
                                  false};
    return s;
}

InOutCheckFlags InOutCheckApprovalFlags(const InOutCheckSide& side, int inOutTypeNo, bool settled) {
    const int q = settled ? 1 : 0;
    const int cost = side.changesCost ? 1 : 0;
    // Type 1 moves stock its own way and adds to the partner's balance; type 2
    // (the return) moves it the other way and takes the balance off.
    if (inOutTypeNo == 2) return {opposite(side.ownDirection), cost, side.jxFlagOwn + 1, 4, 0, q, 0, 0, 0};
    return {side.ownDirection, cost, side.jxFlagOwn, 4, 0, q, 0, 1, 0};
}

InOutCheckFlags InOutCheckUnApprovalFlags(const InOutCheckSide& side, int inOutTypeNo, bool settled) {
    const int q = settled ? 1 : 0;
    const int cost = side.changesCost ? 1 : 0;
    if (inOutTypeNo == 2) return {side.ownDirection, cost, side.jxFlagOwn + 1, 4, 0, q, 1, 1, 0};
    return {opposite(side.ownDirection), cost, side.jxFlagOwn, 4, 0, q, 1, 0, 0};
}

void PostInOutCheckApproval(Connection& c, const InOutCheckSide& side, const QString& orderNo,
                            const QString& checkMan, bool allowNegative) {
    const Head h = readHead(c, side, orderNo);
    post(c, side, orderNo, InOutCheckApprovalFlags(side, h.type, h.settled), checkMan, allowNegative);
}

void PostInOutCheckUnApproval(Connection& c, const InOutCheckSide& side, const QString& orderNo,
                              const QString& checkMan, bool allowNegative) {
    const Head h = readHead(c, side, orderNo);
    post(c, side, orderNo, InOutCheckUnApprovalFlags(side, h.type, h.settled), checkMan, allowNegative);
}

void PostInOutCheckRed(Connection& c, const InOutCheckSide& side, const QString& redNo,
                       const QString& reversedNo, const QString& checkMan, bool allowNegative) {
    const Head h = readHead(c, side, redNo);
    const bool own = h.type == 1;
    DataSet red;
    red.open(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?").arg(side.table), {redNo});
    const Decimal f = posting::DecimalOr(red, QStringLiteral("Amount"));
    const QString partnerNo = posting::TextOr(red, side.partner);

    // The red lines as they stand (negated) in the original's direction: the
    // stock and colour-size stock, the cost sums (receipt) and the source's
    // progress (and, for a return, the order's returned quantity) take back
    // what the original's approval added.
    const InOutCheckFlags stock = InOutCheckApprovalFlags(side, h.type, false);
    if (stock.changCPrice == 1) CarryTakenCostToRedCopy(c, side.table, redNo, reversedNo);
    const StockPostResult r = P_UpdateCKStock(c, redNo, stock.inOutFlag, NegInFlagFor(allowNegative),
                                              stock.changCPrice, stock.jxFlag, side.table, 4, QString());
    if (r.returnMsg == 1 && !allowNegative) throw DbError(NegativeStockText(r.goodsName, r.returnQty));

    if (h.settled) {
        const QString source = GetBillField(c, side.table, QStringLiteral("BillOrderNo"), reversedNo);
        const bool moneyReversed =
            IsBillFlagSetByBillOrderNo(c, side.money, QStringLiteral("HasRed"), reversedNo) ||
            (!source.isEmpty() &&
             IsBillFlagSetByBillOrderNo(c, side.money, QStringLiteral("HasRed"), source));
        if (moneyReversed) {
            // The money document's own reversal gave the money back already;
            // the balance it settled comes back with the goods.
            if (own) addPartnerBalance(c, side, partnerNo, f, true);
        } else {
            // The number is drawn only when the red money document is made.
            const QString moneyNo = GetBillNo(c, side.money, 1);
            const QString memo = GeneratedMemo(side.redKind, redNo, own ? side.tailOwn : side.tailReturn);
            makeMoney(c, side, red, moneyNo, redNo, memo, own, GeneratingBill{side.table, checkMan});
            const QString paid = GetBillField(c, side.table, side.link, reversedNo);
            if (!paid.isEmpty()) UpdateBillField(c, side.money, paid, QStringLiteral("HasRed"), "1");
            // The account gives back what the approval paid out (receipt) or
            // took in (delivery): f is negative for type 1.
            AddAccountBalance(c, posting::TextOr(red, QStringLiteral("RePayType")),
                              side.accountPaysOut ? !own : own, f);
        }
    } else {
        addPartnerBalance(c, side, partnerNo, f, own);
    }

    if (own && side.writesLastPrice) {
        DataSet lines;
        lines.open(c,
                   QStringLiteral("SELECT GoodsNo, Price FROM %1Detail WHERE OrderNo=? ORDER BY SerialNo")
                       .arg(side.table),
                   {redNo});
        SetLastBuyPrice(c, lines, red.asDateTime(QStringLiteral("OrderDate")).date());
    }
}
