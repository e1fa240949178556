#pragma once
// The till's small input dialogs for touch screens: the one-value input
// dialog with its keypad (TfrmRootInput) and the dialogs made from it, the
// free on-screen keyboard (TfrmScreenEdit, opened by ShowScreenKeyboard for a
// double-clicked edit), and the screen lock (TfrmLockScreen, TfrmOpenLock).

#include "core/db/Decimal.h"
#include "pos/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QPixmap;

namespace pos {

// The keypad of both dialogs: sheet "Alphabet" (A to Z, ".", "Caps  Lock")
// and sheet "Arabic numbers" (digits, the amounts "20", "10", "50", "100", ".").
class Keypad : public QObject {
    Q_OBJECT
  public:
    Keypad(QWidget* owner, QLineEdit* edit);
    QTabWidget* pages;
    bool isMax = false; // caps lock
    void hideAlphabet();

  private:
    QLineEdit* m_edit;
    void press(const QString& key);
};

class TfrmRootInput : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmRootInput(QWidget* owner = nullptr, const QString& formName = QStringLiteral("frmRootInput"));
    int intDataType = 2;
    QString strResult;
    // The number the dialog read from the confirmed text (types 1 and 3): the
    // value every routine after the dialog takes, never the text again.
    Decimal decResult;
    bool blnSave = false;
    QLineEdit* suiEdtInput;
    QLabel* lblMsg;
    Keypad* keypad;
    QPushButton *btnOK, *btnCancel, *btnDelete;
    // Title and prompt, as the caller sets them.
    void setPrompt(const QString& title, const QString& prompt);

  protected:
    void FormShow() override;
    // OK: the checks of the type, then the result. A dialog with its own
    // checks replaces it.
    virtual void pressOK();
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
};

// The memo of a sale line: the base dialog as it is.
class TfrmMemoInPut : public TfrmRootInput {
    Q_OBJECT
  public:
    explicit TfrmMemoInPut(QWidget* owner = nullptr);
};

// The shop assistant by code: OK looks the code up among the shop's
// assistants (OpenShopAssistant) and returns the assistant's EmployeeNo.
class TfrmSelectEmployee : public TfrmRootInput {
    Q_OBJECT
  public:
    explicit TfrmSelectEmployee(QWidget* owner = nullptr);

  protected:
    void pressOK() override;
};

class TfrmScreenEdit : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmScreenEdit(QWidget* owner = nullptr);
    QLineEdit* suiEdit;
    Keypad* keypad;
    QString strEditVal;
    bool confirmed = false;
};

// Opens a new on-screen keyboard for the edit; "Sure" replaces the edit's text.
void ShowScreenKeyboard(QLineEdit* edit);
// Makes a double click in each edit open the on-screen keyboard for it.
void AttachScreenKeyboard(std::initializer_list<QLineEdit*> edits);

class TfrmLockScreen : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmLockScreen(QWidget* owner = nullptr);
    QLineEdit *edtPassword, *edtConfirm;
    QPushButton* btnOK;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void confirm();
};

class TfrmOpenLock : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmOpenLock(QWidget* owner = nullptr);
    QLineEdit* edtPassword;
    QPushButton* btnOK;

  protected:
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void confirm();
    bool m_unlocked = false;
};

// Locks the screen: the lock dialog, then, with a password set, the unlock
// dialog that only that password leaves.
void LockScreen(QWidget* owner);

// The shop assistants (working, marked for the till) with this code, on the
// connection of the mode: the EmployeeNo, or '' when there is none.
QString OpenShopAssistant(const QString& employeeCode);

// A picture shipped in the program folder's SysFile/ by its name (any of the
// usual picture types); a null pixmap when there is none.
QPixmap LoadSysFilePicture(const QString& name);
// The file of such a picture (the first of .png, .jpg, .jpeg, .bmp found); empty when none.
QString SysFilePicturePath(const QString& name);

} // namespace pos
