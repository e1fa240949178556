// A connection the server dropped, met by the running program: the next
// action reconnects once and goes on; an embedded file that is gone ends the
// program; the message poll pauses on an error and resumes after a
// reconnection, and never runs inside another action's transaction.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "backoffice/retail/uOARec.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/ui/DataControls.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>


// The program as main() runs it, from an empty data folder.
class ReconnectionProgramTest : public EmptyDataFolderTest {};
TESSALY_BOTH_ENGINES(ReconnectionProgramTest);

TEST_P(ReconnectionProgramTest, AfterTheServerDroppedTheSessionAWindowOpensFromTheMenuAndSaves) {
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    SetUpgradePackagePath(BaseUpgradePackage());
    QStringList dialogs; // "type: text" of every box the run showed
    int reconnections = 0;
    enum Step { LogIn, DropSession, OpenList, AddColour, TypeColour, Leave, Done } step = LogIn;
    QString pidBefore, pidAfter, colourTable, nameField;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    OnReconnected(&driver, [&] { ++reconnections; });
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 2000) {
            ADD_FAILURE() << "the run did not end at step " << int(step) << "; dialogs: "
                          << dialogs.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(dialogs)) return;
        if (DriveLoginWizard()) return;
        TfrmMain* main = VisibleWindow<TfrmMain>();
        switch (step) {
        case LogIn:
            if (main) step = DropSession;
            break;
        case DropSession: {
            Connection& c = MainConnection();
            if (c.isPostgres()) {
                pidBefore = c.scalar("SELECT pg_backend_pid()").toString();
                Connection server;
                ASSERT_TRUE(server.open(TestServerFor(GetParam()), "postgres", QString(), QString()));
                server.exec("SELECT pg_terminate_backend(?)", {pidBefore.toLongLong()});
            } else {
                c.close(); // the embedded counterpart of a dropped session
            }
            step = OpenList;
            QTimer::singleShot(0, main, [main] { main->runMenuItem("Color1"); });
            break;
        }
        case OpenList:
            if (auto* list = VisibleWindow<TfrmColorInfo>(); list && list->dtsBaseData->rowCount() > 0) {
                step = AddColour;
                QTimer::singleShot(0, list, [list] { list->suitbAdd->click(); });
            }
            break;
        case AddColour:
            if (auto* editor = VisibleWindow<TfrmColorSizeEdit>()) {
                colourTable = editor->kind().table;
                nameField = editor->kind().nameField;
                TypeText(editor->suidbName, QStringLiteral("宝蓝"));
                step = TypeColour;
                QTimer::singleShot(0, editor, [editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
            }
            break;
        case TypeColour:
            if (!VisibleWindow<TfrmColorSizeEdit>()) {
                if (MainConnection().isPostgres())
                    pidAfter = MainConnection().scalar("SELECT pg_backend_pid()").toString();
                step = Leave;
                QTimer::singleShot(0, main, &QWidget::close);
            }
            break;
        case Leave:
            if (!main) {
                step = Done;
                driver.stop();
                QApplication::quit();
            }
            break;
        case Done:
            break;
        }
    });
    driver.start();
    const int rc = RunTessaly();
    QApplication::setApplicationName(appName);
    QApplication::setOrganizationName(orgName);
    QApplication::setFont(appFont);

    EXPECT_EQ(rc, 0);
    EXPECT_GE(int(step), int(Leave)); // the last window closing may end the run before the driver sees it
    EXPECT_EQ(reconnections, 1);
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_NE(pidAfter, pidBefore);
    }
    // No failure was shown: the list opened and the colour was saved.
    for (const QString& d : dialogs)
        EXPECT_FALSE(d.startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << d.toStdString();
    ASSERT_FALSE(colourTable.isEmpty());
    Connection account;
    ASSERT_TRUE(account.open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase()));
    EXPECT_TRUE(account.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(colourTable, nameField),
                               {QStringLiteral("宝蓝")}));
}

// The main window on a test account, with the program's reconnection.
class PollAndReconnectTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        SetTerminationHook([this]() { ++terminations; });
        InstallReconnection(); // as RunTessaly does (the test above runs it)
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strAccountDB = accountDb();
        strIniFileName = dataFolder() + "/ConfigServer.ini";
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        blnUseOA = true;
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        main.reset();
        SetConnectionLostHandler({});
        SetTerminationHook({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void send(const QString& subject) {
        conn().exec("INSERT INTO FZOAInfo(SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
                    "VALUES('001', '001', ?, ?, 'text', 0)",
                    {QDateTime::currentDateTime(), subject});
    }
    int unread() { return conn().scalar("SELECT COUNT(*) FROM FZOAInfo WHERE COALESCE(Flag,0)=0").toInt(); }
    int popups() { return main->findChildren<TfrmOARec*>().size(); }
    void dropMainSession() {
        Connection& c = MainConnection();
        if (c.isPostgres())
            conn().exec("SELECT pg_terminate_backend(?)", {c.scalar("SELECT pg_backend_pid()")});
        else
            c.close();
    }

    std::unique_ptr<TfrmMain> main;
    QStringList messages;
    int terminations = 0;
};
TESSALY_BOTH_ENGINES(PollAndReconnectTest);

TEST_P(PollAndReconnectTest, ThePollWaitsForAnotherActionsTransaction) {
    send("inside");
    {
        TransactionGuard save(MainConnection());
        MainConnection().exec("UPDATE JBUser SET UserName = UserName WHERE UserNo = '001'");
        main->Timer1Timer();
        EXPECT_EQ(popups(), 0);
        // save is rolled back here, as a failed save would be
    }
    EXPECT_EQ(unread(), 1); // nothing of the poll went with the rollback, because it did not run
    main->Timer1Timer();
    EXPECT_EQ(popups(), 1);
    EXPECT_EQ(unread(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(PollAndReconnectTest, AnErrorPausesThePollAndAReconnectionResumesIt) {
    main->Timer1->start();
    dropMainSession();
    main->Timer1Timer();
    EXPECT_FALSE(main->Timer1->isActive()); // paused
    EXPECT_TRUE(messages.isEmpty());        // the next user action meets the lost connection
    // The user's next action meets it and the program reconnects once.
    RunAction([] { MainConnection().query("SELECT UserNo FROM JBUser").finish(); });
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(main->Timer1->isActive()); // polling again
    send("after");
    main->Timer1Timer();
    EXPECT_EQ(popups(), 1);
    main->Timer1->stop();
}

TEST_P(PollAndReconnectTest, AnAccountThatIsGoneEndsTheProgram) {
    Connection& c = MainConnection();
    if (engine() == Engine::PostgreSQL) {
        // The account database dropped under the running program.
        auto s = openServer();
        DropTestDatabase(*s, accountDb());
        RunAction([&] { c.exec("UPDATE JBUser SET UserName = UserName WHERE UserNo = '001'"); });
    } else {
        // The file removed under the open connection, which still reads the
        // unlinked file: the probe must not take that for a live account.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(SQLiteFileFor(accountDb()) + suffix);
        RunAction([&] {
            try {
                c.exec("UPDATE JBUser SET UserName = UserName WHERE UserNo = '001'");
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString() << " [" << e.nativeCode().toStdString() << "]";
                throw;
            }
            // The write may still land in the unlinked file; the next failure the
            // engine reports for it is an I/O error.
            throw DbError("disk I/O error", "10", DbFailure::ConnectionLost);
        });
    }
    EXPECT_EQ(messages, QStringList{"无法连接到服务器！系统将退出。"});
    EXPECT_EQ(terminations, 1);
}

// The poll runs every second on every workstation: with nothing to show it
// only reads. It begins no transaction, so it never waits on, nor holds, the
// write lock that another workstation's save is holding at that moment.
TEST_P(PollAndReconnectTest, AnIdlePollTakesNoWriteLock) {
    conn().exec(
        "INSERT INTO FZOAInfo(SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg, Flag) "
        "VALUES('001', '002', ?, 'for another operator', 'text', 0)",
        {QDateTime::currentDateTime()});
    if (engine() == Engine::SQLite) MainConnection().exec("PRAGMA busy_timeout = 200");
    // Another workstation in the middle of a save.
    auto other = openAccount();
    other->begin();
    other->exec("UPDATE JBUser SET UserName = UserName WHERE UserNo = '001'");
    QStringList sent;
    MainConnection().setStatementHook([&](const QString& sql) { sent << sql; });
    main->Timer1->start();
    main->Timer1Timer();
    MainConnection().setStatementHook({});
    other->rollback();
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_EQ(popups(), 0);
    ASSERT_FALSE(sent.isEmpty());
    for (const QString& sql : sent) {
        const QString s = sql.trimmed().toUpper();
        EXPECT_TRUE(s.startsWith("SELECT")) << sql.toStdString();
    }
    main->Timer1->stop();
}
