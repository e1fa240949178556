#include "db/PostingReceipt.h"

#include "core/Numbering.h"
#include "core/db/DataSet.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingPay.h"
#include "db/PostingStock.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

namespace {

const QString kReceipt = QStringLiteral("CKJHCheck");

struct ReceiptHead {
    int type = 0;
    bool settled = false;
};

ReceiptHead readHead(Connection& c, const QString& orderNo) {
    QSqlQuery q =
        c.query(QStringLiteral("SELECT InOutTypeNo, CollateType FROM CKJHCheck WHERE OrderNo=?"), {orderNo});
    if (!q.next()) throw DbError(QStringLiteral("purchase receipt posting: no receipt %1").arg(orderNo));
    ReceiptHead h;
    h.type = q.value(0).toInt();
    h.settled = !q.value(1).isNull() && q.value(1).toInt() != 0;
    if (h.type != 1 && h.type != 2)
        throw DbError(QStringLiteral("purchase receipt posting: receipt %1 has no type").arg(orderNo));
    return h;
}

void post(Connection& c, const QString& orderNo, const InCheckFlags& f, const QString& checkMan,
          bool allowNegative) {
    // Stock, cost and the progress of the source order or return.
    const StockPostResult r = P_UpdateCKStock(c, orderNo, f.inOutFlag, NegInFlagFor(allowNegative),
                                              f.changCPrice, f.jxFlag, kReceipt, f.isUnCheck, QString());
    RequireNoNegativeStock(r, allowNegative);
    P_UpdateJHPay(c, orderNo, f.intType, f.isQingKuan, checkMan, f.payIsUnCheck, f.blnAddFlag, f.blnGetJHPay);
}

} // namespace

InCheckFlags InCheckApprovalFlags(int inOutTypeNo, bool settled) {
    const int q = settled ? 1 : 0;
    if (inOutTypeNo == 2) return {1, 1, 1, 4, 0, q, 0, 0, 0};
    return {0, 1, 0, 4, 0, q, 0, 1, 0};
}

InCheckFlags InCheckUnApprovalFlags(int inOutTypeNo, bool settled) {
    const int q = settled ? 1 : 0;
    if (inOutTypeNo == 2) return {0, 1, 1, 4, 0, q, 1, 1, 0};
    return {1, 1, 0, 4, 0, q, 1, 0, 0};
}

void PostInCheckApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative) {
    const ReceiptHead h = readHead(c, orderNo);
    post(c, orderNo, InCheckApprovalFlags(h.type, h.settled), checkMan, allowNegative);
}

void PostInCheckUnApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                           bool allowNegative) {
    const ReceiptHead h = readHead(c, orderNo);
    post(c, orderNo, InCheckUnApprovalFlags(h.type, h.settled), checkMan, allowNegative);
}

void PostInCheckRed(Connection& c, const QString& redNo, const QString& reversedNo, const QString& checkMan,
                    bool allowNegative) {
    const ReceiptHead h = readHead(c, redNo);
    const bool receipt = h.type == 1;
    DataSet red;
    red.open(c, QStringLiteral("SELECT * FROM CKJHCheck WHERE OrderNo=?"), {redNo});
    const Decimal f = posting::DecimalOr(red, QStringLiteral("Amount"));
    const QString supplier = posting::TextOr(red, QStringLiteral("SupplierNo"));

    // The red lines as they stand (negated) in the original's direction: in
    // for a receipt, out for a return; the cost sums and the source's
    // progress (and, for a return, the order's returned quantity) take back
    // what the original's approval added.
    const StockPostResult r =
        P_UpdateCKStock(c, redNo, receipt ? kStockIn : kStockOut, NegInFlagFor(allowNegative), 1,
                        receipt ? 0 : 1, kReceipt, 4, QString());
    if (r.returnMsg == 1 && !allowNegative) throw DbError(NegativeStockText(r.goodsName, r.returnQty));

    if (h.settled) {
        const QString memo = GeneratedMemo(QStringLiteral("冲红进货入库单"), redNo,
                                           receipt ? QStringLiteral("进货收货的<结款>方式生成")
                                                   : QStringLiteral("进货退回的<结款>方式生成"));
        const QString payNo = GetBillNo(c, QStringLiteral("JHPay"), 1);
        const QString source = GetBillField(c, kReceipt, QStringLiteral("BillOrderNo"), reversedNo);
        const bool paymentReversed =
            IsBillFlagSetByBillOrderNo(c, QStringLiteral("JHPay"), QStringLiteral("HasRed"), reversedNo) ||
            (!source.isEmpty() &&
             IsBillFlagSetByBillOrderNo(c, QStringLiteral("JHPay"), QStringLiteral("HasRed"), source));
        if (paymentReversed) {
            // The payment's own reversal gave the money back already; the
            // payable it settled comes back with the goods.
            if (receipt) AddSupplierBalance(c, supplier, 0, f, true);
        } else {
            const GeneratingBill who{kReceipt, checkMan};
            MakePayBill(c, red, payNo, memo, gpSettle, receipt, who);
            MakePayBillDetail(c, red, payNo, redNo, memo, receipt);
            const QString paid = GetBillField(c, kReceipt, QStringLiteral("JHPayOrderNO"), reversedNo);
            if (!paid.isEmpty())
                UpdateBillField(c, QStringLiteral("JHPay"), paid, QStringLiteral("HasRed"), "1");
            AddAccountBalance(c, posting::TextOr(red, QStringLiteral("RePayType")), !receipt, f);
        }
    } else {
        AddSupplierBalance(c, supplier, 0, f, receipt);
    }

    if (receipt) {
        DataSet lines;
        lines.open(
            c, QStringLiteral("SELECT GoodsNo, Price FROM CKJHCheckDetail WHERE OrderNo=? ORDER BY SerialNo"),
            {redNo});
        SetLastBuyPrice(c, lines, red.asDateTime(QStringLiteral("OrderDate")).date());
    }
}
