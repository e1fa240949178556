#pragma once
// The back office's main window: the MDI frame for every module window, the
// status bar, the internal-message timer and the question before the program
// ends. Its start-up method IniMain takes the program from process start to a
// logged-in operator.

#include "core/ui/Root.h"

class QMdiArea;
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
    // 0 failed, 1 nothing to do, 2 done (the program must restart).
    int UpdateOldAccount();
    void VersionPrc();
    void IniForm() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    QStatusBar* suiStatusBar1 = nullptr;
    QMenuBar* suiMainMenu1 = nullptr;
    QTimer* Timer1 = nullptr; // internal messages
    QTimer* Timer2 = nullptr; // timed retail day closing

    // Milliseconds the splash stays after the first connection (tests set 0).
    static int splashMilliseconds;
    // The status bar's panel texts (for tests).
    QStringList statusTexts() const;

public slots:
    void Timer1Timer();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void updateStatusBar();
    QMdiArea* m_mdi = nullptr;
    QLabel* m_panels[4] = {};
    bool m_closing = false;
};

// The default account step for callers without a main window (the wizard in tests).
void CreateDemoAccountWithMessages();
