#pragma once
// "登陆配置": page 0 the server the till works with (written to ConnectSet of
// the settings file once a test connection succeeded), page 1 the cashier's
// log-in. The caller chooses the page and reads blnIsConnected or blnIsLogin.

#include "pos/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pos {

class TfrmConnectToServer : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmConnectToServer(QWidget* owner = nullptr);
    bool blnIsConnected = false;
    bool blnIsLogin = false;
    QStackedWidget* pageControl;
    QWidget *tbsConnect, *tbsLogin;
    // Server page.
    QLineEdit *suiSerName, *suiSaName, *suiSAPasssword;
    QPushButton *btnTest, *btnOK, *btnCancel;
    // Log-in page.
    QLineEdit *suiEdiCode, *suidbPassWord;
    QLabel* ShopName;
    QPushButton *suibtLogin, *suiLgCancel, *suiButton1;

    void setPage(int page);

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void testConnection();
    void saveConnection();
    void login();
    void startKeyboardProgram();
};

// The outside keyboard program, one setting for the log-in page's button and
// the sale screen's Ctrl+J: key Keyboard of section ExternalPrograms of the
// settings file ("onboard" when empty). False after a clear message when it
// cannot be started.
bool StartKeyboardProgram(const QString& ini);

} // namespace pos
