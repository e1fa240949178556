// A window that reads through its own catch meets a dropped connection: the
// program reconnects once, the window reads again and the user sees the rows,
// not the failure. The program runs as main() runs it, from an empty data
// folder, and the window is used from the menu and its own button.

#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/ProgramTestSupport.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uSystemLog.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/uMessageBoxDialog.h"
#include "db/AccountDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class WindowLostConnectionTest : public EmptyDataFolderTest {};
TESSALY_BOTH_ENGINES(WindowLostConnectionTest);

TEST_P(WindowLostConnectionTest, TheSystemLogQueriesAgainAfterTheServerDroppedTheSession) {
    const QString appName = QApplication::applicationName(), orgName = QApplication::organizationName();
    const QFont appFont = QApplication::font();
    SetUpgradePackagePath(BaseUpgradePackage());
    QStringList dialogs; // "type: text" of every box the run showed
    int reconnections = 0;
    enum Step { LogIn, OpenLog, Query, Leave, Done } step = LogIn;
    int rowsAfter = -1;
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
            if (main) {
                step = OpenLog;
                QTimer::singleShot(0, main, [main] { main->runMenuItem("NXTLog"); });
            }
            break;
        case OpenLog:
            if (auto* log = VisibleWindow<TfrmSystemLog>(); log && log->dtsSystemLog->rowCount() > 0) {
                // The server drops the session while the window stands open.
                Connection& c = MainConnection();
                if (c.isPostgres()) {
                    Connection server;
                    ASSERT_TRUE(server.open(TestServerFor(GetParam()), "postgres", QString(), QString()));
                    server.exec("SELECT pg_terminate_backend(?)", {c.scalar("SELECT pg_backend_pid()")});
                } else {
                    c.close(); // the embedded counterpart of a dropped session
                }
                TfrmSystemLog::SetDate(log->dtBeginDate, QDate::currentDate().addDays(-1));
                TfrmSystemLog::SetDate(log->dtEndDate, QDate::currentDate().addDays(1));
                step = Query;
                QTimer::singleShot(0, log, [log, &rowsAfter] {
                    log->suibtQuery->click();
                    rowsAfter = log->dtsSystemLog->rowCount();
                });
            }
            break;
        case Query:
            if (rowsAfter >= 0) {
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
    EXPECT_GE(int(step), int(Leave));
    EXPECT_EQ(reconnections, 1);
    // The query read the log over the new connection: the log-in line at least.
    EXPECT_GT(rowsAfter, 0);
    for (const QString& d : dialogs)
        EXPECT_FALSE(d.startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << d.toStdString();
}
