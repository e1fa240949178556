#pragma once
// What the tests that run the whole program share: a fresh data folder on the
// engine under test (on PostgreSQL a directory database of this process and
// the test server in ConfigServer.ini), and the lookups a timer-driven test
// uses to find the window the program shows now.

#include "tests/support/TestDb.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class TfrmUseAccount;

// The program's server settings (ConfigServer.ini) for the test server of
// `engine`: its address, the administrator postgres, an empty password.
void WriteTestServerIni(const QString& ini, Engine engine);

// The log-in wizard when it is on screen.
TfrmUseAccount* VisibleWizard();

// The first visible window of the type, top-level or inside one (MDI children).
template <typename T> T* VisibleWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        for (T* w : top->findChildren<T*>())
            if (w->isVisible()) return w;
    }
    return nullptr;
}

// One tick of a timer that drives the program, in the order every such test
// needs. AnswerMessageBox answers the visible message box (Yes or OK) and
// records it as "type: title" (with " | message" when asked); true when there
// was one. DriveLoginWizard moves the wizard one page on: the first account,
// then the administrator with an empty password; true when it was on screen.
bool AnswerMessageBox(QStringList& shown, bool withMessage = false);
bool DriveLoginWizard();
// Gives up a run that did not end: closes every window and leaves the loop.
void AbandonRun(QTimer& driver);

class TfrmMain;
// One run of the program (RunTessaly) from the log-in wizard, logged in as
// the administrator in a language (0 Chinese, 1 English): `step` runs with
// the main window on every tick until it returns true, then the main window
// is closed through its exit question. Message boxes are answered Yes or OK
// and recorded in `boxes` as AnswerMessageBox records them with the message.
// Returns the program's exit code.
int RunLoggedIn(int language, QStringList& boxes, const std::function<bool(TfrmMain&)>& step);

// The program started from an empty data folder. Tear-down closes the
// connections and drops what the run made on the test server.
class HangWatchdog;
class EmptyDataFolderTest : public testing::TestWithParam<Engine> {
  protected:
    EmptyDataFolderTest();
    ~EmptyDataFolderTest() override;
    void SetUp() override;
    void TearDown() override;
    QTemporaryDir m_dir;
    QString m_msdb;

  private:
    // A run whose event loop stays blocked (a statement waiting on a lock, a
    // deadlock between threads) never reaches the driver's own time limit:
    // the watchdog prints every thread's stack and the server's sessions and
    // locks, then ends the process, so the failure says where it waited.
    std::unique_ptr<HangWatchdog> m_watchdog;
};
