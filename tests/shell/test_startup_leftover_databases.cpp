// What the start-up does with a database of the default account's name that
// the directory does not list: an account (its directory lost) comes back with
// its data, an empty database or this program's unfinished build is made anew,
// anything else is left alone with a message.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"

#include "backoffice/shell/Main.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

class StartupLeftoverTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Nothing of an earlier run under the fixed name.
        if (GetParam() == Engine::PostgreSQL && !TestServerFor(GetParam()).isEmpty())
            DropTestDatabase(*server(), DefaultAccountDatabase());
    }

    std::unique_ptr<Connection> server() {
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->open(TestServerFor(GetParam()), "postgres", QString(), QString(), &error))
            ADD_FAILURE() << error.toStdString();
        return c;
    }
    std::unique_ptr<Connection> defaultAccount() {
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase(), &error))
            ADD_FAILURE() << error.toStdString();
        return c;
    }

    // The directory is lost: its file deleted, or its database dropped.
    void loseDirectory() {
        TDMFM::instance().closeAll();
        if (GetParam() == Engine::SQLite)
            ASSERT_TRUE(QFile::remove(SQLiteFileFor(MsdbName())));
        else
            DropTestDatabase(*server(), m_msdb);
    }

    // Runs IniMain with the wizard driven from a timer: the account page goes
    // on with the first account, the log-in page logs the administrator in.
    bool start() {
        m_listed = -1;
        ResetGlobals();
        TfrmMain main;
        QTimer t;
        t.setInterval(30);
        QObject::connect(&t, &QTimer::timeout, [this, &t]() {
            TfrmUseAccount* w = VisibleWizard();
            if (!w) return;
            if (w->page() == TfrmUseAccount::tbsSelectAccount) {
                m_listed = w->dbgAccount->model()->rowCount();
                if (m_listed == 0) {
                    t.stop();
                    w->close();
                    return;
                }
                w->findChild<QPushButton*>("suibtNext")->click();
            } else if (w->page() == TfrmUseAccount::tbsLogin) {
                w->suidbPassWord->setText(QString());
                w->findChild<QPushButton*>("suibtLogin")->click();
                if (w->Loginflag == 1 && w->isVisible()) w->close();
                t.stop();
            } else {
                t.stop();
                w->close();
            }
        });
        t.start();
        return main.IniMain();
    }

    int m_listed = -1;
};
TESSALY_BOTH_ENGINES(StartupLeftoverTest);

TEST_P(StartupLeftoverTest, ALostDirectoryBringsTheAccountBackWithItsData) {
    AccountMessages messages;
    ASSERT_TRUE(start()) << messages.all().toStdString();
    MainConnection().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('G1', 'C1', '生意')");
    loseDirectory();

    ASSERT_TRUE(start()) << messages.all().toStdString();
    EXPECT_TRUE(messages.of(mdtError).isEmpty()) << messages.all().toStdString();
    EXPECT_EQ(m_listed, 1);
    EXPECT_EQ(strAccountDB.toLower(), "zuta12");
    // The business data is the same, not an empty account of the same name.
    EXPECT_EQ(MainConnection().scalar("SELECT GoodsName FROM JBGoods WHERE GoodsNo='G1'").toString(), "生意");
    EXPECT_EQ(MsdbConnection().scalar("SELECT COUNT(*) FROM AccountInfo WHERE lower(DBName)='zuta12'").toInt(), 1);
}

TEST_P(StartupLeftoverTest, OnlyAnEmptyOrUnfinishedDatabaseIsMadeAnewAndAnythingElseIsLeftAlone) {
    enum class Expect { MadeAnew, LeftAlone };
    struct Case {
        const char* what;
        std::function<void()> leave;
        Expect expect;
    };
    const Case cases[] = {
        {"an empty database",
         [this]() { CreateEmptyDatabase(*server(), DefaultAccountDatabase()); },
         Expect::MadeAnew},
        {"an account build cut short",
         [this]() {
             CreateAccountDatabase(*server(), DefaultAccountDatabase(), false, /*leaveUnfinished=*/true);
             defaultAccount()->exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('half', 'h', 'h')");
         },
         Expect::MadeAnew},
        {"a database of someone else",
         [this]() {
             CreateEmptyDatabase(*server(), DefaultAccountDatabase());
             auto c = defaultAccount();
             c->exec("CREATE TABLE Theirs(Name VARCHAR(20))");
             c->exec("INSERT INTO Theirs(Name) VALUES('keep me')");
         },
         Expect::LeftAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AccountMessages messages;
        c.leave();
        const bool started = start();
        if (c.expect == Expect::MadeAnew) {
            EXPECT_TRUE(started) << messages.all().toStdString();
            EXPECT_EQ(m_listed, 1);
            EXPECT_FALSE(MainConnection().exists("SELECT 1 FROM JBGoods WHERE GoodsNo='half'"));
            EXPECT_FALSE(IsMarkedUnfinished(*server(), DefaultAccountDatabase()));
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(m_listed, 0);
            ASSERT_EQ(messages.of(mdtError).size(), 1) << messages.all().toStdString();
            EXPECT_TRUE(messages.of(mdtError)[0].startsWith("创建默认帐套 失败!"));
            // In the operator's language, as the rest of the message.
            EXPECT_TRUE(messages.of(mdtError)[0].contains(QStringLiteral("已保持原样")))
                << messages.all().toStdString();
            EXPECT_EQ(defaultAccount()->scalar("SELECT Name FROM Theirs").toString(), "keep me");
        }
        // The next case starts from a server without the default account.
        TDMFM::instance().closeAll();
        DropTestDatabase(*server(), DefaultAccountDatabase());
        loseDirectory();
    }
}
