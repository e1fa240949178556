// The money documents as the document engine runs them, on both engines:
// every pay type of the supplier payment and the customer receipt, every
// expense type settled at once or not on both sides, and the three finance
// documents through the invariant harness (approve then un-approve, approve
// then red reversal, every statement failed in turn); then the postings
// exactly, the un-approval refusals, the mixed paths of an expense whose
// generated payment was reversed on its own, the checks, the automatic
// distribution, the settlement list and two workstations.

#include "backoffice/trade/MoneyKinds.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/SqlHelpers.h"
#include "db/PostingExpense.h"
#include "db/PostingPayBill.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/trade/test_money_fixture.h"

#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Adds the document fillers the cases below share to the fixture's seeded accounts. Both fillers
// expect newBill to have been called on the engine and leave a posted but unsaved document, so a
// test can still spoil it, save it or hand it to the harness. The amounts chosen here, 85 and 100,
// are what the expected balances further down are worked out from.
class MoneyKindsTest : public MoneyTest {
  protected:
    // A payment (receipt) of pay type `payType`: Amount 85; for 1 and 3 one
    // line settling PK1 (XJ1) with 80 paid and 5 written off.
    void fillPay(DocumentEngine& e, const PayKind& kind, int payType) {
        const PaySettings& s = kind.settings();
        e.master().setValue(s.partnerNo, s.sales ? "C1" : "S1");
        e.master().setValue("PayType", payType);
        // The account is set just for the pay types that use one. Types 3 and 4 go without, which
        // is why their expected balances leave X at 1000.
        if (PayKind::HasAccount(payType)) e.master().setValue("RePayType", "X");
        e.master().setValue("Amount", 85);
        e.master().post();
        // The line's 80 paid and 5 written off add up to the master's 85. A test that changes one
        // side has to change the other as well, or the check comparing the two fires before the
        // one it means to reach.
        if (PayKind::HasLines(payType))
            addLine(e, {{"PayOrderNo", s.sales ? "XJ1" : "PK1"},
                        {"TableType", 1},
                        {"NowCollated", 80},
                        {"Adjust", 5},
                        {"Amount", 85}});
    }
    // Fills an expense of 70 + 30 = 100 for S1 or C1. With `settled`, CollateType 1 and account X
    // make the approval generate a payment or receipt; without it the approval moves the partner's
    // balance and leaves X alone. The caller has to call newBill first and save afterwards.
    void fillExpense(DocumentEngine& e, const ExpenseKind& kind, const QString& type, bool settled) {
        const ExpenseSettings& s = kind.settings();
        e.master().setValue(s.partnerNo, s.sales ? "C1" : "S1");
        e.master().setValue("ExpenseType", type);
        e.master().setValue("CollateType", settled ? 1 : 0);
        if (settled) e.master().setValue("RePayType", "X");
        e.master().post();
        addLine(e, {{"ExpenseNo", "E1"}, {"ExpenseCode", "E1"}, {"ExpenseName", "运费"}, {"Amount", 70}});
        addLine(e, {{"ExpenseNo", "E2"}, {"ExpenseCode", "E2"}, {"ExpenseName", "杂费"}, {"Amount", 30}});
        // No item: neither stored nor counted.
        addLine(e, {{"ExpenseName", "没有"}, {"Amount", 1000}});
    }
    // Settings common to the harness runs here: the line field that carries the money, and the
    // least number of statements a save and a posting must come to. The expense test replaces the
    // posting minimum case by case, because an own expense posts less than the others.
    DocumentInvariantRun moneyRun() {
        DocumentInvariantRun run;
        run.lineFigure = QStringLiteral("Amount");
        run.minimumSaveStatements = 2;
        run.minimumPostingStatements = 4;
        return run;
    }
};
TESSALY_BOTH_ENGINES(MoneyKindsTest);

// Balances after approval of each pay type: NeedPay (NeedRecive),
// AdvanceAmount, account X, PK1's (XJ1's) PayAmount and AdjustAmount.
struct PayExpectation {
    // The expected figures are text because value() returns text. X has two columns, since the
    // same pay type takes money out of the account for a supplier and brings it in for a client;
    // the other figures are the same on both sides.
    int payType;
    const char *need, *advance, *supplierX, *clientX, *paid, *adjust;
};
// From 500 owed, 200 advance and X 1000, type 1 gives 500 - 85 = 415 owed and X 920 or 1080, as
// the 5 written off moves no cash. Type 2 puts 85 on the advance (285), type 3 takes it from there
// (115) without touching X, type 4 raises debt and advance together (585, 285), and type 5 lowers
// the debt from X with no document settled.
const PayExpectation kPayExpectations[] = {
    {1, "415", "200", "920", "1080", "80", "5"},  {2, "500", "285", "915", "1085", "0", "0"},
    {3, "415", "115", "1000", "1000", "80", "5"}, {4, "585", "285", "1000", "1000", "0", "0"},
    {5, "415", "200", "915", "1085", "0", "0"},
};

// Builds one harness case per pay type and runs the set once for suppliers and once for clients.
// The callbacks hold the expectations at each stage: after saving, after approval and after the
// red reversal.
TEST_P(MoneyKindsTest, PaymentsAndReceiptsOfEveryPayTypeKeepTheInvariants) {
    for (bool sales : {false, true}) {
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString settled = sales ? "CKXSCheck" : "CKJHCheck";
        const QString first = sales ? "XJ1" : "PK1";
        std::vector<DocumentInvariantCase> cases;
        // Each row is counted from the fixture's starting balances, and the cases share one
        // database. A case therefore has to end with its balances given back, or the next one
        // fails on figures that have nothing to do with it.
        for (const PayExpectation& x : kPayExpectations) {
            DocumentInvariantCase k;
            k.name = QStringLiteral("pay type %1").arg(x.payType);
            k.fill = [this, &kind, x](DocumentEngine& e) { fillPay(e, kind, x.payType); };
            k.saved = [this, &kind, x](DocumentEngine&, const QString& number) {
                EXPECT_EQ(
                    value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.detailTable),
                          {number}),
                    PayKind::HasLines(x.payType) ? "1" : "0");
                // Expects 0 rather than ~ for the pay types without lines, so the save has to
                // store a zero total of write-offs and not leave the column null.
                EXPECT_EQ(
                    value(
                        QStringLiteral("SELECT TAdjustAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                        {number}),
                    PayKind::HasLines(x.payType) ? "5" : "0");
            };
            // PK1 or XJ1 is looked at for the pay types without lines too. Their expected 0 and 0
            // show that such a payment leaves the partner's documents alone.
            k.approved = [this, sales, settled, first, x](DocumentEngine&, const QString&) {
                EXPECT_EQ(partner(sales, "NeedPay"), x.need);
                EXPECT_EQ(partner(sales, "AdvanceAmount"), x.advance);
                EXPECT_EQ(account("X"), sales ? x.clientX : x.supplierX);
                EXPECT_EQ(
                    value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(settled), {first}),
                    x.paid);
                EXPECT_EQ(value(QStringLiteral("SELECT AdjustAmount FROM %1 WHERE OrderNo=?").arg(settled),
                                {first}),
                          x.adjust);
            };
            // By now the engine shows the red document, not the one reversed. `number` is the
            // original's number, which the red one's memo quotes, and the amount is the original
            // 85 with its sign turned.
            k.reversed = [this, &kind](DocumentEngine& e, const QString& number, const QString&) {
                EXPECT_EQ(e.master().text("Memo"), QStringLiteral("冲红单据[%1]").arg(number));
                EXPECT_EQ(e.master().asDecimal("Amount"), Decimal(-85));
                (void)kind;
            };
            cases.push_back(k);
        }
        SCOPED_TRACE(kind.masterTable.toStdString());
        RunDocumentInvariants(conn(), kind, cases, moneyRun());
        // A fatal failure inside the harness ends only the harness function, not this one. Without
        // this line the client round would start on whatever balances the broken supplier round
        // left behind.
        if (HasFatalFailure()) return;
    }
}

// Crosses each expense type with settled at once or not, on both sides. The approved callback
// splits three ways: an expense left open moves the partner's balance, an own expense moves
// neither balance nor account, and the others go through account X by way of a generated money
// document.
TEST_P(MoneyKindsTest, ExpensesOfEveryTypeKeepTheInvariantsAndGenerateTheirMoneyDocument) {
    for (bool sales : {false, true}) {
        const ExpenseKind& kind = sales ? SalesExpenseKind() : PurchaseExpenseKind();
        const ExpenseSettings& s = kind.settings();
        const QString money = sales ? "XSReceive" : "JHPay";
        std::vector<DocumentInvariantCase> cases;
        for (const QString& type : ExpenseTypes())
            for (bool settledAtOnce : {false, true}) {
                DocumentInvariantCase k;
                // The name starts with the expense type because the posting minimum below is
                // chosen by that prefix. Putting anything in front of it would give the own
                // expenses the wrong minimum.
                k.name = type + (settledAtOnce ? QStringLiteral(" 结款") : QString());
                // The type and the flag are captured by value, since the harness calls this after
                // both inner loops have ended and the loop variable is gone. `kind` outlives the
                // run, so a reference is enough.
                k.fill = [this, &kind, type, settledAtOnce](DocumentEngine& e) {
                    fillExpense(e, kind, type, settledAtOnce);
                };
                // The approval and the reversal also write the generated payment or receipt, so
                // its two tables are named here in addition to the expense's own.
                k.auditTables = {money, money + "Detail"};
                // fillExpense adds three lines. Two stored and a total of 100 show that the line
                // without an item was dropped from both the rows and the sum; had it been kept,
                // the figures would be 3 and 1100.
                k.saved = [this, &kind](DocumentEngine&, const QString& number) {
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.detailTable),
                              {number}),
                        "2");
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                              {number}),
                        "100");
                };
                // These two flags decide every expectation below. On the supplier side 对方 gives +1
                // and 我方 -1; on the client side it is the other way round, which is what `theirs
                // != sales` works out. An own expense has sign 0 because no money document exists
                // for it.
                const bool theirs = type == ExpenseTypeTheirs(), own = type == ExpenseTypeOwn();
                // The money document's sign: + for the supplier's 对方 and the client's 我方.
                const int sign = own ? 0 : (theirs != sales ? 1 : -1);
                k.approved = [=, this, &kind, &s](DocumentEngine&, const QString& number) {
                    const QString link = value(
                        QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(s.link, kind.masterTable),
                        {number});
                    // Left open, a 对方 expense takes S1 from 500 to 600 and C1 from 500 to 400, and
                    // a 我方 expense does the reverse. Nothing is generated yet, so the link stays
                    // null, which value() shows as ~.
                    if (!settledAtOnce) {
                        // 对方 raises the supplier's payable, lowers the client's receivable.
                        const int move = own ? 0 : (theirs != sales ? 100 : -100);
                        EXPECT_EQ(partner(sales, "NeedPay"), QString::number(500 + move));
                        EXPECT_EQ(account("X"), "1000");
                        EXPECT_EQ(link, "~");
                        return;
                    }
                    // Settled at once, the partner's balance comes out where it started, as the
                    // 100 goes through the account instead.
                    EXPECT_EQ(partner(sales, "NeedPay"), "500");
                    if (own) {
                        EXPECT_EQ(link, "~");
                        EXPECT_EQ(account("X"), "1000");
                        // The count takes in the whole table, so it holds only when no earlier
                        // case's generated document is still there. That is why the run lists both
                        // money tables in clearedTables.
                        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(money)), "0");
                        return;
                    }
                    // The account follows the type alone, whichever the side. A 对方 expense costs
                    // 100 as a payment of +100 to S1 or as a receipt of -100 from C1, and a 我方 one
                    // brings 100 in by the opposite signs.
                    EXPECT_EQ(account("X"), theirs ? "900" : "1100");
                    const QString memo =
                        (sales ? QStringLiteral("由销售费用单《") : QStringLiteral("由进货费用单《")) +
                        number +
                        (theirs  ? QStringLiteral("》对方垫付的<结款>方式生成")
                         : sales ? QStringLiteral("》我方付垫付<结款>方式生成")
                                 : QStringLiteral("》我方垫付的<结款>方式生成"));
                    // The generated document has to be an already approved one of pay type 1 that
                    // names the expense as its source. In SQL, joining with || gives null if one
                    // part is null, so a missing field shows up here as ~.
                    EXPECT_EQ(value(QStringLiteral(
                                        "SELECT PayType || '|' || CheckFlag || '|' || BillOrderNo || '|' || "
                                        "Memo FROM %1 WHERE OrderNo=?")
                                        .arg(money),
                                    {link}),
                              QStringLiteral("1|1|%1|%2").arg(number, memo));
                    // Amounts are read apart from the joined text above so that value() passes
                    // them through Decimal. Inside the joined string the database's own number
                    // formatting would be compared.
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {link}),
                        QString::number(100 * sign));
                    // Exactly one line, numbered 1 and pointing back at the expense, is what ties
                    // the money document to what it settles.
                    EXPECT_EQ(value(QStringLiteral(
                                        "SELECT PayOrderNo || '|' || SerialNo FROM %1Detail WHERE OrderNo=?")
                                        .arg(money),
                                    {link}),
                              number + "|1");
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT NowCollated FROM %1Detail WHERE OrderNo=?").arg(money),
                              {link}),
                        QString::number(100 * sign));
                    // The expense keeps Amount 100 for every type, but what is paid on it carries
                    // the money document's sign. A 我方 purchase expense therefore ends with
                    // PayAmount -100, not 100.
                    EXPECT_EQ(
                        value(
                            QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                            {number}),
                        QString::number(100 * sign));
                };
                k.reversed = [=, this, &kind, &s](DocumentEngine&, const QString& number,
                                                  const QString& red) {
                    // Expenses left open and own expenses generated no money document, so their
                    // reversal has none to turn round.
                    if (!settledAtOnce || own) return;
                    const QString redMoney = value(
                        QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(s.link, kind.masterTable),
                        {red});
                    // The red expense links to a money document of its own with the opposite
                    // amount, so a payment of 100 is answered by one of -100 rather than being
                    // deleted.
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(money), {redMoney}),
                        QString::number(-100 * sign));
                    // The two sides quote different numbers: a sales memo names the red expense, a
                    // purchase memo names the original. Only the beginning is compared, up to that
                    // number.
                    EXPECT_TRUE(
                        value(QStringLiteral("SELECT Memo FROM %1 WHERE OrderNo=?").arg(money), {redMoney})
                            .startsWith(sales ? QStringLiteral("由冲红销售费用单《") + red
                                              : QStringLiteral("由冲红进货费用单《") + number));
                    // The original expense keeps its link after the reversal, and the money
                    // document behind it is marked as reversed. That mark keeps it from being
                    // reversed a second time.
                    const QString original = value(
                        QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(s.link, kind.masterTable),
                        {number});
                    EXPECT_EQ(
                        value(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(money), {original}),
                        "1");
                };
                cases.push_back(k);
            }
        DocumentInvariantRun run = moneyRun();
        // The detail table is listed ahead of its master, so at no point do lines remain whose
        // document is already gone.
        run.clearedTables = {money + "Detail", money};
        // An own expense posts no partner balance and generates nothing, so two statements are
        // enough for it, settled at once or not. The prefix test catches both names, with and
        // without the 结款 suffix.
        run.postingStatements = [](const DocumentInvariantCase& k) {
            return k.name.startsWith(ExpenseTypeOwn()) ? 2 : 4;
        };
        SCOPED_TRACE(kind.masterTable.toStdString());
        RunDocumentInvariants(conn(), kind, cases, run);
        if (HasFatalFailure()) return;
    }
}

// Runs the other expense, the other income and the bank transfer, each as a single harness case.
// Starting from X 1000, Y 500 and Z 0, the first two move X by 30 + 20 = 50, down to 950 or up to
// 1050.
TEST_P(MoneyKindsTest, FinanceDocumentsMoveTheirAccounts) {
    struct Case {
        const FinanceKind* kind;
        const char *x, *y, *z;
    };
    // For the transfer, X gives 100 and ends at 900, Y takes 100 and gives 40, so 500 + 100 - 40 =
    // 560, and Z ends at 40. Y is the target of one line and the source of the other, which shows
    // that both lines are posted.
    for (const Case& f :
         {Case{&OtherExpenseKind(), "950", "500", "0"}, Case{&OtherIncomeKind(), "1050", "500", "0"},
          Case{&BankTransferKind(), "900", "560", "40"}}) {
        const FinanceKind& kind = *f.kind;
        DocumentInvariantCase k;
        k.name = kind.settings().caption;
        k.fill = [this, &kind](DocumentEngine& e) {
            // A document without an account of its own is the bank transfer. Its accounts stand on
            // the lines, a source and a target each, so the master is posted without RePayType.
            const bool bank = !kind.settings().hasAccount();
            if (!bank) e.master().setValue("RePayType", "X");
            e.master().post();
            if (bank) {
                addLine(e, {{"OutRePayType", "X"}, {"InRePayType", "Y"}, {"Amount", 100}});
                addLine(e, {{"OutRePayType", "Y"}, {"InRePayType", "Z"}, {"Amount", 40}});
                // Only the source account: not a line.
                addLine(e, {{"OutRePayType", "X"}, {"Amount", 7}});
            } else {
                addLine(
                    e, {{"ExpenseNo", "E1"}, {"ExpenseCode", "E1"}, {"ExpenseName", "运费"}, {"Amount", 30}});
                addLine(
                    e, {{"ExpenseNo", "E2"}, {"ExpenseCode", "E2"}, {"ExpenseName", "杂费"}, {"Amount", 20}});
                addLine(e, {{"ExpenseName", "没有"}, {"Amount", 9}});
            }
        };
        // Each filler adds a third, incomplete line, and two stored lines show that it was left
        // out. The totals agree: 30 + 20 = 50 without the 9, and 100 + 40 = 140 without the 7.
        k.saved = [this, &kind](DocumentEngine&, const QString& number) {
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.detailTable),
                            {number}),
                      "2");
            EXPECT_EQ(value(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo=?").arg(kind.masterTable),
                            {number}),
                      kind.settings().hasAccount() ? "50" : "140");
        };
        k.approved = [this, f](DocumentEngine&, const QString&) {
            // All three accounts are checked for all three documents, so an expense or income that
            // wrongly reached Y or Z would be seen too.
            EXPECT_EQ(account("X"), f.x);
            EXPECT_EQ(account("Y"), f.y);
            EXPECT_EQ(account("Z"), f.z);
        };
        SCOPED_TRACE(kind.masterTable.toStdString());
        RunDocumentInvariants(conn(), kind, {k}, moneyRun());
        if (HasFatalFailure()) return;
    }
}

// Un-approval refuses every generated payment (receipt): one a receipt
// (delivery) settled at once generated with the Part's text, any other with
// the order text; one entered here is un-approved.
TEST_P(MoneyKindsTest, GeneratedPaymentsAreUnApprovedOnlyByTheirSource) {
    for (bool sales : {false, true}) {
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString bill = sales ? "CKXSCheck" : "CKJHCheck";
        const QString link = sales ? "XSReceiveOrderNO" : "JHPayOrderNO";
        DocumentEngine e(conn(), kind);
        // Saves and approves a payment of pay type 5 and leaves it open in `e`. A source number is
        // written straight into the table, standing in for a document that would have generated
        // the payment. It must happen before openBill, which loads the row again so that the
        // engine sees the number.
        const auto payment = [&](const QString& billOrderNo) {
            e.newBill();
            fillPay(e, kind, 5);
            EXPECT_EQ(e.save(), QString());
            const QString number = e.strMTableIDValue;
            if (!billOrderNo.isEmpty())
                conn().exec(
                    QStringLiteral("UPDATE %1 SET BillOrderNo=? WHERE OrderNo=?").arg(kind.masterTable),
                    {billOrderNo, number});
            e.openBill(number);
            EXPECT_EQ(e.approve(), QString());
            return number;
        };
        const QString collated = payment(sales ? "XJ1" : "PK1");
        // Marks the receipt or delivery as settled at once and links it to the payment, so the two
        // now name each other. With this in place the refusal speaks of a receipt or delivery
        // rather than an order.
        conn().exec(QStringLiteral("UPDATE %1 SET CollateType=1, %2=? WHERE OrderNo=?").arg(bill, link),
                    {collated, sales ? "XJ1" : "PK1"});
        e.openBill(collated);
        EXPECT_EQ(e.unApprove(),
                  sales ? QStringLiteral("该单为销售出库单自动生成，不允许反审核，请反审核对应单据！")
                        : QStringLiteral("该单为采购入库单自动生成，不允许反审核，请反审核对应单据！"));
        // PO1 and PR1 match no document of the fixture, while CY1 is one of its expenses. All
        // three get the order text, so the wording does not depend on the source being there.
        // CheckFlag staying 1 shows that a refused un-approval changes nothing.
        for (const QString& source : {QStringLiteral("PO1"), QStringLiteral("PR1"), QStringLiteral("CY1")}) {
            const QString generated = payment(source);
            EXPECT_EQ(e.unApprove(), QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
            EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
            (void)generated;
        }
        const QString own = payment(QString());
        // The balance is read here and not assumed to be 500, because the four refused payments
        // are still approved. With this fifth one it stands at 500 - 5 × 85 = 75, and un-approving
        // it gives 160.
        const QString before = partner(sales, "NeedPay");
        EXPECT_EQ(e.unApprove(), QString());
        EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
        EXPECT_EQ(partner(sales, "NeedPay"), QString::number(before.toInt() + 85));
        (void)own;
    }
}

// An expense not settled at once that a payment settled in part refuses
// un-approval; a settled-at-once one whose payment was reversed on its own
// refuses it too, and its red reversal gives every balance back once.
TEST_P(MoneyKindsTest, ExpensesSettledElsewhereAndTheirReversal) {
    for (bool sales : {false, true}) {
        const ExpenseKind& kind = sales ? SalesExpenseKind() : PurchaseExpenseKind();
        const PayKind& payKind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString link = kind.settings().link;
        SCOPED_TRACE(kind.masterTable.toStdString());
        DocumentEngine e(conn(), kind);
        e.newBill();
        // Left open, so the approval generates no payment and the expense can be settled by the
        // separate payment below.
        fillExpense(e, kind, ExpenseTypeTheirs(), false);
        ASSERT_EQ(e.save(), QString());
        ASSERT_EQ(e.approve(), QString());
        const QString expense = e.strMTableIDValue;
        // Settled in part by a payment entered here.
        DocumentEngine p(conn(), payKind);
        p.newBill();
        fillPay(p, payKind, 1);
        // fillPay made the line for PK1 or XJ1. It is found by number and turned to the expense
        // instead, where TableType 2 marks the target as an expense. The 80 and 5 stay, so the
        // line still matches the master's 85 and covers the expense in part only.
        ASSERT_TRUE(p.lines().locate("PayOrderNo", sales ? "XJ1" : "PK1"));
        p.lines().edit();
        p.lines().setValue("PayOrderNo", expense);
        p.lines().setValue("TableType", 2);
        p.lines().post();
        ASSERT_EQ(p.save(), QString());
        ASSERT_EQ(p.approve(), QString());
        EXPECT_TRUE(IsExpensePaid(conn(), sales ? SalesExpenseSide() : PurchaseExpenseSide(), expense));
        e.openBill(expense);
        EXPECT_EQ(e.unApprove(), QStringLiteral("该单已结款，不能反审核。"));
        // Once the payment is taken back, the expense can be un-approved. `e` was not opened again
        // in between, so the answer has to come from what is stored, not from what the engine
        // loaded while the expense was paid.
        ASSERT_EQ(p.unApprove(), QString());
        EXPECT_EQ(e.unApprove(), QString());

        // Settled at once; its payment reversed on its own window.
        const QString need = partner(sales, "NeedPay"), x = account("X");
        e.newBill();
        fillExpense(e, kind, ExpenseTypeTheirs(), true);
        ASSERT_EQ(e.save(), QString());
        ASSERT_EQ(e.approve(), QString());
        const QString settled = e.strMTableIDValue;
        // The approval has put the generated payment's number into the engine's own master row, so
        // it can be read without opening the expense again.
        const QString generated = e.master().text(link);
        ASSERT_FALSE(generated.isEmpty());
        p.openBill(generated);
        // A generated payment cannot be un-approved on its own but can be reversed on its own.
        // That is how the expense comes to be approved while its payment is already undone.
        EXPECT_EQ(p.unApprove(), QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！"));
        ASSERT_EQ(p.redBill(), QString());
        EXPECT_EQ(account("X"), x);
        e.openBill(settled);
        // The expense still refuses un-approval although its payment has been reversed and X has
        // its money back. The red reversal is the one way left to undo it.
        EXPECT_EQ(e.unApprove(), QStringLiteral("该单已结款，不能反审核。"));
        ASSERT_EQ(e.redBill(), QString());
        // Two things could go wrong here: the partner's balance not being given back, or the
        // account being given its 100 twice. Comparing both with the figures taken before the
        // expense was entered covers each.
        EXPECT_EQ(partner(sales, "NeedPay"), need);
        EXPECT_EQ(account("X"), x);
        // No red money document of its own: the payment's reversal was enough.
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(link, kind.masterTable),
                        {e.strMTableIDValue}),
                  "~");
    }
}

// The save's checks in order, first failure wins; check 8 compares exact
// decimals; the receipt's ninth asks, and No keeps it unsaved.
TEST_P(MoneyKindsTest, PaymentChecksInTheirOrder) {
    for (bool sales : {false, true}) {
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const PaySettings& s = kind.settings();
        // Each row starts from a payment that passes and spoils one thing. `text` and `focus` are
        // the message and the control expected from the first check that fails; both are empty
        // when the payment should pass.
        struct Row {
            const char* name;
            std::function<void(DataSet& m, DataSet& l)> spoil;
            QString text, focus;
        };
        const QVector<Row> rows = {
            {"no partner", [&](DataSet& m, DataSet&) { m.setValue(s.partnerNo, QVariant()); },
             EmptyFieldText(s.partnerCaption), s.partnerControl},
            {"no pay type", [](DataSet& m, DataSet&) { m.setValue("PayType", QVariant()); },
             EmptyFieldText(s.typeCaption), "suicmbPayType"},
            {"no account", [](DataSet& m, DataSet&) { m.setValue("RePayType", QVariant()); },
             EmptyFieldText("结算账户"), "suidbRePayType"},
            {"no amount", [](DataSet& m, DataSet&) { m.setValue("Amount", QVariant()); },
             EmptyFieldText(s.amountCaption), "suidbPayAmount"},
            {"no line", [](DataSet&, DataSet& l) { l.setValue("PayOrderNo", QVariant()); },
             EmptyFieldText("单据明细"), ""},
            {"a cent off",
             [](DataSet& m, DataSet&) { m.setValue("Amount", Decimal::fromString("85.01").toVariant()); },
             s.mismatchText, "suidbPayAmount"},
            {"past what its document has open",
             [](DataSet&, DataSet& l) {
                 // 100 needed less 30 already paid leaves 70, and the line's 80 is more than that.
                 // The message has to give the 70, not the 100.
                 l.setValue("NeedPayAmount", 100);
                 l.setValue("RealPayAmount", 30);
             },
             OverSettlementText(s.sales ? "XJ1" : "PK1", Decimal(70)), ""},
            {"exactly what is open",
             [](DataSet&, DataSet& l) {
                 // Here 100 less 15 leaves 85, exactly the line's 80 and 5 together. Reaching the
                 // limit is allowed; only going past it is refused.
                 l.setValue("NeedPayAmount", 100);
                 l.setValue("RealPayAmount", 15);
             },
             "", ""},
            {"all well", [](DataSet&, DataSet&) {}, "", ""},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            // A new engine for each row, so that one row's damage cannot reach the next. The
            // checks are called directly and nothing is saved, which keeps the database the same
            // for all rows.
            DocumentEngine e(conn(), kind);
            e.newBill();
            fillPay(e, kind, 1);
            // fillPay has posted both data sets, so they are put back into edit mode before being
            // spoiled and posted again before the check. The line is looked up by number, so the
            // spoiling hits the settling line and no other row.
            e.master().edit();
            ASSERT_TRUE(e.lines().locate("PayOrderNo", s.sales ? "XJ1" : "PK1"));
            e.lines().edit();
            r.spoil(e.master(), e.lines());
            e.master().post();
            e.lines().post();
            const MoneyCheck check = FirstFailedPayCheck(kind, e.master(), e.lines());
            EXPECT_EQ(check.text, r.text);
            EXPECT_EQ(check.focus, r.focus);
        }
        // Pay types 3 and 4 need no account; 2, 4, 5 no lines.
        DocumentEngine e(conn(), kind);
        e.newBill();
        fillPay(e, kind, 4);
        EXPECT_EQ(FirstFailedPayCheck(kind, e.master(), e.lines()).text, QString());
    }
    // The receipt above the client's advance (200) asks; No keeps it unsaved.
    DocumentEngine e(conn(), ClientReceiptKind());
    e.newBill();
    // Pay type 3 draws on the client's advance, which is why 250 is held against the 200 the
    // client has. The line is raised to 245 + 5 = 250 along with the master, so that the question
    // is reached and not the mismatch message.
    fillPay(e, ClientReceiptKind(), 3);
    e.master().edit();
    e.master().setValue("Amount", 250);
    e.master().post();
    ASSERT_TRUE(e.lines().locate("PayOrderNo", "XJ1"));
    e.lines().edit();
    e.lines().setValue("NowCollated", 245);
    e.lines().setValue("Amount", 250);
    e.lines().post();
    // 7 is the answer No. The box carries the question, while save() returns only the sentence
    // before it, and nothing may be stored. The same engine then saves once the answer is Yes, so
    // a refusal leaves the entered document usable.
    answer = 7;
    messages.clear();
    EXPECT_EQ(e.save(), QStringLiteral("收款金额大于客户的预收金额。"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("收款金额大于客户的预收金额。\r\n是否需要继续？")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM XSReceive"), "0");
    answer = 6;
    EXPECT_EQ(e.save(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM XSReceive"), "1");
}

// Faults are piled up on one expense without mending the earlier ones, so each new message also
// shows the order of the checks: the expense type is looked at before the lines, and the lines
// before the account.
TEST_P(MoneyKindsTest, ExpenseAndFinanceChecks) {
    DocumentEngine e(conn(), PurchaseExpenseKind());
    e.newBill();
    fillExpense(e, PurchaseExpenseKind(), ExpenseTypeTheirs(), true);
    EXPECT_EQ(FirstFailedExpenseCheck(PurchaseExpenseKind(), e.master(), e.lines()).text, QString());
    e.master().edit();
    // The expense is settled at once, so it needs an account to settle through.
    e.master().setValue("RePayType", QVariant());
    e.master().post();
    EXPECT_EQ(FirstFailedExpenseCheck(PurchaseExpenseKind(), e.master(), e.lines()).text,
              QStringLiteral("请选择【结算账户】"));
    DeleteAllRows(e.lines());
    // The account is still missing here, yet the lines are what gets reported. A line with a name
    // and an amount but no item does not count as a line.
    addLine(e, {{"ExpenseName", "没有"}, {"Amount", 5}});
    EXPECT_EQ(FirstFailedExpenseCheck(PurchaseExpenseKind(), e.master(), e.lines()).text,
              EmptyFieldText("单据明细"));
    e.master().edit();
    // A text that is not one of the known expense types is treated like an empty one.
    e.master().setValue("ExpenseType", "Advanced by them");
    e.master().post();
    EXPECT_EQ(FirstFailedExpenseCheck(PurchaseExpenseKind(), e.master(), e.lines()).text,
              EmptyFieldText("费用类型"));

    DocumentEngine b(conn(), BankTransferKind());
    b.newBill();
    // A transfer line needs a target as well as a source; with only one of them it is no line, and
    // the document counts as empty.
    addLine(b, {{"OutRePayType", "X"}, {"Amount", 5}});
    EXPECT_EQ(FirstFailedFinanceCheck(BankTransferKind(), b.master(), b.lines()).text,
              EmptyFieldText("单据明细"));
    DocumentEngine o(conn(), OtherIncomeKind());
    o.newBill();
    // Nothing has been filled in, neither account nor lines, and the account is what gets named.
    EXPECT_EQ(FirstFailedFinanceCheck(OtherIncomeKind(), o.master(), o.lines()).text,
              EmptyFieldText("结算账户"));
}

TEST_P(MoneyKindsTest, AutomaticDistribution) {
    struct Row {
        const char* amount;
        QVector<int> open;
        QVector<int> expected;
    };
    // The amount is used up from the first line on. 250 over 100, 200 and 50 gives 100, then the
    // remaining 150, then 0. A negative amount works the same way towards negative documents: -150
    // gives -100 and then -50.
    const Row rows[] = {
        {"300", {100, 200, 50}, {100, 200, 0}},
        {"250", {100, 200, 50}, {100, 150, 0}},
        {"100", {100, 200, 50}, {100, 0, 0}},
        {"-150", {-100, -100}, {-100, -50}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.amount);
        DocumentEngine e(conn(), SupplierPayKind());
        e.newBill();
        for (int i = 0; i < r.open.size(); ++i) {
            // Needing twice the figure with the figure already paid leaves exactly `open`, so
            // handing out NeedPayAmount itself would give wrong results. NowCollated starts at 1
            // so that a line left with nothing has to be set to 0, not merely skipped.
            addLine(e, {{"PayOrderNo", QStringLiteral("D%1").arg(i)},
                        {"NeedPayAmount", r.open[i] * 2},
                        {"RealPayAmount", r.open[i]},
                        {"NowCollated", 1},
                        {"Adjust", 3}});
            // A line without a document sits between the first two real ones. It has to keep its
            // 9, and the sharing has to go on past it.
            if (i == 0) addLine(e, {{"Memo", "no document"}, {"NowCollated", 9}});
        }
        AutoDistribute(e.lines(), Decimal::fromString(r.amount));
        QVector<int> got;
        for (int row = 0; row < e.lines().rowCount(); ++row) {
            // Lines without a number are left out of the comparison. Among them the one with the
            // memo is checked, and others, such as blank rows of a new document, are passed over.
            if (e.lines().valueAt(row, "PayOrderNo").toString().isEmpty()) {
                if (e.lines().valueAt(row, "Memo").toString() == "no document") {
                    EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(row, "NowCollated")), Decimal(9));
                }
                continue;
            }
            got << Decimal::fromVariant(e.lines().valueAt(row, "NowCollated")).toString().toInt();
            // What was written off stays as entered and takes nothing from the amount shared out,
            // but each line's Amount is worked out again as the new NowCollated plus 3.
            EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(row, "Adjust")), Decimal(3));
            EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(row, "Amount")),
                      Decimal::fromVariant(e.lines().valueAt(row, "NowCollated")) + Decimal(3));
        }
        EXPECT_EQ(got, r.expected);
    }
}

// The settlement list: only the partner's approved, unreversed, open
// documents in the days, the number fragment bound ("10%_'" finds only itself).
TEST_P(MoneyKindsTest, SettlementListShowsOpenDocumentsOfThePartner) {
    auto& c = conn();
    c.exec("UPDATE CKJHCheck SET PayAmount=200 WHERE OrderNo='PK2'"); // paid in full
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('PK4','2026-12-10 00:00:00','S1',1,10,0,0)"); // not approved
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('PK5','2026-12-10 00:00:00','S1',1,10,1,1)"); // reversed
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('PK6','2026-11-01 00:00:00','S1',1,10,1,0)"); // before the days
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('PK7','2026-12-10 00:00:00','S2',1,10,1,0)"); // another supplier
    // The doubled quote is how SQL writes a single one, so the stored number is 10%_' with a
    // percent sign, an underscore and a quote in it. Pasted into the statement instead of bound,
    // the quote would end the text early.
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('10%_''','2026-12-11 00:00:00','S1',1,10,1,0)");
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, CheckFlag, HasRed) "
           "VALUES('10AB','2026-12-11 00:00:00','S1',1,10,1,0)");
    const QString statement = OpenModuleSQL(c, "SQLSelectPayDetail");
    ASSERT_FALSE(statement.isEmpty());
    // Column 0 is PDOrderNo, column 12 NeedPayAmount.
    const auto list = [&](const Condition& where) {
        // Reads the result by column position, so a change to the column order of the stored
        // statement breaks this test. The condition supplies both the text and the values bound to
        // it, and the two must come from the same condition.
        QStringList out;
        QSqlQuery q = c.query(SelectStatementText(statement, where), where.values());
        while (q.next())
            out << q.value(0).toString() + "=" + Decimal::fromVariant(q.value(12)).toString();
        return out;
    };
    const Dialect d(c.engine());
    // 我方 expenses and returns are listed as negative, so CY2 shows -30 and PK3 -50. CY3 is missing
    // because an own expense is owed to nobody, and PK2 because its 200 is paid. The two documents
    // of the 11th follow those of the 10th.
    EXPECT_EQ(
        list(SettlementListCondition(d, "SupplierNo", "S1", QDate(2026, 12, 1), QDate(2026, 12, 12), "")),
        QStringList({"CY1=60", "CY2=-30", "PK1=100", "PK3=-50", "10%_'=10", "10AB=10"}));
    EXPECT_EQ(list(SettlementListCondition(d, "SupplierNo", "S1", QDate(2026, 12, 1), QDate(2026, 12, 12),
                                           "10%_'")),
              QStringList({"10%_'=10"}));
    // The fragment is matched without regard to case. PK2, PK4 and the others that the first list
    // left out stay out here as well.
    EXPECT_EQ(
        list(SettlementListCondition(d, "SupplierNo", "S1", QDate(2026, 12, 1), QDate(2026, 12, 12), "pk")),
        QStringList({"PK1=100", "PK3=-50"}));
    // The client side, without any days or number fragment. The condition is built twice, once for
    // its text and once for its values, which works because equal arguments give matching parts.
    const QString receipts = OpenModuleSQL(c, "SQLSelectReciveDetail");
    QSqlQuery q = c.query(SelectStatementText(receipts, SettlementStandingCondition("ClientNo", "C1")),
                          SettlementStandingCondition("ClientNo", "C1").values());
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    EXPECT_EQ(numbers, QStringList({"XF1", "XF2", "XJ1", "XJ2"}));
}

// The chosen documents become lines; one already there is named and skipped.
TEST_P(MoneyKindsTest, ChosenDocumentsBecomeLines) {
    DocumentEngine e(conn(), SupplierPayKind());
    e.newBill();
    // Removes the rows a new document may start with, so that the row numbers 0, 1 and 2 used
    // below are the existing line and the two added ones.
    DeleteAllRows(e.lines());
    addLine(e, {{"SerialNo", 4}, {"PayOrderNo", "PK1"}});
    // The last serial number in use. New lines go on from it, and the skipped PK1 uses up none:
    // PK3 gets 5 and CY1 gets 6.
    int serial = 4;
    QVariantMap pk1{{"PDOrderNo", "PK1"}, {"NeedPayAmount", 100}};
    // A return already settled in part: -50 less -20 leaves -30, which becomes the line's
    // NowCollated.
    QVariantMap pk3{{"PDOrderNo", "PK3"},
                    {"OrderDate", "2026-12-10"},
                    {"TableType", 1},
                    {"NeedPayAmount", -50},
                    {"RealPayAmount", -20}};
    // Nothing paid yet arrives as null and counts as zero, so the whole 60 is proposed.
    QVariantMap cy1{
        {"PDOrderNo", "CY1"}, {"TableType", 2}, {"NeedPayAmount", 60}, {"RealPayAmount", QVariant()}};
    EXPECT_EQ(AddSettlementLines(e.lines(), {pk1, pk3, cy1}, serial), QStringList{"PK1"});
    ASSERT_EQ(e.lines().rowCount(), 3);
    EXPECT_EQ(e.lines().valueAt(1, "SerialNo").toInt(), 5);
    EXPECT_EQ(e.lines().valueAt(1, "PayOrderNo").toString(), "PK3");
    EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(1, "NowCollated")), Decimal(-30));
    EXPECT_EQ(e.lines().valueAt(2, "SerialNo").toInt(), 6);
    EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(2, "NowCollated")), Decimal(60));
    EXPECT_EQ(Decimal::fromVariant(e.lines().valueAt(2, "Adjust")), Decimal(0));
    EXPECT_EQ(e.lines().valueAt(2, "TableType").toInt(), 2);
}

// Two workstations approving one payment post it once; a red reversal that
// failed leaves the reversed payment shown.
TEST_P(MoneyKindsTest, TwoWorkstationsPostOnceAndAFailedReversalKeepsTheDocument) {
    for (bool sales : {false, true}) {
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        DocumentEngine a(conn(), kind);
        a.newBill();
        fillPay(a, kind, 1);
        ASSERT_EQ(a.save(), QString());
        const QString number = a.strMTableIDValue;
        // The second workstation needs a connection of its own, since both have to work on the
        // same stored payment through separate sessions.
        std::unique_ptr<Connection> other = openAccount();
        DocumentEngine b(*other, kind);
        b.openBill(number);
        EXPECT_EQ(b.approve(), QString());
        // `a` still holds the payment as it was before `b` approved it, so the refusal has to rest
        // on the stored state. Posted twice, the balance would be 500 - 170 = 330 instead of 415.
        EXPECT_EQ(a.approve(), QStringLiteral("该单已审核，不能再次审核。"));
        EXPECT_EQ(partner(sales, "NeedPay"), "415");
        // Makes a statement within the reversal's transaction fail. It acts through the
        // connection's statement hook, which is why the hook is cleared before the reversal is
        // tried again.
        FailTransactionStatementAt(conn(), 7);
        // `a` has to load the approval made by `b` before it can reverse the payment.
        a.reopenBill();
        EXPECT_FALSE(a.redBill().isEmpty());
        conn().setStatementHook({});
        // The engine must not be left on a red document that was rolled back. It still shows the
        // original, unreversed, so the second try works from the same window.
        EXPECT_EQ(a.master().text("OrderNo"), number);
        EXPECT_EQ(a.master().asInt("HasRed"), 0);
        EXPECT_EQ(a.redBill(), QString());
        EXPECT_EQ(b.redBill(), QStringLiteral("该单已冲红，不能再次冲红。"));
        EXPECT_EQ(partner(sales, "NeedPay"), "500");
        // A typed number with a quote in it is only a value.
        DocumentEngine q(conn(), kind);
        // Bill number type 2 is used here so that the number can be typed in. It is a global, so
        // it is set back at the end of the round; otherwise the client round would start with
        // typed numbers.
        intBillNoType = 2;
        q.newBill();
        fillPay(q, kind, 2);
        q.master().edit();
        q.master().setValue("OrderNo", "C'F1");
        q.master().post();
        EXPECT_EQ(q.save(), QString());
        EXPECT_EQ(q.approve(), QString());
        EXPECT_EQ(q.unApprove(), QString());
        intBillNoType = 1;
    }
}

// What a payment settles is checked at approval against what its document
// has open then, read under the document's lock: past it, or naming a
// document no longer approved and standing, the approval is refused with
// the document's number and nothing moves.
TEST_P(MoneyKindsTest, ApprovalRefusesASettlementPastItsDocument) {
    for (bool sales : {false, true}) {
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString bill = sales ? "CKXSCheck" : "CKJHCheck";
        const QString no = sales ? "XJ1" : "PK1";
        // `settle` is the amount the payment asks for, and an empty `refusal` means that the
        // approval has to go through.
        struct Row {
            const char* name;
            const char* before; // an UPDATE of the document, or nothing
            int settle;
            QString refusal;
        };
        // With 50 paid and 10 written off, 100 has 40 left: 60 is refused and 40 is accepted. A
        // document no longer approved gets a message of its own, while a reversed one is treated
        // as having nothing open, hence the zero in its text.
        const QVector<Row> rows = {
            {"60 of 100 paid elsewhere", "UPDATE %1 SET PayAmount=50, AdjustAmount=10 WHERE OrderNo=?", 60,
             OverSettlementText(no, Decimal(40))},
            {"exactly the rest", "UPDATE %1 SET PayAmount=50, AdjustAmount=10 WHERE OrderNo=?", 40, ""},
            {"un-approved since", "UPDATE %1 SET CheckFlag=0 WHERE OrderNo=?", 10,
             TranslateText("单据编号") + "《" + no + "》" + TranslateText("未审核")},
            {"reversed since", "UPDATE %1 SET HasRed=1 WHERE OrderNo=?", 10,
             OverSettlementText(no, Decimal())},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (sales ? " (sales)" : ""));
            // Puts the document back to unpaid, approved and unreversed, because the row before
            // has changed it.
            conn().exec(QStringLiteral("UPDATE %1 SET PayAmount=0, AdjustAmount=0, CheckFlag=1, HasRed=0 "
                                       "WHERE OrderNo=?")
                            .arg(bill),
                        {no});
            DocumentEngine e(conn(), kind);
            e.newBill();
            e.master().setValue(kind.settings().partnerNo, sales ? "C1" : "S1");
            e.master().setValue("PayType", 1);
            e.master().setValue("RePayType", "X");
            e.master().setValue("Amount", r.settle);
            e.master().post();
            addLine(e,
                    {{"PayOrderNo", no}, {"TableType", 1}, {"NowCollated", r.settle}, {"Amount", r.settle}});
            ASSERT_EQ(e.save(), QString());
            // The document changes after the payment was saved and before it is approved, as it
            // would if someone else had worked on it meanwhile. What the payment knew when it was
            // entered is then out of date.
            conn().exec(QString::fromUtf8(r.before).arg(bill), {no});
            // Taken after the change above, so these figures are what a refused approval has to
            // leave untouched.
            const QString paid =
                value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(bill), {no});
            const QString x = account("X"), need = partner(sales, "NeedPay");
            messages.clear();
            EXPECT_EQ(e.approve(), r.refusal);
            if (r.refusal.isEmpty()) {
                // 50 paid before and 40 now make 90. The un-approval brings it back to 50, so the
                // comparisons below hold for the accepted row as well as for the refused ones.
                EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(bill), {no}),
                          "90");
                EXPECT_EQ(e.unApprove(), QString());
            } else {
                EXPECT_EQ(messages, QStringList{r.refusal});
                EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
            }
            EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(bill), {no}),
                      paid);
            EXPECT_EQ(account("X"), x);
            EXPECT_EQ(partner(sales, "NeedPay"), need);
        }
    }
}

// Two workstations approving two payments of one receipt at the same moment,
// each settling 60 of its 100: one lands, the other is refused naming the
// receipt and what it has left, and the receipt is never paid past its total.
TEST_P(MoneyKindsTest, TwoPaymentsOfOneDocumentApprovedAtOnceNeverPassIt) {
    const QString srv = server(), db = accountDb();
    // The message handler is called from both threads, and a QStringList may not be appended to by
    // two at once. The fixture's own handler has no lock, so it is replaced here.
    std::mutex shown;
    QStringList boxes;
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    for (bool sales : {false, true}) {
        SCOPED_TRACE(sales ? "client receipts" : "supplier payments");
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString bill = sales ? "CKXSCheck" : "CKJHCheck";
        const QString no = sales ? "XJ1" : "PK1";
        QString numbers[2];
        // Both payments are saved before either is approved. Each 60 fits into the 100 taken
        // alone, but 120 does not, so the approvals have to notice each other.
        for (QString& number : numbers) {
            DocumentEngine e(conn(), kind);
            e.newBill();
            e.master().setValue(kind.settings().partnerNo, sales ? "C1" : "S1");
            e.master().setValue("PayType", 1);
            e.master().setValue("RePayType", "X");
            e.master().setValue("Amount", 60);
            e.master().post();
            addLine(e, {{"PayOrderNo", no}, {"TableType", 1}, {"NowCollated", 60}, {"Amount", 60}});
            ASSERT_EQ(e.save(), QString());
            number = e.strMTableIDValue;
        }
        boxes.clear();
        std::latch start(2);
        QString results[2];
        bool opened[2] = {false, false};
        // Each thread opens and closes its own connection, as a Qt database connection may only be
        // used in the thread that made it. The engine sits in an optional so that it can be
        // destroyed before its connection is closed.
        const auto workstation = [&](int n) {
            Connection c;
            opened[n] = c.open(srv, "postgres", QString(), db);
            std::optional<DocumentEngine> e;
            if (opened[n]) {
                e.emplace(c, kind);
                e->openBill(numbers[n]);
            }
            // Reached even when the connection failed, because the latch waits for two arrivals
            // and the other thread would hang without this one. The failure is noted in `opened`
            // and asserted after the join.
            start.arrive_and_wait();
            if (opened[n]) results[n] = e->approve();
            e.reset();
            c.close();
        };
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        ASSERT_TRUE(opened[0] && opened[1]);
        const QString refusal = OverSettlementText(no, Decimal(40));
        // Which of the two wins is left open; what matters is that exactly one does. The other has
        // to see the winner's 60 and name the 100 - 60 = 40 left, and its message is the only box
        // shown.
        EXPECT_EQ(int(results[0].isEmpty()) + int(results[1].isEmpty()), 1)
            << results[0].toStdString() << " / " << results[1].toStdString();
        EXPECT_TRUE(results[0] == refusal || results[1] == refusal)
            << results[0].toStdString() << " / " << results[1].toStdString();
        EXPECT_EQ(boxes, QStringList{refusal});
        EXPECT_EQ(value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(bill), {no}), "60");
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CheckFlag=1").arg(kind.masterTable)),
                  "1");
        EXPECT_EQ(partner(sales, "NeedPay"), "440");
    }
}

// A payment's lines are paid to their documents together: two lines of one
// receipt add up on it, a line of an expense goes to the expense, and the
// un-approval takes exactly that back.
TEST_P(MoneyKindsTest, EachDocumentTakesWhatAllThePaymentsLinesPayIt) {
    for (bool sales : {false, true}) {
        SCOPED_TRACE(sales ? "client receipt" : "supplier payment");
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const ExpenseKind& expenseKind = sales ? SalesExpenseKind() : PurchaseExpenseKind();
        const QString bill = sales ? "CKXSCheck" : "CKJHCheck";
        const QString expenses = expenseKind.masterTable;
        const QString no = sales ? "XJ1" : "PK1";
        DocumentEngine x(conn(), expenseKind);
        x.newBill();
        fillExpense(x, expenseKind, ExpenseTypeTheirs(), false);
        ASSERT_EQ(x.save(), QString());
        ASSERT_EQ(x.approve(), QString());
        const QString expense = x.strMTableIDValue;
        // Paid and written off together as "80/5", so one comparison covers both columns.
        const auto paid = [&](const QString& table, const QString& number) {
            return value(QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(table), {number}) + "/" +
                   value(QStringLiteral("SELECT AdjustAmount FROM %1 WHERE OrderNo=?").arg(table), {number});
        };
        const QString billBefore = paid(bill, no), expenseBefore = paid(expenses, expense);

        DocumentEngine e(conn(), kind);
        e.newBill();
        e.master().setValue(kind.settings().partnerNo, sales ? "C1" : "S1");
        e.master().setValue("PayType", 1);
        e.master().setValue("RePayType", "X");
        // 30 + 20 + 55, the sum of the three lines below.
        e.master().setValue("Amount", 105);
        e.master().post();
        // The two lines of the same receipt are kept apart by the expense's line, so adding them
        // up cannot depend on their being neighbours. The receipt ends with 30 + 50 = 80 paid and
        // 5 written off, the expense with 20 and 0.
        addLine(e, {{"PayOrderNo", no}, {"TableType", 1}, {"NowCollated", 30}, {"Amount", 30}});
        addLine(e, {{"PayOrderNo", expense}, {"TableType", 2}, {"NowCollated", 20}, {"Amount", 20}});
        addLine(e, {{"PayOrderNo", no}, {"TableType", 1}, {"NowCollated", 50}, {"Adjust", 5}, {"Amount", 55}});
        ASSERT_EQ(e.save(), QString());
        ASSERT_EQ(e.approve(), QString());
        EXPECT_EQ(paid(bill, no), "80/5");
        EXPECT_EQ(paid(expenses, expense), "20/0");
        ASSERT_EQ(e.unApprove(), QString());
        EXPECT_EQ(paid(bill, no), billBefore);
        EXPECT_EQ(paid(expenses, expense), expenseBefore);
    }
}

// A payment undone while another payment of the same receipt and expense is
// approved, their lines in opposite orders, by two workstations released at
// once whose every write and row lock waits a moment: first an un-approval,
// then a red reversal. Both land each time, the server meets no deadlock
// (its counter does not move), and the documents hold what the standing
// payments pay them.
TEST_P(MoneyKindsTest, APaymentUndoneWhileAnotherOfItsDocumentsIsApprovedNeverDeadlocks) {
    const QString srv = server(), db = accountDb();
    const bool postgres = engine() == Engine::PostgreSQL;
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    // PostgreSQL may keep statistics it has already read for the rest of a transaction, so the
    // snapshot is dropped to get the current count. On the other engine the result is a constant
    // 0, and there the two approvals' results and the sums carry the test.
    const auto deadlocks = [&] {
        if (!postgres) return 0;
        conn().query("SELECT pg_stat_clear_snapshot()").finish();
        return conn().scalar("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()").toInt();
    };
    for (bool sales : {false, true}) {
        SCOPED_TRACE(sales ? "client receipts" : "supplier payments");
        const PayKind& kind = sales ? ClientReceiptKind() : SupplierPayKind();
        const QString bill = sales ? "CKXSCheck" : "CKJHCheck", expenses = sales ? "XSExpense" : "JHExpense";
        const QString billNo = sales ? "XJ1" : "PK1", expenseNo = sales ? "XF1" : "CY1";
        // One sum over both documents is enough here, since each payment puts 10 on each of them.
        const auto paid = [&] {
            return Decimal::fromVariant(conn().scalar(
                       QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(bill), {billNo})) +
                   Decimal::fromVariant(conn().scalar(
                       QStringLiteral("SELECT PayAmount FROM %1 WHERE OrderNo=?").arg(expenses), {expenseNo}));
        };
        // A saved payment of 10 to each document: the bill's line first, or the expense's.
        const auto payment = [&](bool billFirst) {
            DocumentEngine e(conn(), kind);
            e.newBill();
            e.master().setValue(kind.settings().partnerNo, sales ? "C1" : "S1");
            e.master().setValue("PayType", 1);
            e.master().setValue("RePayType", "X");
            e.master().setValue("Amount", 20);
            e.master().post();
            const QVector<QPair<QString, QVariant>> toBill{
                {"PayOrderNo", billNo}, {"TableType", 1}, {"NowCollated", 10}, {"Amount", 10}};
            const QVector<QPair<QString, QVariant>> toExpense{
                {"PayOrderNo", expenseNo}, {"TableType", 2}, {"NowCollated", 10}, {"Amount", 10}};
            addLine(e, billFirst ? toBill : toExpense);
            addLine(e, billFirst ? toExpense : toBill);
            EXPECT_EQ(e.save(), QString());
            return e.strMTableIDValue;
        };
        const Decimal before = paid();
        for (const bool red : {false, true}) {
            SCOPED_TRACE(red ? "red reversal" : "un-approval");
            // The lines run in opposite orders on purpose. If each posting locked its documents in
            // line order, one would hold the receipt and wait for the expense while the other held
            // the expense and waited for the receipt.
            const QString undone = payment(true), approved = payment(false);
            {
                DocumentEngine e(conn(), kind);
                e.openBill(undone);
                ASSERT_EQ(e.approve(), QString());
            }
            // Includes the 20 of the payment about to be undone, so the total has to be the same
            // after the two threads: 20 leaves and 20 arrives.
            const Decimal standing = paid();
            const int deadlocksBefore = deadlocks();
            std::latch start(2);
            QString results[2];
            const auto workstation = [&](int n) {
                Connection c;
                const bool opened = c.open(srv, "postgres", QString(), db);
                std::optional<DocumentEngine> e;
                if (opened) {
                    e.emplace(c, kind);
                    e->openBill(n == 0 ? undone : approved);
                    // The pause at each insert, update and row lock stretches the time locks are
                    // held, so that the two transactions really overlap. It is set after openBill
                    // and on this thread's connection alone.
                    c.setStatementHook([](const QString& sql) {
                        const QString head = sql.trimmed().left(7).toUpper();
                        if (head.startsWith("UPDATE") || head.startsWith("INSERT") ||
                            sql.contains(QLatin1String("FOR UPDATE")))
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    });
                }
                start.arrive_and_wait();
                if (!opened)
                    results[n] = QStringLiteral("no connection");
                else
                    results[n] = n == 1 ? e->approve() : red ? e->redBill() : e->unApprove();
                if (opened && c.isPostgres()) {
                    c.setStatementHook({});
                    // A session hands its statistics to the server with a delay. Forcing the next
                    // flush gets a deadlock counted before the main thread reads the counter;
                    // otherwise one could go unnoticed.
                    c.query("SELECT pg_stat_force_next_flush()").finish();
                }
                e.reset();
                c.close();
            };
            std::thread one(workstation, 0), two(workstation, 1);
            one.join();
            two.join();
            EXPECT_EQ(results[0].toStdString(), "");
            EXPECT_EQ(results[1].toStdString(), "");
            EXPECT_EQ(deadlocks(), deadlocksBefore);
            // One payment of 20 gone, one of 20 come.
            EXPECT_EQ(paid().toString(), standing.toString());
        }
        // Each round leaves one approved payment of 20 behind, so the two rounds add 40 to where
        // this side began.
        EXPECT_EQ(paid().toString(), (before + Decimal(40)).toString());
    }
    SetMessageHandler(nullptr);
}

} // namespace
