// The stock documents as the document engine runs them, on both engines, each
// kind a row of the shared invariant harness: every save, edit-save,
// approval, un-approval, red reversal and delete failed at each of its
// statements leaves the whole account as it was; approve then un-approve
// gives back everything but the counters and the log; approve then red
// reversal everything but the audit trail (the documents themselves).
// Then the refusals of negative stock, the checks in their order with their
// focus, and two workstations approving one document.

#include "core/Language.h"
#include "db/PostingStockBill.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/warehouse/StockBillFixture.h"

#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Expect = QPair<QString, QString>; // a query and the value it gives

// One document of a kind: how it is filled, and what its approval leaves.
struct StockCase {
    const char* name;
    // A pointer to the function that gives the kind, called when the case is run.
    const StockBillKind& (*kind)();
    std::function<void(DocumentEngine&)> fill;
    // Queried after the approval. Results are compared as text, so numbers are written without
    // trailing zeros.
    QVector<Expect> approved;
};

// Expected quantities are the fixture's starting stock plus or minus the document's. For store S1
// the rows build on 20 H, 10 N, 20 A, 10 B and 6 P at a cost of 15, so changing that stock changes
// the numbers here.
QVector<StockCase> stockCases() {
    using V = QVector<QPair<QString, QVariant>>;
    return {
        {"opening stock 5 @12 of goods without stock",
         &InitStoreKind,
         [](DocumentEngine& e) {
             // F has no earlier stock to average with, so its cost becomes the document's 12 and
             // the amount 5 × 12 = 60.
             StockBillTest::newWith(e, V{{"StoreNo", "S2"}});
             StockBillTest::addLine(e, "F", 5, "12");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'", "5"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='F' AND StoreNo='S2'", "5"},
          {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='F'", "12"},
          {"SELECT Amount FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'", "60"}}},
        {"transfer S1 to S2",
         &StockMoveKind,
         [](DocumentEngine& e) {
             // H leaves S1 in two colour-size parts: the store goes from 20 to 16 and C1/Z1 from 5
             // to 3, while S2 gets 4. A transfer stays within the account, so the cost price
             // remains 6.
             StockBillTest::newWith(e, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}});
             StockBillTest::addLine(e, "H", 4, "6", {{"C1", "Z1", 2}, {"C2", "Z2", 2}});
             StockBillTest::addLine(e, "N", 3, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'", "16"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S2'", "4"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='H' AND StoreNo='S2' AND ColorNo='C2'", "2"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='H' AND StoreNo='S1' AND ColorNo='C1' "
           "AND SizeNo='Z1'",
           "3"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='N' AND StoreNo='S2'", "3"},
          {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='H'", "6"}}},
        {"other stock in",
         &OtherInOutKind,
         [](DocumentEngine& e) {
             // InOutFlag 0 books into the store: 10 + 5 = 15.
             StockBillTest::newWith(e, V{{"StoreNo", "S1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}});
             StockBillTest::addLine(e, "N", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='N' AND StoreNo='S1'", "15"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='N' AND StoreNo='S1'", "15"}}},
        {"other stock out",
         &OtherInOutKind,
         [](DocumentEngine& e) {
             // The same kind with InOutFlag 1 books out: 10 - 5 = 5.
             StockBillTest::newWith(e, V{{"StoreNo", "S1"}, {"InOutFlag", 1}, {"InOutTypeNo", "T-OUT"}});
             StockBillTest::addLine(e, "N", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='N' AND StoreNo='S1'", "5"}}},
        {"combining 5 P at C1/Z1",
         &CombineKind,
         [](DocumentEngine& e) {
             // The 10 A and 5 B at 6 cost 90, which is 18 for each of the 5 P. P goes from 6 to 11
             // and its cost amount from 90 to 180, while the parts leave the same store.
             StockBillTest::newWith(e, V{{"StoreNo", "S1"},
                                         {"GoodsNo", "P"},
                                         {"ColorNo", "C1"},
                                         {"SizeNo", "Z1"},
                                         {"Quantity", 5},
                                         {"CKPrice", 18},
                                         {"CKAmount", 90}});
             StockBillTest::addLine(e, "A", 10, "6");
             StockBillTest::addLine(e, "B", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='P' AND StoreNo='S1'", "11"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='P' AND StoreNo='S1' AND ColorNo='C1' "
           "AND SizeNo='Z1'",
           "11"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='A' AND StoreNo='S1'", "10"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='B' AND StoreNo='S1'", "5"},
          // (6 x 15 + 5 x 18) / 11
          {"SELECT CostQty FROM JBGoods WHERE GoodsNo='P'", "11"},
          {"SELECT CostAmount FROM JBGoods WHERE GoodsNo='P'", "180"}}},
        {"splitting 5 P at C1/Z1",
         &DepartKind,
         [](DocumentEngine& e) {
             // Takes the same quantities the other way: P falls from 6 to 1, A rises from 20 to 30
             // and B from 10 to 15. CostQty stays at 6 although only 1 P is left in the store.
             StockBillTest::newWith(e, V{{"StoreNo", "S1"},
                                         {"GoodsNo", "P"},
                                         {"ColorNo", "C1"},
                                         {"SizeNo", "Z1"},
                                         {"Quantity", 5},
                                         {"CKPrice", 18},
                                         {"CKAmount", 90}});
             StockBillTest::addLine(e, "A", 10, "6");
             StockBillTest::addLine(e, "B", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='P' AND StoreNo='S1'", "1"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='P' AND StoreNo='S1' AND ColorNo='C1' "
           "AND SizeNo='Z1'",
           "1"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='A' AND StoreNo='S1'", "30"},
          {"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='B' AND StoreNo='S1'", "15"},
          // Splitting moves no cost.
          {"SELECT CostPrice FROM JBGoods WHERE GoodsNo='A'", "6"},
          {"SELECT CostQty FROM JBGoods WHERE GoodsNo='P'", "6"}}},
        {"loss of 3",
         &StockLoseKind,
         [](DocumentEngine& e) {
             // The loss is booked twice over: it lowers the stock from 20 to 17 and adds 3 to
             // LoseQty. The part C1/Z2 drops from 5 to 2.
             StockBillTest::newWith(e, V{{"StoreNo", "S1"}});
             StockBillTest::addLine(e, "H", 3, "6", {{"C1", "Z2", 3}});
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'", "17"},
          {"SELECT LoseQty FROM CKCurrStore WHERE GoodsNo='H' AND StoreNo='S1'", "3"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='H' AND StoreNo='S1' AND ColorNo='C1' "
           "AND SizeNo='Z2'",
           "2"}}},
    };
}

class StockBillKindTest : public StockBillTest {
  protected:
    // The harness's loop over one document of a kind, with its own fill step;
    // the audit trail of a red reversal is the kind's own three tables.
    void runInvariants(const StockCase& k);
};
TESSALY_BOTH_ENGINES(StockBillKindTest);

// Turns a table row into the harness's case by attaching two callbacks, one checking the stock
// after approval and one checking the documents after a red reversal, and then lets the harness
// run it.
void StockBillKindTest::runInvariants(const StockCase& k) {
    const StockBillKind& kind = k.kind();
    DocumentInvariantCase c;
    c.name = QString::fromUtf8(k.name);
    c.fill = k.fill;
    // Holds k by reference, which is sound because the callback is used during the harness run
    // below, while the caller's table still exists.
    c.approved = [this, &k](DocumentEngine&, const QString&) {
        for (const Expect& x : k.approved)
            EXPECT_EQ(value(x.first), x.second) << x.first.toStdString();
        // The colour-size stock always sums to the store stock.
        EXPECT_EQ(value("SELECT COUNT(*) FROM CKCurrStore s WHERE ABS(COALESCE(s.Quantity,0) - "
                        "COALESCE((SELECT SUM(x.Quantity) FROM CKCurrStoreCS x WHERE x.GoodsNo=s.GoodsNo AND "
                        "x.StoreNo=s.StoreNo),0)) > 0.00001"),
                  "0");
    };
    // At this point the engine shows the reversing document, while number is that of the original.
    // The checks on the master row come first because opening the original below replaces it.
    c.reversed = [this, &kind](DocumentEngine& e, const QString& number, const QString&) {
        EXPECT_EQ(e.master().text("Memo"), TranslateText(QStringLiteral("冲红单据")) + "[" + number + "]");
        // The reversal carries the original's amount with the opposite sign: 90 becomes -90.
        EXPECT_EQ(e.master().asDecimal("CKAmount"),
                  -Decimal::fromString(value(
                      QStringLiteral("SELECT CKAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {number})));
        // A second reversal of the reversed document is refused, and so is its delete.
        e.openBill(number);
        messages.clear();
        EXPECT_EQ(e.redBill(), TranslateText(QStringLiteral("该单已冲红，不能再次冲红。")));
        // Any refusal text is accepted for the delete. The count after it proves that the original
        // is still there.
        EXPECT_NE(e.deleteBill(), QString());
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {number}),
            "1");
    };
    DocumentInvariantRun run;
    RunDocumentInvariants(conn(), kind, {c}, run);
}

TEST_P(StockBillKindTest, EveryStockDocumentRollsBackWholeAndUndoesExactly) {
    for (const StockCase& k : stockCases()) {
        runInvariants(k);
        // A fatal failure inside runInvariants returns only from there. Stopping here keeps the
        // next kind from running on an account left in an unknown state.
        if (HasFatalFailure()) return;
    }
}

// Refused for want of stock in an account without negative stock: the
// refusal's text, and nothing changed.
TEST_P(StockBillKindTest, NegativeStockIsRefusedAndNothingChanges) {
    using V = QVector<QPair<QString, QVariant>>;
    // One document that saves but can't be approved, with the exact text the approval must return.
    struct Refusal {
        const char* name;
        const StockBillKind& (*kind)();
        V master;
        const char* goods;
        int qty;
        QString text;
    };
    // One more than the 10 N in stock. The transfer's text also names the 10 that are there; the
    // other two name only the goods.
    const QVector<Refusal> cases = {
        {"transfer over stock", &StockMoveKind, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}}, "N", 11,
         TransferNegativeStockText(QStringLiteral("袜子"), "10")},
        {"out-document over stock", &OtherInOutKind,
         V{{"StoreNo", "S1"}, {"InOutFlag", 1}, {"InOutTypeNo", "T-OUT"}}, "N", 11,
         NegativeStockText(QStringLiteral("袜子"))},
        {"loss over stock", &StockLoseKind, V{{"StoreNo", "S1"}}, "N", 11,
         NegativeStockText(QStringLiteral("袜子"))},
    };
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare how;
    // Entries in the user log don't count as a change of the account.
    how.ignoredTables = {"XTUserLog"};
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        DocumentEngine e(conn(), r.kind());
        newWith(e, r.master);
        addLine(e, r.goods, r.qty, "6");
        // Saving must succeed: want of stock is refused at approval, not before.
        ASSERT_EQ(e.save(), QString());
        // Taken after the save, so the saved document itself is no difference and anything the
        // refused approval left behind would be.
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        EXPECT_EQ(e.approve(), r.text);
        EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), how).isEmpty());
        // The engine's own copy must not claim an approval that the database refused.
        EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
    }

    // The red reversal of an in-document whose goods have left again.
    DocumentEngine in(conn(), OtherInOutKind());
    // The stock of N goes 10 + 5 = 15 and, after the loss of 12, down to 3. Reversing the 5 would
    // leave -2, so it must be refused.
    newWith(in, V{{"StoreNo", "S1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}});
    addLine(in, "N", 5, "6");
    ASSERT_EQ(in.save(), QString());
    ASSERT_EQ(in.approve(), QString());
    DocumentEngine loss(conn(), StockLoseKind());
    newWith(loss, V{{"StoreNo", "S1"}});
    addLine(loss, "N", 12, "6");
    ASSERT_EQ(loss.save(), QString());
    ASSERT_EQ(loss.approve(), QString());
    // A new snapshot, because the documents approved since the loop have changed the account.
    const TableSnapshot before = TakeTableSnapshot(conn(), tables);
    EXPECT_EQ(in.redBill(), NegativeStockText(QStringLiteral("袜子")));
    EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), how).isEmpty());
    EXPECT_EQ(stock("N", "S1"), "3");

    // Combining un-approved after its product was written off.
    DocumentEngine combine(conn(), CombineKind());
    // Adds 5 P to the 6 in stock. The loss below writes off all 11, so nothing is left to take the
    // 5 back from.
    newWith(combine,
            V{{"StoreNo", "S1"}, {"GoodsNo", "P"}, {"ColorNo", "C1"}, {"SizeNo", "Z1"}, {"Quantity", 5}});
    addLine(combine, "A", 10, "6");
    addLine(combine, "B", 5, "6");
    ASSERT_EQ(combine.save(), QString());
    ASSERT_EQ(combine.approve(), QString());
    DocumentEngine lossP(conn(), StockLoseKind());
    newWith(lossP, V{{"StoreNo", "S1"}});
    // Names colour and size so that the loss empties the very part the combining filled.
    addLine(lossP, "P", 11, "15", {{"C1", "Z1", 11}});
    ASSERT_EQ(lossP.save(), QString());
    ASSERT_EQ(lossP.approve(), QString());
    const TableSnapshot sold = TakeTableSnapshot(conn(), tables);
    // The "0" is the stock found for P. Un-approval and red reversal both need the 5 P back and
    // are refused with the same text.
    EXPECT_EQ(combine.unApprove(), TransferNegativeStockText(QStringLiteral("成品"), "0"));
    EXPECT_EQ(combine.redBill(), TransferNegativeStockText(QStringLiteral("成品"), "0"));
    // One comparison covers both refusals, since neither may have changed anything since the
    // snapshot.
    EXPECT_TRUE(SnapshotDifferences(sold, TakeTableSnapshot(conn(), tables), how).isEmpty());

    // With negative stock allowed the transfer is posted.
    blnMinusStorage = true;
    DocumentEngine move(conn(), StockMoveKind());
    newWith(move, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}});
    addLine(move, "N", 4, "6");
    ASSERT_EQ(move.save(), QString());
    EXPECT_EQ(move.approve(), QString());
    // N stood at 3 after the loss of 12, so moving 4 gives -1. The same move would be refused
    // without the setting.
    EXPECT_EQ(stock("N", "S1"), "-1");
    EXPECT_EQ(stock("N", "S2"), "4");
}

// A loss's red reversal takes its lost quantity back; a goods item without a
// stock row in the store gets one row, not two.
TEST_P(StockBillKindTest, LossReversalTakesTheLostQuantityBack) {
    using V = QVector<QPair<QString, QVariant>>;
    // F has no stock in S2, so a loss there can be approved only when negative stock is allowed.
    blnMinusStorage = true;
    DocumentEngine e(conn(), StockLoseKind());
    newWith(e, V{{"StoreNo", "S2"}});
    // Two lines for the same goods: the first has to create the stock row and the second to find
    // it. Together they give LoseQty 2 + 1 = 3 and a stock of -3.
    addLine(e, "F", 2, "0");
    addLine(e, "F", 1, "0");
    ASSERT_EQ(e.save(), QString());
    ASSERT_EQ(e.approve(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'"), "1");
    EXPECT_EQ(value("SELECT LoseQty FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'"), "3");
    EXPECT_EQ(stock("F", "S2"), "-3");
    ASSERT_EQ(e.redBill(), QString());
    EXPECT_EQ(value("SELECT LoseQty FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'"), "0");
    EXPECT_EQ(stock("F", "S2"), "0");
    // The reversal has to work on the existing row too, not add one of its own.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'"), "1");
}

// The checks of each kind in their order, the first failure's text and focus.
TEST_P(StockBillKindTest, TheFirstFailedCheckWinsWithItsFocus) {
    using V = QVector<QPair<QString, QVariant>>;
    // The master fields to set, whether a line is added, and the text and control name expected
    // from the first check that fails.
    struct Check {
        const StockBillKind& (*kind)();
        V master;
        bool lines;
        QString text, focus;
    };
    // Several rows lack more than one field and so fix the order. The first transfer has neither
    // number nor stores, and the number is named; the document with only InOutFlag lacks type and
    // store, and the type is named. A missing line has no control to focus, so its focus is empty.
    const QVector<Check> cases = {
        {&StockMoveKind, V{{"OrderNo", QVariant()}}, true, EmptyFieldText("单据编号"), "dbOrderNo"},
        {&StockMoveKind, V{{"InStoreNo", "S2"}}, true, EmptyFieldText("调出仓库"), "suidbOutStoreName"},
        {&StockMoveKind, V{{"OutStoreNo", "S1"}}, true, EmptyFieldText("调入仓库"), "suidbInStoreName"},
        {&StockMoveKind, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S1"}}, true,
         TranslateText("调入仓库与调出仓库不能相同！"), "suidbInStoreName"},
        {&StockMoveKind, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}}, false, EmptyFieldText("单据明细"), ""},
        {&OtherInOutKind, V{{"StoreNo", "S1"}, {"InOutTypeNo", "T-IN"}}, true, EmptyFieldText("出入库类型"),
         "suiCmbStoreType"},
        {&OtherInOutKind, V{{"InOutFlag", 0}}, true, EmptyFieldText("出入库业务类型"), "suidblkbInOutType"},
        {&OtherInOutKind, V{{"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}}, true, EmptyFieldText("仓库"),
         "suidbStoreName"},
        {&StockLoseKind, V{}, true, EmptyFieldText("仓库"), "suidbStoreName"},
        {&InitStoreKind, V{{"StoreNo", "S1"}}, false, EmptyFieldText("单据明细"), ""},
        {&InitStoreKind, V{{"StoreNo", "S1"}}, true, QString(), QString()},
        {&CombineKind, V{{"GoodsNo", "P"}, {"Quantity", 1}}, true, QStringLiteral("组装仓库不能为空！ "),
         "suidbStoreName"},
        {&CombineKind, V{{"StoreNo", "S1"}, {"Quantity", 1}}, true, QStringLiteral("组装商品不能为空！ "),
         "suidbGoodsName"},
        {&DepartKind, V{{"StoreNo", "S1"}, {"GoodsNo", "P"}}, true, QStringLiteral("拆卸数量不能为空！ "),
         "suidbQuantity"},
    };
    for (const Check& k : cases) {
        const StockBillKind& kind = k.kind();
        DocumentEngine e(conn(), kind);
        newWith(e, k.master);
        if (k.lines) addLine(e, "N", 1, "6");
        // Called directly because save() returns only the text, and the control to focus would go
        // unchecked.
        const StockBillCheck check = FirstFailedStockCheck(kind, e.master(), e.lines());
        EXPECT_EQ(check.text, k.text) << kind.masterTable.toStdString() << " " << k.focus.toStdString();
        EXPECT_EQ(check.focus, k.focus) << kind.masterTable.toStdString();
        if (!k.text.isEmpty()) {
            // Counting before and after proves that the refused save wrote no row. The count
            // itself may be anything, as the cases share one account.
            const QString before = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable));
            EXPECT_EQ(e.save(), k.text);
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable)), before);
        }
        // Drops the unsaved document, including the one that passes its checks and is never saved
        // here.
        e.cancel();
    }
}

// Two workstations approving, un-approving or reversing one transfer at the
// same moment post it once: two threads, each with its own connection and
// window engine on the document, released together by a latch; one action
// goes through, the other is refused with the state it found under the claim.
TEST_P(StockBillKindTest, TwoWorkstationsPostOneTransferOnce) {
    using V = QVector<QPair<QString, QVariant>>;
    // The one transfer that all the races below work on. Each race needs the state the previous
    // one left: saved, approved, un-approved.
    DocumentEngine a(conn(), StockMoveKind());
    newWith(a, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}});
    addLine(a, "N", 4, "6");
    ASSERT_EQ(a.save(), QString());
    const QString number = a.strMTableIDValue;
    // Read here once, so the threads use plain copies and don't call into the fixture.
    const QString srv = server(), db = accountDb();
    // The message boxes of both threads, one at a time.
    std::mutex shown;
    QStringList boxes;
    // Replaces the fixture's handler, which appends to its list without a lock. Here both threads
    // may report at once, so the mutex guards the list.
    SetMessageHandler([&](int type, const QString&, const QString& message, int, const QString&) {
        std::lock_guard<std::mutex> lock(shown);
        boxes << message;
        return type == mdtQuestion ? 6 : 7;
    });
    enum class Act { Approve, UnApprove, Red };
    // Lets two workstations try the same action at the same moment and returns both results, an
    // empty string standing for success.
    const auto race = [&](Act act) {
        std::latch start(2);
        // Each thread writes only its own element, and they are read after both joins, so no lock
        // is needed.
        QString results[2];
        bool opened[2] = {false, false};
        const auto workstation = [&](int n) {
            // Opened inside the thread, because Qt allows a database connection to be used only by
            // the thread that created it.
            Connection c;
            opened[n] = c.open(srv, "postgres", QString(), db);
            // Optional so that the engine is built only once its connection is open, and can be
            // destroyed before that connection is closed.
            std::optional<DocumentEngine> e;
            if (opened[n]) {
                e.emplace(c, StockMoveKind());
                // Opened before the start signal, so both engines hold the document in the same
                // state and neither has seen the other's action.
                e->openBill(number);
            }
            // Reached even if the connection failed. Returning earlier would leave the other
            // thread waiting for good, as the latch needs both arrivals.
            start.arrive_and_wait();
            if (!opened[n]) return;
            results[n] = act == Act::Approve     ? e->approve()
                         : act == Act::UnApprove ? e->unApprove()
                                                 : e->redBill();
            // The engine works on this connection, so it goes first.
            e.reset();
            c.close();
        };
        std::thread one(workstation, 0), two(workstation, 1);
        one.join();
        two.join();
        EXPECT_TRUE(opened[0] && opened[1]);
        return QStringList{results[0], results[1]};
    };
    // Exactly one result may be empty. Two would mean a double posting and none that both were
    // turned away; the other must carry the text for the state it found.
    const auto once = [](const QStringList& results, const QString& refusal) {
        EXPECT_EQ(results.count(QString()), 1) << results.join(" / ").toStdString();
        for (const QString& r : results)
            if (!r.isEmpty()) {
                EXPECT_EQ(r, refusal);
            }
    };
    // Posted once, N goes from 10 to 6 in S1 and from 0 to 4 in S2. Posted twice, it would show 2
    // and 8.
    once(race(Act::Approve), TranslateText(QStringLiteral("该单已审核，不能再次审核。")));
    EXPECT_EQ(stock("N", "S1"), "6");
    EXPECT_EQ(stock("N", "S2"), "4");
    // Undone once, the stores are back at 10 and 0. A second undoing would give 14 and -4.
    once(race(Act::UnApprove), TranslateText(QStringLiteral("该单未审核，不能反审核。")));
    EXPECT_EQ(stock("N", "S1"), "10");
    EXPECT_EQ(stock("N", "S2"), "0");
    // The races ran on other engines, so a reloads the transfer before approving it again. Only an
    // approved document gives the last race something to reverse.
    a.openBill(number);
    ASSERT_EQ(a.approve(), QString());
    once(race(Act::Red), TranslateText(QStringLiteral("该单已冲红，不能再次冲红。")));
    EXPECT_EQ(stock("N", "S1"), "10");
    EXPECT_EQ(stock("N", "S2"), "0");
    // One reversing document exists, and the original carries the mark that makes a further
    // reversal refuse.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKMove WHERE RedFlag=1"), "1");
    EXPECT_EQ(value("SELECT HasRed FROM CKMove WHERE OrderNo=?", {number}), "1");
}

} // namespace
