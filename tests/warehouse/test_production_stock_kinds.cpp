// Material issue, material return and finished-goods receipt as rows of the
// document invariant loop, on both engines: every save, approval,
// un-approval, red reversal and delete failed at each statement leaves the
// account as it was; approve then un-approve gives everything back, approve
// then red reversal everything but the documents themselves; approval moves
// the stock, the colour-size stock, the cost (the receipt) and the issued
// quantity of the manufacturing order lines. Then negative stock, a failing
// second order line, and a second workstation un-approving an issue again.

#include "backoffice/warehouse/ProductionStockKinds.h"
#include "core/Language.h"
#include "db/PostingOrders.h"
#include "db/PostingProduction.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/warehouse/StockBillFixture.h"

namespace {

class ProductionStockTest : public StockBillTest {
  protected:
    using V = QVector<QPair<QString, QVariant>>;
    void SetUp() override {
        StockBillTest::SetUp();
        if (HasFatalFailure()) return;
        // An approved order of 5 P: its lines A×10 (4 issued) and B×5.
        conn().exec("INSERT INTO SCManuOrder(OrderNo, GoodsNo, Quantity, DepartmentNo, CheckFlag) "
                    "VALUES('SC1','P',5,'D1',1)");
        conn().exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                    "VALUES('SC1',1,'A',10,4)");
        conn().exec("INSERT INTO SCManuOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, TakeQuantity) "
                    "VALUES('SC1',2,'B',5,0)");
    }
    static void fromOrder(DocumentEngine& e, int serial) {
        e.lines().edit();
        e.lines().setValue("RelatedOrderNo", "SC1");
        e.lines().setValue("OrderSerialNo", serial);
        e.lines().post();
    }
    QString taken(int serial) {
        return value("SELECT TakeQuantity FROM SCManuOrderDetail WHERE OrderNo='SC1' AND SerialNo=?",
                     {serial});
    }
};

TEST_P(ProductionStockTest, IssueReturnAndReceiptKeepTheInvariants) {
    struct Row {
        const ProductionStockKind& (*kind)();
        DocumentInvariantCase c;
    };
    std::vector<Row> rows = {
        {&TakeMaterialKind,
         {"issue of A×3 and H×2 for order SC1",
          [](DocumentEngine& e) {
              newWith(e, V{{"StoreNo", "S1"}, {"DepartmentNo", "D1"}});
              addLine(e, "A", 3, "6");
              fromOrder(e, 1);
              addLine(e, "H", 2, "6", {{"C1", "Z1", 2}});
          },
          {},
          {},
          {},
          [this](DocumentEngine&, const QString&) {
              EXPECT_EQ(stock("A", "S1"), "17");
              EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "3");
              EXPECT_EQ(taken(1), "7");
          },
          [this](DocumentEngine&, const QString&, const QString&) {
              EXPECT_EQ(stock("A", "S1"), "20");
              EXPECT_EQ(stockCS("H", "S1", "C1", "Z1"), "5");
              EXPECT_EQ(taken(1), "4");
          }}},
        {&ReturnMaterialKind,
         {"return of A×2 to order SC1",
          [](DocumentEngine& e) {
              newWith(e, V{{"StoreNo", "S2"}, {"DepartmentNo", "D1"}});
              addLine(e, "A", 2, "6");
              fromOrder(e, 1);
          },
          {},
          {},
          {},
          [this](DocumentEngine&, const QString&) {
              EXPECT_EQ(stock("A", "S2"), "2");
              EXPECT_EQ(taken(1), "2");
              EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='A'"), "6");
          },
          [this](DocumentEngine&, const QString&, const QString&) {
              EXPECT_EQ(stock("A", "S2"), "0");
              EXPECT_EQ(taken(1), "4");
          }}},
        {&InStoreOrderKind,
         {"receipt of 4 P at 24",
          [](DocumentEngine& e) {
              newWith(e, V{{"StoreNo", "S1"}});
              addLine(e, "P", 4, "24", {{"C1", "Z1", 4}});
          },
          {},
          {},
          {},
          [this](DocumentEngine&, const QString&) {
              EXPECT_EQ(stock("P", "S1"), "10");
              EXPECT_EQ(stockCS("P", "S1", "C1", "Z1"), "10");
              // (6 × 15 + 4 × 24) / 10
              EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='P'"), "18.6");
          },
          [this](DocumentEngine&, const QString&, const QString&) {
              EXPECT_EQ(stock("P", "S1"), "6");
              EXPECT_EQ(value("SELECT CostPrice FROM JBGoods WHERE GoodsNo='P'"), "15");
          }}},
    };
    for (Row& r : rows) {
        const ProductionStockKind& kind = r.kind();
        SCOPED_TRACE(kind.masterTable.toStdString());
        r.c.auditTables = {kind.masterTable, kind.detailTable, kind.csTable};
        DocumentInvariantRun run;
        run.clearedTables = {kind.csTable, kind.detailTable, kind.masterTable};
        run.requiredTables = {kind.masterTable, kind.detailTable, kind.csTable, "CKCurrStoreCS",
                              "SCManuOrderDetail"};
        RunDocumentInvariants(conn(), kind, {r.c}, run);
        if (HasFatalFailure()) return;
    }
}

TEST_P(ProductionStockTest, RefusalsLeaveNothing) {
    // Not enough A for the issue: refused, nothing posted.
    DocumentEngine e(conn(), TakeMaterialKind());
    newWith(e, V{{"StoreNo", "S1"}, {"DepartmentNo", "D1"}});
    addLine(e, "A", 30, "6");
    fromOrder(e, 1);
    ASSERT_EQ(e.save(), QString());
    EXPECT_NE(e.approve(), QString());
    EXPECT_EQ(stock("A", "S1"), "20");
    EXPECT_EQ(taken(1), "4");
    // A second line naming an order line that is gone: the first is not kept.
    DocumentEngine f(conn(), TakeMaterialKind());
    newWith(f, V{{"StoreNo", "S1"}, {"DepartmentNo", "D1"}});
    addLine(f, "A", 1, "6");
    fromOrder(f, 1);
    addLine(f, "B", 1, "6");
    fromOrder(f, 9);
    ASSERT_EQ(f.save(), QString());
    EXPECT_NE(f.approve(), QString());
    EXPECT_EQ(taken(1), "4");
    EXPECT_EQ(stock("A", "S1"), "20");
    EXPECT_EQ(stock("B", "S1"), "10");
    // Two workstations un-approving one issue: posted back once.
    DocumentEngine a(conn(), TakeMaterialKind());
    newWith(a, V{{"StoreNo", "S1"}, {"DepartmentNo", "D1"}});
    addLine(a, "A", 2, "6");
    fromOrder(a, 1);
    ASSERT_EQ(a.save(), QString());
    ASSERT_EQ(a.approve(), QString());
    const QString number = a.strMTableIDValue;
    std::unique_ptr<Connection> other = openAccount();
    DocumentEngine b(*other, TakeMaterialKind());
    b.openBill(number);
    EXPECT_EQ(b.unApprove(), QString());
    EXPECT_EQ(a.unApprove(), TranslateText(QStringLiteral("该单未审核，不能反审核。")));
    EXPECT_EQ(taken(1), "4");
    EXPECT_EQ(stock("A", "S1"), "20");
    // The workshop is checked after the store, before the lines.
    DocumentEngine g(conn(), ReturnMaterialKind());
    newWith(g, V{{"StoreNo", "S1"}});
    EXPECT_EQ(g.save(), QStringLiteral("部门车间不能为空！ "));
}

TESSALY_BOTH_ENGINES(ProductionStockTest);

} // namespace
