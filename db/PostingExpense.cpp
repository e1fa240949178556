#include "db/PostingExpense.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingSupport.h"
#include "db/Settlement.h"

QString ExpenseTypeTheirs() {
    return QStringLiteral("对方垫付");
}
QString ExpenseTypeOurs() {
    return QStringLiteral("我方垫付");
}
QString ExpenseTypeOwn() {
    return QStringLiteral("自营费用");
}

const ExpenseSide& PurchaseExpenseSide() {
    static const ExpenseSide s{false,
                               QStringLiteral("JHExpense"),
                               QStringLiteral("JHExpenseDetail"),
                               QStringLiteral("SupplierNo"),
                               QStringLiteral("JHPay"),
                               QStringLiteral("JHPayDetail"),
                               QStringLiteral("JHPayOrderNO"),
                               QStringLiteral("由进货费用单《"),
                               QStringLiteral("由冲红进货费用单《"),
                               QStringLiteral("》对方垫付的<结款>方式生成"),
                               QStringLiteral("》我方垫付的<结款>方式生成")};
    return s;
}

const ExpenseSide& SalesExpenseSide() {
    static const ExpenseSide s{true,
                               QStringLiteral("XSExpense"),
                               QStringLiteral("XSExpenseDetail"),
                               QStringLiteral("ClientNo"),
                               QStringLiteral("XSReceive"),
                               QStringLiteral("XSReceiveDetail"),
                               QStringLiteral("XSReceiveOrderNO"),
                               QStringLiteral("由销售费用单《"),
                               QStringLiteral("由冲红销售费用单《"),
                               QStringLiteral("》对方垫付的<结款>方式生成"),
                               QStringLiteral("》我方付垫付<结款>方式生成")};
    return s;
}

namespace {

enum class Advance { Theirs, Ours, Own };

Advance advanceOf(const DataSet& master) {
    const QString t = posting::TextOr(master, QStringLiteral("ExpenseType")).trimmed();
    if (t == ExpenseTypeTheirs()) return Advance::Theirs;
    if (t == ExpenseTypeOurs()) return Advance::Ours;
    return Advance::Own;
}

bool settledAtOnce(const DataSet& master) {
    return posting::FieldOr(master, QStringLiteral("CollateType")).toInt() == 1;
}

// The partner's balance of an expense not settled at once, `sign` +1 for the
// approval's direction and -1 for its undoing, on the amount `a` (the red
// copy's negative amount posts the approval's way).
void movePartner(Connection& c, const ExpenseSide& side, const QString& partner, Advance type,
                 const Decimal& a, bool positive) {
    if (type == Advance::Own) return;
    // Supplier: 对方 raises NeedPay; client: 对方 lowers NeedRecive.
    const bool raises = (type == Advance::Theirs) != side.sales;
    if (side.sales)
        AddClientBalance(c, partner, 0, a, raises == positive);
    else
        AddSupplierBalance(c, partner, 0, a, raises == positive);
}

// The generated money document's sign: positive for the supplier's 对方 and
// the client's 我方.
bool moneyPositive(const ExpenseSide& side, Advance type) {
    return (type == Advance::Theirs) != side.sales;
}

// Generates the settling money document of `source` (the expense or its red
// copy) and posts the expense's paid amount and the account.
QString generateMoney(Connection& c, const ExpenseSide& side, const DataSet& source, Advance type, bool red,
                      const QString& memoNumber, const QString& checkMan) {
    const QString number = posting::TextOr(source, QStringLiteral("OrderNo"));
    const Decimal a = posting::DecimalOr(source, QStringLiteral("Amount"));
    const QString moneyNo = GetBillNo(c, side.money, 1);
    if (moneyNo.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")));
    const QString memo = (red ? side.redMemoHead : side.memoHead) + memoNumber +
                         (type == Advance::Theirs ? side.ownTail : side.ourTail);
    const bool positive = moneyPositive(side, type);
    const GeneratingBill who{side.sales ? QStringLiteral("frmXSExpense") : QStringLiteral("frmJHExpense"),
                             checkMan};
    if (side.sales) {
        MakeReceiptBill(c, source, moneyNo, memo, gpSettle, positive, who);
        MakeReceiptBillDetail(c, source, moneyNo, number, memo, positive);
    } else {
        MakePayBill(c, source, moneyNo, memo, gpSettle, positive, who);
        MakePayBillDetail(c, source, moneyNo, number, memo, positive);
    }
    // Paid in full, with the sign of the line that settles it.
    SetExpensePaid(c, side.table, number, a, positive);
    // 对方垫付: we pay the partner back; 我方垫付: the partner pays us.
    AddAccountBalance(c, posting::TextOr(source, QStringLiteral("RePayType")), type == Advance::Ours, a);
    return moneyNo;
}

} // namespace

bool IsExpensePaid(Connection& c, const ExpenseSide& side, const QString& number) {
    return c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE OrderNo=? AND (COALESCE(PayAmount,0)<>0 OR "
                                   "COALESCE(AdjustAmount,0)<>0)")
                        .arg(posting::Name(side.table)),
                    {number});
}

void PostExpenseApproval(Connection& c, const ExpenseSide& side, const DataSet& master,
                         const QString& checkMan) {
    const QString number = posting::TextOr(master, QStringLiteral("OrderNo"));
    const Advance type = advanceOf(master);
    if (!settledAtOnce(master)) {
        movePartner(c, side, posting::TextOr(master, side.partnerNo), type,
                    posting::DecimalOr(master, QStringLiteral("Amount")), true);
        return;
    }
    const QString moneyNo =
        type == Advance::Own ? QString() : generateMoney(c, side, master, type, false, number, checkMan);
    UpdateBillField(c, side.table, number, side.link, moneyNo);
}

QString ExpenseUnApprovalRefusal(Connection& c, const ExpenseSide& side, const DataSet& master) {
    const QString number = posting::TextOr(master, QStringLiteral("OrderNo"));
    const QString settled = TranslateText(QStringLiteral("该单已结款，不能反审核。"));
    if (!settledAtOnce(master)) return IsExpensePaid(c, side, number) ? settled : QString();
    // The generated document reversed on its own already gave the money back;
    // a payment line other than the generated one settles the expense too.
    if (IsBillFlagSetByBillOrderNo(c, side.money, QStringLiteral("HasRed"), number)) return settled;
    const QString linked = GetBillField(c, side.table, side.link, number);
    if (c.exists(QStringLiteral("SELECT 1 FROM %1 WHERE PayOrderNo=? AND OrderNo<>?")
                     .arg(posting::Name(side.moneyDetail)),
                 {number, linked}))
        return settled;
    return QString();
}

void PostExpenseUnApproval(Connection& c, const ExpenseSide& side, const DataSet& master) {
    const QString number = posting::TextOr(master, QStringLiteral("OrderNo"));
    const Advance type = advanceOf(master);
    const Decimal a = posting::DecimalOr(master, QStringLiteral("Amount"));
    if (!settledAtOnce(master)) {
        movePartner(c, side, posting::TextOr(master, side.partnerNo), type, a, false);
        return;
    }
    if (type != Advance::Own) {
        // Whatever its own approval state: it stands or falls with the expense.
        const QString linked = GetBillField(c, side.table, side.link, number);
        if (!linked.isEmpty()) DeleteGeneratedDocument(c, side.money, linked);
        SetExpensePaid(c, side.table, number, Decimal(), true);
        AddAccountBalance(c, posting::TextOr(master, QStringLiteral("RePayType")), type == Advance::Theirs,
                          a);
    }
    UpdateBillField(c, side.table, number, side.link, QString());
}

void PostExpenseRed(Connection& c, const ExpenseSide& side, const DataSet& redMaster,
                    const QString& reversedNo, const QString& checkMan) {
    const QString redNo = posting::TextOr(redMaster, QStringLiteral("OrderNo"));
    const Advance type = advanceOf(redMaster);
    const Decimal f = posting::DecimalOr(redMaster, QStringLiteral("Amount"));
    const QString partner = posting::TextOr(redMaster, side.partnerNo);
    if (!settledAtOnce(redMaster)) {
        movePartner(c, side, partner, type, f, true);
        return;
    }
    QString redMoney;
    if (type != Advance::Own) {
        if (IsBillFlagSetByBillOrderNo(c, side.money, QStringLiteral("HasRed"), reversedNo)) {
            // That reversal took the money back and the paid amount off the
            // expense, and moved the partner's balance as a payment's undoing
            // does: only that balance is left to set right.
            movePartner(c, side, partner, type, f, true);
            SetExpensePaid(c, side.table, redNo, Decimal(), true);
        } else {
            redMoney =
                generateMoney(c, side, redMaster, type, true, side.sales ? redNo : reversedNo, checkMan);
        }
    }
    // The red copy names its own money document (none when none was made),
    // the reversed expense's is marked reversed.
    UpdateBillField(c, side.table, redNo, side.link, redMoney);
    const QString linked = GetBillField(c, side.table, side.link, reversedNo);
    if (!linked.isEmpty())
        c.exec(QStringLiteral("UPDATE %1 SET HasRed=1 WHERE OrderNo=?").arg(posting::Name(side.money)),
               {linked});
}
