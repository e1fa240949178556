// Documents a bill writes for itself: receipts and deliveries with their lines
// and colour-size rows, payments and client receipts, stored approved and
// pointing back to the bill that made them; and their removal.

#include "tests/db/PostingFixture.h"

#include "core/Numbering.h"
#include "db/GeneratedDocuments.h"
#include "db/PostingOrders.h"
#include "db/Settlement.h"

// Checks documents that a bill generates from an order or return, by reading the stored rows back
// with SQL. The first two tests run tables of cases: each opens source rows into datasets, calls
// the master maker and then the detail maker inside a transaction, compares columns, deletes the
// document and expects the trade tables to match the snapshot taken before. The third test follows
// one purchase receipt through posting, linking and taking back. The last builds orders of chosen
// sizes and checks that no line or colour-size row is lost, doubled or mixed up.
class GeneratedDocumentsTest : public PostingTest {};

TESSALY_BOTH_ENGINES(GeneratedDocumentsTest);

// One row drives one pass of the first test. Amounts are kept as text and go through d() before
// the comparison, so they are compared as decimals and not as binary floating point.
struct GoodsBillCase {
    const char* source; // order or return
    const char* sourceTable;
    const char* module;
    bool delivery;
    int inOutType;
    const char* partnerColumn;
    const char* partner;
    const char* ckPriceLine1; // the line's cost: the order's price, or the goods' current cost
    const char* amount;       // the lines' sum, not the source master's Amount
    const char* ckAmount;
    int collate;     // 1 when the source's settle type is 3
    int csRowsLine1; // colour-size rows copied for line 1
};

TEST_P(GeneratedDocumentsTest, ReceiptsAndDeliveriesFromOrdersAndReturns) {
    const std::vector<GoodsBillCase> cases = {
        {"PO1", "JHOrder", "frmBuyOrder", false, 1, "SupplierNo", "S1", "20", "250", "250", 1, 2},
        {"PR1", "JHReOrder", "frmBuyReturnOrder", false, 2, "SupplierNo", "S1", "7.5", "60", "22.5", 1, 1},
        {"SO1", "XSOrder", "frmSaleOrder", true, 1, "ClientNo", "C1", "7.5", "180", "66", 0, 1},
        {"SR1", "XSReOrder", "frmSaleReturnOrder", true, 2, "ClientNo", "C1", "7.5", "30", "15", 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.source);
        // Taken before the datasets are opened, this is the state that deletion must bring back.
        // It also keeps the cases independent: PO1 and PR1 both generate PKG1, so the second can
        // only reuse that number once the first document is gone.
        const std::string before = snapshot(tradeTables());
        DataSet master, lines, csRows;
        openRows(master, k.sourceTable, k.source, false);
        openRows(lines, QString(k.sourceTable) + "Detail", k.source);
        openRows(csRows, QString(k.sourceTable) + "DetailCS", k.source);
        // A filler row of the grid (no goods) is passed over.
        lines.append();
        // The posted filler row stays in the dataset, so lines.rowCount() is one higher than the
        // number of real lines. That is why the stored line count is compared with rowCount() - 1
        // below.
        lines.post();
        const QString table = k.delivery ? "CKXSCheck" : "CKJHCheck";
        const QString no = k.delivery ? "XJG1" : "PKG1";
        const QString memo = QStringLiteral("由测试《%1》的<清货>方式生成").arg(k.source);
        // The second value is the operator, which must come back as CheckMan on the generated
        // document.
        const GeneratingBill bill{k.module, "操作员"};
        TransactionGuard tx(conn());
        if (k.delivery) {
            // The master maker is not handed the lines, so Amount and CKAmount, which depend on
            // them, are checked only after the detail maker has run as well.
            MakeOutCheck(conn(), master, no, memo, bill);
            MakeOutCheckDetail(conn(), lines, csRows, no, bill);
        } else {
            MakeInCheck(conn(), master, no, memo, bill);
            MakeInCheckDetail(conn(), lines, csRows, no, bill);
        }
        // The shared tail of the queries on the master row; each check puts its own SELECT in
        // front. The variables l and c below do the same for the lines and the colour-size rows.
        const QString m = QStringLiteral(" FROM %1 WHERE OrderNo='%2'").arg(table, no);
        EXPECT_EQ(text(QStringLiteral("SELECT %1").arg(k.partnerColumn) + m), k.partner);
        EXPECT_EQ(text("SELECT StoreNo" + m), "W1");
        EXPECT_EQ(num("SELECT InOutTypeNo" + m), Decimal(k.inOutType));
        EXPECT_EQ(text("SELECT BillOrderNo" + m), k.source);
        EXPECT_EQ(num("SELECT CheckFlag" + m), d("1"));
        EXPECT_EQ(text("SELECT CheckMan" + m), "操作员");
        EXPECT_FALSE(text("SELECT CheckDate" + m).isEmpty());
        EXPECT_EQ(text("SELECT Memo" + m), memo);
        EXPECT_EQ(num("SELECT CollateType" + m), Decimal(k.collate));
        EXPECT_EQ(num("SELECT PayAmount" + m), d("0"));
        EXPECT_EQ(num("SELECT Amount" + m), d(k.amount));
        EXPECT_EQ(num("SELECT CKAmount" + m), d(k.ckAmount));
        const QString l = QStringLiteral(" FROM %1Detail WHERE OrderNo='%2'").arg(table, no);
        EXPECT_EQ(num("SELECT COUNT(*)" + l), Decimal(lines.rowCount() - 1));
        EXPECT_EQ(text("SELECT MIN(RelatedOrderNo)" + l), k.source);
        EXPECT_EQ(num("SELECT CKPrice" + l + " AND SerialNo=1"), d(k.ckPriceLine1));
        // OrderSerialNo ties the generated line to the source line it came from, next to
        // RelatedOrderNo, which holds the source's number.
        EXPECT_EQ(num("SELECT OrderSerialNo" + l + " AND SerialNo=1"), d("1"));
        const QString c = QStringLiteral(" FROM %1DetailCS WHERE OrderNo='%2'").arg(table, no);
        EXPECT_EQ(num("SELECT COUNT(*)" + c + " AND SerialNo=1"), Decimal(k.csRowsLine1));
        EXPECT_EQ(num("SELECT COUNT(*)" + c + " AND SerialNo<>1"), d("0"));
        EXPECT_EQ(
            num("SELECT SUM(Quantity)" + c),
            num(QStringLiteral("SELECT SUM(Quantity) FROM %1DetailCS WHERE OrderNo=?").arg(k.sourceTable),
                {k.source}));
        // Master, lines and colour-size rows must all go: a leftover in a table that the snapshot
        // covers makes the next comparison fail.
        DeleteGeneratedDocument(conn(), table, no);
        EXPECT_EQ(snapshot(tradeTables()), before);
        tx.commit();
    }
}

// The master and its single line may carry different sums. For PO1 as an advance the master gets
// PreAmount 60 while the line still gets Amount 999; as a settlement both get 999. With positive
// false both signs turn, giving -60 and -999.
struct MoneyBillCase {
    bool receipt;
    int payType;
    bool positive;
    const char* amount; // PreAmount for an advance, else Amount; signed
    const char* lineAmount;
};

TEST_P(GeneratedDocumentsTest, PaymentsAndClientReceipts) {
    // PO1: PreAmount 60, Amount 999; SO1: PreAmount 40, Amount 888.
    const std::vector<MoneyBillCase> cases = {
        {false, gpAdvance, true, "60", "999"},   {false, gpAdvance, false, "-60", "-999"},
        {false, gpSettle, true, "999", "999"},   {false, gpSettle, false, "-999", "-999"},
        {true, gpAdvance, false, "-40", "-888"}, {true, gpSettle, true, "888", "888"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(k.receipt).arg(k.payType).arg(k.positive).toStdString());
        const std::string before = snapshot(tradeTables());
        DataSet master;
        openRows(master, k.receipt ? "XSOrder" : "JHOrder", k.receipt ? "SO1" : "PO1", false);
        const QString table = k.receipt ? "XSReceive" : "JHPay";
        const QString source = k.receipt ? "SO1" : "PO1";
        const GeneratingBill bill{k.receipt ? "frmSaleOrder" : "frmBuyOrder", "操作员"};
        TransactionGuard tx(conn());
        if (k.receipt) {
            MakeReceiptBill(conn(), master, "M1", "备注", k.payType, k.positive, bill);
            MakeReceiptBillDetail(conn(), master, "M1", "XJG1", "", k.positive);
        } else {
            MakePayBill(conn(), master, "M1", "备注", k.payType, k.positive, bill);
            MakePayBillDetail(conn(), master, "M1", "PKG1", "", k.positive);
        }
        const QString m = QStringLiteral(" FROM %1 WHERE OrderNo='M1'").arg(table);
        EXPECT_EQ(num("SELECT Amount" + m), d(k.amount));
        EXPECT_EQ(num("SELECT PayType" + m), Decimal(k.payType));
        EXPECT_EQ(num("SELECT LastAmount" + m), d("0"));
        // One call of the detail maker writes one line, so the master counts one record and that
        // line has SerialNo 1.
        EXPECT_EQ(num("SELECT RecordCount" + m), d("1"));
        EXPECT_EQ(num("SELECT CheckFlag" + m), d("1"));
        EXPECT_EQ(text("SELECT BillOrderNo" + m), source);
        EXPECT_EQ(text("SELECT RePayType" + m), "A1");
        EXPECT_EQ(text(QStringLiteral("SELECT %1").arg(k.receipt ? "ClientNo" : "SupplierNo") + m),
                  k.receipt ? "C1" : "S1");
        const QString l = QStringLiteral(" FROM %1Detail WHERE OrderNo='M1'").arg(table);
        EXPECT_EQ(num("SELECT SerialNo" + l), d("1"));
        // The line names the goods document passed as the fourth argument, whereas the master's
        // BillOrderNo names the order itself.
        EXPECT_EQ(text("SELECT PayOrderNo" + l), k.receipt ? "XJG1" : "PKG1");
        EXPECT_EQ(num("SELECT NowCollated" + l), d(k.lineAmount));
        EXPECT_EQ(num("SELECT Amount" + l), d(k.lineAmount));
        EXPECT_EQ(num("SELECT Adjust" + l), d("0"));
        DeleteGeneratedDocument(conn(), table, "M1");
        EXPECT_EQ(snapshot(tradeTables()), before);
        tx.commit();
    }
    // An order is not a generated document, so asking to delete one must throw and not remove PO1.
    EXPECT_THROW(DeleteGeneratedDocument(conn(), "JHOrder", "PO1"), DbError);
    EXPECT_EQ(GeneratedMemo("采购订单", "PO1", "的<预付>方式生成"), "由采购订单《PO1》的<预付>方式生成");
}

// A purchase order settled by its goods (settle type 1): the receipt it
// generates, its link, the receipt's progress on the order and the supplier's
// payable; the order's un-approval removes all of it again.
TEST_P(GeneratedDocumentsTest, OrderReceiptMadePostedAndRemoved) {
    // Both link columns start as NULL, so the receipt link found later is the one this test
    // writes.
    conn().exec("UPDATE JHOrder SET SettleTypeFlag=1, CKJHCheckOrderNO=NULL, JHPayOrderNO=NULL");
    const std::string before = snapshot(tradeTables());
    DataSet master, lines, csRows;
    openRows(master, "JHOrder", "PO1", false);
    openRows(lines, "JHOrderDetail", "PO1");
    openRows(csRows, "JHOrderDetailCS", "PO1");
    const GeneratingBill bill{"frmBuyOrder", "操作员"};

    TransactionGuard tx(conn());
    // The number comes from the numbering here, not from a fixed text. The check is an ASSERT
    // because every later step uses this number.
    const QString receipt = GetBillNo(conn(), "CKJHCheck", 1);
    ASSERT_TRUE(receipt.startsWith("PK")) << receipt.toStdString();
    MakeInCheck(conn(), master, receipt, GeneratedMemo("采购订单", "PO1", "的<清货>方式生成"), bill);
    MakeInCheckDetail(conn(), lines, csRows, receipt, bill);
    UpdateBillField(conn(), "JHOrder", "PO1", "CKJHCheckOrderNO", receipt);
    // The last argument gives the direction: 0 adds the receipt to the order's progress, and 1
    // takes it back further down.
    PostBillOrderProgress(conn(), "CKJHCheck", receipt, 0);
    PostSupplierPay(conn(), receipt, 0, 0, 0, 1, 0, "操作员");
    EXPECT_EQ(text("SELECT Memo FROM CKJHCheck WHERE OrderNo=?", {receipt}),
              "由采购订单《PO1》的<清货>方式生成");
    EXPECT_TRUE(IsMadeByOrder(conn(), "CKJHCheck", "JHOrder", receipt, "CKJHCheckOrderNO"));
    EXPECT_EQ(num("SELECT FinishFlag FROM JHOrder WHERE OrderNo='PO1'"), d("1"));
    EXPECT_EQ(num("SELECT InStoreQty FROM JHOrderDetailCS WHERE OrderNo='PO1' AND ColorNo='B'"), d("6"));
    // NeedPay is the supplier's balance, not this receipt's sum: the first test puts PO1's receipt
    // at 250, while 350 is expected here.
    EXPECT_EQ(num("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"), d("350"));

    // Un-approval, with the order's flag row: take back, then remove and unlink.
    PostBillOrderProgress(conn(), "CKJHCheck", receipt, 1);
    // Compared with the posting call, the fifth and sixth arguments swap from 0, 1 to 1, 0, which
    // reverses the payable.
    PostSupplierPay(conn(), receipt, 0, 0, 1, 0, 0, "操作员");
    // Deletion has to follow both reversals, since they are given only the receipt's number and
    // need its stored rows to know what to take back.
    DeleteGeneratedDocument(conn(), "CKJHCheck", receipt);
    UpdateBillField(conn(), "JHOrder", "PO1", "CKJHCheckOrderNO", "");
    EXPECT_EQ(snapshot(tradeTables()), before);
    tx.commit();
}

// A large order's receipt and a large sales order's delivery are written many
// rows a statement: every line and colour-size row arrives once with its own
// values, however the count falls on the statements' size.
TEST_P(GeneratedDocumentsTest, LargeBillsKeepEveryLineAndColourSizeRow) {
    struct Case {
        const char* source;
        const char* sourceTable;
        const char* amountColumn;
        bool delivery;
    };
    for (const Case& k : {Case{"PO9", "JHOrder", "BuyAmount", false}, Case{"SO9", "XSOrder", "SaleAmount", true}}) {
        // The counts include neighbours such as 42 and 43, or 64 and 65, so a batch that is
        // exactly full and one that spills over by a row are both likely to be met. Colour-size
        // rows run at twice the count, from 2 to 260.
        for (const int count : {1, 42, 43, 64, 65, 130}) {
            SCOPED_TRACE(std::string(k.source) + " " + std::to_string(count));
            // There is no commit in this test. Each pass leaves its rows to be undone when the
            // guard goes out of scope, which lets the next count use the same source number and G9
            // again.
            TransactionGuard tx(conn());
            // The master is inserted without an Amount, so the sum checked at the end can only
            // come from the lines. For 42 lines it is 2.5 * 945 = 2362.5.
            conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, StoreNo, CheckFlag) "
                                       "VALUES(?, '2026-12-10 00:00:00', 'W1', 0)")
                            .arg(k.sourceTable),
                        {k.source});
            for (int i = 1; i <= count; ++i) {
                line(QString(k.sourceTable) + "Detail", k.source, i, i % 2 ? "G1" : "G2",
                     QString::number(i + 1), "2.5", k.amountColumn);
                // The R row holds i and the B row 1, which together make the line's quantity i +
                // 1.
                cs(QString(k.sourceTable) + "DetailCS", k.source, i, "R", "S", QString::number(i));
                cs(QString(k.sourceTable) + "DetailCS", k.source, i, "B", "S", "1");
            }
            DataSet master, lines, csRows;
            openRows(master, k.sourceTable, k.source, false);
            openRows(lines, QString(k.sourceTable) + "Detail", k.source);
            openRows(csRows, QString(k.sourceTable) + "DetailCS", k.source);
            const QString table = k.delivery ? "CKXSCheck" : "CKJHCheck";
            const GeneratingBill bill{k.delivery ? "frmSaleOrder" : "frmBuyOrder", "操作员"};
            if (k.delivery) {
                MakeOutCheck(conn(), master, "G9", "memo", bill);
                MakeOutCheckDetail(conn(), lines, csRows, "G9", bill);
            } else {
                MakeInCheck(conn(), master, "G9", "memo", bill);
                MakeInCheckDetail(conn(), lines, csRows, "G9", bill);
            }
            const QString l = QStringLiteral(" FROM %1Detail WHERE OrderNo='G9'").arg(table);
            EXPECT_EQ(num("SELECT COUNT(*)" + l), Decimal(count));
            // All conditions sit in one WHERE, so a line with a single wrong value drops out of
            // the count. The arg() call fills only the last literal, as l is already complete. The
            // space in "SerialNo % 2" matters: written as %2 it would be replaced by the source
            // number.
            EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*)") + l +
                          QStringLiteral(" AND Quantity = SerialNo + 1 AND Price = 2.5 AND %1 = (SerialNo + 1) * 2.5 "
                                         "AND OrderSerialNo = SerialNo AND RelatedOrderNo = '%2' AND "
                                         "GoodsNo = CASE WHEN SerialNo % 2 = 1 THEN 'G1' ELSE 'G2' END")
                              .arg(k.delivery ? "SaleAmount" : "BuyAmount", k.source)),
                      Decimal(count));
            const QString c = QStringLiteral(" FROM %1DetailCS WHERE OrderNo='G9'").arg(table);
            EXPECT_EQ(num("SELECT COUNT(*)" + c), Decimal(2 * count));
            // R quantities differ from line to line, so this catches rows stored under another
            // line's serial number, which the plain count above would miss.
            EXPECT_EQ(num("SELECT COUNT(*)" + c + " AND ColorNo='R' AND Quantity = SerialNo"), Decimal(count));
            EXPECT_EQ(num("SELECT COUNT(*)" + c + " AND ColorNo='B' AND Quantity = 1"), Decimal(count));
            // The master's amount is its lines' sum: 2.5 * (2 + 3 + ... + count + 1).
            EXPECT_EQ(num(QStringLiteral("SELECT Amount FROM %1 WHERE OrderNo='G9'").arg(table)),
                      d("2.5") * Decimal(count * (count + 3) / 2));
        }
    }
}
