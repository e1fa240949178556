// Order progress: what receipts and deliveries post to the orders and returns
// their lines came from, and that un-approval and red reversal take exactly
// that back.

#include "tests/db/PostingFixture.h"

#include "db/PostingOrders.h"
#include "db/PostingStock.h"
#include "db/Settlement.h"

class OrderProgressTest : public PostingTest {
  protected:
    void SetUp() override {
        PostingTest::SetUp();
        if (HasFatalFailure()) return;
        auto& c = conn();
        // PK1 receives all of PO1; PK2 sends PR1 back to the supplier; XJ1
        // delivers part of SO1; XJ2 takes SR1 back from the client.
        c.exec("INSERT INTO CKJHCheck(OrderNo, SupplierNo, StoreNo, InOutTypeNo, BillOrderNo) "
               "VALUES('PK1','S1','W1',1,'PO1'),('PK2','S1','W1',2,'PR1')");
        c.exec("INSERT INTO CKXSCheck(OrderNo, ClientNo, StoreNo, InOutTypeNo, BillOrderNo) "
               "VALUES('XJ1','C1','W1',1,'SO1'),('XJ2','C1','W1',2,'SR1')");
        line("CKJHCheckDetail", "PK1", 1, "G1", "10", "20", "BuyAmount", "PO1", 1);
        line("CKJHCheckDetail", "PK1", 2, "G2", "5", "10", "BuyAmount", "PO1", 2);
        line("CKJHCheckDetail", "PK1", 3, "G2", "1", "10", "BuyAmount"); // typed in, no source
        cs("CKJHCheckDetailCS", "PK1", 1, "R", "S", "4");
        cs("CKJHCheckDetailCS", "PK1", 1, "B", "S", "6");
        line("CKJHCheckDetail", "PK2", 1, "G1", "3", "20", "BuyAmount", "PR1", 1);
        cs("CKJHCheckDetailCS", "PK2", 1, "R", "S", "3");
        line("CKXSCheckDetail", "XJ1", 1, "G1", "5", "15", "SaleAmount", "SO1", 1);
        cs("CKXSCheckDetailCS", "XJ1", 1, "R", "S", "5");
        line("CKXSCheckDetail", "XJ2", 1, "G1", "2", "15", "SaleAmount", "SR1", 1);
        cs("CKXSCheckDetailCS", "XJ2", 1, "R", "S", "2");
    }
};

TESSALY_BOTH_ENGINES(OrderProgressTest);

// One row per bill: the approval's InOutFlag (un-approval passes the other
// one), and what approval must have posted to the source documents.
struct BillProgressCase {
    const char* name;
    const char* table;
    const char* bill;
    int approveInOut;
    std::vector<std::pair<const char*, const char*>> expected; // SQL -> value after approval
};

TEST_P(OrderProgressTest, ApprovalPostsProgressToTheSourceAndUnApprovalTakesItBack) {
    const std::vector<BillProgressCase> cases = {
        {"receipt from an order",
         "CKJHCheck",
         "PK1",
         0,
         {{"SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "10"},
          {"SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=2", "5"},
          {"SELECT InStoreQty FROM JHOrderDetailCS WHERE OrderNo='PO1' AND ColorNo='R'", "4"},
          {"SELECT InStoreQty FROM JHOrderDetailCS WHERE OrderNo='PO1' AND ColorNo='B'", "6"},
          {"SELECT FinishFlag FROM JHOrder WHERE OrderNo='PO1'", "1"}}},
        {"purchase return sent back",
         "CKJHCheck",
         "PK2",
         1,
         {{"SELECT InStoreQty FROM JHReOrderDetail WHERE OrderNo='PR1'", "3"},
          {"SELECT InStoreQty FROM JHReOrderDetailCS WHERE OrderNo='PR1'", "3"},
          {"SELECT FinishFlag FROM JHReOrder WHERE OrderNo='PR1'", "1"},
          {"SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "3"},
          {"SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1", "0"}}},
        {"delivery of part of a sales order",
         "CKXSCheck",
         "XJ1",
         1,
         {{"SELECT OutStoreQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1", "5"},
          {"SELECT OutStoreQty FROM XSOrderDetailCS WHERE OrderNo='SO1'", "5"},
          {"SELECT FinishFlag FROM XSOrder WHERE OrderNo='SO1'", "0"}}},
        {"sales return taken back",
         "CKXSCheck",
         "XJ2",
         0,
         {{"SELECT OutStoreQty FROM XSReOrderDetail WHERE OrderNo='SR1'", "2"},
          {"SELECT OutStoreQty FROM XSReOrderDetailCS WHERE OrderNo='SR1'", "2"},
          {"SELECT FinishFlag FROM XSReOrder WHERE OrderNo='SR1'", "1"},
          {"SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1", "2"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string before = snapshot(tradeTables());
        TransactionGuard tx(conn());
        PostBillOrderProgress(conn(), k.table, k.bill, k.approveInOut);
        for (const auto& [sql, value] : k.expected)
            EXPECT_EQ(num(sql), d(value)) << sql;
        // Un-approval moves the other way. The direction is the InOutFlag's
        // alone: a sales order un-approves its delivery with JXFlag 3 and the
        // delivery's own window with JXFlag 2, and both land here alike.
        PostBillOrderProgress(conn(), k.table, k.bill, 1 - k.approveInOut);
        EXPECT_EQ(snapshot(tradeTables()), before);
        tx.commit();
    }
}

// The stock routine posts the progress itself: the callers pass only their
// stock flags (the receipt's and delivery's windows, and an order's approval
// for the document it generated), each un-approval with its own JXFlag.
TEST_P(OrderProgressTest, StockPostingOfAReceiptOrDeliveryPostsItsProgress) {
    struct Case {
        const char* name;
        const char* table;
        const char* bill;
        int approve[3]; // InOutFlag, ChangCPrice, JXFlag
        int undo[3];
        const char* sql;
        const char* value;
    };
    const Case cases[] = {
        {"receipt",
         "CKJHCheck",
         "PK1",
         {0, 1, 0},
         {1, 1, 0},
         "SELECT InStoreQty FROM JHOrderDetailCS WHERE OrderNo='PO1' AND ColorNo='B'",
         "6"},
        {"purchase return",
         "CKJHCheck",
         "PK2",
         {1, 1, 1},
         {0, 1, 1},
         "SELECT ReturnQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1",
         "3"},
        {"delivery",
         "CKXSCheck",
         "XJ1",
         {1, 0, 2},
         {0, 0, 2},
         "SELECT OutStoreQty FROM XSOrderDetailCS WHERE OrderNo='SO1'",
         "5"},
        {"a sales order's delivery",
         "CKXSCheck",
         "XJ1",
         {1, 0, 2},
         {0, 0, 3},
         "SELECT OutStoreQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1",
         "5"},
        {"sales return",
         "CKXSCheck",
         "XJ2",
         {0, 0, 3},
         {1, 0, 3},
         "SELECT OutStoreQty FROM XSReOrderDetail WHERE OrderNo='SR1'",
         "2"},
    };
    const QStringList progress = {
        "JHOrder", "JHOrderDetail", "JHOrderDetailCS", "JHReOrder", "JHReOrderDetail", "JHReOrderDetailCS",
        "XSOrder", "XSOrderDetail", "XSOrderDetailCS", "XSReOrder", "XSReOrderDetail", "XSReOrderDetailCS"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string before = snapshot(progress);
        TransactionGuard tx(conn());
        P_UpdateCKStock(conn(), k.bill, k.approve[0], 0, k.approve[1], k.approve[2], k.table, 4, QString());
        EXPECT_EQ(num(k.sql), d(k.value)) << k.sql;
        P_UpdateCKStock(conn(), k.bill, k.undo[0], 0, k.undo[1], k.undo[2], k.table, 4, QString());
        EXPECT_EQ(snapshot(progress), before);
        tx.commit();
    }
    // JXFlag 4 (warehouse and production documents) posts no progress.
    const std::string before = snapshot(progress);
    P_UpdateCKStock(conn(), "PK1", 0, 0, 0, 4, "CKJHCheck", 4, QString());
    EXPECT_EQ(snapshot(progress), before);
}

TEST_P(OrderProgressTest, RedReversalTakesBackWhatApprovalPosted) {
    const std::string before = snapshot(tradeTables());
    // Approval of the receipt and of the goods sent back on the return.
    PostBillOrderProgress(conn(), "CKJHCheck", "PK1", 0);
    PostBillOrderProgress(conn(), "CKJHCheck", "PK2", 1);
    ASSERT_NE(snapshot(tradeTables()), before);
    // The red copies' negative lines go through the order procedures by their
    // source lines (AddFlag 0), as red reversal posts them.
    P_UpdateJXOrderCS(conn(), "PO1", 1, "R", "S", d("-4"), 0, opPurchaseOrder);
    P_UpdateJXOrderCS(conn(), "PO1", 1, "B", "S", d("-6"), 0, opPurchaseOrder);
    P_UpdateJXOrderFinishi(conn(), "PO1", 1, d("-10"), 0, opPurchaseOrder);
    P_UpdateJXOrderFinishi(conn(), "PO1", 2, d("-5"), 0, opPurchaseOrder);
    P_UpdateJXOrderCS(conn(), "PR1", 1, "R", "S", d("-3"), 0, opPurchaseReturn);
    P_UpdateJXOrderFinishi(conn(), "PR1", 1, d("-3"), 0, opPurchaseReturn);
    DataSet redLines;
    openRows(redLines, "CKJHCheckDetail", "PK2");
    redLines.first();
    redLines.setValue("Quantity", d("-3").toVariant());
    redLines.post();
    AddReturnQtyByReturn(conn(), rkPurchase, redLines, true);
    EXPECT_EQ(snapshot(tradeTables()), before);
}

// The order procedures by kind of document: the table and column each JXFlag
// names, added with AddFlag 0 and taken back with 1.
struct ProcedureCase {
    int jxFlag;
    const char* order;
    const char* lineSql;
    const char* finishSql;
    const char* csSql;
};

TEST_P(OrderProgressTest, OrderProceduresByKind) {
    const std::vector<ProcedureCase> cases = {
        {opPurchaseOrder, "PO1", "SELECT InStoreQty FROM JHOrderDetail WHERE OrderNo='PO1' AND SerialNo=1",
         "SELECT FinishFlag FROM JHOrder WHERE OrderNo='PO1'",
         "SELECT InStoreQty FROM JHOrderDetailCS WHERE OrderNo='PO1' AND ColorNo='R'"},
        {opPurchaseReturn, "PR1", "SELECT InStoreQty FROM JHReOrderDetail WHERE OrderNo='PR1'",
         "SELECT FinishFlag FROM JHReOrder WHERE OrderNo='PR1'",
         "SELECT InStoreQty FROM JHReOrderDetailCS WHERE OrderNo='PR1'"},
        {opSalesOrder, "SO1", "SELECT OutStoreQty FROM XSOrderDetail WHERE OrderNo='SO1' AND SerialNo=1",
         "SELECT FinishFlag FROM XSOrder WHERE OrderNo='SO1'",
         "SELECT OutStoreQty FROM XSOrderDetailCS WHERE OrderNo='SO1'"},
        {opSalesReturn, "SR1", "SELECT OutStoreQty FROM XSReOrderDetail WHERE OrderNo='SR1'",
         "SELECT FinishFlag FROM XSReOrder WHERE OrderNo='SR1'",
         "SELECT OutStoreQty FROM XSReOrderDetailCS WHERE OrderNo='SR1'"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.jxFlag);
        const std::string before = snapshot(tradeTables());
        // Line 1 in full; the orders with a second line stay unfinished.
        const Decimal full = num(QStringLiteral("SELECT Quantity FROM %1 WHERE OrderNo=? AND SerialNo=1")
                                     .arg(k.jxFlag == opPurchaseOrder    ? "JHOrderDetail"
                                          : k.jxFlag == opPurchaseReturn ? "JHReOrderDetail"
                                          : k.jxFlag == opSalesOrder     ? "XSOrderDetail"
                                                                         : "XSReOrderDetail"),
                                 {k.order});
        P_UpdateJXOrderFinishi(conn(), k.order, 1, full - d("1"), 0, k.jxFlag);
        EXPECT_EQ(num(k.lineSql), full - d("1"));
        EXPECT_EQ(num(k.finishSql), d("0"));
        P_UpdateJXOrderFinishi(conn(), k.order, 1, d("1"), 0, k.jxFlag);
        EXPECT_EQ(num(k.lineSql), full);
        const bool secondLine = k.jxFlag == opPurchaseOrder || k.jxFlag == opSalesOrder;
        EXPECT_EQ(num(k.finishSql), secondLine ? d("0") : d("1"));
        P_UpdateJXOrderCS(conn(), k.order, 1, "R", "S", d("2.5"), 0, k.jxFlag);
        EXPECT_EQ(num(k.csSql), d("2.5"));
        // A colour the order line does not have is left alone.
        P_UpdateJXOrderCS(conn(), k.order, 1, "X", "S", d("9"), 0, k.jxFlag);
        // Taken back with AddFlag 1.
        P_UpdateJXOrderCS(conn(), k.order, 1, "R", "S", d("2.5"), 1, k.jxFlag);
        P_UpdateJXOrderFinishi(conn(), k.order, 1, full, 1, k.jxFlag);
        EXPECT_EQ(snapshot(tradeTables()), before);
    }
}

TEST_P(OrderProgressTest, EmptySourceUnknownKindAndManufacturing) {
    const std::string before = snapshot(tradeTables());
    P_UpdateJXOrderFinishi(conn(), "", 1, d("5"), 0, opPurchaseOrder);
    P_UpdateJXOrderCS(conn(), "", 1, "R", "S", d("5"), 0, opSalesOrder);
    PostBillOrderProgress(conn(), "CKJHCheck", "nobody", 0);
    PostBillOrderProgress(conn(), "CKMove", "PK1", 0);
    EXPECT_EQ(snapshot(tradeTables()), before);
    EXPECT_THROW(P_UpdateJXOrderFinishi(conn(), "PO1", 1, d("5"), 0, 4), DbError);
    EXPECT_THROW(P_UpdateJXOrderCS(conn(), "PO1", 1, "R", "S", d("5"), 0, -1), DbError);
    EXPECT_THROW(P_UpdateJXOrderFinishi(conn(), "PO1", 1, d("5"), 2, opPurchaseOrder), DbError);
    try {
        P_UpdateManuFinishi(conn(), "MO1", 1, d("5"), 0);
        ADD_FAILURE() << "manufacturing progress posted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("P_UpdateManuFinishi")) << e.message().toStdString();
    }
}
