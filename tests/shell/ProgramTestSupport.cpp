/*
 * Runs the whole program inside a test and operates its windows from a timer. RunLoggedIn starts a
 * 30 ms driver and then blocks in RunTessaly; a tick answers a message box if there is one,
 * otherwise moves the log-in wizard on, otherwise works on the main window, first with the
 * caller's step and then with the close. The fixture surrounds a run with a fresh data folder and,
 * on PostgreSQL, databases that it drops afterwards. Its watchdog thread starts first and stops
 * last, so it covers set-up and tear-down too.
 */
#include "tests/shell/ProgramTestSupport.h"

#include "backoffice/shell/Main.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include "backoffice/shell/AccountUpgrade.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

// Ends the process when a test outlasts its limit. It needs a thread of its own because a blocked
// main thread fires no timers. Setting m_done under m_mutex is what calls it off.
class HangWatchdog {
  public:
    explicit HangWatchdog(QString server) : m_server(std::move(server)) {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("TESSALY_TEST_HANG_SECONDS", &ok);
        // An unset, non-numeric, zero or negative setting falls back to 240 seconds.
        m_limit = std::chrono::seconds(ok && seconds > 0 ? seconds : 240);
        // Started in the body, when all members exist and m_limit is set, because watch uses them
        // at once.
        m_thread = std::thread([this] { watch(); });
    }
    ~HangWatchdog() {
        {
            // Holding the mutex keeps the change from slipping between watch's check of m_done and
            // its wait, where the notification would be lost.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

  private:
    void watch() {
        std::unique_lock lock(m_mutex);
        // True as soon as m_done is set, even if that happened before the wait began; a spurious
        // wake-up just goes on waiting. False means the limit has passed.
        if (m_wake.wait_for(lock, m_limit, [this] { return m_done; })) return;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "\n*** %s.%s is still running after %lld s: where it waits\n",
                     info ? info->test_suite_name() : "?", info ? info->name() : "?",
                     static_cast<long long>(m_limit.count()));
        std::fflush(stderr);
        // The order of the redirections matters: gdb's stdout goes to our stderr first, and only
        // then is gdb's own stderr dropped. The other way round would lose the stacks as well.
        const std::string gdb = "gdb -p " + std::to_string(::getpid()) +
                                " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
        if (std::system("command -v gdb >/dev/null 2>&1") == 0) (void)std::system(gdb.c_str());
        if (!m_server.isEmpty()) printServerSessions();
        std::fflush(stderr);
        std::abort();
    }
    void printServerSessions() {
        const QString name = QStringLiteral("hang_watchdog");
        {
            // A separate named connection, because Qt lets a connection be used only in the thread
            // that created it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            // "localhost:5433" gives host localhost and port 5433; without a colon the whole text
            // is the host and the driver's default port applies.
            const int colon = m_server.lastIndexOf(':');
            db.setHostName(colon > 0 ? m_server.left(colon) : m_server);
            if (colon > 0) db.setPort(m_server.mid(colon + 1).toInt());
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) {
                std::fprintf(stderr, "server: %s\n", qPrintable(db.lastError().text()));
            } else {
                for (const char* sql :
                     {"SELECT pid, datname, state, wait_event_type, wait_event, left(query, 160) "
                      "FROM pg_stat_activity WHERE backend_type = 'client backend'",
                      "SELECT l.pid, l.locktype, l.database, l.relation::regclass::text, l.objid, l.mode, "
                      "l.granted FROM pg_locks l WHERE l.locktype <> 'virtualxid'"}) {
                    QSqlQuery q(db);
                    if (!q.exec(QString::fromLatin1(sql))) continue;
                    while (q.next()) {
                        QStringList row;
                        for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
                        std::fprintf(stderr, "  %s\n", qPrintable(row.join(QStringLiteral(" | "))));
                    }
                    std::fprintf(stderr, "\n");
                }
            }
        }
        // Must follow the block above: Qt requires that no QSqlDatabase or QSqlQuery still uses
        // the connection when it is removed.
        QSqlDatabase::removeDatabase(name);
    }

    QString m_server;
    std::chrono::seconds m_limit{240};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
};

TfrmUseAccount* VisibleWizard() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmUseAccount") && w->isVisible())
            return qobject_cast<TfrmUseAccount*>(w);
    return nullptr;
}

bool AnswerMessageBox(QStringList& shown, bool withMessage) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<TfrmMessageBoxDialog*>(w);
        if (!box || !box->isVisible()) continue;
        // The texts are read before the click, which may close the box. One call answers one box;
        // another waits for the next tick.
        QString line = QStringLiteral("%1: %2").arg(box->DialogType).arg(box->lblTitle->text());
        if (withMessage) line += QStringLiteral(" | ") + box->txtMessage->toPlainText();
        shown << line;
        (box->DialogType == mdtQuestion ? box->btnYes : box->btnOK)->click();
        return true;
    }
    return false;
}

bool DriveLoginWizard() {
    TfrmUseAccount* w = VisibleWizard();
    if (!w) return false;
    // The buttons are clicked after the caller's timer slot has returned: a
    // message the click shows runs its own event loop, and the driver's timer
    // must be free to answer it.
    if (w->page() == TfrmUseAccount::tbsSelectAccount) {
        QTimer::singleShot(0, w->findChild<QPushButton*>("suibtNext"), &QPushButton::click);
    } else if (w->page() == TfrmUseAccount::tbsLogin) {
        w->suidbPassWord->setText(QString());
        QTimer::singleShot(0, w->findChild<QPushButton*>("suibtLogin"), &QPushButton::click);
    } else {
        // Any page other than the two above closes the wizard, so the run does not stay on it.
        w->close();
    }
    return true;
}

void AbandonRun(QTimer& driver) {
    driver.stop();
    // Closing the main window asks whether to leave; with the driver stopped
    // nobody would answer the box and the run would never end.
    SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 6; });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
    // 99 tells an abandoned run from the normal quit, which leaves the loop with 0.
    QApplication::exit(99);
}

int RunLoggedIn(int language, QStringList& boxes, const std::function<bool(TfrmMain&)>& step) {
    boxes.clear();
    // These flags order the run: step until it returns true, one close request, then quit once the
    // window is hidden. inStep stays set while a queued step is pending or running, so a later
    // tick cannot start it again.
    bool closeRequested = false, stepDone = false, inStep = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) { // a minute and a half: something waits for what this driver never does
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        // Boxes come first: the code that showed one is waiting for the answer, so the windows
        // behind it cannot move on.
        if (AnswerMessageBox(boxes, true)) return;
        if (TfrmUseAccount* w = VisibleWizard()) {
            // The language has to be set before DriveLoginWizard queues the log-in click.
            if (w->page() == TfrmUseAccount::tbsLogin) w->suiComboBox1->setCurrentIndex(language);
            DriveLoginWizard();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TfrmMain*>(w);
            if (!main) continue;
            if (main->isVisible() && !stepDone) {
                // The step runs outside this tick: a window it opens and waits
                // for (a picker nobody answers) leaves the ticks going, so the
                // run is still given up in time instead of waiting forever.
                if (inStep) return;
                inStep = true;
                QTimer::singleShot(0, main, [&stepDone, &inStep, &step, main] {
                    stepDone = step(*main);
                    inStep = false;
                });
            } else if (main->isVisible() && !closeRequested) {
                // Set before the close is queued, so ticks that fire while the exit question is
                // open do not ask for a second close.
                closeRequested = true;
                QTimer::singleShot(0, main, [main] { main->close(); });
            } else if (!main->isVisible() && closeRequested) {
                driver.stop();
                QApplication::quit();
            }
        }
    });
    // Started before RunTessaly, which returns only when the run is over; the ticks come from the
    // event loop running inside it.
    driver.start();
    const int rc = RunTessaly();
    // Removes the handler AbandonRun may have left, which would otherwise go on answering messages
    // in later tests.
    SetMessageHandler(nullptr);
    return rc;
}

// Defined here, where HangWatchdog is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
EmptyDataFolderTest::EmptyDataFolderTest() = default;
EmptyDataFolderTest::~EmptyDataFolderTest() = default;

void EmptyDataFolderTest::SetUp() {
    m_watchdog = std::make_unique<HangWatchdog>(TestServerFor(GetParam()));
    if (GetParam() == Engine::PostgreSQL && TestServerFor(GetParam()).isEmpty())
        FAIL() << "TESSALY_TEST_PG is not set";
    ASSERT_TRUE(m_dir.isValid());
    SetDataFolder(m_dir.path());
    ResetGlobals();
    TfrmMain::splashMilliseconds = 0;
    qputenv("TESSALY_NO_BROWSER", "1");
    if (GetParam() == Engine::PostgreSQL) {
        // The process id keeps test processes that share a server apart: process 4211 uses
        // msdb_program_4211.
        m_msdb = QStringLiteral("msdb_program_%1").arg(QCoreApplication::applicationPid());
        SetMsdbName(m_msdb);
        const QString ini = m_dir.path() + "/ConfigServer.ini";
        WriteTestServerIni(ini, GetParam());
    }
}

void EmptyDataFolderTest::TearDown() {
    // The program's connections go first, since PostgreSQL refuses to drop a database that still
    // has sessions.
    TDMFM::instance().closeAll();
    // TearDown also runs after SetUp has failed for want of a server address, so the address is
    // checked again.
    if (GetParam() == Engine::PostgreSQL && !TestServerFor(GetParam()).isEmpty()) {
        Connection server;
        if (server.open(TestServerFor(GetParam()), "postgres", QString(), QString())) {
            DropTestDatabase(server, DefaultAccountDatabase());
            DropTestDatabase(server, m_msdb);
        }
    }
    SetUpgradePackagePath(QString());
    SetMsdbName(QString());
    SetDataFolder(QString());
    ResetGlobals();
    // Stopped last, so a drop that waits on a lock above is still reported.
    m_watchdog.reset();
}

void WriteTestServerIni(const QString& ini, Engine engine) {
    WriteIniString(ini, "SysSet", "ServerName", TestServerFor(engine));
    WriteIniString(ini, "SysSet", "AdministratorName", "postgres");
    WriteIniString(ini, "SysSet", "admpsw", ScrambleText(QString()));
}
