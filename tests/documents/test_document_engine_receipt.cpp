// The document engine over the purchase receipt's own tables (CKJHCheck, its
// lines and colour-size rows, numbered by JBBill's CKJHCheck row), on both
// engines, with a kind whose postings are a recording stand-in: approval,
// un-approval and red reversal pass the receipt's flags for a receipt
// (type 1) and a return (type 2), inside the action's transaction; every
// action failed at any statement leaves the whole account as it was;
// approve then un-approve, and approve then red reversal, leave it as it was
// but for the counters, the action log and the documents themselves.

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/documents/DocumentForms.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

namespace {

// One call of a posting routine as the receipt makes it, with its flags.
struct PostingCall {
    QString routine;
    QList<int> flags;
    QString number;
    QString amount;
    bool operator==(const PostingCall&) const = default;
};

// The receipt's settings and the flags of its postings; the postings
// themselves are a stand-in that moves one test table by the document's
// quantity and amount, so the invariants can see them.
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
        return QString();
    }
    void approve(DocumentContext& ctx) const override {
        const int type = int(ctx.master.asInt("InOutTypeNo"));
        const int q = ctx.master.asInt("CollateType") != 0 ? 1 : 0;
        call(ctx, "PostBillStock", type == 1 ? QList<int>{0, 1, 0, 4} : QList<int>{1, 1, 1, 4},
             type == 1 ? 1 : -1);
        call(ctx, "PostSupplierPay", type == 1 ? QList<int>{0, q, 0, 1, 0} : QList<int>{0, q, 0, 0, 0}, 0);
    }
    void unApprove(DocumentContext& ctx) const override {
        const int type = int(ctx.master.asInt("InOutTypeNo"));
        const int q = ctx.master.asInt("CollateType") != 0 ? 1 : 0;
        call(ctx, "PostBillStock", type == 1 ? QList<int>{1, 1, 0, 4} : QList<int>{0, 1, 1, 4},
             type == 1 ? -1 : 1);
        call(ctx, "PostSupplierPay", type == 1 ? QList<int>{0, q, 1, 0, 0} : QList<int>{0, q, 1, 1, 0}, 0);
    }
    void red(DocumentContext& ctx) const override {
        // The red copy's lines are posted as they stand (negated): in for a receipt, out for a return.
        const int type = int(ctx.master.asInt("InOutTypeNo"));
        call(ctx, "PostStockByLines", type == 1 ? QList<int>{0, 1} : QList<int>{1, 1}, type == 1 ? 1 : -1);
    }
    mutable QList<PostingCall> calls;

  private:
    void call(DocumentContext& ctx, const char* routine, const QList<int>& flags, int stockSign) const {
        Decimal qty;
        for (int r = 0; r < ctx.lines.rowCount(); ++r)
            if (!ctx.lines.valueAt(r, "GoodsNo").toString().isEmpty())
                qty += Decimal::fromVariant(ctx.lines.valueAt(r, "Quantity"));
        calls << PostingCall{QString::fromLatin1(routine), flags, ctx.number,
                             ctx.master.asDecimal("Amount").toString()};
        if (stockSign != 0)
            ctx.c.exec(QStringLiteral("UPDATE TPosted SET Quantity=Quantity+? WHERE Name='stock'"),
                       {(qty * stockSign).toString()});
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
        conn().exec("CREATE TABLE TPosted (Name VARCHAR(10) NOT NULL PRIMARY KEY, Quantity NUMERIC(18,4))");
        conn().exec("INSERT INTO TPosted(Name, Quantity) VALUES ('stock', 100)");
        conn().clearColumnCache();
    }
    void TearDown() override {
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }
    static void fillReceipt(DocumentEngine& e, int type, int collate) {
        e.newBill();
        e.master().setValue("SupplierNo", "1111000001");
        e.master().setValue("StoreNo", "1111000001");
        e.master().setValue("InOutTypeNo", type);
        e.master().setValue("CollateType", collate);
        e.master().post();
        for (int i = 1; i <= 2; ++i) {
            e.appendLine();
            e.lines().setValue("GoodsNo", QStringLiteral("111100000%1").arg(i));
            e.lines().setValue("Quantity", 2 * i);
            e.lines().setValue("Price", 10);
            e.lines().setValue("BuyAmount", 20 * i);
            e.lines().setValue("Amount", 20 * i);
            e.lines().setValue("CKAmount", 20 * i);
            e.lines().post();
        }
        for (const char* size : {"001", "002"}) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", 1);
            e.colourSize().setValue("ColorNo", "001");
            e.colourSize().setValue("SizeNo", size);
            e.colourSize().setValue("Quantity", 1);
            e.colourSize().post();
        }
    }
    QString posted() {
        return Decimal::fromVariant(conn().scalar("SELECT Quantity FROM TPosted")).toString();
    }
};
TESSALY_BOTH_ENGINES(ReceiptEngineTest);

} // namespace

TEST_P(ReceiptEngineTest, ApprovalUnApprovalAndReversalPassTheReceiptsFlagsAndKeepTheAccountsInvariants) {
    struct Case {
        int type;
        int collate;
        QList<PostingCall> approve, unApprove, red;
        const char* afterApprove;
    };
    // Numbers run on across the cases: PK000001 (type 1), its red copy PK000002, a deleted PK000003, then
    // PK000004 (type 2) and its red copy PK000005.
    const Case cases[] = {
        {1,
         0,
         {{"PostBillStock", {0, 1, 0, 4}, "PK000001", "60"},
          {"PostSupplierPay", {0, 0, 0, 1, 0}, "PK000001", "60"}},
         {{"PostBillStock", {1, 1, 0, 4}, "PK000001", "60"},
          {"PostSupplierPay", {0, 0, 1, 0, 0}, "PK000001", "60"}},
         {{"PostStockByLines", {0, 1}, "PK000002", "-60"}},
         "106"},
        {2,
         1,
         {{"PostBillStock", {1, 1, 1, 4}, "PK000004", "60"},
          {"PostSupplierPay", {0, 1, 0, 0, 0}, "PK000004", "60"}},
         {{"PostBillStock", {0, 1, 1, 4}, "PK000004", "60"},
          {"PostSupplierPay", {0, 1, 1, 1, 0}, "PK000004", "60"}},
         {{"PostStockByLines", {1, 1}, "PK000005", "-60"}},
         "94"},
    };
    ReceiptTestKind kind;
    DocumentEngine e(conn(), kind);
    const QStringList tables = SnapshotTableNames(conn(), {"TPosted"});
    for (const char* t : {"ckjhcheck", "ckjhcheckdetail", "ckjhcheckdetailcs", "jbbill", "tposted"})
        ASSERT_TRUE(tables.contains(QString::fromLatin1(t))) << t;
    SnapshotCompare trail;
    trail.ignoredTables = {"JBBill", "XTUserLog"};
    trail.emptyTextIsNull = true;
    SnapshotCompare audit = trail;
    audit.ignoredTables << "CKJHCheck"
                        << "CKJHCheckDetail"
                        << "CKJHCheckDetailCS";
    const auto clean = [](const QStringList& differences) { return differences.join('\n').toStdString(); };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        fillReceipt(e, c.type, c.collate);
        int failures = 0;
        QStringList found = CheckEveryStatementRollsBack(
            conn(), "save", tables, [&] { return e.save(); }, &failures);
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        EXPECT_GT(failures, 3);
        EXPECT_EQ(conn()
                      .scalar("SELECT COUNT(*) FROM CKJHCheckDetailCS WHERE OrderNo=?", {e.strMTableIDValue})
                      .toInt(),
                  2);
        const TableSnapshot saved = TakeTableSnapshot(conn(), tables);

        kind.calls.clear();
        found = CheckEveryStatementRollsBack(conn(), "approve", tables, [&] { return e.approve(); });
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        EXPECT_EQ(kind.calls.mid(kind.calls.size() - 2), c.approve);
        EXPECT_EQ(posted(), c.afterApprove);

        kind.calls.clear();
        found = CheckEveryStatementRollsBack(conn(), "unapprove", tables, [&] { return e.unApprove(); });
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        EXPECT_EQ(kind.calls.mid(kind.calls.size() - 2), c.unApprove);
        found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), trail);
        EXPECT_TRUE(found.isEmpty()) << clean(found);

        ASSERT_EQ(e.approve(), QString());
        kind.calls.clear();
        found = CheckEveryStatementRollsBack(conn(), "red reversal", tables, [&] { return e.redBill(); });
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        EXPECT_EQ(kind.calls.mid(kind.calls.size() - 1), c.red);
        found = SnapshotDifferences(saved, TakeTableSnapshot(conn(), tables), audit);
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        EXPECT_EQ(posted(), "100");
        // The red receipt: approved, red, negated, with its colour-size rows negated too.
        const QString red = e.strMTableIDValue;
        EXPECT_EQ(e.master().asInt("RedFlag"), 1);
        EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
        EXPECT_EQ(e.master().text("RedMan"), QStringLiteral("李四"));
        EXPECT_EQ(e.master().asDecimal("Amount"), Decimal(-60));
        EXPECT_EQ(Decimal::fromVariant(
                      conn().scalar("SELECT SUM(Quantity) FROM CKJHCheckDetailCS WHERE OrderNo=?", {red})),
                  Decimal(-2));

        // A new receipt deleted, failed at each statement first.
        fillReceipt(e, c.type, c.collate);
        ASSERT_EQ(e.save(), QString());
        const QString deleted = e.strMTableIDValue;
        found = CheckEveryStatementRollsBack(conn(), "delete", tables, [&] { return e.deleteBill(); });
        EXPECT_TRUE(found.isEmpty()) << clean(found);
        for (const char* table : {"CKJHCheck", "CKJHCheckDetail", "CKJHCheckDetailCS"})
            EXPECT_EQ(
                conn()
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE OrderNo=?").arg(table), {deleted})
                    .toInt(),
                0)
                << table;
    }
}
