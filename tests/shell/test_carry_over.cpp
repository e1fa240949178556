// The year-end carry-over: the new account's opening documents, stock, cost
// and balances from the old period's closing ones, the whole work undone when
// any statement fails, and the dialog's run, which never changes the live
// account and takes the new account away again on failure.
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/Screenshot.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/AutoBackup.h"
#include "backoffice/shell/CarryOver.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uNDjiezhuan.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {
// Names the new account in the account dialog; its question about the
// options is answered No (the carry-over's own question was answered Yes).
void whenCreateAccountShows(const QString& dbName, AccountMessages& messages) {
    // Polls every 20 ms because the dialog appears inside the click() that starts the carry-over,
    // where the test itself cannot act. It has to be armed before that click. The captured
    // messages object must outlive the timer.
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, dbName, &messages]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmCreateAccount*>(w); d && d->isVisible()) {
                // Stopped before Next is clicked, since the timer could fire again while that
                // click is being handled and fill in the dialog a second time.
                t->stop();
                t->deleteLater();
                d->suiedtAccountName->setText("新年度 " + dbName);
                d->suiedtDBName->setText(dbName);
                // Changed only now, so the question asked before this dialog still gets the
                // default answer; 7 is the No for the one that Next brings up.
                messages.answer = 7;
                d->suibtNext->click();
                return;
            }
    });
    t->start();
}
} // namespace

// Sets up a small old-period account with known stock, cost, balances and document counters, and
// holds the checks for what must come out of it. The same checks serve the carry-over run directly
// on the test's own connection and the accounts the dialog creates, so a change to the seeded
// figures has to be matched in expectCarried. A static hook on the dialog's class counts finished
// runs.
class CarryOverTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        WriteTestServerIni(strIniFileName, engine());
        SetUpgradePackagePath(BaseUpgradePackage());
        accountNo = registerAccount("测试帐套", 1);
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strAccountDB = accountDb();
        strAccountName = "测试帐套";
        intAccountNo = accountNo;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        // The hook is static and outlives the fixture, so the earlier one is kept for TearDown to
        // put back.
        previousHook = TfrmNDjiezhuan::carriedHook;
        TfrmNDjiezhuan::carriedHook = [this] { ++ended; };
        seed(conn());
    }
    void TearDown() override {
        // The installed hook captures this; left in place it would point into a destroyed fixture.
        TfrmNDjiezhuan::carriedHook = previousHook;
        TAutoBackupScheduler::instance().stop();
        // The scheduler gets up to 30 seconds to finish work under way before the tables are
        // closed and the globals it may read are reset.
        TAutoBackupScheduler::instance().waitIdle(30000);
        TDMFM::instance().closeAll();
        SetUpgradePackagePath(QString());
        ResetGlobals();
        DbTest::TearDown();
    }
    // S1 holds G1 red/M 3 and blue/L 2 at cost 10; S2 has a stock row without
    // colour-size stock; C1 owes 100 after sales of 500; P1 is owed 60.
    static void seed(Connection& c) {
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','Store 1')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','S2','Store 2')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('R','01','red')");
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('B','02','blue')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('M','01','M')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('L','02','L')");
        // The cost sums (40 pieces, 400) deliberately differ from the stock on hand (5 pieces,
        // 50), so the check can tell rebuilt sums from ones merely left over. The unit cost is 10
        // either way.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CGroupNo, SGroupNo, CostPrice, CostQty, "
               "CostAmount) VALUES('G1','G1','Goods 1',1,'001','001',10,40,400)");
        // Agrees with its colour-size rows: 3 + 2 = 5 pieces, and 5 × 10 = 50.
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES('G1','S1',5,10,50)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES('G1','S1','R','M',3)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES('G1','S1','B','L',2)");
        // A zero row must not become a document line: only the two colour-sizes with stock are
        // expected in the new opening document.
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES('G1','S1','R','L',0)");
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES('G1','S2',4,10,40)");
        // Opening 0 and closing 100 differ, so a PreAmount of 100 afterwards can only come from
        // NeedRecive.
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, PreAmount, NeedRecive, SaleAmount, SaleCount) "
               "VALUES('C1','C1','Client 1',0,100,500,3)");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, PreAmount, NeedPay, BuyAmount) "
               "VALUES('P1','P1','Supplier 1',0,60,400)");
        // An opening document of the old period, already checked and for 40 pieces. It must
        // disappear, or the new account would hold three documents instead of two.
        c.exec("INSERT INTO CKInitStore(OrderNo, StoreNo, CheckFlag) VALUES('OLD1','S1',1)");
        c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('OLD1',1,'G1',40,10,400)");
        c.exec("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES('OLD1',1,'R','M',40)");
        // With the counter at 9, numbering that was not restarted would go on from there instead
        // of giving 0001 and 0002.
        c.exec("UPDATE JBBill SET OrderNo=9, BillCount=9 WHERE BillName='CKInitStore'");
        c.exec("UPDATE JBBill SET OrderNo=42 WHERE BillName='QTTill'");
        c.exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('Administrator','old period')");
    }
    // What the new account must hold.
    static void expectCarried(Connection& c) {
        // Amounts are compared as Decimal values, so neither the number of decimals returned nor
        // floating-point rounding decides the result.
        auto dec = [&c](const char* sql) { return Decimal::fromVariant(c.scalar(QString::fromLatin1(sql))); };
        auto num = [&c](const char* sql) { return c.scalar(QString::fromLatin1(sql)).toInt(); };
        EXPECT_EQ(num("SELECT COUNT(*) FROM CKInitStore"), 2);
        EXPECT_EQ(num("SELECT COUNT(*) FROM CKInitStore WHERE OrderNo='OLD1'"), 0);
        EXPECT_EQ(num("SELECT COUNT(*) FROM CKInitStore WHERE CheckFlag=1"), 2);
        const QString s1 = c.scalar("SELECT OrderNo FROM CKInitStore WHERE StoreNo='S1'").toString();
        const QString s2 = c.scalar("SELECT OrderNo FROM CKInitStore WHERE StoreNo='S2'").toString();
        EXPECT_TRUE(s1.startsWith("QC")) << s1.toStdString();
        // S2 had 4 pieces but no colour-size rows, so its document is a header without lines.
        EXPECT_EQ(num("SELECT COUNT(*) FROM CKInitStoreDetail WHERE OrderNo IN (SELECT OrderNo FROM CKInitStore WHERE StoreNo='S2')"), 0);
        EXPECT_NE(s1, s2);
        // Reads the lines of all documents without a filter: the second next() must fail, which
        // proves that S1's single line is the only one.
        QSqlQuery q = c.query("SELECT GoodsNo, Quantity, CKPrice, CKAmount FROM CKInitStoreDetail");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "G1");
        EXPECT_EQ(Decimal::fromVariant(q.value(1)), Decimal::fromString("5"));
        EXPECT_EQ(Decimal::fromVariant(q.value(2)), Decimal::fromString("10"));
        EXPECT_EQ(Decimal::fromVariant(q.value(3)), Decimal::fromString("50"));
        EXPECT_FALSE(q.next());
        // Releases the result set before the same connection runs further queries.
        q.finish();
        EXPECT_EQ(num("SELECT COUNT(*) FROM CKInitStoreDetailCS"), 2);
        // Stock and cost are what the document posts, the old period's cost sums gone.
        EXPECT_EQ(dec("SELECT Quantity FROM CKCurrStore WHERE StoreNo='S1'"), Decimal::fromString("5"));
        EXPECT_EQ(dec("SELECT CostPrice FROM CKCurrStore WHERE StoreNo='S1'"), Decimal::fromString("10"));
        EXPECT_EQ(dec("SELECT Quantity FROM CKCurrStoreCS WHERE ColorNo='R' AND SizeNo='M'"), Decimal::fromString("3"));
        EXPECT_EQ(dec("SELECT Quantity FROM CKCurrStoreCS WHERE ColorNo='B' AND SizeNo='L'"), Decimal::fromString("2"));
        // The sum is 0 whether S2's stock row is gone or stands at zero; both are accepted, only
        // the old 4 pieces are not.
        EXPECT_EQ(dec("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE StoreNo='S2'"), Decimal());
        EXPECT_EQ(dec("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'"), Decimal::fromString("10"));
        EXPECT_EQ(dec("SELECT CostQty FROM JBGoods WHERE GoodsNo='G1'"), Decimal::fromString("5"));
        EXPECT_EQ(dec("SELECT CostAmount FROM JBGoods WHERE GoodsNo='G1'"), Decimal::fromString("50"));
        // Balances: closing becomes opening; running totals start again.
        EXPECT_EQ(dec("SELECT PreAmount FROM JBClient WHERE ClientNo='C1'"), Decimal::fromString("100"));
        EXPECT_EQ(dec("SELECT SaleAmount FROM JBClient WHERE ClientNo='C1'"), Decimal());
        EXPECT_EQ(dec("SELECT PreAmount FROM JBSupplier WHERE SupplierNo='P1'"), Decimal::fromString("60"));
        EXPECT_EQ(dec("SELECT BuyAmount FROM JBSupplier WHERE SupplierNo='P1'"), Decimal());
        // Numbering restarted (two documents taken), the tills' kept; the old log gone.
        EXPECT_TRUE(s1.endsWith("0001")) << s1.toStdString();
        EXPECT_TRUE(s2.endsWith("0002")) << s2.toStdString();
        EXPECT_EQ(num("SELECT OrderNo FROM JBBill WHERE BillName='QTTill'"), 42);
        EXPECT_EQ(num("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent='old period'"), 0);
    }
    int accountNo = 0;
    // Never reset within a test, so it adds up over successive dialog runs.
    int ended = 0;
    std::function<void()> previousHook;
};
TESSALY_BOTH_ENGINES(CarryOverTest);

// The carry-over rewrites the account it is given, so here the seeded account itself becomes the
// new period's.
TEST_P(CarryOverTest, TheNewPeriodOpensWithTheOldClosingStockAndBalances) {
    CarryOverIntoNewAccount(conn(), "Administrator", QDate(2027, 1, 1));
    expectCarried(conn());
}

TEST_P(CarryOverTest, AFailureAtAnyStatementLeavesTheAccountAsItWas) {
    int failures = 0;
    // The callback runs the whole carry-over and reports back by text: empty means it went
    // through, anything else is the error. The differences returned are tables that a failed run
    // left changed.
    const QStringList differences = CheckEveryStatementRollsBack(
        conn(), "carry-over", SnapshotTableNames(conn()),
        [&]() -> QString {
            try {
                CarryOverIntoNewAccount(conn(), "Administrator", QDate(2027, 1, 1));
            } catch (const DbError& e) {
                // An error without a message still has to count as a failure, and an empty string
                // would read as success.
                return e.message().isEmpty() ? QStringLiteral("failed") : e.message();
            }
            return QString();
        },
        &failures);
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    // Guards against a hollow pass: with few or no failures provoked, the list of differences
    // would be empty as well.
    EXPECT_GT(failures, 50);
    // After all the failed attempts the work must still have gone through once, in full, on this
    // same account.
    expectCarried(conn());
}

TEST_P(CarryOverTest, TheDialogLeavesTheLiveAccountAloneAndDropsTheNewOneOnFailure) {
    const QStringList tables = SnapshotTableNames(conn());
    // Taken before the failing run, so the comparison at the end covers that run and both
    // successful ones.
    const TableSnapshot before = TakeTableSnapshot(conn(), tables);
    const int registered = msdb().scalar("SELECT COUNT(*) FROM AccountInfo").toInt();
    // A failure in the new account's work: no new account, no registration.
    {
        AccountMessages messages;
        const QString failed = newDatabaseName();
        InjectFault fault("carry:generated");
        whenCreateAccountShows(failed, messages);
        TfrmNDjiezhuan d;
        d.show();
        d.suiButton1->click();
        // One hit shows that the run got as far as the fault point, so the error below is the
        // injected one and not an earlier failure.
        EXPECT_EQ(fault.hits, 1) << messages.all().toStdString();
        EXPECT_EQ(messages.of(mdtError).size(), 1) << messages.all().toStdString();
        EXPECT_FALSE(DatabaseExists(msdb(), failed));
        EXPECT_EQ(msdb().scalar("SELECT COUNT(*) FROM AccountInfo").toInt(), registered);
        EXPECT_EQ(ended, 0);
        d.close();
    }
    // The run.
    for (int language : {0, 1}) {
        // Set before the dialog is built, and also the language TranslateText uses for the
        // expected closing message.
        intLanguage = language;
        AccountMessages messages;
        const QString fresh = newDatabaseName();
        whenCreateAccountShows(fresh, messages);
        TfrmNDjiezhuan d;
        d.show();
        SaveShot(&d, language ? "carry_over_en" : "carry_over_zh");
        d.suiButton1->click();
        // The count carries over between rounds: 1 after language 0, 2 after language 1.
        EXPECT_EQ(ended, language + 1) << messages.all().toStdString();
        EXPECT_TRUE(messages.of(mdtInformation).contains(TranslateText("结转完毕!"))) << messages.all().toStdString();
        EXPECT_EQ(msdb().scalar("SELECT COUNT(*) FROM AccountInfo WHERE lower(DBName)=lower(?)", {fresh}).toInt(), 1);
        // A separate connection to the new database, since conn() stays on the live account. The
        // second round finding the same figures also shows that the first did not use up the old
        // stock.
        Connection c;
        ASSERT_TRUE(c.open(server(), "postgres", QString(), fresh));
        expectCarried(c);
    }
    intLanguage = 0;
    // Only the window's own open and close lines are new in the live account.
    SnapshotCompare how;
    how.ignoredTables = {"XTUserLog"};
    const QStringList differences = SnapshotDifferences(before, TakeTableSnapshot(conn(), tables), how);
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
}
