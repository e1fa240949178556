// The system reset: what each choice of options empties and keeps, the rows
// written again, the opening stock posted again from its approved documents,
// the whole reset undone when any of its statements fails, and its dialog.
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/SystemReset.h"
#include "backoffice/shell/uSysTemReset.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/db/Decimal.h"
#include "db/AccountDatabase.h"
#include "db/OpeningStockPosting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

// Resets a small account whose stored figures disagree with its documents: stock and cost stand at
// 99 pieces at 7, while the one approved opening document says 5 at 10, so a figure left alone can
// be told from one worked out again. The account's data is read through conn() and its directory
// row in AccountInfo through msdb(), and the tests watch both because they are separate
// connections. After the choices of options come failures at each statement and at the commit, and
// last the dialog, which works on MainConnection().
class SystemResetTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        accountNo = registerAccount();
        // A value that is not empty is needed here, as a reset that drops the base data empties
        // this field and one that keeps it must not.
        msdb().exec("UPDATE AccountInfo SET OrgDptNo='0101' WHERE AccountNo=?", {accountNo});
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        intAccountNo = accountNo;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        seed();
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Needs the default rows in place and its own keys absent: the UPDATEs on JBAccountDetail and
    // JBBill would change nothing, without an error, if their rows were missing, and the INSERTs
    // would collide with leftovers of an earlier case.
    void seed() {
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','Store 1')");
        // 99 pieces at 7 give the 693. Posting the approved document again must replace them with
        // 5 pieces at 10.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CGroupNo, SGroupNo, CostPrice, CostQty, "
               "CostAmount, LastBuyPrice) VALUES('G1','G1','Goods 1',0,'001','001',7,99,693,8)");
        // Opening amount and current balance differ (30 and 100 here, 20 and 70 for the supplier,
        // 5 and 8 for the account), so a balance put back to its opening value can be recognised.
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, PreAmount, NeedRecive, SaleAmount, SaleCount) "
               "VALUES('C1','C1','Client 1',30,100,500,4)");
        c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, PreAmount, NeedPay, BuyAmount) "
               "VALUES('P1','P1','Supplier 1',20,70,300)");
        c.exec("UPDATE JBAccountDetail SET BeginAmount=5, Amount=8 WHERE AccSubjectNo='001'");
        // Two opening-stock documents, one approved (5 at 10), one not.
        c.exec("INSERT INTO CKInitStore(OrderNo, StoreNo, CheckFlag) VALUES('QC1','S1',1)");
        c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('QC1',1,'G1',5,10,50)");
        c.exec("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES('QC1',1,'001','001',5)");
        // Not approved, so its 3 pieces must stay out of the stock. If they were posted as well,
        // the quantity would come to 8, not 5.
        c.exec("INSERT INTO CKInitStore(OrderNo, StoreNo, CheckFlag) VALUES('QC2','S1',0)");
        c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('QC2',1,'G1',3,10,30)");
        c.exec("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES('QC2',1,'001','001',3)");
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES('G1','S1',99,7,693)");
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES('G1','S1','001','001',99)");
        // A clerk with one right, the counters and the log.
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('002','clerk','Clerk',0)");
        c.exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002',234,1)");
        c.exec("UPDATE JBBill SET OrderNo=7, BillCount=7 WHERE BillName='CKInitStore'");
        // This counter has to survive every reset, so it gets a number that the other counter does
        // not have.
        c.exec("UPDATE JBBill SET OrderNo=42 WHERE BillName='QTTill'");
        c.exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('Administrator','work')");
    }
    // Also used to read single values such as CheckFlag or OrderNo. A missing row or a NULL comes
    // out as 0.
    int count(const char* sql) { return conn().scalar(QString::fromLatin1(sql)).toInt(); }
    Decimal dec(const char* sql) { return Decimal::fromVariant(conn().scalar(QString::fromLatin1(sql))); }
    QString orgDptNo() {
        return msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {accountNo}).toString();
    }
    int accountNo = 0;
};
TESSALY_BOTH_ENGINES(SystemResetTest);

TEST_P(SystemResetTest, EachChoiceEmptiesAndKeepsWhatItSays) {
    // The option flags stand for base data, opening data and operators, in that order. Keeping the
    // opening data is tried only together with the base data it refers to.
    struct Case {
        const char* name;
        ResetOptions options;
        bool goodsKept, openingKept, usersKept;
    };
    const Case cases[] = {
        {"none", {false, false, false}, false, false, false},
        {"base", {true, false, false}, true, false, false},
        {"base and opening", {true, true, false}, true, true, false},
        {"operators", {false, false, true}, false, false, true},
        {"all", {true, true, true}, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from the seeded account.
        {
            TransactionGuard tx(conn());
            // With no option set, ResetTables() names what the widest reset empties, so rows that
            // the previous case kept are gone too before seed() inserts the same keys again.
            for (const QString& t : ResetTables(conn(), ResetOptions{})) conn().exec("DELETE FROM " + t);
            tx.commit();
        }
        msdb().exec("UPDATE AccountInfo SET OrgDptNo='0101' WHERE AccountNo=?", {accountNo});
        // The default rows have to be back before seed() runs, since it updates some of them.
        RunScriptText(conn(), ReadScriptResource(":/db/defaults/12_base_rows.sql"));
        RunScriptText(conn(), ReadScriptResource(":/db/defaults/11_administrator.sql"));
        // Leaves only the counters that seed() sets. The 42 outlives a reset, so without this a
        // value left by the previous case could pass for this one's.
        conn().exec("UPDATE JBBill SET OrderNo=NULL, BillCount=NULL");
        seed();

        ResetAccount(conn(), msdb(), accountNo, k.options);

        EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo='G1'"), k.goodsKept ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBClient"), k.goodsKept ? 1 : 0);
        // The action log is emptied whatever the options are.
        EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), 0);
        // Default rows, whatever was kept.
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBColor WHERE ColorNo='001'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBSGroupDetail WHERE SGroupNo='001' AND SizeNo='001'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBAccountDetail WHERE AccSubjectNo IN ('001','002')"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBExpenseType WHERE ParentNo='0'"), 2);
        // Exactly two in each case: where the base data was kept, writing the default rows again
        // must not double them.
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBCardType"), 2);
        // Operators and their rights go together.
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBUser"), k.usersKept ? 2 : 1);
        // The one right belongs to the clerk, who is there only when operators are kept; otherwise
        // the system user is the only one left.
        EXPECT_EQ(count("SELECT COUNT(*) FROM XTOPRight"), k.usersKept ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBUser WHERE UserCode='system' AND SystemFlag=1"), 1);
        {
            // The block ends the query object before further statements run on this connection.
            QSqlQuery q = conn().query("SELECT Password FROM JBUser WHERE UserCode='system'");
            ASSERT_TRUE(q.next());
            EXPECT_TRUE(VerifyPassword(QString(), q.value(0).toString()));
        }
        // The counters start again; the tills' does not.
        EXPECT_EQ(count("SELECT COUNT(*) FROM JBBill WHERE OrderNo IS NOT NULL AND BillName<>'QTTill'"), 0);
        EXPECT_EQ(count("SELECT OrderNo FROM JBBill WHERE BillName='QTTill'"), 42);
        // No colour-size row waits for a later document of the same number.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CKInitStoreDetailCS x WHERE NOT EXISTS (SELECT 1 FROM CKInitStoreDetail d "
                        "WHERE d.OrderNo=x.OrderNo AND d.SerialNo=x.SerialNo)"),
                  0);
        // Both documents stay, the one without approval too; approval decides only whether a
        // document counts towards the stock.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CKInitStore"), k.openingKept ? 2 : 0);
        if (k.openingKept) {
            // Balances at their opening values, stock as the approved document put it.
            EXPECT_EQ(dec("SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'"), Decimal::fromString("30"));
            // The balance goes back to its opening 30, but the sales total of 500 has no opening
            // part and goes to zero even here.
            EXPECT_EQ(dec("SELECT SaleAmount FROM JBClient WHERE ClientNo='C1'"), Decimal());
            EXPECT_EQ(dec("SELECT NeedPay FROM JBSupplier WHERE SupplierNo='P1'"), Decimal::fromString("20"));
            EXPECT_EQ(dec("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='001'"), Decimal::fromString("5"));
            // From 99 to 5, the quantity of QC1 alone; the amount follows as 5 times 10, and the
            // goods' cost price as 50 divided by 5.
            EXPECT_EQ(dec("SELECT Quantity FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='S1'"), Decimal::fromString("5"));
            EXPECT_EQ(dec("SELECT Amount FROM CKCurrStore WHERE GoodsNo='G1' AND StoreNo='S1'"), Decimal::fromString("50"));
            EXPECT_EQ(dec("SELECT Quantity FROM CKCurrStoreCS WHERE GoodsNo='G1'"), Decimal::fromString("5"));
            EXPECT_EQ(dec("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'"), Decimal::fromString("10"));
            EXPECT_EQ(dec("SELECT CostQty FROM JBGoods WHERE GoodsNo='G1'"), Decimal::fromString("5"));
            // Posting the document again must leave it approved, or the stock would have no
            // approved document behind it.
            EXPECT_EQ(count("SELECT CheckFlag FROM CKInitStore WHERE OrderNo='QC1'"), 1);
        } else {
            // With the opening documents gone nothing supports any stock, so the totals and the
            // colour-size rows are empty even when the goods themselves were kept.
            EXPECT_EQ(count("SELECT COUNT(*) FROM CKCurrStore"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM CKCurrStoreCS"), 0);
        }
        // Base data without opening data: the clients, suppliers, accounts and goods remain, but
        // the amounts they carried, such as the 30 paid in advance and the cost of 7, must be
        // zero.
        if (k.goodsKept && !k.openingKept) {
            EXPECT_EQ(dec("SELECT PreAmount FROM JBClient WHERE ClientNo='C1'"), Decimal());
            EXPECT_EQ(dec("SELECT NeedRecive FROM JBClient WHERE ClientNo='C1'"), Decimal());
            EXPECT_EQ(dec("SELECT PreAmount FROM JBSupplier WHERE SupplierNo='P1'"), Decimal());
            EXPECT_EQ(dec("SELECT BeginAmount FROM JBAccountDetail WHERE AccSubjectNo='001'"), Decimal());
            EXPECT_EQ(dec("SELECT CostPrice FROM JBGoods WHERE GoodsNo='G1'"), Decimal());
            EXPECT_EQ(dec("SELECT CostAmount FROM JBGoods WHERE GoodsNo='G1'"), Decimal());
        }
        // The directory field follows the base data alone; keeping only the operators still
        // empties it.
        EXPECT_EQ(orgDptNo(), k.goodsKept ? "0101" : "");
    }
}

TEST_P(SystemResetTest, AFailureAtAnyStatementLeavesTheAccountAndItsDirectoryRowAsTheyWere) {
    const QString before = orgDptNo();
    QStringList directoryChanged;
    int failures = 0;
    // The harness repeats the reset with a failure at one statement after another and compares the
    // account's tables with their state before. The callback gives it the error text, or an empty
    // string when the reset went through.
    const QStringList differences = CheckEveryStatementRollsBack(
        conn(), "reset", SnapshotTableNames(conn()),
        [&]() -> QString {
            try {
                ResetAccount(conn(), msdb(), accountNo, ResetOptions{});
            } catch (const DbError& e) {
                // The snapshot covers the tables of conn() only, so the directory row on the other
                // connection is compared here, after each failure.
                if (orgDptNo() != before) directoryChanged << e.message();
                // An empty text would tell the harness that the reset succeeded, so an error
                // without a message gets a substitute.
                return e.message().isEmpty() ? QStringLiteral("failed") : e.message();
            }
            return QString();
        },
        &failures);
    EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    EXPECT_TRUE(directoryChanged.isEmpty()) << directoryChanged.join("\n").toStdString();
    // Guards against passing for nothing: if the faults were never reached, there would be no
    // differences either.
    EXPECT_GT(failures, 100);
    // One run got through without a fault and emptied the field, which shows that the resets
    // before it really would have changed it.
    EXPECT_EQ(orgDptNo(), "");
}

TEST_P(SystemResetTest, TheDirectoryRowIsPutBackWhenTheAccountsCommitFails) {
    // The two connections commit separately. At this point the directory's commit is already done
    // and a rollback can no longer undo it, so the old value has to be written back.
    InjectFault fault("reset:directory-committed");
    EXPECT_THROW(ResetAccount(conn(), msdb(), accountNo, ResetOptions{}), DbError);
    EXPECT_EQ(orgDptNo(), "0101");
    // The account's own data was not committed yet, so its rollback keeps the seeded goods.
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods"), 1);
}

TEST_P(SystemResetTest, TheDialogRefusesAClerkAndShowsTheDatabasesTextOnFailure) {
    // The expected texts go through TranslateText(), so the same checks hold in both languages.
    // The second round uses the same seeded data, which works only because neither the refusal nor
    // the failed reset changes anything.
    for (int language : {0, 1}) {
        intLanguage = language;
        // A clerk: refused, nothing changed.
        strCurUserCode = "clerk";
        {
            // The inner block ends this collector and the clerk's dialog before the next ones are
            // made, so the counts below start from nothing.
            AccountMessages messages;
            TfrmSysTemReset d;
            d.blnSkipRightsCheck = true; // the window's own check, past the module rights
            d.show();
            d.suibtBegin->click();
            EXPECT_EQ(messages.of(mdtInformation),
                      QStringList{TranslateText("只有系统管理员才拥有此功能！")});
            EXPECT_EQ(count("SELECT COUNT(*) FROM JBGoods"), 1);
            d.close();
        }
        strCurUserCode = "system";
        // The options: ticking either box re-ticks "保留期初信息" while base data is kept.
        TfrmSysTemReset d;
        d.show();
        // Opening data cannot be kept without base data, so this box stays disabled until the base
        // box is ticked.
        EXPECT_FALSE(d.chkKeepFirst->isEnabled());
        d.chkKeepBase->click();
        EXPECT_TRUE(d.chkKeepFirst->isEnabled());
        EXPECT_TRUE(d.chkKeepFirst->isChecked());
        // Unticked by hand here, then ticked again by the click on the operators box. The reset
        // below therefore runs with all three boxes ticked.
        d.chkKeepFirst->click();
        d.chkKeepUser->click();
        EXPECT_TRUE(d.chkKeepFirst->isChecked());
        SaveShot(&d, language ? "system_reset_en" : "system_reset_zh");
        AccountMessages messages;
        // The dialog runs on the main connection.
        FailTransactionStatementAt(MainConnection(), 5);
        d.suibtBegin->click();
        // Taken off straight after the click, or later statements on the main connection, those of
        // the next language included, would still meet it.
        MainConnection().setStatementHook({});
        ASSERT_EQ(messages.of(mdtError).size(), 1) << messages.all().toStdString();
        // Only the start is compared: what follows the line break is the database's own text,
        // which differs between the engines.
        EXPECT_TRUE(messages.of(mdtError)[0].startsWith("【" + TranslateText("系统重建") + "】" +
                                                        TranslateText("无法完成此项操作。") + "\n"))
            << messages.of(mdtError)[0].toStdString();
        EXPECT_TRUE(d.isVisible());
        // A completed reset with these options would leave 5 pieces, so the seeded 99 proves that
        // everything was rolled back.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CKCurrStore WHERE Quantity=99"), 1);
        d.close();
    }
    intLanguage = 0;
}
