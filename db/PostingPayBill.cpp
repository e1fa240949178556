#include "db/PostingPayBill.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

const PayBillSide& SupplierPaySide() {
    static const PayBillSide s{false,
                               QStringLiteral("JHPay"),
                               QStringLiteral("JHPayDetail"),
                               QStringLiteral("SupplierNo"),
                               QStringLiteral("CKJHCheck"),
                               QStringLiteral("JHExpense"),
                               QStringLiteral("JHPayOrderNo")};
    return s;
}

const PayBillSide& ClientReceiptSide() {
    static const PayBillSide s{true,
                               QStringLiteral("XSReceive"),
                               QStringLiteral("XSReceiveDetail"),
                               QStringLiteral("ClientNo"),
                               QStringLiteral("CKXSCheck"),
                               QStringLiteral("XSExpense"),
                               QStringLiteral("XSReceiveOrderNo")};
    return s;
}

namespace {

void addBalance(Connection& c, const PayBillSide& side, const QString& partner, int toAdvance,
                const Decimal& amount, bool positive) {
    if (side.sales)
        AddClientBalance(c, partner, toAdvance, amount, positive);
    else
        AddSupplierBalance(c, partner, toAdvance, amount, positive);
}

} // namespace

void PostPayBill(Connection& c, const PayBillSide& side, const QString& orderNo, bool positive) {
    using posting::Name;
    DataSet master;
    master.open(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?").arg(Name(side.table)), {orderNo});
    if (master.isEmpty()) throw DbError(QStringLiteral("%1: no bill %2").arg(side.table, orderNo));
    const int payType = master.value(QStringLiteral("PayType")).toInt();
    const QString partner = posting::TextOr(master, side.partnerNo);
    const QString account = posting::TextOr(master, QStringLiteral("RePayType"));
    const Decimal a = posting::DecimalOr(master, QStringLiteral("Amount"));
    const Decimal t = posting::DecimalOr(master, QStringLiteral("TAdjustAmount"));
    // Money leaves the account for a supplier and comes in from a client.
    const bool accountRises = side.sales ? positive : !positive;

    switch (payType) {
    case 1:
    case 3: {
        DataSet lines;
        lines.open(c,
                   QStringLiteral("SELECT d.OrderNo, d.SerialNo, d.PayOrderNo, d.NowCollated, d.Adjust, "
                                  "CASE WHEN EXISTS (SELECT 1 FROM %2 k WHERE k.OrderNo = d.PayOrderNo) "
                                  "THEN 1 ELSE 2 END AS TableType FROM %1 d WHERE d.OrderNo=? "
                                  "ORDER BY d.SerialNo")
                       .arg(Name(side.detail), Name(side.goodsBill)),
                   {orderNo});
        if (side.sales)
            AddPaidByClientReceipt(c, lines, positive);
        else
            AddPaidBySupplierPay(c, lines, positive);
        addBalance(c, side, partner, 0, a, !positive);
        if (payType == 1)
            AddAccountBalance(c, account, accountRises, a - t);
        else
            addBalance(c, side, partner, 1, a, !positive);
        break;
    }
    case 2:
        addBalance(c, side, partner, 1, a, positive);
        AddAccountBalance(c, account, accountRises, a);
        break;
    case 4:
        addBalance(c, side, partner, 1, a, positive);
        addBalance(c, side, partner, 0, a, positive);
        break;
    case 5:
        addBalance(c, side, partner, 0, a, !positive);
        AddAccountBalance(c, account, accountRises, a);
        break;
    default:
        throw DbError(QStringLiteral("%1 %2: unknown pay type %3").arg(side.table, orderNo).arg(payType));
    }
}

QString PayBillUnApprovalRefusal(Connection& c, const PayBillSide& side, const QString& orderNo) {
    if (IsMadeByCollate(c, side.table, side.goodsBill, orderNo, side.goodsLink))
        return TranslateText(
            side.sales ? QStringLiteral("该单为销售出库单自动生成，不允许反审核，请反审核对应单据！")
                       : QStringLiteral("该单为采购入库单自动生成，不允许反审核，请反审核对应单据！"));
    if (!GetBillField(c, side.table, QStringLiteral("BillOrderNo"), orderNo).trimmed().isEmpty())
        return TranslateText(QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
    return QString();
}
