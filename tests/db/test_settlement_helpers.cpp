// The settlement, balance and bill-field helpers: each signed increment and
// its negative, which must restore the touched tables exactly; the credit
// figures, the provenance tests and the single-field reads and writes.

#include "tests/db/PostingFixture.h"

#include "db/Settlement.h"

#include <QLocale>
#include <functional>

// Adds documents that name one another to the rows PostingTest::SetUp prepares: PK1, PK2 and XJ1
// to be settled, CY1 and XF1 as expenses, CF1, CF2 and XS1 as payments. A key or amount changed
// here must be followed into the expected deltas and links of the tests.
class SettlementHelpersTest : public PostingTest {
  protected:
    void SetUp() override {
        PostingTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        // PK1 starts with 10 paid and 1 adjusted, so the increment cases must measure a change and
        // not an end figure. BillOrderNo, CheckFlag and CollateType are set because the provenance
        // and flag tests read them.
        c.exec("INSERT INTO CKJHCheck(OrderNo, SupplierNo, InOutTypeNo, Amount, PayAmount, AdjustAmount, "
               "BillOrderNo, "
               "CheckFlag, CollateType) VALUES('PK1','S1',1,300,10,1,'PO1',1,1)");
        c.exec("INSERT INTO CKJHCheck(OrderNo, SupplierNo, InOutTypeNo, Amount, BillOrderNo) "
               "VALUES('PK2','S1',2,60,'PR1')");
        c.exec("INSERT INTO CKXSCheck(OrderNo, ClientNo, InOutTypeNo, Amount, PayAmount) "
               "VALUES('XJ1','C1',1,90,0)");
        c.exec("INSERT INTO JHExpense(OrderNo, SupplierNo, Amount, PayAmount) VALUES('CY1','S1',40,0)");
        c.exec("INSERT INTO XSExpense(OrderNo, ClientNo, Amount, PayAmount) VALUES('XF1','C1',25,0)");
        line("CKJHCheckDetail", "PK2", 1, "G1", "2.5", "20", "BuyAmount", "PR1", 1);
        line("CKXSCheckDetail", "XJ1", 1, "G1", "1.5", "15", "SaleAmount", "SR1", 1);
        c.exec("INSERT INTO JHPay(OrderNo, SupplierNo, BillOrderNo, HasRed) VALUES('CF1','S1','PK1',0),"
               "('CF2','S1','PK1',1)");
        // Amount is NowCollated plus Adjust, 80 + 5 = 85 on the first line. PK1 is a receipt and
        // CY1 an expense, so this one payment has to reach two tables.
        c.exec("INSERT INTO JHPayDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
               "VALUES('CF1',1,'PK1',80,5,85),('CF1',2,'CY1',30,0,30)");
        c.exec("INSERT INTO XSReceiveDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
               "VALUES('XS1',1,'XJ1',50,2.5,52.5),('XS1',2,'XF1',25,0,25)");
        c.exec("UPDATE JHOrder SET CKJHCheckOrderNO='PK1', JHPayOrderNO='CF1'");
    }
    // Payment lines as the payment window holds them, with the settled document's kind.
    void openPayLines(DataSet& ds, const QString& table, const QString& no) {
        // TableType is worked out from the first letters of the number: CY1 and XF1 give 2, PK1
        // and XJ1 give 1. A new receipt or delivery numbered with a leading C would be taken for
        // an expense. The table name goes in through arg because a name cannot be bound.
        ds.open(
            conn(),
            QStringLiteral("SELECT d.*, CASE WHEN d.PayOrderNo LIKE 'C%' OR d.PayOrderNo LIKE 'XF%' THEN 2 "
                           "ELSE 1 END AS TableType FROM %1 d WHERE d.OrderNo=? ORDER BY d.SerialNo")
                .arg(table),
            {no});
    }
};

TESSALY_BOTH_ENGINES(SettlementHelpersTest);

namespace {
// AddInCheckPaid and AddOutCheckPaid take signed figures and no direction flag, so their cases
// reverse themselves by passing negated amounts.
Decimal posting_sign(const Decimal& amount, bool positive) {
    return positive ? amount : -amount;
}
} // namespace

// One increment helper: applied as given it moves the figures by the deltas;
// applied negated it restores every touched table exactly.
struct IncrementCase {
    const char* name;
    std::function<void(Connection&, bool positive)> apply;
    // Each query must give one number. A delta of 0 states that a neighbouring figure stays put,
    // as AdvanceAmount does while the payable moves.
    std::vector<std::pair<const char*, const char*>> deltas; // SQL -> change when positive
};

// Every case goes through the same loop: snapshot, start figures, positive run, check of the
// differences, negative run, snapshot again. A case takes its own snapshot and start figures, so
// one that fails to restore does not spoil the expectations of the next.
TEST_P(SettlementHelpersTest, EachIncrementAndItsNegative) {
    DataSet payLines, receiptLines, returnLines, madeFromReturn;
    openPayLines(payLines, "JHPayDetail", "CF1");
    openPayLines(receiptLines, "XSReceiveDetail", "XS1");
    openRows(returnLines, "JHReOrderDetail", "PR1");
    openRows(madeFromReturn, "CKJHCheckDetail", "PK2");
    DataSet salesReturnLines, deliveryFromReturn;
    openRows(salesReturnLines, "XSReOrderDetail", "SR1");
    openRows(deliveryFromReturn, "CKXSCheckDetail", "XJ1");
    const Decimal amount = d("12.34");
    // The kind argument chooses the figure: 0 moves NeedPay or NeedRecive, 1 the supplier's
    // advance and 2 the client's. The payment line cases expect NowCollated, not Amount: CF1 takes
    // PK1's PayAmount from 10 to 90 and its AdjustAmount from 1 to 6, and adds 30 to CY1.
    const std::vector<IncrementCase> cases = {
        {"supplier payable",
         [&](Connection& c, bool p) { AddSupplierBalance(c, "S1", 0, amount, p); },
         {{"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "12.34"},
          {"SELECT AdvanceAmount FROM JBSupplier WHERE SupplierNo='S1'", "0"}}},
        {"supplier advance",
         [&](Connection& c, bool p) { AddSupplierBalance(c, "S1", 1, amount, p); },
         {{"SELECT AdvanceAmount FROM JBSupplier WHERE SupplierNo='S1'", "12.34"},
          {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "0"}}},
        {"client receivable",
         [&](Connection& c, bool p) { AddClientBalance(c, "C1", 0, amount, p); },
         {{"SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'", "12.34"}}},
        {"client advance",
         [&](Connection& c, bool p) { AddClientBalance(c, "C1", 2, amount, p); },
         {{"SELECT AdvanceAmount FROM JBClient WHERE ClientNo='C1'", "12.34"}}},
        {"account",
         [&](Connection& c, bool p) { AddAccountBalance(c, "A1", p, amount); },
         {{"SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'", "12.34"}}},
        {"receipt paid",
         [&](Connection& c, bool p) {
             AddInCheckPaid(c, "PK1", posting_sign(amount, p), posting_sign(d("1"), p));
         },
         {{"SELECT PayAmount FROM CKJHCheck WHERE OrderNo='PK1'", "12.34"},
          {"SELECT AdjustAmount FROM CKJHCheck WHERE OrderNo='PK1'", "1"}}},
        {"delivery paid",
         [&](Connection& c, bool p) { AddOutCheckPaid(c, "XJ1", posting_sign(amount, p), Decimal()); },
         {{"SELECT PayAmount FROM CKXSCheck WHERE OrderNo='XJ1'", "12.34"}}},
        {"supplier payment lines",
         [&](Connection& c, bool p) { AddPaidBySupplierPay(c, payLines, p); },
         {{"SELECT PayAmount FROM CKJHCheck WHERE OrderNo='PK1'", "80"},
          {"SELECT AdjustAmount FROM CKJHCheck WHERE OrderNo='PK1'", "5"},
          {"SELECT PayAmount FROM JHExpense WHERE OrderNo='CY1'", "30"}}},
        {"client receipt lines",
         [&](Connection& c, bool p) { AddPaidByClientReceipt(c, receiptLines, p); },
         {{"SELECT PayAmount FROM CKXSCheck WHERE OrderNo='XJ1'", "50"},
          {"SELECT AdjustAmount FROM CKXSCheck WHERE OrderNo='XJ1'", "2.5"},
          {"SELECT PayAmount FROM XSExpense WHERE OrderNo='XF1'", "25"}}},
        {"purchase return",
         [&](Connection& c, bool p) { AddReturnQty(c, rkPurchase, returnLines, p); },
         {{"SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "3"},
          {"SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=2", "0"}}},
        {"sales return",
         [&](Connection& c, bool p) { AddReturnQty(c, rkSales, salesReturnLines, p); },
         {{"SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1", "2"}}},
        {"receipt made from a purchase return",
         [&](Connection& c, bool p) { AddReturnQtyByReturn(c, rkPurchase, madeFromReturn, p); },
         {{"SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "2.5"}}},
        {"delivery made from a sales return",
         [&](Connection& c, bool p) { AddReturnQtyByReturn(c, rkSales, deliveryFromReturn, p); },
         {{"SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1", "1.5"}}},
    };
    // Quantities are bound, whatever the number settings of the workstation.
    const QLocale saved;
    // German writes 2.5 as 2,5, so a quantity formatted into SQL text by the default locale would
    // break the cases with 2.5 and 1.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The snapshot is there to catch a change in a column that no delta query reads.
        const std::string before = snapshot(tradeTables());
        std::vector<Decimal> start;
        for (const auto& [sql, delta] : k.deltas)
            start.push_back(num(sql));
        k.apply(conn(), true);
        for (size_t i = 0; i < k.deltas.size(); ++i)
            EXPECT_EQ(num(k.deltas[i].first) - start[i], d(k.deltas[i].second)) << k.deltas[i].first;
        k.apply(conn(), false);
        EXPECT_EQ(snapshot(tradeTables()), before);
    }
    // The default locale belongs to the whole process, so it has to be put back. The checks in the
    // loop are EXPECT and let the run get here; a failing ASSERT would return early with German
    // still set.
    QLocale::setDefault(saved);
    // Another kind: AddReturnQty refuses, AddReturnQtyByReturn does nothing.
    EXPECT_THROW(AddReturnQty(conn(), 3, returnLines, true), DbError);
    const std::string before = snapshot(tradeTables());
    AddReturnQtyByReturn(conn(), 3, madeFromReturn, true);
    EXPECT_EQ(snapshot(tradeTables()), before);
}

TEST_P(SettlementHelpersTest, ExpensePaidCreditAndLastBuyPrice) {
    // Both expenses start at PayAmount 0, so the results 40 and -25 show that the last argument
    // chooses the sign.
    SetExpensePaid(conn(), "JHExpense", "CY1", d("40"), true);
    EXPECT_EQ(num("SELECT PayAmount FROM JHExpense WHERE OrderNo='CY1'"), d("40"));
    SetExpensePaid(conn(), "XSExpense", "XF1", d("25"), false);
    EXPECT_EQ(num("SELECT PayAmount FROM XSExpense WHERE OrderNo='XF1'"), d("-25"));
    // CKJHCheck has a PayAmount column too; the helper must still refuse it, as it is no expense
    // table.
    EXPECT_THROW(SetExpensePaid(conn(), "CKJHCheck", "PK1", d("1"), true), DbError);

    // NeedRecive 500.125, AdvanceAmount 200, SDayMax 30, SAmountMax 1000.456.
    const std::pair<int, const char*> credit[] = {{ccNetReceivable, "300.13"},
                                                  {ccCreditDays, "30"},
                                                  {ccCreditAmount, "1000.46"},
                                                  {ccAdvance, "200"},
                                                  {7, "0"}};
    // 500.125 - 200 = 300.125 comes out as 300.13: the half goes up at two decimals, where
    // rounding to even would give 300.12. Kind 7 stands for no figure and gives 0.
    for (const auto& [kind, value] : credit)
        EXPECT_EQ(GetClientCredit(conn(), "C1", kind), d(value)) << kind;
    EXPECT_EQ(GetClientCredit(conn(), "nobody", ccNetReceivable), d("0"));
    // In SQL a figure minus NULL is NULL, so the helper must count a missing advance as 0 to reach
    // 500.13.
    conn().exec("UPDATE JBClient SET AdvanceAmount=NULL");
    EXPECT_EQ(GetClientCredit(conn(), "C1", ccNetReceivable), d("500.13"));

    DataSet lines;
    openRows(lines, "JHOrderDetail", "PO1");
    lines.append();
    lines.post(); // a filler row without goods
    SetLastBuyPrice(conn(), lines, QDate(2026, 12, 5));
    EXPECT_EQ(num("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G1'"), d("20"));
    EXPECT_EQ(num("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G2'"), d("10"));
    EXPECT_TRUE(text("SELECT LastBuyDate FROM JBGoods WHERE GoodsNo='G2'").startsWith("2026-12-05"));
}

// The steps build on one another: an UPDATE stays in force for the checks after it, so they cannot
// be reordered freely.
TEST_P(SettlementHelpersTest, ProvenanceAndBillFields) {
    // PO1 (settle type 3, approved) points to PK1, which names it in BillOrderNo.
    EXPECT_TRUE(IsMadeByOrder(conn(), "CKJHCheck", "JHOrder", "PK1", "CKJHCheckOrderNO"));
    EXPECT_FALSE(IsMadeByOrder(conn(), "CKJHCheck", "JHOrder", "PK2", "CKJHCheckOrderNO"));
    // The link and BillOrderNo stay as they were; the settle type alone turns the answer to false.
    conn().exec("UPDATE JHOrder SET SettleTypeFlag=2");
    EXPECT_FALSE(IsMadeByOrder(conn(), "CKJHCheck", "JHOrder", "PK1", "CKJHCheckOrderNO"));
    // CF1 names PK1 in BillOrderNo; PK1 is settled at once and links it.
    conn().exec("UPDATE CKJHCheck SET JHPayOrderNO='CF1' WHERE OrderNo='PK1'");
    EXPECT_TRUE(IsMadeByCollate(conn(), "JHPay", "CKJHCheck", "CF1", "JHPayOrderNO"));
    conn().exec("UPDATE CKJHCheck SET CollateType=0");
    EXPECT_FALSE(IsMadeByCollate(conn(), "JHPay", "CKJHCheck", "CF1", "JHPayOrderNO"));
    EXPECT_FALSE(IsMadeByCollate(conn(), "JHPay", "CKJHCheck", "nobody", "JHPayOrderNO"));

    conn().exec("UPDATE JHOrder SET FinishFlag=1, StopFlag=NULL");
    // The state is found from PK1 through its BillOrderNo to PO1, and the NULL StopFlag set above
    // must read as 0.
    const SourceOrderState pk1 = GetSourceOrderState(conn(), "CKJHCheck", "JHOrder", "PK1");
    EXPECT_EQ(pk1.checkFlag, 1);
    EXPECT_EQ(pk1.finishFlag, 1);
    EXPECT_EQ(pk1.stopFlag, 0);
    const SourceOrderState none = GetSourceOrderState(conn(), "CKJHCheck", "JHOrder", "nobody");
    // Flags of 0 or 1 add up to 0 only when all three are 0.
    EXPECT_EQ(none.checkFlag + none.finishFlag + none.stopFlag, 0);

    // A link written and cleared reads as before it was written: Null.
    const std::string before = snapshot(tradeTables());
    // The apostrophe would end a quoted SQL literal, so the value must be bound or escaped to come
    // back whole.
    UpdateBillField(conn(), "CKXSCheck", "XJ1", "XSReceiveOrderNO", "XS'1");
    EXPECT_EQ(GetBillField(conn(), "CKXSCheck", "XSReceiveOrderNO", "XJ1"), "XS'1");
    UpdateBillField(conn(), "CKXSCheck", "XJ1", "XSReceiveOrderNO", "");
    EXPECT_EQ(snapshot(tradeTables()), before);
    EXPECT_EQ(GetBillField(conn(), "CKXSCheck", "Memo", "nobody"), "");
    // Table and field names cannot be bound as values, so a text that is more than a plain name
    // must be refused.
    EXPECT_THROW(UpdateBillField(conn(), "CKXSCheck; DROP TABLE JBGoods", "XJ1", "Memo", "x"), DbError);

    EXPECT_TRUE(IsBillFlagSet(conn(), "CKJHCheck", "CheckFlag", "PK1"));
    EXPECT_FALSE(IsBillFlagSet(conn(), "CKJHCheck", "CheckFlag", "PK2"));
    EXPECT_FALSE(IsBillFlagSet(conn(), "CKJHCheck", "HasRed", "nobody"));
    // CF1 and CF2 both carry PK1; CF2 is reversed: the answer does not depend on row order.
    EXPECT_TRUE(IsBillFlagSetByBillOrderNo(conn(), "JHPay", "HasRed", "PK1"));
    // With both rows at 0 the answer turns false; before this, one reversed row of the two was
    // enough for true.
    conn().exec("UPDATE JHPay SET HasRed=0 WHERE OrderNo='CF2'");
    EXPECT_FALSE(IsBillFlagSetByBillOrderNo(conn(), "JHPay", "HasRed", "PK1"));
}
