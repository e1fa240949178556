// The stock documents as the document engine runs them, on both engines:
// every save, edit-save, approval, un-approval, red reversal and delete failed
// at each of its statements leaves the whole account as it was; approve then
// un-approve gives back everything but the counters and the log; approve then
// red reversal everything but the audit trail (the documents themselves).
// Then the refusals of negative stock, the checks in their order with their
// focus, and two workstations approving one document.

#include "core/Language.h"
#include "db/PostingStockBill.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/warehouse/StockBillFixture.h"

#include <functional>

namespace {

std::string joined(const QStringList& differences) {
    return differences.join('\n').toStdString();
}

using Expect = QPair<QString, QString>; // a query and the value it gives

// One document of a kind: how it is filled, and what its approval leaves.
struct StockCase {
    const char* name;
    const StockBillKind& (*kind)();
    std::function<void(DocumentEngine&)> fill;
    QVector<Expect> approved;
};

QVector<StockCase> stockCases() {
    using V = QVector<QPair<QString, QVariant>>;
    return {
        {"opening stock 5 @12 of goods without stock",
         &InitStoreKind,
         [](DocumentEngine& e) {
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
             StockBillTest::newWith(e, V{{"StoreNo", "S1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}});
             StockBillTest::addLine(e, "N", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='N' AND StoreNo='S1'", "15"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='N' AND StoreNo='S1'", "15"}}},
        {"other stock out",
         &OtherInOutKind,
         [](DocumentEngine& e) {
             StockBillTest::newWith(e, V{{"StoreNo", "S1"}, {"InOutFlag", 1}, {"InOutTypeNo", "T-OUT"}});
             StockBillTest::addLine(e, "N", 5, "6");
         },
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='N' AND StoreNo='S1'", "5"}}},
        {"loss of 3",
         &StockLoseKind,
         [](DocumentEngine& e) {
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
    // The invariants of one document of a kind, with its own fill step; the
    // audit trail of a red reversal is the kind's own three tables.
    void runInvariants(const StockCase& k);
    void removeDocuments(const StockBillKind& kind) {
        for (const QString& t : {kind.csTable, kind.detailTable, kind.masterTable})
            conn().exec(QStringLiteral("DELETE FROM %1").arg(t));
    }
};
TESSALY_BOTH_ENGINES(StockBillKindTest);

void StockBillKindTest::runInvariants(const StockCase& k) {
    const StockBillKind& kind = k.kind();
    SCOPED_TRACE(k.name);
    DocumentEngine e(conn(), kind);
    const QStringList tables = SnapshotTableNames(conn());
    for (const QString& t : {kind.masterTable, kind.detailTable, kind.csTable})
        ASSERT_TRUE(tables.contains(t.toLower())) << t.toStdString();
    removeDocuments(kind);
    SnapshotCompare trail;
    trail.ignoredTables = {"JBBill", "XTUserLog"};
    trail.emptyTextIsNull = true;
    SnapshotCompare audit = trail;
    audit.ignoredTables << kind.masterTable << kind.detailTable << kind.csTable;

    k.fill(e);
    int failures = 0;
    QStringList found = CheckEveryStatementRollsBack(
        conn(), "save", tables, [&] { return e.save(); }, &failures);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    EXPECT_GT(failures, 3);
    const QString number = e.strMTableIDValue;
    ASSERT_FALSE(number.isEmpty());
    const TableSnapshot saved = TakeTableSnapshot(conn(), tables);

    found = CheckEveryStatementRollsBack(
        conn(), "approve", tables, [&] { return e.approve(); }, &failures);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    EXPECT_GT(failures, 3);
    EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
    EXPECT_EQ(e.master().text("CheckMan"), QStringLiteral("李四"));
    for (const Expect& x : k.approved)
        EXPECT_EQ(value(x.first), x.second) << x.first.toStdString();
    // The colour-size stock always sums to the store stock.
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM CKCurrStore s WHERE ABS(COALESCE(s.Quantity,0) - COALESCE((SELECT "
              "SUM(x.Quantity) FROM CKCurrStoreCS x WHERE x.GoodsNo=s.GoodsNo AND x.StoreNo=s.StoreNo),0)) "
              "> 0.00001"),
        "0");

    found = CheckEveryStatementRollsBack(
        conn(), "unapprove", tables, [&] { return e.unApprove(); }, &failures);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
    found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail);
    EXPECT_TRUE(found.isEmpty()) << joined(found);

    ASSERT_EQ(e.approve(), QString());
    found = CheckEveryStatementRollsBack(
        conn(), "red reversal", tables, [&] { return e.redBill(); }, &failures);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), audit);
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    const QString red = e.strMTableIDValue;
    EXPECT_NE(red, number);
    EXPECT_EQ(e.master().asInt("RedFlag"), 1);
    EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
    EXPECT_EQ(e.master().text("Memo"), TranslateText(QStringLiteral("冲红单据")) + "[" + number + "]");
    EXPECT_EQ(
        e.master().asDecimal("CKAmount"),
        -Decimal::fromString(value(
            QStringLiteral("SELECT CKAmount FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {number})));
    for (const QString& t : {kind.detailTable, kind.csTable}) {
        const QString sum = QStringLiteral("SELECT COALESCE(SUM(Quantity),0) FROM %1 WHERE OrderNo=?").arg(t);
        EXPECT_EQ(value(sum, {red}), (-Decimal::fromString(value(sum, {number}))).toString())
            << t.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT HasRed FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {number}),
              "1");
    // A second reversal of the reversed document is refused.
    e.openBill(number);
    messages.clear();
    EXPECT_EQ(e.redBill(), TranslateText(QStringLiteral("该单已冲红，不能再次冲红。")));

    // A new document deleted, failed at each statement first; an approved one refused.
    k.fill(e);
    ASSERT_EQ(e.save(), QString());
    const QString deleted = e.strMTableIDValue;
    found = CheckEveryStatementRollsBack(conn(), "delete", tables, [&] { return e.deleteBill(); });
    EXPECT_TRUE(found.isEmpty()) << joined(found);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {deleted}),
        "0");
    e.openBill(number);
    EXPECT_NE(e.deleteBill(), QString());
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(kind.masterTable), {number}),
        "1");
}

TEST_P(StockBillKindTest, EveryStockDocumentRollsBackWholeAndUndoesExactly) {
    for (const StockCase& k : stockCases()) {
        runInvariants(k);
        if (HasFatalFailure()) return;
    }
}

// Refused for want of stock in an account without negative stock: the
// refusal's text, and nothing changed.
TEST_P(StockBillKindTest, NegativeStockIsRefusedAndNothingChanges) {
    using V = QVector<QPair<QString, QVariant>>;
    struct Refusal {
        const char* name;
        const StockBillKind& (*kind)();
        V master;
        const char* goods;
        int qty;
        QString text;
    };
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
    how.ignoredTables = {"XTUserLog"};
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        DocumentEngine e(conn(), r.kind());
        newWith(e, r.master);
        addLine(e, r.goods, r.qty, "6");
        ASSERT_EQ(e.save(), QString());
        const TableSnapshot before = TakeTableSnapshot(conn(), tables);
        EXPECT_EQ(e.approve(), r.text);
        EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), how).isEmpty());
        EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
    }

    // The red reversal of an in-document whose goods have left again.
    DocumentEngine in(conn(), OtherInOutKind());
    newWith(in, V{{"StoreNo", "S1"}, {"InOutFlag", 0}, {"InOutTypeNo", "T-IN"}});
    addLine(in, "N", 5, "6");
    ASSERT_EQ(in.save(), QString());
    ASSERT_EQ(in.approve(), QString());
    DocumentEngine loss(conn(), StockLoseKind());
    newWith(loss, V{{"StoreNo", "S1"}});
    addLine(loss, "N", 12, "6");
    ASSERT_EQ(loss.save(), QString());
    ASSERT_EQ(loss.approve(), QString());
    const TableSnapshot before = TakeTableSnapshot(conn(), tables);
    EXPECT_EQ(in.redBill(), NegativeStockText(QStringLiteral("袜子")));
    EXPECT_TRUE(SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), how).isEmpty());
    EXPECT_EQ(stock("N", "S1"), "3");

    // Combining un-approved after its product was written off.
    DocumentEngine combine(conn(), CombineKind());
    newWith(combine,
            V{{"StoreNo", "S1"}, {"GoodsNo", "P"}, {"ColorNo", "C1"}, {"SizeNo", "Z1"}, {"Quantity", 5}});
    addLine(combine, "A", 10, "6");
    addLine(combine, "B", 5, "6");
    ASSERT_EQ(combine.save(), QString());
    ASSERT_EQ(combine.approve(), QString());
    DocumentEngine lossP(conn(), StockLoseKind());
    newWith(lossP, V{{"StoreNo", "S1"}});
    addLine(lossP, "P", 11, "15", {{"C1", "Z1", 11}});
    ASSERT_EQ(lossP.save(), QString());
    ASSERT_EQ(lossP.approve(), QString());
    const TableSnapshot sold = TakeTableSnapshot(conn(), tables);
    EXPECT_EQ(combine.unApprove(), TransferNegativeStockText(QStringLiteral("成品"), "0"));
    EXPECT_EQ(combine.redBill(), TransferNegativeStockText(QStringLiteral("成品"), "0"));
    EXPECT_TRUE(SnapshotDifferences(sold, TakeTableSnapshot(conn(), tables), how).isEmpty());

    // With negative stock allowed the transfer is posted.
    blnMinusStorage = true;
    DocumentEngine move(conn(), StockMoveKind());
    newWith(move, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}});
    addLine(move, "N", 4, "6");
    ASSERT_EQ(move.save(), QString());
    EXPECT_EQ(move.approve(), QString());
    EXPECT_EQ(stock("N", "S1"), "-1");
    EXPECT_EQ(stock("N", "S2"), "4");
}

// A loss's red reversal takes its lost quantity back; a goods item without a
// stock row in the store gets one row, not two.
TEST_P(StockBillKindTest, LossReversalTakesTheLostQuantityBack) {
    using V = QVector<QPair<QString, QVariant>>;
    blnMinusStorage = true;
    DocumentEngine e(conn(), StockLoseKind());
    newWith(e, V{{"StoreNo", "S2"}});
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
    EXPECT_EQ(value("SELECT COUNT(*) FROM CKCurrStore WHERE GoodsNo='F' AND StoreNo='S2'"), "1");
}

// The checks of each kind in their order, the first failure's text and focus.
TEST_P(StockBillKindTest, TheFirstFailedCheckWinsWithItsFocus) {
    using V = QVector<QPair<QString, QVariant>>;
    struct Check {
        const StockBillKind& (*kind)();
        V master;
        bool lines;
        QString text, focus;
    };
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
        const StockBillCheck check = FirstFailedStockCheck(kind, e.master(), e.lines());
        EXPECT_EQ(check.text, k.text) << kind.masterTable.toStdString() << " " << k.focus.toStdString();
        EXPECT_EQ(check.focus, k.focus) << kind.masterTable.toStdString();
        if (!k.text.isEmpty()) {
            const QString before = value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable));
            EXPECT_EQ(e.save(), k.text);
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable)), before);
        }
        e.cancel();
    }
}

// Two workstations approving, un-approving or reversing one transfer post it once.
TEST_P(StockBillKindTest, TwoWorkstationsPostOneTransferOnce) {
    using V = QVector<QPair<QString, QVariant>>;
    DocumentEngine a(conn(), StockMoveKind());
    newWith(a, V{{"OutStoreNo", "S1"}, {"InStoreNo", "S2"}});
    addLine(a, "N", 4, "6");
    ASSERT_EQ(a.save(), QString());
    const QString number = a.strMTableIDValue;
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, StockMoveKind());
    b.openBill(number);
    a.openBill(number);
    EXPECT_EQ(b.approve(), QString());
    EXPECT_EQ(a.approve(), TranslateText(QStringLiteral("该单已审核，不能再次审核。")));
    EXPECT_EQ(stock("N", "S1"), "6");
    EXPECT_EQ(stock("N", "S2"), "4");
    b.openBill(number);
    EXPECT_EQ(a.unApprove(), QString());
    EXPECT_EQ(b.unApprove(), TranslateText(QStringLiteral("该单未审核，不能反审核。")));
    EXPECT_EQ(stock("N", "S1"), "10");
    ASSERT_EQ(a.approve(), QString());
    b.openBill(number);
    EXPECT_EQ(b.redBill(), QString());
    EXPECT_NE(a.redBill(), QString());
    EXPECT_EQ(stock("N", "S1"), "10");
    EXPECT_EQ(stock("N", "S2"), "0");
}

} // namespace
