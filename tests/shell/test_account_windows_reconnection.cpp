// The account windows work on the directory connection. When the server has
// dropped its session, their database catch takes it up again (no error box
// with the engine's text) and the same button then does its work: the account
// options saved from "帐套选项" of the running program, and the log-in
// wizard's "show every account" key. On SQLite the connection closed under the
// window stands in for the dropped session.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The server ends the directory connection's session (on SQLite: it closes).
void DropDirectorySession(Engine engine) {
    Connection& c = MsdbConnection();
    if (c.isPostgres()) {
        Connection server;
        ASSERT_TRUE(server.open(TestServerFor(engine), "postgres", QString(), QString()));
        server.exec("SELECT pg_terminate_backend(?)", {c.scalar("SELECT pg_backend_pid()")});
    } else {
        c.close();
    }
}

class AccountWindowReconnectionTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
        OnReconnected(&counter, [this] { ++reconnections; });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // A dropped session is met once on PostgreSQL; a closed one is simply opened again.
    int expectedReconnections() const { return GetParam() == Engine::PostgreSQL ? 1 : 0; }
    void expectNoErrorBox() {
        for (const QString& b : boxes)
            EXPECT_FALSE(b.startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << b.toStdString();
    }
    QObject counter;
    int reconnections = 0;
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(AccountWindowReconnectionTest);

} // namespace

TEST_P(AccountWindowReconnectionTest, TheAccountOptionsSaveAfterTheDirectorySessionWasDropped) {
    int state = 0, before = -1, after = -1;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
        auto* options = VisibleWindow<TfrmCreateAccount>();
        switch (state) {
        case 0:
            Later(&main, [&main] { main.runMenuItem(QStringLiteral("NXTAccountOptions")); }); // modal
            ++state;
            return false;
        case 1:
            if (!options) return false;
            before = MsdbConnection()
                         .scalar("SELECT PrintPrivew FROM AccountInfo WHERE AccountNo=?", {intAccountNo})
                         .toInt();
            options->suidbchkPrintPrivew->click();
            DropDirectorySession(GetParam());
            Later(options, [options] { options->suibtOK->click(); });
            ++state;
            return false;
        case 2:
            // The first press met the dropped session; the second saves.
            if (options) Later(options, [options] { options->suibtOK->click(); });
            ++state;
            return false;
        default:
            if (options) return false;
            after = MsdbConnection()
                        .scalar("SELECT PrintPrivew FROM AccountInfo WHERE AccountNo=?", {intAccountNo})
                        .toInt();
            return true;
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(reconnections, expectedReconnections());
    expectNoErrorBox();
    EXPECT_GE(before, 0) << boxes.join(" / ").toStdString();
    EXPECT_EQ(after, before ? 0 : 1);
}

TEST_P(AccountWindowReconnectionTest, TheLoginWizardShowsEveryAccountAfterTheDirectorySessionWasDropped) {
    enum { Drop, Again, Login, Done } phase = Drop;
    int hidden = -1, ticks = 0;
    bool closing = false;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (++ticks > 3000) {
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) return;
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (w->page() != TfrmUseAccount::tbsSelectAccount || phase == Login) {
                if (phase == Login) phase = Done;
                DriveLoginWizard();
                return;
            }
            const auto key = [w] {
                QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            };
            if (phase == Drop) {
                // An account hidden before: the key shows it again.
                MsdbConnection().exec("UPDATE AccountInfo SET HideFlag=1");
                DropDirectorySession(GetParam());
                QTimer::singleShot(0, w, key);
                phase = Again;
            } else if (phase == Again) {
                QTimer::singleShot(0, w, key);
                phase = Login;
            }
            return;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TfrmMain*>(top);
            if (!main) continue;
            if (main->isVisible() && !closing) {
                hidden = MsdbConnection().scalar("SELECT COALESCE(SUM(HideFlag),0) FROM AccountInfo").toInt();
                closing = true;
                QTimer::singleShot(0, main, [main] { main->close(); });
            } else if (!main->isVisible() && closing) {
                driver.stop();
                QApplication::quit();
            }
        }
    });
    driver.start();
    const int rc = RunTessaly();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(phase, Done);
    EXPECT_EQ(reconnections, expectedReconnections());
    expectNoErrorBox();
    EXPECT_EQ(hidden, 0);
}
