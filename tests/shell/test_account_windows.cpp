/*
 * Drives the account windows as a user would, setting fields and pressing buttons, and then checks
 * the messages, the globals and the database rows that result. The fixture registers one account,
 * connects MainConnection() to it and fills the globals as if the administrator had logged in.
 * AccountMessages records the message boxes and answers them with its `answer` value. A press that
 * opens a modal window does not return until that window closes, so its driver must be armed with
 * whenShown() before the press.
 */
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/Screenshot.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/AutoBackup.h"
#include "backoffice/shell/uAutoBackUp.h"
#include "backoffice/shell/uBackUp.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uOrgan.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

namespace {
// Where the tests leave pictures of the windows for a look.
void shoot(QWidget* w, const QString& name) {
    SaveShot(w, name);
}

QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

// Runs `drive` on the first visible top-level window of that name, once, while a modal loop runs.
void whenShown(const QString& objectName, std::function<void(QWidget*)> drive) {
    // Polling from a timer works because the modal window's own event loop keeps delivering
    // timeouts while the caller is stuck inside click().
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, objectName, drive]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == objectName && w->isVisible()) {
                // Stopped before `drive` runs, since `drive` may spin an event loop itself and a
                // further timeout would then run it twice. deleteLater() leaves the timer, and the
                // lambda it holds, alive until this call has returned.
                t->stop();
                t->deleteLater();
                drive(w);
                return;
            }
    });
    t->start();
}
} // namespace

// Each test starts with one registered account, already logged in as its administrator. Tests that
// need another operator or nobody logged in change the globals themselves.
class AccountWindowsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The globals belong to the process, so values left by an earlier test would otherwise be
        // seen here.
        ResetGlobals();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        WriteTestServerIni(strIniFileName, engine());
        SetUpgradePackagePath(BaseUpgradePackage());
        m_accountNo = registerAccount("测试帐套", 1);
        // A failed assertion in SetUp makes the framework skip the test body, so no window is
        // driven without a working connection; TearDown still runs.
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        // No log-in window runs here; these assignments take its place.
        strAccountDB = accountDb();
        strAccountName = "测试帐套";
        intAccountNo = m_accountNo;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    void TearDown() override {
        // The scheduler is shared by the whole process. It is stopped and given up to 30 seconds
        // to become idle before the connections are closed, so that a running backup does not lose
        // them half-way.
        TAutoBackupScheduler::instance().stop();
        TAutoBackupScheduler::instance().waitIdle(30000);
        TDMFM::instance().closeAll();
        SetUpgradePackagePath(QString());
        ResetGlobals();
        DbTest::TearDown();
    }
    int m_accountNo = 0;
};
TESSALY_BOTH_ENGINES(AccountWindowsTest);

TEST_P(AccountWindowsTest, CreationPageChecksCreatesAndCloses) {
    AccountMessages messages;
    messages.answer = 7; // "set its options?" No
    TfrmCreateAccount dialog(nullptr, TfrmCreateAccount::TabSheet1);
    dialog.show();
    shoot(&dialog, "create-account");
    // One window serves for three presses: a refused name leaves it open for the next try. The
    // messages add up meanwhile, so the second refusal is value(1).
    dialog.suiedtAccountName->setText("新帐套");
    dialog.suiedtDBName->setText("Demo1");
    dialog.suibtNext->click();
    ASSERT_EQ(messages.of(mdtInformation).value(0), "数据库名前4位不能为 Demo");
    EXPECT_TRUE(dialog.isVisible());
    // The quote and the semicolon would end a text literal if the name were pasted into a
    // statement. The window has to refuse the name, and the directory table must still exist
    // afterwards.
    dialog.suiedtDBName->setText("x'; DROP TABLE AccountInfo; --");
    dialog.suibtNext->click();
    EXPECT_TRUE(messages.of(mdtInformation).value(1).startsWith("【数据库名称】"));
    EXPECT_TRUE(MsdbConnection().hasTable("AccountInfo"));

    const QString name = newDatabaseName();
    dialog.suiedtDBName->setText(name);
    dialog.suibtNext->click();
    EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.DBName, name);
    // Creation has two results, the database itself and its row in the directory. The row is
    // looked up by the number the window leaves in CreatedAccountNo.
    EXPECT_TRUE(DatabaseExists(msdb(), name));
    EXPECT_EQ(FindAccount(msdb(), dialog.CreatedAccountNo).accountName, "新帐套");
}

TEST_P(AccountWindowsTest, OptionsPageKeepsOnePosAccountAndSavesTheNumbering) {
    AccountMessages messages;
    // One above the highest number, so the added row cannot clash with the fixture's account.
    const int other = msdb().scalar("SELECT MAX(AccountNo)+1 FROM AccountInfo").toInt();
    // Cleared first, so that the row inserted next is the only one with the POS flag.
    msdb().exec("UPDATE AccountInfo SET PosFlag=0");
    msdb().exec("INSERT INTO AccountInfo(AccountNo, AccountName, DBName, VersionFlag, PosFlag) VALUES(?, 'POS', "
                "'posdb', 12, 1)",
                {other});
    TfrmCreateAccount dialog(nullptr, TfrmCreateAccount::TabSheet2);
    dialog.show();
    EXPECT_FALSE(dialog.suiOrderNo->isVisible());
    // click() would leave the box checked; finding it unchecked shows that the window took the
    // change back after reporting the other POS account.
    dialog.suidbchkPosFlag->click();
    EXPECT_FALSE(dialog.suidbchkPosFlag->isChecked());
    EXPECT_TRUE(messages.of(mdtInformation).value(0).startsWith("发现服务器有一个帐套被设置为POS帐套"));
    // The length field is hidden until this entry is chosen, so the choice must come before the
    // value is set.
    dialog.suicmbGetBillType->setCurrentIndex(1);
    EXPECT_TRUE(dialog.suiOrderNo->isVisible());
    dialog.suiOrderNo->setValue(5);
    dialog.suidbchkMiStorage->setChecked(true);
    shoot(&dialog, "account-options");
    dialog.suibtOK->click();
    EXPECT_FALSE(dialog.isVisible());
    // Read from the directory and not from the window, which proves that the values were stored:
    // index 1 comes back as getBillType 1, and the length as 5.
    const AccountOptions o = ReadAccountOptions(msdb(), m_accountNo);
    EXPECT_EQ(o.getBillType, 1);
    EXPECT_EQ(o.orderNoLength, 5);
    EXPECT_TRUE(o.minusStorage);
    EXPECT_EQ(intBillNoType, 1); // the account in use: its globals follow
    EXPECT_EQ(intOrderNoLength, 5);
}

TEST_P(AccountWindowsTest, OptionsAreRefusedToOtherOperators) {
    AccountMessages messages;
    MainConnection().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag) "
                          "VALUES('002', 'clerk', '店员', '', 0)");
    // Only the code changes; the number and name globals still describe the administrator.
    strCurUserCode = "clerk";
    TfrmCreateAccount dialog(nullptr, TfrmCreateAccount::TabSheet2);
    dialog.show();
    // Lets work that show() has only posted run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "对不起，只有系统管理员有该权限！");
    EXPECT_FALSE(dialog.isVisible());
}

TEST_P(AccountWindowsTest, CompanyInformationSavesTheFlagEverywhere) {
    AccountMessages messages;
    TfrmOrgan dialog;
    dialog.show();
    dialog.suidbOrganNO->setText("001");
    dialog.suidbOrganName->setText("本公司");
    // The first digit is 0, so the save is refused and the window stays open; 1234 below is
    // accepted.
    dialog.suidbOrganCode->setText("0999");
    button(&dialog, "suidbSave")->click();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "机构标志第一位数不能为0 ！");
    dialog.suidbOrganCode->setText("1234");
    dialog.suidbTelephone->setText("010-1");
    shoot(&dialog, "organ");
    button(&dialog, "suidbSave")->click();
    EXPECT_FALSE(dialog.isVisible()) << messages.all().toStdString();
    // One save reaches three places: the global of the running program, the account's row in the
    // directory, and the JBOrgan row in the account's own database.
    EXPECT_EQ(strOrgDptNo, "1234");
    EXPECT_EQ(msdb().scalar("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?", {m_accountNo}).toString(), "1234");
    EXPECT_EQ(conn().scalar("SELECT Telephone FROM JBOrgan WHERE OrganNO='001'").toString(), "010-1");

    // Keys made with the flag: it can no longer change.
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('12340001', 'C', 'G')");
    // GoodsNo 12340001 begins with the saved flag 1234. A second window is opened because the
    // first was filled before this row existed.
    TfrmOrgan again;
    again.show();
    EXPECT_TRUE(again.suidbOrganCode->isReadOnly());
    EXPECT_EQ(again.suidbOrganCode->text(), "1234");
}

TEST_P(AccountWindowsTest, BackupThenRestoreBringsTheOldRowsBack) {
    AccountMessages messages;
    // The back office holds one connection on its account; the fixture's own
    // would make the embedded file look in use to the restore.
    conn().close();
    // This name goes into the backup; it is changed afterwards, so reading it again tells whether
    // the restore took place.
    MainConnection().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '原来')");
    TfrmBackUp backup;
    backup.show();
    // Replaces the file dialog: the returned path counts as the user's choice.
    backup.chooseFile = [this](QWidget*) { return dataFolder() + "/chosen.dat"; };
    button(&backup, "btDir")->click();
    EXPECT_EQ(QDir::fromNativeSeparators(backup.dbeBackUpDir->text()), dataFolder() + "/chosen.dat");
    // A name without an ending gets .dat added, while chosen.dat above kept its single one.
    backup.chooseFile = [this](QWidget*) { return dataFolder() + "/plain"; };
    button(&backup, "btDir")->click();
    EXPECT_EQ(QDir::fromNativeSeparators(backup.dbeBackUpDir->text()), dataFolder() + "/plain.dat");
    // The folder "none" does not exist, so the backup must end in an error and leave the window
    // usable for the next press.
    backup.dbeBackUpDir->setText(dataFolder() + "/none/x.dat");
    backup.suibtackUp->click();
    EXPECT_EQ(messages.of(mdtError).value(0), "您输入的文件路径不存在。");
    backup.dbeBackUpDir->setText(dataFolder() + "/chosen.dat");
    shoot(&backup, "backup");
    backup.suibtackUp->click();
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "/chosen.dat")) << messages.all().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + "/chosen.dat.dat"));

    MainConnection().exec("UPDATE JBGoods SET GoodsName='改过'");
    int restored = 0;
    // The hook is static and so outlives this test. The old one is kept and put back at the end,
    // because the new one refers to a local counter.
    const auto previous = TfrmDataBaseRestore::restoredHook;
    TfrmDataBaseRestore::restoredHook = [&restored]() { ++restored; };
    TfrmDataBaseRestore restore;
    restore.show();
    restore.dbeRestoreDir->setText(dataFolder() + "/chosen.dat");
    shoot(&restore, "restore");
    {
        // Another session on the account, and the user keeps it: refused, unchanged.
        auto other = openAccount();
        // Running a query makes sure the second session has really used the account; finish() lets
        // go of the result but keeps the session.
        other->query("SELECT COUNT(*) FROM JBGoods").finish();
        // Drops the messages of the backup part, so that value(0) below is the first error of this
        // press.
        messages.entries.clear();
        // The overwrite question is answered Yes; PostgreSQL then asks to end
        // the other session, and the user says No.
        SetMessageHandler([&messages](int type, const QString&, const QString& m, int, const QString& d) {
            messages.entries << AccountMessages::Entry{type, m, d};
            return type == mdtQuestion && m.startsWith("警告") ? 6 : 7;
        });
        restore.suibtackUp->click();
        EXPECT_TRUE(messages.of(mdtError).value(0).contains("可能有人正在使用该帐套。")) << messages.all().toStdString();
        EXPECT_EQ(restored, 0);
        EXPECT_EQ(MainConnection().scalar("SELECT GoodsName FROM JBGoods").toString(), "改过");
    }
    // The other session ended with the block above, so the same button in the same window can now
    // finish the restore.
    AccountMessages yes;
    restore.suibtackUp->click();
    EXPECT_EQ(restored, 1) << yes.all().toStdString();
    EXPECT_EQ(MainConnection().scalar("SELECT GoodsName FROM JBGoods").toString(), "原来");
    TfrmDataBaseRestore::restoredHook = previous;
}

TEST_P(AccountWindowsTest, AutomaticBackupDialogStoresTheSchedule) {
    AccountMessages messages;
    TfrmAutoBackUp dialog;
    dialog.show();
    EXPECT_FALSE(dialog.suiDBRadioGroup1->isEnabled());
    // Choosing weekly enables the day group and selects the day with id 1; the next click replaces
    // it with 16, the value expected in the stored schedule.
    dialog.findChild<QRadioButton*>("rbWeekly")->click();
    EXPECT_TRUE(dialog.suiDBRadioGroup1->isEnabled());
    EXPECT_EQ(dialog.backNum->checkedId(), 1);
    dialog.findChild<QRadioButton*>("rbDay16")->click();
    dialog.dtpBackTime->setTime(QTime(8, 5, 0));
    const QString folder = dataFolder() + "/auto";
    QDir().mkpath(folder);
    // The user picks a file, but only its folder is kept: .../auto/any.dat becomes .../auto/ with
    // the closing slash.
    dialog.chooseFile = [folder](QWidget*) { return folder + "/any.dat"; };
    button(&dialog, "btDir")->click();
    EXPECT_EQ(QDir::fromNativeSeparators(dialog.dbeBackUpDir->text()), folder + "/");
    shoot(&dialog, "auto-backup");
    button(&dialog, "suibtackUp")->click();
    EXPECT_FALSE(dialog.isVisible()) << messages.all().toStdString();
    const BackupSchedule s = ReadBackupSchedule(MainConnection());
    EXPECT_EQ(s.backType, kBackupWeekly);
    EXPECT_EQ(s.backNum, 16);
    EXPECT_EQ(s.backTime, QTime(8, 5, 0));
    EXPECT_EQ(s.pathFile, folder + "/");
}

TEST_P(AccountWindowsTest, WizardCreatesAndDeletesAccounts) {
    AccountMessages messages;
    // The start-up situation: the directory, nobody logged in.
    ResetGlobals();
    strIniFileName = dataFolder() + "/ConfigServer.ini";
    ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", MsdbName(), QString()));
    TfrmUseAccount wizard;
    wizard.setPage(TfrmUseAccount::tbsSelectAccount);
    wizard.show();
    ASSERT_EQ(wizard.dbgAccount->model()->rowCount(), 1);
    const QString name = newDatabaseName();
    messages.answer = 7; // no options afterwards
    // Armed before the press below, which blocks in the modal creation window. The cast relies on
    // that object name belonging to TfrmCreateAccount.
    whenShown("frmCreateAccount", [name](QWidget* w) {
        auto* d = static_cast<TfrmCreateAccount*>(w);
        d->suiedtAccountName->setText("第二个");
        d->suiedtDBName->setText(name);
        d->suibtNext->click();
    });
    wizard.suibtCreateAccount->click();
    ASSERT_EQ(wizard.dbgAccount->model()->rowCount(), 2) << messages.all().toStdString();
    shoot(&wizard, "wizard-accounts");

    // Delete the new account after its administrator logged in again.
    wizard.dbgAccount->setCurrentIndex(wizard.dbgAccount->model()->index(1, 1));
    messages.answer = 6;
    // Deletion asks for a log-in first. The driver only presses OK, so the window must already
    // offer an operator who can log in.
    whenShown("frmOpertorLogin", [](QWidget* w) {
        shoot(w, "operator-login");
        button(w, "suibtOK")->click();
    });
    wizard.suibtDeleteAccount->click();
    EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    EXPECT_EQ(wizard.dbgAccount->model()->rowCount(), 1);
    EXPECT_FALSE(DatabaseExists(msdb(), name));
    wizard.close();
}

TEST_P(AccountWindowsTest, ACancelledLoginAfterASwitchKeepsTheOldAccount) {
    AccountMessages messages;
    NewAccountRequest r;
    r.accountName = "别的公司";
    r.dbName = newDatabaseName();
    CreateAccount(msdb(), r, BaseUpgradePackage());
    MainConnection().query("SELECT 1").finish();
    TfrmUseAccount wizard;
    wizard.setPage(TfrmUseAccount::tbsSelectAccount);
    wizard.show();
    ASSERT_EQ(wizard.dbgAccount->model()->rowCount(), 2);
    wizard.dbgAccount->setCurrentIndex(wizard.dbgAccount->model()->index(1, 1));
    button(&wizard, "suibtNext")->click();
    ASSERT_EQ(wizard.page(), int(TfrmUseAccount::tbsLogin)) << messages.all().toStdString();
    // Next moves the main connection to the chosen account before anybody has logged in; this is
    // what cancelling has to undo. Both names are normalized so that a difference in spelling does
    // not count.
    EXPECT_EQ(NormalizeDatabaseName(MainConnection().database()), NormalizeDatabaseName(r.dbName));
    EXPECT_EQ(wizard.SelectAccountFlag, 1);
    shoot(&wizard, "wizard-login");
    button(&wizard, "suiLgCancel")->click();
    // Cancelling clears the flag, reconnects to the earlier account and leaves the globals
    // describing the earlier log-in.
    EXPECT_EQ(wizard.SelectAccountFlag, 0);
    EXPECT_EQ(NormalizeDatabaseName(MainConnection().database()), NormalizeDatabaseName(accountDb()));
    EXPECT_EQ(strAccountDB, accountDb());
    EXPECT_EQ(intAccountNo, m_accountNo);
    EXPECT_EQ(strCurUserName, "Administrator");
}
