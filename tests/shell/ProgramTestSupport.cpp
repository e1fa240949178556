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

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include "backoffice/shell/AccountUpgrade.h"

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
    if (w->page() == TfrmUseAccount::tbsSelectAccount) {
        w->findChild<QPushButton*>("suibtNext")->click();
    } else if (w->page() == TfrmUseAccount::tbsLogin) {
        w->suidbPassWord->setText(QString());
        w->findChild<QPushButton*>("suibtLogin")->click();
    } else {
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
    QApplication::exit(99);
}

int RunLoggedIn(int language, QStringList& boxes, const std::function<bool(TfrmMain&)>& step) {
    boxes.clear();
    bool closeRequested = false, stepDone = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&]() {
        if (++ticks > 3000) { // a minute and a half: something waits for what this driver never does
            ADD_FAILURE() << "the run did not end; boxes: " << boxes.join(" / ").toStdString();
            AbandonRun(driver);
            return;
        }
        if (AnswerMessageBox(boxes, true)) return;
        if (TfrmUseAccount* w = VisibleWizard()) {
            if (w->page() == TfrmUseAccount::tbsLogin) w->suiComboBox1->setCurrentIndex(language);
            DriveLoginWizard();
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<TfrmMain*>(w);
            if (!main) continue;
            if (main->isVisible() && !stepDone) {
                stepDone = step(*main);
            } else if (main->isVisible() && !closeRequested) {
                closeRequested = true;
                QTimer::singleShot(0, main, [main] { main->close(); });
            } else if (!main->isVisible() && closeRequested) {
                driver.stop();
                QApplication::quit();
            }
        }
    });
    driver.start();
    const int rc = RunTessaly();
    SetMessageHandler(nullptr);
    return rc;
}

void EmptyDataFolderTest::SetUp() {
    if (GetParam() == Engine::PostgreSQL && TestServerFor(GetParam()).isEmpty())
        FAIL() << "TESSALY_TEST_PG is not set";
    ASSERT_TRUE(m_dir.isValid());
    SetDataFolder(m_dir.path());
    ResetGlobals();
    TfrmMain::splashMilliseconds = 0;
    qputenv("TESSALY_NO_BROWSER", "1");
    if (GetParam() == Engine::PostgreSQL) {
        m_msdb = QStringLiteral("msdb_program_%1").arg(QCoreApplication::applicationPid());
        SetMsdbName(m_msdb);
        const QString ini = m_dir.path() + "/ConfigServer.ini";
        WriteIniString(ini, "SysSet", "ServerName", TestServerFor(GetParam()));
        WriteIniString(ini, "SysSet", "AdministratorName", "postgres");
        WriteIniString(ini, "SysSet", "admpsw", ScrambleText(QString()));
    }
}

void EmptyDataFolderTest::TearDown() {
    TDMFM::instance().closeAll();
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
}
