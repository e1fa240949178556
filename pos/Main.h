#pragma once
// The till's main window: full screen, two pages of function buttons and the
// notice board, and the start-up sequence (IniMain) that runs before it is
// shown: the local file, the selling mode, the server, the shop, the date
// check, the cashier and the download.

#include "pos/uFullSreen.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace pos {

class TfrmMain : public TfrmRootFullSreen {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* owner = nullptr);

    QStackedWidget* MainForm1;
    QWidget *cxTabSheet2, *cxTabSheet1; // main functions, other functions
    QTreeWidget* ListView2;             // the notice board
    QLabel* lblMode;                    // the selling mode and the cashier
    QPushButton *spbtOnClass, *spbtOverClass, *spbtChangePSS, *spbtOtherButton, *spbtQTSale, *spbtSysSet,
        *spbtAddCardAmount, *spbtExit;
    QPushButton *spbtQrySale, *sptGoods, *sptCards, *sptSPGoods, *sptCKList, *spbtMainButton, *spbtClose;
    QPushButton* spbtFunKeySet; // "自定义按键": the function keys of the sale screen

    // The start-up sequence; false ends the program before the window shows.
    bool IniMain();
    // The server connection at start-up, or the decision to sell offline.
    bool InitConnectToServer();
    void InitFZAffiMsg();

    // The handlers of the buttons.
    void OnDuty();   // F2
    void HandOver(); // F3
    void ChangePassword();
    void OpenSale(); // F6: the sale screen, once a shift is open
    void SwitchMode();
    void ClearTill(); // Ctrl+Alt+Shift+C

    // Set when the program ends without the exit question (cleared till,
    // nobody logged in after a hand-over).
    bool blnEnding = false;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void showModeText();
    void endProgram();
};

// The program: the application's title, look and message dialog, the data
// module, the main window's start-up and the window loop. Returns the exit code.
int RunQTKorvan();

} // namespace pos
