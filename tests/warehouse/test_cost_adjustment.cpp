// Cost prices set by hand, on both engines: the adjustment's line
// arithmetic; its approval setting the new cost on the goods, its stores,
// every delivery and till line and every delivery, its un-approval the old
// one exactly; a goods without cost quantity refused; the recomputation from
// approved documents only, agreeing with the running sums after any
// un-approval; the administrator's check and the whole rollback.

#include "backoffice/warehouse/CostRecomputation.h"
#include "backoffice/warehouse/StockTakingKinds.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/warehouse/StockBillFixture.h"

namespace {

// Adds to the stock account some deliveries and a till sale that carry a cost, along with helpers
// that enter adjustments, book receipts and print the running cost sums. The sums string is what
// most tests compare before and after an action.
class CostAdjustmentTest : public StockBillTest {
  protected:
    void SetUp() override {
        StockBillTest::SetUp();
        // ASSERT failures in the base SetUp only leave that function, so the check keeps the
        // inserts below from running on an account that was not set up.
        if (HasFatalFailure()) return;
        auto& c = conn();
        // A delivery of 2 H and 3 N, and a till sale of 1 H, at the old cost.
        c.exec("INSERT INTO CKXSCheck(OrderNo, StoreNo, CheckFlag, CKAmount) VALUES('XJ1','S1',1,30)");
        // These rows are written directly, without posting, so stock and running cost sums stay as
        // the base fixture left them. The two lines, 2 × 6 = 12 and 3 × 6 = 18, make up the
        // header's 30.
        c.exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('XJ1',1,'H',2,6,12)");
        c.exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('XJ1',2,'N',3,6,18)");
        c.exec(
            "INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, CKPrice, "
            "CKAmount) VALUES('T1',1,'H','C1','Z1',1,6,6)");
    }
    // An adjustment of one goods to a new cost.
    static void fillAdjustment(DocumentEngine& e, const QString& goods, const QString& oldPrice,
                               const QString& newPrice, int qty) {
        // The bill is only entered here; the caller saves and then approves it.
        e.newBill();
        appendAdjustmentLine(e, goods, oldPrice, newPrice, qty);
    }
    // One more line of the bill being entered.
    static void appendAdjustmentLine(DocumentEngine& e, const QString& goods, const QString& oldPrice,
                                     const QString& newPrice, int qty) {
        e.appendLine();
        e.lines().setValue("GoodsNo", goods);
        e.lines().setValue("Quantity", qty);
        // The old cost is whatever the caller passes, not looked up from the goods. A second line
        // for the same goods has to be given the cost the first one leaves.
        e.lines().setValue("CKOPrice", Decimal::fromString(oldPrice).toVariant());
        e.lines().setValue("CkNPrice", Decimal::fromString(newPrice).toVariant());
        // The difference is signed: from 6 to 8 on 20 pieces gives 2 and 40, while a lower new
        // cost gives a negative price and amount.
        const Decimal diff = Decimal::fromString(newPrice) - Decimal::fromString(oldPrice);
        e.lines().setValue("Price", diff.toVariant());
        e.lines().setValue("Amount", (diff * Decimal(qty)).toVariant());
        e.lines().post();
    }
    // Prints quantity, amount and price at cost for every goods, such as "H 20 120 6", in a fixed
    // order. Comparing two such strings therefore also catches a change to a goods the test never
    // meant to touch.
    QString sums() {
        QStringList out;
        QSqlQuery q =
            conn().query("SELECT GoodsNo, CostQty, CostAmount, CostPrice FROM JBGoods ORDER BY GoodsNo");
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                            Decimal::fromVariant(q.value(2)).toString(),
                            Decimal::fromVariant(q.value(3)).toString());
        return out.join(QStringLiteral("; "));
    }
    // A receipt (type 1) or purchase return (type 2) of one line, stored and
    // posted as its approval posts it.
    void receipt(const QString& no, int type, const QString& goods, int qty, const QString& price,
                 bool approve) {
        auto& c = conn();
        c.exec("INSERT INTO CKJHCheck(OrderNo, StoreNo, InOutTypeNo, CheckFlag) VALUES(?,?,?,0)",
               {no, "S1", type});
        c.exec("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price) VALUES(?,1,?,?,?)",
               {no, goods, qty, Decimal::fromString(price).toVariant()});
        // An unapproved document keeps CheckFlag 0 and moves neither stock nor cost. CheckDate
        // stays unset in both cases, so a test that depends on the order of approvals must stamp
        // it.
        if (approve) {
            P_UpdateCKStock(c, no, type == 1 ? kStockIn : kStockOut, 0, 1, type == 1 ? 0 : 1, "CKJHCheck", 4,
                            "");
            c.exec("UPDATE CKJHCheck SET CheckFlag=1 WHERE OrderNo=?", {no});
        }
    }
    // Runs the approval's posting with the direction turned round, so type must be the one the
    // document was stored with: a receipt goes out again and a return comes back in. CheckDate is
    // left as it was.
    void unApproveReceipt(const QString& no, int type) {
        P_UpdateCKStock(conn(), no, type == 1 ? kStockOut : kStockIn, 0, 1, type == 1 ? 0 : 1, "CKJHCheck", 4,
                        "");
        conn().exec("UPDATE CKJHCheck SET CheckFlag=0 WHERE OrderNo=?", {no});
    }
};
TESSALY_BOTH_ENGINES(CostAdjustmentTest);

// Each case starts from 10 pieces with old and new cost both 6 and edits one field. A difference
// of 2 gives a new cost of 8 and an amount of 20; a new cost of 5.5 gives -0.5 and -5. Old cost
// and quantity are inputs and are never recalculated.
TEST_P(CostAdjustmentTest, LineArithmetic) {
    const struct {
        const char* field;
        const char* value;
        const char *newPrice, *diff, *amount;
    } cases[] = {
        {"Price", "2", "8", "2", "20"},
        {"CkNPrice", "5.5", "5.5", "-0.5", "-5"},
        {"Price", "-6", "0", "-6", "-60"},
        {"Quantity", "3", "6", "0", "0"}, // another field: nothing follows
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        DataSet line;
        // A condition that matches nothing yields the table's real fields without any rows, so the
        // line has the same field types as a stored one.
        line.open(conn(), "SELECT * FROM CKAdjustPcDetail WHERE 1=0");
        line.append();
        line.setValue("Quantity", 10);
        line.setValue("CKOPrice", 6);
        line.setValue("CkNPrice", 6);
        line.setValue("Price", 0);
        line.setValue("Amount", 0);
        // The edited value goes in before the call, which is told only the field's name and reads
        // the value from the line.
        line.setValue(k.field, Decimal::fromString(k.value).toVariant());
        CostAdjustmentLineChange(line, k.field);
        EXPECT_EQ(line.asDecimal("CkNPrice").toString(), k.newPrice);
        EXPECT_EQ(line.asDecimal("Price").toString(), k.diff);
        EXPECT_EQ(line.asDecimal("Amount").toString(), k.amount);
    }
}

// Follows one change of H from 6 to 8 through every place that holds its cost, then back again.
// The 20 pieces go from 120 to 160 at cost, and each place has to return to its old value on
// un-approval.
TEST_P(CostAdjustmentTest, ApprovalSetsTheCostEverywhereAndUnApprovalTheOld) {
    const QString before = sums();
    DocumentEngine e(conn(), CKAdjustPcKind());
    fillAdjustment(e, "H", "6", "8", 20);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='H'"), "8");
    EXPECT_EQ(value("SELECT CostAmount FROM JBGoods WHERE GoodsNo='H'"), "160");
    EXPECT_EQ(value("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'"), "8");
    EXPECT_EQ(value("SELECT Amount FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'"), "160");
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='H'"), "8");
    EXPECT_EQ(value("SELECT CKAmount FROM CKXSCheckDetail WHERE GoodsNo='H'"), "16");
    // N is on the same delivery but not on the bill, so its line has to keep its cost.
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='N'"), "6");
    // The delivery total is made up anew from its lines: 2 × 8 for H and 3 × 6 for N give 34.
    EXPECT_EQ(value("SELECT CKAmount FROM CKXSCheck WHERE OrderNo='XJ1'"), "34");
    EXPECT_EQ(value("SELECT CKPrice FROM QTSaleOrderDetail WHERE OrderNo='T1'"), "8");
    EXPECT_EQ(value("SELECT CKAmount FROM QTSaleOrderDetail WHERE OrderNo='T1'"), "8");
    // The line records what approval really added to the cost amount, 160 - 120 = 40.
    EXPECT_EQ(value("SELECT CostAdded FROM CKAdjustPcDetail WHERE OrderNo=?", {e.strMTableIDValue}), "40");
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(sums(), before);
    EXPECT_EQ(value("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'"), "6");
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='H'"), "6");
    EXPECT_EQ(value("SELECT CKAmount FROM CKXSCheck WHERE OrderNo='XJ1'"), "30");
    EXPECT_EQ(value("SELECT CKAmount FROM QTSaleOrderDetail WHERE OrderNo='T1'"), "6");
}

// A goods named on two lines: the second line adds to what the first left.
TEST_P(CostAdjustmentTest, AGoodsOnTwoLinesTakesTheLastLinesCost) {
    const QString before = sums();
    DocumentEngine e(conn(), CKAdjustPcKind());
    fillAdjustment(e, "H", "6", "8", 20);
    // The second line starts from the 8 the first one sets. Cost goes from 120 to 160 and then to
    // 180, so the lines record 40 and 20, and un-approval has to take back both.
    appendAdjustmentLine(e, "H", "8", "9", 20);
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='H'"), "9");
    EXPECT_EQ(value("SELECT CostAmount FROM JBGoods WHERE GoodsNo='H'"), "180");
    EXPECT_EQ(
        value("SELECT CostAdded FROM CKAdjustPcDetail WHERE OrderNo=? AND SerialNo=1", {e.strMTableIDValue}),
        "40");
    EXPECT_EQ(
        value("SELECT CostAdded FROM CKAdjustPcDetail WHERE OrderNo=? AND SerialNo=2", {e.strMTableIDValue}),
        "20");
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='H'"), "9");
    ASSERT_EQ(e.unApprove(), QString());
    EXPECT_EQ(sums(), before);
}

TEST_P(CostAdjustmentTest, GoodsWithoutCostQuantityIsRefusedByName) {
    const QString before = sums();
    DocumentEngine e(conn(), CKAdjustPcKind());
    fillAdjustment(e, "F", "0", "9", 0);
    // Saving accepts the line; the refusal comes from approval, which has no quantity to spread a
    // cost over. The bill then stays unapproved and no goods' sums move.
    ASSERT_EQ(e.save(), QString());
    // The engine may add words of its own around the refusal, so the test only looks for the text
    // naming the goods.
    EXPECT_TRUE(e.approve().contains(CostAdjustmentNoQuantityText("帽子")));
    EXPECT_EQ(value("SELECT CheckFlag FROM CKAdjustPc WHERE OrderNo=?", {e.strMTableIDValue}), "0");
    EXPECT_EQ(sums(), before);
}

// Receipts 10 @5 and 10 @7 give 6, an unapproved one is ignored; a goods
// received and returned whole gives 0; goods without such lines 0, never Null.
TEST_P(CostAdjustmentTest, RecomputationAveragesApprovedDocumentsOnly) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('R','R','裤子')");
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('Z','Z','鞋')");
    // R averages (50 + 70) / 20 = 6; counting the unapproved 10 at 100 would give 1120 / 30, above
    // 37. Z ends with no quantity at all, where an average would divide by zero.
    receipt("PK1", 1, "R", 10, "5", true);
    receipt("PK2", 1, "R", 10, "7", true);
    receipt("PK3", 1, "R", 10, "100", false);
    receipt("PK4", 1, "Z", 5, "4", true);
    receipt("PK5", 2, "Z", 5, "4", true);
    // A cost with no document behind it is planted so that the 0 expected below can only come from
    // the recomputation.
    conn().exec("UPDATE JBGoods SET CostPrice = 99 WHERE GoodsNo = 'F'");
    const CostRecomputationResult r = RunCostRecomputation(conn(), "system");
    ASSERT_EQ(r.outcome, CostRecomputationResult::Done) << r.text.toStdString();
    EXPECT_EQ(r.text, "【" + TranslateText("重算成本") + "】" + TranslateText("完成操作。"));
    EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='R'"), "6");
    EXPECT_EQ(value("SELECT CostPrice FROM CKCurrStore WHERE GoodsNo='R' AND StoreNo='S1'"), "6");
    // 20 pieces at 6: the unapproved receipt is missing from the store's quantity as well.
    EXPECT_EQ(value("SELECT Amount FROM CKCurrStore WHERE GoodsNo='R' AND StoreNo='S1'"), "120");
    EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='Z'"), "0");
    EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='F'"), "0");
    // Delivered goods without cost-posting documents (H came in by hand): 0.
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='H'"), "0");
}

// Once the quantity at cost passed through 0 the postings cleared what was
// left at cost; the recomputation replays the approvals in their order with
// the same clearing and changes nothing: receipts of 10 at 5 and 10 at 7, a
// return of 10, the first receipt un-approved (0 left, nothing at cost), a
// receipt of 10 at 8 leave the cost at 8, and a sale is costed at 8.
TEST_P(CostAdjustmentTest, RecomputationAfterTheQuantityPassedThroughZeroChangesNothing) {
    auto& c = conn();
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('R','R','裤子')");
    c.exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
           "VALUES('XJ1',3,'R',1,8,8)");
    // Fixed times one minute apart give the replay a definite order: PK1 at 9:01, PK2 at 9:02, PK3
    // at 9:03 and PK4 at 9:04. Approvals stamped by the clock could fall on the same moment.
    const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0));
    int minute = 0;
    // Each approval stamps its time, as the engine's claim does.
    const auto approvedAt = [&](const QString& no) {
        c.exec("UPDATE CKJHCheck SET CheckDate=? WHERE OrderNo=?", {t0.addSecs(60 * ++minute), no});
    };
    receipt("PK1", 1, "R", 10, "5", true);
    approvedAt("PK1");
    receipt("PK2", 1, "R", 10, "7", true);
    approvedAt("PK2");
    receipt("PK3", 2, "R", 10, "0", true);
    approvedAt("PK3");
    unApproveReceipt("PK1", 1);
    // PK1 no longer counts as approved, so its time goes too. The replay then sees PK2, PK3 and
    // PK4: the quantity runs 10, 0, 10, the amount is cleared at 0, and PK4 alone leaves 80.
    c.exec("UPDATE CKJHCheck SET CheckDate=NULL WHERE OrderNo='PK1'");
    receipt("PK4", 1, "R", 10, "8", true);
    approvedAt("PK4");
    // (The fixture's other goods came in by hand, without documents.)
    const auto sumsOfR = [&] {
        return value("SELECT CostQty FROM JBGoods WHERE GoodsNo='R'") + " " +
               value("SELECT CostAmount FROM JBGoods WHERE GoodsNo='R'") + " " +
               value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='R'");
    };
    // The postings must have reached this state first, otherwise the comparison after the
    // recomputation would prove nothing.
    ASSERT_EQ(sumsOfR(), "10 80 8");
    ASSERT_EQ(RunCostRecomputation(c, "system").outcome, CostRecomputationResult::Done);
    EXPECT_EQ(sumsOfR(), "10 80 8");
    // The sale was stored at 8, so being costed again has to leave it there.
    EXPECT_EQ(value("SELECT CKPrice FROM CKXSCheckDetail WHERE GoodsNo='R'"), "8");
}

// After a recomputation, un-approving any cost-posting document leaves the
// sums a fresh recomputation gives.
TEST_P(CostAdjustmentTest, UnApprovalAfterRecomputationAgreesWithAFreshOne) {
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('R','R','裤子')");
    // The prices are chosen so that averages do not come out even; a difference in rounding
    // between the running sums and a replay would show. The opening stock goes into S2 while the
    // receipts are in S1, as cost is kept per goods across stores.
    receipt("PK1", 1, "R", 10, "5", true);
    receipt("PK2", 1, "R", 10, "7.3", true);
    receipt("PK3", 2, "R", 3, "9", true);
    DocumentEngine opening(conn(), InitStoreKind());
    newWith(opening, {{"StoreNo", "S2"}});
    addLine(opening, "R", 4, "6.55");
    ASSERT_EQ(opening.save(), QString());
    ASSERT_EQ(opening.approve(), QString());
    DocumentEngine adjust(conn(), CKAdjustPcKind());
    // 21 is what the documents so far leave of R: 10 + 10 - 3 + 4.
    fillAdjustment(adjust, "R", "6", "6.1", 21);
    ASSERT_EQ(adjust.save(), QString());
    ASSERT_EQ(adjust.approve(), QString());

    // The steps build on each other, each undoing one more document, with the adjustment first
    // because it was approved last. At the end only PK1 is still approved. The actions refer to
    // the two engines above, which must stay alive until the loop is over.
    const std::vector<std::pair<const char*, std::function<void()>>> undo = {
        {"the adjustment", [&] { ASSERT_EQ(adjust.unApprove(), QString()); }},
        {"the return", [&] { unApproveReceipt("PK3", 2); }},
        {"the opening stock", [&] { ASSERT_EQ(opening.unApprove(), QString()); }},
        {"a receipt", [&] { unApproveReceipt("PK2", 1); }},
    };
    for (const auto& [name, action] : undo) {
        SCOPED_TRACE(name);
        // Each round begins from recomputed sums, lets the un-approval change them step by step,
        // and then recomputes from the documents. The running sums are read in between, before the
        // second pass overwrites them.
        ASSERT_EQ(RunCostRecomputation(conn(), "system").outcome, CostRecomputationResult::Done);
        action();
        const QString running = sums();
        ASSERT_EQ(RunCostRecomputation(conn(), "system").outcome, CostRecomputationResult::Done);
        EXPECT_EQ(sums(), running);
    }
}

TEST_P(CostAdjustmentTest, OnlyAnAdministratorRecomputesAndAFailureRollsBackWhole) {
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                "VALUES('002','clerk','店员',0,0)");
    // With a cost of 99 that a recomputation would turn to 0, unchanged sums show that the clerk
    // was turned away before anything was written.
    conn().exec("UPDATE JBGoods SET CostPrice = 99 WHERE GoodsNo = 'F'");
    const QString before = sums();
    const CostRecomputationResult refused = RunCostRecomputation(conn(), "clerk");
    EXPECT_EQ(refused.outcome, CostRecomputationResult::Refused);
    EXPECT_EQ(refused.text, TranslateText("对不起，只有系统管理员有该权限！"));
    EXPECT_EQ(sums(), before);

    // A statement late in the cascade fails: nothing of it stays.
    const QStringList tables = SnapshotTableNames(conn());
    // The snapshot is taken before the failure is armed, and the hook is removed before the second
    // one, so that reading the tables is not itself made to fail. Comparing whole tables also
    // covers places the sums do not show.
    const TableSnapshot start = TakeTableSnapshot(conn(), tables);
    FailTransactionStatementAt(conn(), 10);
    const CostRecomputationResult failed = RunCostRecomputation(conn(), "system");
    conn().setStatementHook({});
    EXPECT_EQ(failed.outcome, CostRecomputationResult::Failed);
    // Only the beginning is compared, since the database's own error text follows after the line
    // break and differs between engines.
    EXPECT_TRUE(failed.text.startsWith("【" + TranslateText("重算成本") + "】" +
                                       TranslateText("无法完成此项操作。") + "\n"))
        << failed.text.toStdString();
    EXPECT_TRUE(SnapshotDifferences(start, TakeTableSnapshot(conn(), tables)).isEmpty());
}

TEST_P(CostAdjustmentTest, TheAdjustmentRollsBackWholeAndUndoesExactly) {
    // Hands the adjustment to the shared document checks, which are told to expect at least 5
    // posting statements so that a bill that posts next to nothing cannot pass.
    DocumentInvariantRun run;
    run.minimumPostingStatements = 5;
    // The cost columns of deliveries and till lines are left out of the table comparison; their
    // change and return are checked by value in the approval test above.
    run.ignoredColumns = {"QTSaleOrderDetail.CKPrice", "QTSaleOrderDetail.CKAmount",
                          "CKXSCheckDetail.CKPrice", "CKXSCheckDetail.CKAmount", "CKXSCheck.CKAmount"};
    std::vector<DocumentInvariantCase> cases = {
        {"H to 8, N to 6.5",
         [](DocumentEngine& e) {
             // Two goods on one bill give the posting a second line to fail on after the first has
             // been booked. H adds 2 × 20 = 40 and N adds 0.5 × 10 = 5, taking N from 60 to 65 at
             // cost.
             fillAdjustment(e, "H", "6", "8", 20);
             e.appendLine();
             e.lines().setValue("GoodsNo", "N");
             e.lines().setValue("Quantity", 10);
             e.lines().setValue("CKOPrice", 6);
             e.lines().setValue("CkNPrice", Decimal::fromString("6.5").toVariant());
             e.lines().setValue("Price", Decimal::fromString("0.5").toVariant());
             e.lines().setValue("Amount", 5);
             e.lines().post();
         },
         {},
         {},
         {},
         [this](DocumentEngine&, const QString&) {
             // These costs hold only while the bill is approved, so the check belongs to that
             // stage of the run.
             EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='N'"), "6.5");
             EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='H'"), "8");
         },
         {}}};
    RunDocumentInvariants(conn(), CKAdjustPcKind(), cases, run);
}

} // namespace
