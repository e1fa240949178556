#pragma once
// The one modal dialog every message of the program goes through: information,
// self-closing information, warning, error and a yes/no question. It is a plain
// dialog, not one of the base forms, so it translates its own buttons; the
// caption and message arrive translated, the detail is shown unchanged.
//
// Keys act on the focused button: Enter or Space on "否" answers No even though
// the question starts with the focus on "是". Esc and the close box answer No.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

class TfrmMessageBoxDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmMessageBoxDialog(QWidget* owner = nullptr);

    int DialogType = 0;       // 0 information, 1 question, 2 warning, 3 error
    int intReturn = 7;        // 6 after Yes, 7 otherwise
    int SecondsCountdown = 0; // seconds until OK presses itself; 0 for none
    QString strbtnOKCaption;  // OK's translated caption, for the countdown display

    // Fills the dialog as MessageBoxEx does before showing it.
    void setContent(int type, const QString& caption, const QString& message, int countdownSeconds,
                    const QString& detail);

    // The height the window has with its title bar, as the layout rule counts
    // it: top panel + 23 + 120 with a detail + 50 (173 for one line, no detail).
    int outerHeight() const { return m_outerHeight; }

    QWidget* pnlTop;
    QLabel* lblTitle;
    QLabel* imgRemind;
    QLabel* imgAsk;
    QLabel* imgAlarm;
    QLabel* imgErr;
    QPlainTextEdit* txtMessage;
    QWidget* pnlBottom;
    QPushButton* btnYes;
    QPushButton* btnNo;
    QPushButton* btnOK;
    QTimer* Timer1;
    QWidget* pnlSetting;
    QCheckBox* chkSetting;

  public slots:
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    // What the showing does: translate the buttons, choose them by type, lay
    // out by the message's height, pick the icon, start the countdown, focus.
    void prepareShow();
    void pressOK();
    void pressYes();
    void pressNo();
    void countdownTick();
    static bool usable(QWidget* button, QWidget* dialog);

    int m_outerHeight = 173;
};

// Shows the dialog modally and returns 6 for Yes, 7 otherwise (the handler of
// core/Messages.h).
int ExecMessageBoxDialog(int type, const QString& caption, const QString& message, int countdownSeconds,
                         const QString& detail);

// Makes ShowInfo, AskYesNo and the other message routines show this dialog.
void InstallMessageDialog();

// A font that shows Chinese: "WenQuanYi Zen Hei" when installed, else the default.
QFont CjkFont(double pointSize = 9);
