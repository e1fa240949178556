// A restore replaces the account only with a sound account of this program,
// a backup of a live embedded database holds what sits in its write-ahead log,
// and a successful restore ends the real program without its exit question.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uBackUp.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class RestoreSoundnessTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        WriteTestServerIni(strIniFileName, engine());
        const int no = registerAccount("测试帐套", 1);
        // The back office holds one connection on its account.
        conn().close();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strAccountDB = accountDb();
        strAccountName = "测试帐套";
        intAccountNo = no;
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // The restore window, driven as a user does: the file typed, "开始", Yes.
    int restoreThroughTheWindow(const QString& file, AccountMessages& messages) {
        messages.answer = 6;
        int restored = 0;
        const auto previous = TfrmDataBaseRestore::restoredHook;
        TfrmDataBaseRestore::restoredHook = [&restored]() { ++restored; };
        TfrmDataBaseRestore restore;
        restore.show();
        restore.dbeRestoreDir->setText(file);
        restore.suibtackUp->click();
        TfrmDataBaseRestore::restoredHook = previous;
        return restored;
    }
};
TESSALY_BOTH_ENGINES(RestoreSoundnessTest);

TEST_P(RestoreSoundnessTest, ABackupThatIsNoSoundAccountIsRefusedAndTheAccountKeepsItsRows) {
    MainConnection().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '原来')");
    struct Case {
        const char* what;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"a database that is not an account",
         [this]() {
             const QString name = newDatabaseName();
             CreateEmptyDatabase(*openServer(), name);
             {
                 Connection other;
                 EXPECT_TRUE(other.open(server(), "postgres", QString(), name));
                 other.exec("CREATE TABLE JBGoods(GoodsNo VARCHAR(20), GoodsName VARCHAR(20))");
                 other.exec("INSERT INTO JBGoods VALUES('X', 'foreign')");
             }
             const QString file = dataFolder() + "/foreign.dat";
             EXPECT_TRUE(BackupAccount(*openServer(), name, file).ok());
             return file;
         }},
        {"a backup with a damaged page",
         [this]() {
             const QString file = dataFolder() + "/damaged.dat";
             EXPECT_TRUE(BackupAccount(*openServer(), accountDb(), file).ok());
             QByteArray bytes = readAll(file);
             if (engine() == Engine::SQLite) {
                 // One whole page in the middle overwritten; the length stays right.
                 const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
                 const int pages = bytes.size() / pageSize;
                 bytes.replace((pages / 2) * pageSize, pageSize, QByteArray(pageSize, char(0xFF)));
             } else {
                 bytes.replace(bytes.size() / 2, 4096, QByteArray(4096, char(0xFF)));
             }
             writeAll(file, bytes);
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.make();
        AccountMessages messages;
        EXPECT_EQ(restoreThroughTheWindow(file, messages), 0);
        ASSERT_FALSE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
        EXPECT_TRUE(messages.of(mdtError).last().startsWith("【恢复数据】")) << messages.all().toStdString();
        // The account is untouched and the back office is on it again.
        EXPECT_EQ(MainConnection().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "原来");
        EXPECT_TRUE(MainConnection().hasTable("XTUpgrade"));
    }
}

// What sits in the write-ahead log of a live embedded database is in its
// backup, and the restore leaves no log of the old file behind for the new one.
TEST_P(RestoreSoundnessTest, ABackupOfALiveDatabaseHoldsWhatItsLogHolds) {
    Connection& c = MainConnection();
    if (engine() == Engine::SQLite) {
        c.query("PRAGMA journal_mode=WAL").finish();
        c.query("PRAGMA wal_autocheckpoint=0").finish();
    }
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '在日志里')");
    if (engine() == Engine::SQLite) {
        ASSERT_GT(QFileInfo(SQLiteFileFor(accountDb()) + "-wal").size(), 0);
    }

    // Attached as a new account while the other program still has it open:
    // the copy holds the row that only the log has.
    if (engine() == Engine::SQLite) {
        const QString copyName = newDatabaseName();
        NewAccountRequest request;
        request.accountName = "附加";
        request.dbName = copyName;
        request.source = AccountSource::Attach;
        request.dataFile = SQLiteFileFor(accountDb());
        CreateAccount(msdb(), request, QString());
        Connection attached;
        ASSERT_TRUE(attached.open(server(), "postgres", QString(), copyName));
        EXPECT_EQ(attached.scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "在日志里");
    }

    AccountMessages messages;
    messages.answer = 6;
    const QString file = dataFolder() + "/live.dat";
    TfrmBackUp backup;
    backup.show();
    backup.dbeBackUpDir->setText(file);
    backup.suibtackUp->click();
    ASSERT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    c.exec("UPDATE JBGoods SET GoodsName='后来'");

    EXPECT_EQ(restoreThroughTheWindow(file, messages), 1) << messages.all().toStdString();
    EXPECT_EQ(c.scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "在日志里");
    if (engine() == Engine::SQLite) {
        EXPECT_EQ(c.scalar("PRAGMA quick_check").toString(), "ok");
    }
}

// The real program: "恢复数据" from the menu, the restore confirmed, and the
// program ends by itself: no exit question, no exit line in the restored account.
TEST_P(RestoreSoundnessTest, ASuccessfulRestoreEndsTheProgramWithoutTheExitQuestion) {
    TDMFM::instance().closeAll();
    const QString file = dataFolder() + "/before.dat";
    ASSERT_TRUE(BackupAccount(*openServer(), accountDb(), file).ok());
    // The program starts on the test's directory, which lists the test's account.
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    TfrmMain::splashMilliseconds = 0;
    SetUpgradePackagePath(BaseUpgradePackage()); // the package that ships beside the program
    QStringList dialogs;
    bool restoreOpened = false, restoreStarted = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end; dialogs: " << dialogs.join(" / ").toStdString();
            driver.stop();
            QApplication::exit(99);
            return;
        }
        if (AnswerMessageBox(dialogs)) return;
        if (DriveLoginWizard()) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* restore = qobject_cast<TfrmDataBaseRestore*>(w); restore && restore->isVisible()) {
                if (restoreStarted) return;
                restoreStarted = true;
                restore->dbeRestoreDir->setText(file);
                QTimer::singleShot(0, restore->suibtackUp, &QPushButton::click);
                return;
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TfrmMain*>(w);
            if (main && main->isVisible() && !restoreOpened) {
                restoreOpened = true;
                // The menu item runs its modal window outside this tick.
                QTimer::singleShot(0, main, [main]() { main->runMenuItem("NXTRestore"); });
                return;
            }
        }
    });
    driver.start();
    const int rc = RunTessaly();
    driver.stop();
    SetMessageHandler(nullptr);
    SetUpgradePackagePath(QString());
    QApplication::setApplicationName(appName);
    QApplication::setOrganizationName(orgName);
    QApplication::setFont(appFont);

    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(restoreOpened);
    // The overwrite question, the completion notice, and no exit question.
    ASSERT_EQ(dialogs.size(), 2) << dialogs.join(" / ").toStdString();
    EXPECT_TRUE(dialogs[0].contains("警告")) << dialogs.join(" / ").toStdString();
    EXPECT_TRUE(dialogs[1].contains("恢复数据完成")) << dialogs.join(" / ").toStdString();
    Connection account;
    ASSERT_TRUE(account.open(server(), "postgres", QString(), accountDb()));
    EXPECT_FALSE(account.exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?", {"%退出系统%"}));
}
