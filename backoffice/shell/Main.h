#pragma once
// The back office's main window: the MDI frame for every module window (free
// or tabbed), the main menu built from the menu table (MenuRegistry.h), the
// status bar, the internal-message timer, the timed retail day closing and the
// question before the program ends. Its start-up method IniMain takes the
// program from process start to a logged-in operator.

#include "core/ui/Root.h"

#include <QDateTime>
#include <QPixmap>

struct MenuItemDef;
class QAction;
class QMdiArea;
class QToolButton;
class QMenuBar;
class QStatusBar;
class QLabel;
class QTimer;

class TfrmMain : public TfrmRoot {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Start-up: settings, splash, first connection, default account, wizard,
    // data-version check. False when the program must end.
    bool IniMain();
    // Creates the directory table and the default account when missing,
    // behind a busy notice; errors are shown and the start-up goes on.
    void CreateDemoAccount();
    bool UpdateAccountInp(const QString& accountName, const QString& dbName, const QString& dataFolder);
    // 0 failed, 1 nothing to do, 2 done (the program must restart), 3 the
    // account refused (of another data version, not upgraded), its reason shown.
    int UpdateOldAccount();
    void VersionPrc();
    void IniForm() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // The tabbed MDI mode (the tab strip at the bottom replaces the windows'
    // title bars); MDI children read it when they set themselves up.
    bool tabbedMode() const;
    void setTabbedMode(bool on);

    // A menu item by its component name, ignoring case (null when none).
    QAction* menuItem(const QString& name) const;
    // Runs a menu item by name, visible or hidden; false when there is no such
    // item or it is disabled.
    bool runMenuItem(const QString& name);
    // Enables the items of windows registered after the menu was built.
    void refreshMenu();
    QStatusBar* suiStatusBar1 = nullptr;
    QMenuBar* suiMainMenu1 = nullptr;
    QTimer* Timer1 = nullptr; // internal messages
    QTimer* Timer2 = nullptr; // timed retail day closing
    // The picture behind the module windows (the logo holder's background),
    // drawn stretched over the whole area.
    QPixmap Image1;

    // Milliseconds the splash stays after the first connection (tests set 0).
    static int splashMilliseconds;
    // The status bar's panel texts (for tests).
    QStringList statusTexts() const;

  public slots:
    void Timer1Timer();
    void Timer2Timer();
    // Items with code of their own.
    void NXTChangeUeserClick();
    void NXTChangeAccountClick();
    void N45Click();
    // Ends the program without the exit question and without the exit line in
    // the action log: after a restore the account is not the one the operator
    // logged into, and nothing more may be written to it.
    void EndWithoutAsking();
    void N30Click();
    void N28Click();
    void N55Click();
    void NHelpDocunmentClick();
    void N57Click();
    void N58Click();
    void NHelpAbountClick();
    // The tab strip's button "拆分窗体": back to free windows.
    void SplitFormsClick();
    // The window menu's actions.
    void WindowClose1Execute();
    void WindowCascade1Execute();
    void WindowTileHorizontal1Execute();
    void WindowTileVertical1Execute();
    void WindowMinimizeAll1Execute();
    void WindowArrange1Execute();

    // The main window takes no keys before its controls (no key preview):
    // Esc does not close it and Enter and the arrows stay with the controls;
    // module windows inside it handle their own keys.
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void updateStatusBar();
    void menuItemChosen(const MenuItemDef& item);
    void closeGuideAndDesktop();
    // The guide page and the desktop, opened under the operator now logged in.
    void openGuideAndDesktop();
    void placeSplitButton();
    void updateCaption();
    void applyBackground();
    QMdiArea* m_mdi = nullptr;
    QLabel* m_panels[4] = {};
    QToolButton* m_splitButton = nullptr;
    bool m_closing = false;
    QDateTime m_lastDayCloseTick;
    bool m_pollPaused = false; // the message poll met an error; a reconnection resumes it
};

// The default account step for callers without a main window (the wizard in tests).
void CreateDemoAccountWithMessages();
