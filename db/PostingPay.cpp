/*
 * Moves the money side of purchase and sales bills: approving or un-approving one changes the
 * partner's balance and, when it is settled at once, creates or removes a generated payment with
 * its effect on the settlement account. One body of code serves suppliers and clients, steered by
 * a PaySide that supplies table names, column names and signs. A bill goes through two steps in
 * fixed order, prepareBillPay to read and stamp it, then applyBillPay on the row read. updatePay
 * runs both together, while BillPayPosting lets its caller do other work between them. Advances
 * and order payments skip both steps and move an existing money document.
 */
#include "db/PostingPay.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

namespace {

// The supplier and the client side differ only in these names and signs.
struct PaySide {
    QString procedure;   // for messages
    QString bill;        // CKJHCheck
    QString partner;     // SupplierNo
    // The bill's column holding the number of its generated payment: approval with settlement
    // fills it, un-approval empties it, and an empty value means there is no payment to take back.
    QString link;        // JHPayOrderNO
    QString money;       // JHPay
    QString moneyDetail; // JHPayDetail
    QString billKind;    // 进货入库单
    QString tailIn;      // the bill's own kind of movement
    QString tailReturn;  // the return kind
    bool stampsBill;     // the purchase receipt's form writes no stamp of its own
    bool accountPaysOut; // a supplier is paid out of the account; a client pays into it
    // The partner column name also picks the branch, so any text other than exactly SupplierNo
    // goes to the client functions. Kind 0 is the payable or receivable; the advance is kind 1,
    // which updatePay moves itself.
    void addBalance(Connection& c, const QString& partnerNo, const Decimal& amount, bool positive) const {
        if (partner == QLatin1String("SupplierNo"))
            AddSupplierBalance(c, partnerNo, 0, amount, positive);
        else
            AddClientBalance(c, partnerNo, 0, amount, positive);
    }
    void addPaid(Connection& c, const DataSet& lines, bool positive) const {
        if (partner == QLatin1String("SupplierNo"))
            AddPaidBySupplierPay(c, lines, positive);
        else
            AddPaidByClientReceipt(c, lines, positive);
    }
    // Writes the payment's master, then the detail naming the bill as the document settled.
    // Positive is false for a return. The balance and the account are moved afterwards by
    // postMoneyBill, from the rows written here.
    void makeMoney(Connection& c, const DataSet& bill, const QString& no, const QString& memo, bool positive,
                   const GeneratingBill& who) const {
        if (partner == QLatin1String("SupplierNo")) {
            MakePayBill(c, bill, no, memo, gpSettle, positive, who);
            MakePayBillDetail(c, bill, no, bill.value(QStringLiteral("OrderNo")).toString(), memo, positive);
        } else {
            MakeReceiptBill(c, bill, no, memo, gpSettle, positive, who);
            MakeReceiptBillDetail(c, bill, no, bill.value(QStringLiteral("OrderNo")).toString(), memo,
                                  positive);
        }
    }
};

const PaySide& supplierSide() {
    // The values fill PaySide by position, and neighbouring strings would still compile if
    // swapped, so a field added or moved there must be moved in both sides.
    static const PaySide s{QStringLiteral("P_UpdateJHPay"),
                           QStringLiteral("CKJHCheck"),
                           QStringLiteral("SupplierNo"),
                           QStringLiteral("JHPayOrderNO"),
                           QStringLiteral("JHPay"),
                           QStringLiteral("JHPayDetail"),
                           QStringLiteral("进货入库单"),
                           QStringLiteral("进货收货的<结款>方式生成"),
                           QStringLiteral("进货退回的<结款>方式生成"),
                           true,
                           true};
    return s;
}

const PaySide& clientSide() {
    // The two closing false values mean that no approval stamp is written here for a delivery, and
    // that a posted receipt puts money into the account instead of taking it out.
    static const PaySide s{QStringLiteral("P_UpdateXSPay"),
                           QStringLiteral("CKXSCheck"),
                           QStringLiteral("ClientNo"),
                           QStringLiteral("XSReceiveOrderNO"),
                           QStringLiteral("XSReceive"),
                           QStringLiteral("XSReceiveDetail"),
                           QStringLiteral("销售出库单"),
                           QStringLiteral("销售出货的<结款>方式生成"),
                           QStringLiteral("销售退回的<结款>方式生成"),
                           false,
                           false};
    return s;
}

// The generated payment's master and lines (its lines settle receipts or
// deliveries, TableType 1).
struct MoneyBill {
    DataSet master;
    DataSet lines;
};

// Returns false, with the lines left unopened, when the payment does not exist. The table names
// come from PaySide and are put into the SQL text; the number is bound.
bool openMoneyBill(Connection& c, const PaySide& side, const QString& no, MoneyBill& m) {
    m.master.open(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?").arg(side.money), {no});
    if (m.master.isEmpty()) return false;
    m.lines.open(
        c,
        QStringLiteral("SELECT OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount, 1 AS TableType "
                       "FROM %1 WHERE OrderNo=? ORDER BY SerialNo")
            .arg(side.moneyDetail),
        {no});
    return true;
}

// Posts (positive) or takes back (not positive) a generated settling payment:
// the documents it settles, the partner's balance and the settlement account.
void postMoneyBill(Connection& c, const PaySide& side, const MoneyBill& m, bool positive) {
    // The amount keeps its stored sign, so a return's negative payment reverses each effect
    // without a branch. Posting a supplier payment of 100 passes false to the balance (100 less
    // owed) and false to the account (100 paid out); a client receipt of 100 passes false to the
    // balance and true to the account.
    const Decimal amount = Decimal::fromVariant(m.master.value(QStringLiteral("Amount")));
    side.addPaid(c, m.lines, positive);
    side.addBalance(c, posting::TextOr(m.master, side.partner), amount, !positive);
    AddAccountBalance(c, posting::TextOr(m.master, QStringLiteral("RePayType")),
                      side.accountPaysOut ? !positive : positive, amount);
}

// Runs before anything is read or written, so an unknown flag is refused before this posting has
// changed any row.
void requireFlags(const PaySide& side, int intType, int isUnCheck, int blnAddFlag) {
    if (intType < 0 || intType > 2)
        throw DbError(QStringLiteral("%1: unknown intType %2").arg(side.procedure).arg(intType));
    if (isUnCheck != 0 && isUnCheck != 1)
        throw DbError(QStringLiteral("%1: unknown IsUnCheck %2").arg(side.procedure).arg(isUnCheck));
    if (blnAddFlag != 0 && blnAddFlag != 1)
        throw DbError(QStringLiteral("%1: unknown blnAddFlag %2").arg(side.procedure).arg(blnAddFlag));
}

// The first step of a bill's own posting (intType 0): the bill read and, on
// approval, stamped. The bill's row is the action's, no other posting's.
void prepareBillPay(Connection& c, const PaySide& side, const QString& orderNo, const QString& checkMan,
                    int isUnCheck, DataSet& bill) {
    // The row is read before the stamp below, so the data set keeps the values from before
    // approval, and applyBillPay works from that copy.
    bill.openPrepared(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?").arg(side.bill), {orderNo});
    if (bill.isEmpty()) throw DbError(QStringLiteral("%1: no bill %2").arg(side.procedure, orderNo));
    // Only approval stamps here; un-approval clears the stamp as the last step of applyBillPay.
    // The dialect's now() is SQL text, so it is placed in the statement while the other values are
    // bound.
    if (isUnCheck == 0 && side.stampsBill)
        c.execReused(QStringLiteral("UPDATE %1 SET CheckFlag=1, CheckMan=?, CheckDate=%2 WHERE OrderNo=?")
                         .arg(side.bill, c.dialect().now()),
                     {checkMan, orderNo})
            .finish();
}

// The second: the partner's balance and the money settled at once.
void applyBillPay(Connection& c, const PaySide& side, const QString& orderNo, const DataSet& bill,
                  int isQingKuan, const QString& checkMan, int isUnCheck, int blnAddFlag) {
    const QString partnerNo = posting::TextOr(bill, side.partner);
    const Decimal amount = posting::DecimalOr(bill, QStringLiteral("Amount"));
    // The return kind decides only the memo's ending and the sign of the generated payment. The
    // direction of the bill's own balance comes from blnAddFlag.
    const bool returnKind = bill.value(QStringLiteral("InOutTypeNo")).toInt() == 2;
    const QString linked = posting::TextOr(bill, side.link);

    if (isUnCheck == 0) {
        // The full amount goes to the balance even when the bill is settled at once, and the
        // payment then takes it off again: a receipt of 100 with blnAddFlag 1 gives +100 here and
        // -100 in postMoneyBill, leaving 0 owed.
        side.addBalance(c, partnerNo, amount, blnAddFlag == 1);
        if (isQingKuan != 0) {
            // The balance has already been moved when this or the next check refuses, so the
            // caller has to roll its transaction back on the exception.
            if (posting::TextOr(bill, QStringLiteral("RePayType")).isEmpty())
                throw DbError(TranslateText(QStringLiteral("结款时,请选择结算帐户！")));
            // Only a linked payment that still exists blocks the approval; a link to a missing one
            // is overwritten with the new number below.
            if (!linked.isEmpty() && RowExists(c, side.money, QStringLiteral("OrderNo"), linked))
                throw DbError(TranslateText(QStringLiteral("该单已审核，不能再次审核。")));
            const QString moneyNo = GetBillNo(c, side.money, 1);
            const QString memo =
                GeneratedMemo(side.billKind, orderNo, returnKind ? side.tailReturn : side.tailIn);
            side.makeMoney(c, bill, moneyNo, memo, !returnKind, GeneratingBill{side.bill, checkMan});
            UpdateBillField(c, side.bill, orderNo, side.link, moneyNo);
            // The payment is read back so that posting uses the stored amounts and lines, the same
            // source un-approval will use to reverse them. Positive is true for returns too,
            // because their sign is already in the amount.
            MoneyBill m;
            openMoneyBill(c, side, moneyNo, m);
            postMoneyBill(c, side, m, true);
        }
        return;
    }

    if (isQingKuan != 0 && !linked.isEmpty()) {
        MoneyBill m;
        // When the linked payment is no longer there, nothing is taken back for it, but the link
        // is still cleared and the un-approval goes on.
        if (openMoneyBill(c, side, linked, m)) {
            // A payment reversed in red from its own window has already given
            // its money back; removing it too would give it back twice.
            if (m.master.asInt(QStringLiteral("HasRed")) == 1)
                throw DbError(TranslateText(QStringLiteral("该单已结款，不能反审核。")));
            postMoneyBill(c, side, m, false);
            DeleteGeneratedDocument(c, side.money, linked);
        }
        UpdateBillField(c, side.bill, orderNo, side.link, QString());
    }
    // The direction is taken from blnAddFlag here too and is not turned by isUnCheck, so the
    // caller must pass the opposite of the approval's flag: a receipt of 100 approved with 1 is
    // undone with 0.
    side.addBalance(c, partnerNo, amount, blnAddFlag == 1);
    if (side.stampsBill)
        c.execReused(QStringLiteral("UPDATE %1 SET CheckFlag=0, CheckMan=NULL, CheckDate=NULL WHERE OrderNo=?")
                         .arg(side.bill),
                     {orderNo})
            .finish();
}

void updatePay(Connection& c, const PaySide& side, const QString& orderNo, int intType, int isQingKuan,
               const QString& checkMan, int isUnCheck, int blnAddFlag) {
    // With intType 1 or 2, orderNo is the number of the money document itself, and isQingKuan and
    // checkMan play no part.
    requireFlags(side, intType, isUnCheck, blnAddFlag);
    if (intType != 0) {
        // The money document an order or return generated: an advance
        // (intType 1) moves the partner's advance and the account, the
        // payment settling the order's goods (2) the account alone, the
        // payable having never been raised for those goods. blnAddFlag 1
        // posts, 0 takes back; a negative payment (a return's) turns every sign.
        DataSet money;
        money.open(c, QStringLiteral("SELECT * FROM %1 WHERE OrderNo=?").arg(side.money), {orderNo});
        if (money.isEmpty()) throw DbError(QStringLiteral("%1: no bill %2").arg(side.procedure, orderNo));
        const bool positive = blnAddFlag == 1;
        const Decimal amount = posting::DecimalOr(money, QStringLiteral("Amount"));
        if (intType == 1) {
            // Called directly because addBalance is fixed to kind 0. The sign is not turned as in
            // postMoneyBill: posting an advance of 500 raises the partner's advance by 500, while
            // a supplier's account falls and a client's rises.
            if (side.partner == QLatin1String("SupplierNo"))
                AddSupplierBalance(c, posting::TextOr(money, side.partner), 1, amount, positive);
            else
                AddClientBalance(c, posting::TextOr(money, side.partner), 1, amount, positive);
        }
        AddAccountBalance(c, posting::TextOr(money, QStringLiteral("RePayType")),
                          side.accountPaysOut ? !positive : positive, amount);
        return;
    }
    DataSet bill;
    prepareBillPay(c, side, orderNo, checkMan, isUnCheck, bill);
    applyBillPay(c, side, orderNo, bill, isQingKuan, checkMan, isUnCheck, blnAddFlag);
}

} // namespace

void P_UpdateJHPay(Connection& c, const QString& orderNo, int intType, int isQingKuan,
                   const QString& checkMan, int isUnCheck, int blnAddFlag, int /*blnGetJHPay*/) {
    updatePay(c, supplierSide(), orderNo, intType, isQingKuan, checkMan, isUnCheck, blnAddFlag);
}

void P_UpdateXSPay(Connection& c, const QString& orderNo, int intType, int isQingKuan,
                   const QString& checkMan, int isUnCheck, int blnAddFlag, int /*blnGetJHPay*/) {
    updatePay(c, clientSide(), orderNo, intType, isQingKuan, checkMan, isUnCheck, blnAddFlag);
}

// Reads the bill and, for a purchase approval, stamps it at once; balances and payment wait for
// apply(). Changes made to the bill's row in between are not seen by apply().
BillPayPosting::BillPayPosting(Connection& c, bool supplier, const QString& orderNo, int isQingKuan,
                               const QString& checkMan, int isUnCheck, int blnAddFlag)
    : m_c(c), m_supplier(supplier), m_orderNo(orderNo), m_isQingKuan(isQingKuan), m_checkMan(checkMan),
      m_isUnCheck(isUnCheck), m_blnAddFlag(blnAddFlag), m_bill(std::make_unique<DataSet>()) {
    const PaySide& side = supplier ? supplierSide() : clientSide();
    requireFlags(side, 0, isUnCheck, blnAddFlag);
    prepareBillPay(c, side, orderNo, checkMan, isUnCheck, *m_bill);
}

// Defined here, where DataSet is a complete type, as the deleter of a unique_ptr requires.
BillPayPosting::~BillPayPosting() = default;

// Call it once per object: nothing records that it has run, and a second call would move the
// balance again.
void BillPayPosting::apply() {
    applyBillPay(m_c, m_supplier ? supplierSide() : clientSide(), m_orderNo, *m_bill, m_isQingKuan,
                 m_checkMan, m_isUnCheck, m_blnAddFlag);
}
