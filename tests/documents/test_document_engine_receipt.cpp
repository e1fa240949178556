// The document engine over the purchase receipt's own tables (CKJHCheck, its
// lines and colour-size rows, numbered by JBBill's CKJHCheck row), with a
// test kind that posts as the receipt does: P_UpdateCKStock (stock, cost and
// the source order's progress) and P_UpdateJHPay (the supplier's payable and,
// settled at once, its generated payment), on both engines. The invariant
// harness runs over it: every save, delete, approval, un-approval and red
// reversal failed at each of its statements leaves the whole account as it
// was; approve then un-approve leaves it as it was but for the counters and
// the action log; approve then red reversal but for the audit trail.

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/DocumentForms.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "db/PostingReceipt.h"
#include "db/PostingStock.h"
#include "db/Settlement.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

namespace {

// The purchase receipt's settings, checks and postings.
class ReceiptTestKind : public DocumentKind {
  public:
    ReceiptTestKind() {
        moduleNo = DocumentForms::CKJHOrder;
        moduleCName = QStringLiteral("采购入库单");
        masterDataSQL = QStringLiteral("SQLCKJHCheck");
        detailDataSQL = QStringLiteral("SQLCKJHCheckeDetail");
        csDataSQL = QStringLiteral("SQLCKJHCheckeDetailCS");
        masterTable = QStringLiteral("CKJHCheck");
        detailTable = QStringLiteral("CKJHCheckDetail");
        csTable = QStringLiteral("CKJHCheckDetailCS");
        csKey = QStringLiteral("a.OrderNo");
        billName = QStringLiteral("CKJHCheck");
        footerFields = {"GoodsCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"};
        saveTotals = {{"Amount", "Amount"}, {"CKAmount", "CKAmount"}};
        redMasterNegated = {"Amount", "CKAmount", "PayAmount", "AdjustAmount"};
        redLineNegated = {"Quantity", "Amount", "TaxAmount", "BuyAmount", "CKAmount"};
    }
    bool supports(Operation) const override { return true; }
    QString validate(const DataSet& master, const DataSet& lines) const override {
        if (master.text("SupplierNo").isEmpty()) return QStringLiteral("【供应商】不能为空。");
        if (master.text("StoreNo").isEmpty()) return QStringLiteral("【仓库】不能为空。");
        if (lines.isEmpty()) return QStringLiteral("【单据明细】不能为空。");
        if (master.asInt("CollateType") == 1 && master.text("RePayType").isEmpty())
            return TranslateText(QStringLiteral("结款时,请选择结算帐户！"));
        return QString();
    }
    void approve(DocumentContext& ctx) const override {
        const int type = int(ctx.master.asInt("InOutTypeNo"));
        if (!ctx.master.text("BillOrderNo").isEmpty()) {
            const SourceOrderState s =
                GetSourceOrderState(ctx.c, masterTable, type == 2 ? "JHReOrder" : "JHOrder", ctx.number);
            if (s.finishFlag == 1)
                throw DocumentRefused(
                    TranslateText(QStringLiteral("该单引用的进货订单已完成!，不能再入库！")));
            if (s.stopFlag == 1)
                throw DocumentRefused(
                    TranslateText(QStringLiteral("该单引用的进货订单已终止!，不能再入库！")));
        }
        PostInCheckApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
    }
    void unApprove(DocumentContext& ctx) const override {
        if (IsSettledByPayment(ctx.c, masterTable, ctx.number))
            throw DocumentRefused(TranslateText(QStringLiteral("该单已发生付款单结款，不能反审核。")));
        if (IsMadeByOrder(ctx.c, masterTable, "JHOrder", ctx.number, "CKJHCheckOrderNO"))
            throw DocumentRefused(
                TranslateText(QStringLiteral("该单为订单自动生成，不允许反审核，请反审核对应单据！")));
        PostInCheckUnApproval(ctx.c, ctx.number, ctx.userName, blnMinusStorage);
    }
    void red(DocumentContext& ctx) const override {
        PostInCheckRed(ctx.c, ctx.number, ctx.reversedNumber, ctx.userName, blnMinusStorage);
    }
};

class ReceiptEngineTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay, AdvanceAmount) "
               "VALUES('S1','S1','供应商一',100,20)");
        c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
               "VALUES('A1','A1','现金',1000)");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','W1','仓库一')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1','G1','衬衫')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G2','G2','裤子')");
        // Stock and cost to start from: 50 of each goods item (G1 in two
        // colour-size rows of 25), at 7.5 and 3.
        for (const auto& [goods, color, size] : kColourSizes)
            UpsertCurrStoreCS(c, goods, "W1", color, size, Decimal(goods == "G1" ? 25 : 50), false);
        for (const char* goods : {"G1", "G2"}) {
            P_InOutCurrStock(c, goods, "W1", Decimal(50), 0, kStockIn);
            P_UpdateCostPrice(c, goods, Decimal(50),
                              Decimal::fromString(QString(goods) == "G1" ? "7.5" : "3"), kStockIn);
        }
        // The order the receipts receive and the return they send back (of
        // that order's lines), approved, with the colour-size rows the
        // receipts' lines have.
        for (const char* t : {"JHOrder", "JHReOrder"})
            c.exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, SupplierNo, StoreNo, Operator, "
                                  "SettleTypeFlag, BuyAmount, Amount, CheckFlag) "
                                  "VALUES(?,'2026-12-01 00:00:00','S1','W1','张三',0,60,60,1)")
                       .arg(t),
                   {QString(t) == "JHOrder" ? "PO1" : "PR1"});
        for (int serial : {1, 2}) {
            const QString goods = serial == 1 ? "G1" : "G2";
            const int qty = serial == 1 ? 2 : 4;
            c.exec(
                "INSERT INTO JHOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount) "
                "VALUES('PO1',?,?,?,10,?,?)",
                {serial, goods, qty, qty * 10, qty * 10});
            c.exec(
                "INSERT INTO JHReOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, Amount, "
                "RelateOrderNo, OrderSerialNo) VALUES('PR1',?,?,?,10,?,?,'PO1',?)",
                {serial, goods, qty, qty * 10, qty * 10, serial});
        }
        int i = 0;
        for (const auto& [goods, color, size] : kColourSizes) {
            const int serial = goods == "G1" ? 1 : 2;
            for (const char* t : {"JHOrderDetailCS", "JHReOrderDetailCS"})
                c.exec(QStringLiteral(
                           "INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)")
                           .arg(t),
                       {QString(t) == "JHOrderDetailCS" ? "PO1" : "PR1", serial, color, size, kCSQty[i]});
            ++i;
        }
    }
    void TearDown() override {
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    struct ColourSize {
        QString goods, color, size;
    };
    inline static const ColourSize kColourSizes[] = {{"G1", "R", "S"}, {"G1", "R", "M"}, {"G2", "B", "S"}};
    static constexpr int kCSQty[] = {1, 1, 4};

    // A receipt of the type from the order (type 1) or the return (type 2):
    // two lines, three colour-size rows.
    static void fillReceipt(DocumentEngine& e, int type, int collate) {
        const QString source = type == 1 ? "PO1" : "PR1";
        e.newBill();
        e.master().setValue("SupplierNo", "S1");
        e.master().setValue("StoreNo", "W1");
        e.master().setValue("InOutTypeNo", type);
        e.master().setValue("CollateType", collate);
        e.master().setValue("BillOrderNo", source);
        if (collate == 1) {
            e.master().setValue("RePayType", "A1");
            e.master().setValue("PatchAmount", 60);
        }
        e.master().post();
        for (int i = 1; i <= 2; ++i) {
            const int qty = i == 1 ? 2 : 4;
            e.appendLine();
            e.lines().setValue("GoodsNo", i == 1 ? "G1" : "G2");
            e.lines().setValue("Quantity", qty);
            e.lines().setValue("Price", 10);
            e.lines().setValue("BuyAmount", 10 * qty);
            e.lines().setValue("Amount", 10 * qty);
            e.lines().setValue("CKPrice", 10);
            e.lines().setValue("CKAmount", 10 * qty);
            e.lines().setValue("RelatedOrderNo", source);
            e.lines().setValue("OrderSerialNo", i);
            e.lines().post();
        }
        int k = 0;
        for (const auto& [goods, color, size] : kColourSizes) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", goods == "G1" ? 1 : 2);
            e.colourSize().setValue("ColorNo", color);
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", kCSQty[k++]);
            e.colourSize().post();
        }
    }
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        if (v.isNull()) return QStringLiteral("~");
        bool number = false;
        v.toString().toDouble(&number);
        return number ? Decimal::fromVariant(v).toString() : v.toString();
    }
};
TESSALY_BOTH_ENGINES(ReceiptEngineTest);

std::string joined(const QStringList& differences) {
    return differences.join('\n').toStdString();
}

} // namespace

TEST_P(ReceiptEngineTest, EveryActionRollsBackWholeAndApprovalUndoesExactly) {
    struct Case {
        int type;
        int collate;
        // After approval: (statement, value) pairs.
        QList<QPair<const char*, const char*>> approved;
    };
    // One receipt of 60 (2 of G1, 4 of G2 at 10) from PO1, or a return of it from PR1.
    const Case cases[] = {
        {1,
         0,
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'", "52"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND ColorNo='B'", "54"},
          {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G2'", "54"},
          {"SELECT CostAmount FROM JBGoods WHERE GoodsNo='G2'", "190"},
          {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "160"},
          {"SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'", "1000"},
          {"SELECT InStoreQty FROM JHOrderDetail WHERE SerialNo=2", "4"},
          {"SELECT InStoreQty FROM JHOrderDetailCS WHERE ColorNo='R' AND SizeNo='M'", "1"},
          {"SELECT FinishFlag FROM JHOrder", "1"},
          {"SELECT COUNT(*) FROM JHPay", "0"}}},
        {1,
         1,
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'", "52"},
          {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "100"},
          {"SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'", "940"},
          {"SELECT PayAmount FROM CKJHCheck", "60"},
          {"SELECT COUNT(*) FROM JHPay p JOIN CKJHCheck b ON b.JHPayOrderNO=p.OrderNo AND "
           "p.BillOrderNo=b.OrderNo",
           "1"},
          {"SELECT NowCollated FROM JHPayDetail", "60"},
          {"SELECT FinishFlag FROM JHOrder", "1"}}},
        {2,
         0,
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'", "48"},
          {"SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G2' AND ColorNo='B'", "46"},
          {"SELECT CostQty FROM JBGoods WHERE GoodsNo='G2'", "46"},
          // The return goes back at the cost it meets (3), not at its price (10).
          {"SELECT CostAmount FROM JBGoods WHERE GoodsNo='G2'", "138"},
          {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "40"},
          {"SELECT InStoreQty FROM JHReOrderDetail WHERE SerialNo=1", "2"},
          {"SELECT InStoreQty FROM JHReOrderDetailCS WHERE ColorNo='B'", "4"},
          {"SELECT FinishFlag FROM JHReOrder", "1"},
          {"SELECT ReturnQty FROM JHOrderDetail WHERE SerialNo=2", "4"},
          {"SELECT InStoreQty FROM JHOrderDetail WHERE SerialNo=2", "0"}}},
        {2,
         1,
         {{"SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'", "48"},
          {"SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'", "100"},
          {"SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'", "1060"},
          {"SELECT PayAmount FROM CKJHCheck", "-60"},
          {"SELECT NowCollated FROM JHPayDetail", "-60"},
          {"SELECT ReturnQty FROM JHOrderDetail WHERE SerialNo=1", "2"}}},
    };
    ReceiptTestKind kind;
    std::vector<DocumentInvariantCase> runCases;
    for (const Case& k : cases) {
        DocumentInvariantCase r;
        r.name = QStringLiteral("type %1, settled %2").arg(k.type).arg(k.collate);
        r.fill = [&k](DocumentEngine& e) { fillReceipt(e, k.type, k.collate); };
        // The audit trail of a red reversal: the generated payment marked
        // reversed and its red copy, and the last purchase price the red lines write.
        r.auditTables = {"JHPay", "JHPayDetail"};
        r.auditColumns = {"JBGoods.LastBuyDate", "JBGoods.LastBuyPrice"};
        r.saved = [this](DocumentEngine&, const QString& number) {
            EXPECT_EQ(value("SELECT COUNT(*) FROM CKJHCheckDetailCS WHERE OrderNo=?", {number}), "3");
        };
        r.approved = [this, &k](DocumentEngine&, const QString&) {
            for (const auto& [sql, expected] : k.approved)
                EXPECT_EQ(value(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
        };
        r.reversed = [this, &k](DocumentEngine& e, const QString& number, const QString& red) {
            EXPECT_EQ(e.master().asDecimal("Amount"), Decimal(-60));
            EXPECT_EQ(value("SELECT SUM(Quantity) FROM CKJHCheckDetailCS WHERE OrderNo=?", {red}), "-6");
            if (k.type == 1) {
                EXPECT_EQ(value("SELECT LastBuyPrice FROM JBGoods WHERE GoodsNo='G1'"), "10");
            }
            if (k.collate == 1) {
                // The payment the approval made is marked reversed, and a red payment settles the red
                // receipt.
                EXPECT_EQ(value("SELECT p.HasRed FROM JHPay p JOIN CKJHCheck b ON b.JHPayOrderNO=p.OrderNo "
                                "WHERE b.OrderNo=?",
                                {number}),
                          "1");
                EXPECT_EQ(value("SELECT d.NowCollated FROM JHPayDetail d WHERE d.PayOrderNo=?", {red}),
                          k.type == 1 ? "-60" : "60");
            }
        };
        runCases.push_back(r);
    }
    DocumentInvariantRun run;
    run.clearedTables = {"CKJHCheckDetailCS", "CKJHCheckDetail", "CKJHCheck", "JHPayDetail", "JHPay"};
    run.requiredTables = {"CKCurrStore",     "CKCurrStoreCS",   "JBGoods", "JBSupplier",  "JBAccountDetail",
                          "JHOrderDetailCS", "JHReOrderDetail", "JHPay",   "JHPayDetail", "JBBill"};
    RunDocumentInvariants(conn(), kind, runCases, run);
}

// The payment a receipt settled at once generated at its approval is the
// receipt's own: un-approval removes it. A payment made separately that
// settles the receipt blocks the un-approval, settled at once or not.
TEST_P(ReceiptEngineTest, OnlyASeparatePaymentBlocksUnApproval) {
    ReceiptTestKind kind;
    DocumentEngine e(conn(), kind);
    const QStringList tables = SnapshotTableNames(conn());
    SnapshotCompare trail;
    trail.ignoredTables = {"JBBill", "XTUserLog"};
    trail.emptyTextIsNull = true;
    for (int collate : {0, 1}) {
        SCOPED_TRACE(collate);
        fillReceipt(e, 1, collate);
        ASSERT_EQ(e.save(), QString());
        const QString number = e.strMTableIDValue;
        const TableSnapshot saved = TakeTableSnapshot(conn(), tables);
        ASSERT_EQ(e.approve(), QString());
        const QString generated = value("SELECT JHPayOrderNO FROM CKJHCheck WHERE OrderNo=?", {number});
        EXPECT_EQ(generated == "~", collate == 0) << generated.toStdString();

        // A payment of 10 made separately against the receipt.
        conn().exec("INSERT INTO JHPay(OrderNo, SupplierNo, PayType, RePayType, CheckFlag, Amount) "
                    "VALUES('CF9','S1',1,'A1',1,10)");
        conn().exec("INSERT INTO JHPayDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
                    "VALUES('CF9',1,?,10,0,10)",
                    {number});
        const TableSnapshot paid = TakeTableSnapshot(conn(), tables);
        EXPECT_EQ(e.unApprove(), QStringLiteral("该单已发生付款单结款，不能反审核。"));
        SnapshotCompare noLog;
        noLog.ignoredTables = {"XTUserLog"};
        QStringList found = SnapshotDifferences(paid, TakeTableSnapshot(conn(), tables), noLog);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        EXPECT_EQ(e.master().asInt("CheckFlag"), 1);

        // Without it, the un-approval passes and takes the generated payment with it.
        conn().exec("DELETE FROM JHPayDetail WHERE OrderNo='CF9'");
        conn().exec("DELETE FROM JHPay WHERE OrderNo='CF9'");
        EXPECT_EQ(e.unApprove(), QString());
        EXPECT_EQ(value("SELECT COUNT(*) FROM JHPay WHERE BillOrderNo=?", {number}), "0");
        found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        conn().exec("DELETE FROM CKJHCheckDetailCS");
        conn().exec("DELETE FROM CKJHCheckDetail");
        conn().exec("DELETE FROM CKJHCheck");
    }
}

// A receipt settled at once whose generated payment was reversed in red from
// the payment's own window: that reversal gave the money back and put the
// payable up again, so the receipt's red reversal only takes the payable down
// (type 1) and makes no second red payment.
TEST_P(ReceiptEngineTest, RedReversalAfterThePaymentsOwnReversalGivesNothingBackTwice) {
    ReceiptTestKind kind;
    DocumentEngine e(conn(), kind);
    fillReceipt(e, 1, 1);
    ASSERT_EQ(e.save(), QString());
    const QString number = e.strMTableIDValue;
    ASSERT_EQ(e.approve(), QString());
    const QString payment = value("SELECT JHPayOrderNO FROM CKJHCheck WHERE OrderNo=?", {number});
    // What the payment's own red reversal did: marked reversed, the money back
    // in the account, the receipt unpaid and the payable owed again.
    conn().exec("UPDATE JHPay SET HasRed=1 WHERE OrderNo=?", {payment});
    conn().exec("UPDATE JBAccountDetail SET Amount=Amount+60 WHERE AccSubjectNo='A1'");
    conn().exec("UPDATE CKJHCheck SET PayAmount=PayAmount-60 WHERE OrderNo=?", {number});
    conn().exec("UPDATE JBSupplier SET NeedPay=NeedPay+60 WHERE SupplierNo='S1'");
    ASSERT_EQ(value("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"), "160");

    ASSERT_EQ(e.redBill(), QString());
    EXPECT_EQ(value("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='S1'"), "100");
    EXPECT_EQ(value("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='A1'"), "1000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM JHPay"), "1");
    EXPECT_EQ(value("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1'"), "50");
    EXPECT_EQ(value("SELECT InStoreQty FROM JHOrderDetail WHERE SerialNo=2"), "0");
}
