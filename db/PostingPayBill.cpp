/*
 * Turns one stored supplier payment or customer receipt into movements of the documents it
 * settles, the partner's balance and advance, and the settlement account. A PayBillSide supplies
 * table and column names, so the same code serves both sides. On approval PayBillSettlementRefusal
 * belongs before PostPayBill and in the same transaction: PostPayBill does not test whether the
 * lines fit, and the row locks behind that test last only until the transaction ends. The checks
 * return a text to show, empty when nothing stands in the way, while a broken posting throws
 * DbError.
 */
#include "db/PostingPayBill.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

#include <QMap>
#include <QSqlQuery>

const PayBillSide& SupplierPaySide() {
    // The values fill PayBillSide by position, so they must keep the order of its fields. The
    // object is built at the first call and lives as long as the program, so callers may keep the
    // reference.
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

// toAdvance 0 moves the payable or receivable, 1 the partner's advance; positive adds the amount.
void addBalance(Connection& c, const PayBillSide& side, const QString& partner, int toAdvance,
                const Decimal& amount, bool positive) {
    if (side.sales)
        AddClientBalance(c, partner, toAdvance, amount, positive);
    else
        AddSupplierBalance(c, partner, toAdvance, amount, positive);
}

// Each settled document takes what the payment's lines pay it, summed per
// document, in one statement per table: a payment of a thousand lines costs
// two statements, not a thousand. A line's document is a goods bill when one
// of that number exists, else an expense, as the settlement list tells them.
void addPaidByPayment(Connection& c, const PayBillSide& side, const QString& orderNo, bool positive) {
    using posting::Name;
    const QString sign = positive ? QStringLiteral("+") : QStringLiteral("-");
    const auto statement = [&](const QString& table, const QString& which) {
        // The lines are grouped before the join because UPDATE ... FROM applies just one joined
        // row to a target row: a document paid 60 and 40 on two lines would otherwise take one of
        // them instead of 100.
        return QStringLiteral("UPDATE %1 SET PayAmount=COALESCE(%1.PayAmount,0)%2s.Paid, "
                              "AdjustAmount=COALESCE(%1.AdjustAmount,0)%2s.Adjusted "
                              "FROM (SELECT d.PayOrderNo AS PayOrderNo, SUM(COALESCE(d.NowCollated,0)) AS Paid, "
                              "SUM(COALESCE(d.Adjust,0)) AS Adjusted FROM %3 d WHERE d.OrderNo=? AND "
                              "%4EXISTS (SELECT 1 FROM %5 k WHERE k.OrderNo=d.PayOrderNo) "
                              "GROUP BY d.PayOrderNo) s WHERE %1.OrderNo=s.PayOrderNo")
            .arg(Name(table), sign, Name(side.detail), which, Name(side.goodsBill));
    };
    // The empty prefix and "NOT " split the lines between the two tables, so no line is paid
    // twice. A number found in neither table changes nothing.
    c.execReused(statement(side.goodsBill, QString()), {orderNo}).finish();
    c.execReused(statement(side.expenseBill, QStringLiteral("NOT ")), {orderNo}).finish();
}

} // namespace

// Reads the bill's own row and lets its pay type choose the movements; with positive false each of
// them runs the other way, which makes un-approval the mirror of approval.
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
        addPaidByPayment(c, side, orderNo, positive);
        // The written-off part clears debt without money. With Amount 100 and TAdjustAmount 5 the
        // payable falls by 100, but the account moves by 95; type 3 moves no account and takes the
        // full 100 from the advance.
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
    // No account is touched here: with Amount 100 the balance and the advance both rise by 100.
    case 4:
        addBalance(c, side, partner, 1, a, positive);
        addBalance(c, side, partner, 0, a, positive);
        break;
    // Unlike type 1 this pays no listed documents, and the account moves by the whole Amount with
    // no write-off taken from it.
    case 5:
        addBalance(c, side, partner, 0, a, !positive);
        AddAccountBalance(c, account, accountRises, a);
        break;
    default:
        // A type outside 1 to 5 is refused before any balance has moved.
        throw DbError(QStringLiteral("%1 %2: unknown pay type %3").arg(side.table, orderNo).arg(payType));
    }
}

QString PayBillUnApprovalRefusal(Connection& c, const PayBillSide& side, const QString& orderNo) {
    // This test comes first because a payment generated by a goods bill carries that bill in
    // BillOrderNo too, and would otherwise get the order's text from the test below.
    if (IsMadeByCollate(c, side.table, side.goodsBill, orderNo, side.goodsLink))
        return TranslateText(
            side.sales ? QStringLiteral("该单为销售出库单自动生成，不允许反审核，请反审核对应单据！")
                       : QStringLiteral("该单为采购入库单自动生成，不允许反审核，请反审核对应单据！"));
    if (!GetBillField(c, side.table, QStringLiteral("BillOrderNo"), orderNo).trimmed().isEmpty())
        return TranslateText(QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
    return QString();
}

QString OverSettlementText(const QString& documentNo, const Decimal& open) {
    return TranslateText(QStringLiteral("单据编号")) + QStringLiteral("《") + documentNo +
           QStringLiteral("》") + Bracketed(QStringLiteral("本次结算金额")) +
           TranslateText(QStringLiteral("不能大于")) + Bracketed(QStringLiteral("未付金额")) +
           open.toString();
}

namespace {

// What a settled document owes and has had settled, read under a row lock.
struct SettledDocument {
    // Stays false when the number is in neither table.
    bool found = false;
    // Kept apart from standing so that the refusal can tell an unapproved document from a reversed
    // one.
    bool approved = false;
    bool standing = false; // approved, neither a red copy nor reversed
    Decimal need;          // signed as the settlement list shows it
    Decimal settled;       // PayAmount + AdjustAmount
};

// Looks for a goods bill first and an expense second, the same precedence as addPaidByPayment, so
// the row checked is the row that gets paid.
SettledDocument lockSettledDocument(Connection& c, const PayBillSide& side, const QString& number) {
    SettledDocument d;
    const QString lock = c.dialect().forUpdate();
    // Reads columns 1 to 5 by position, so both SELECTs below must list them in the same order;
    // only column 6 differs between them.
    const auto state = [&d](const QSqlQuery& q, const Decimal& need) {
        d.found = true;
        d.approved = q.value(1).toInt() == 1;
        d.standing = d.approved && q.value(2).toInt() != 1 && q.value(3).toInt() != 1;
        d.need = need;
        d.settled = Decimal::fromVariant(q.value(4)) + Decimal::fromVariant(q.value(5));
    };
    QSqlQuery goods = c.query(QStringLiteral("SELECT Amount, COALESCE(CheckFlag,0), COALESCE(RedFlag,0), "
                                             "COALESCE(HasRed,0), COALESCE(PayAmount,0), "
                                             "COALESCE(AdjustAmount,0), COALESCE(InOutTypeNo,1) "
                                             "FROM %1 WHERE OrderNo=?%2")
                                  .arg(posting::Name(side.goodsBill), lock),
                              {number});
    if (goods.next()) {
        const Decimal amount = Decimal::fromVariant(goods.value(0));
        // A return counts against the partner's balance: Amount 300 with InOutTypeNo 2 gives a
        // need of -300. A null type counts as 1.
        state(goods, goods.value(6).toInt() == 2 ? -amount : amount);
        return d;
    }
    QSqlQuery expense = c.query(QStringLiteral("SELECT Amount, COALESCE(CheckFlag,0), COALESCE(RedFlag,0), "
                                               "COALESCE(HasRed,0), COALESCE(PayAmount,0), "
                                               "COALESCE(AdjustAmount,0), ExpenseType "
                                               "FROM %1 WHERE OrderNo=?%2")
                                    .arg(posting::Name(side.expenseBill), lock),
                                {number});
    if (expense.next()) {
        // Advanced by the partner, the expense is owed to it; advanced by
        // us, it is owed to us; an own expense owes nothing.
        const QString type = expense.value(6).toString().trimmed();
        // The two words swap by side because need is counted as our debt to a supplier but as a
        // client's debt to us.
        const QString owed = side.sales ? QStringLiteral("我方垫付") : QStringLiteral("对方垫付");
        const QString owing = side.sales ? QStringLiteral("对方垫付") : QStringLiteral("我方垫付");
        const Decimal amount = Decimal::fromVariant(expense.value(0));
        // Another expense type leaves a need of zero, so a settlement of 10 on it, with nothing
        // settled before, is refused.
        state(expense, type == owed ? amount : type == owing ? -amount : Decimal());
    }
    return d;
}

// What the payment's lines settle, each document once, in key order: the
// order its rows are locked in.
QMap<QString, Decimal> settledByDocument(Connection& c, const PayBillSide& side, const QString& orderNo) {
    // QMap iterates in ascending key order whatever the line order, so two payments sharing
    // documents lock them in the same sequence and do not deadlock on each other.
    QMap<QString, Decimal> byDocument;
    QSqlQuery q = c.query(QStringLiteral("SELECT PayOrderNo, COALESCE(NowCollated,0), COALESCE(Adjust,0) "
                                         "FROM %1 WHERE OrderNo=? ORDER BY SerialNo")
                              .arg(posting::Name(side.detail)),
                          {orderNo});
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        if (number.isEmpty()) continue;
        // Several lines may name one document: 60 paid on one, 35 paid and 5 adjusted on another
        // make 100.
        byDocument[number] += Decimal::fromVariant(q.value(1)) + Decimal::fromVariant(q.value(2));
    }
    return byDocument;
}

} // namespace

void LockSettledDocuments(Connection& c, const PayBillSide& side, const QString& orderNo) {
    // SQLite's write transaction already excludes every other writer.
    if (c.dialect().forUpdate().isEmpty()) return;
    const QMap<QString, Decimal> byDocument = settledByDocument(c, side, orderNo);
    // The state read is dropped; only the row locks are wanted.
    for (auto it = byDocument.cbegin(); it != byDocument.cend(); ++it)
        lockSettledDocument(c, side, it.key());
}

// Returns at the first document that does not fit. Rows locked up to then stay locked until the
// caller ends its transaction.
QString PayBillSettlementRefusal(Connection& c, const PayBillSide& side, const QString& orderNo) {
    const int payType =
        c.scalar(QStringLiteral("SELECT PayType FROM %1 WHERE OrderNo=?").arg(posting::Name(side.table)),
                 {orderNo})
            .toInt();
    // The other pay types settle no documents, so their lines are neither checked nor locked.
    if (payType != 1 && payType != 3) return QString();
    const QMap<QString, Decimal> byDocument = settledByDocument(c, side, orderNo);
    for (auto it = byDocument.cbegin(); it != byDocument.cend(); ++it) {
        const SettledDocument d = lockSettledDocument(c, side, it.key());
        if (!d.found) continue; // settles nothing, as the posting passes it over
        if (!d.approved)
            return TranslateText(QStringLiteral("单据编号")) + QStringLiteral("《") + it.key() +
                   QStringLiteral("》") + TranslateText(QStringLiteral("未审核"));
        // A red copy, or a document reversed in red, has nothing open.
        if (!d.standing) return OverSettlementText(it.key(), Decimal());
        // Sizes are compared without sign so that returns work as well: need -300, settled -100
        // and a new -250 make 350 against 300, refused with 200 open. Settling exactly the open
        // amount passes.
        if ((d.settled + it.value()).abs() > d.need.abs()) {
            const Decimal open = d.need.abs() - d.settled.abs();
            // A document already settled past its amount shows 0 open, not a negative figure.
            return OverSettlementText(it.key(), open < Decimal() ? Decimal() : open);
        }
    }
    return QString();
}
