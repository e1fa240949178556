/*
 * Runs the till's small input dialogs and the screen lock on top of a shared keypad that writes
 * straight into one line edit. An input dialog checks the confirmed text, stores its result in
 * public fields and raises blnSave, so a caller sets the type before showing it and reads the flag
 * before the result. The on-screen keyboard is a separate dialog, reached by a double click
 * through an event filter. The two lock dialogs pass the password to each other in the global
 * strPosLockPassword, where an empty string means not locked. Lookups for shop assistants and
 * shipped pictures close the file.
 */
#include "pos/uRootInput.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "pos/DMFM.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
// Double clicks on an edit open the on-screen keyboard for it.
class DoubleClickKeyboard : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the double click, so the edit does not also select a word by it. All
    // other events return false and reach the edit as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            if (auto* edit = qobject_cast<QLineEdit*>(o)) {
                ShowScreenKeyboard(edit);
                return true;
            }
        }
        return false;
    }
};

// The key takes no focus, so pressing it leaves the focus in the edit being filled. The property
// keeps its caption out of translation.
QPushButton* keyButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("tessNoTranslate", true);
    b->setMinimumSize(44, 36);
    return b;
}
} // namespace

// ---- keypad -----------------------------------------------------------------------------------------

Keypad::Keypad(QWidget* owner, QLineEdit* edit) : QObject(owner), m_edit(edit) {
    pages = new QTabWidget(owner);
    pages->setObjectName(QStringLiteral("pgcKeys"));
    pages->setFocusPolicy(Qt::NoFocus);
    auto* alphabet = new QWidget;
    alphabet->setObjectName(QStringLiteral("Alphabet"));
    auto* letters = new QGridLayout(alphabet);
    // Seven letters a row: Z (i = 25) lands in row 3, column 4, which leaves columns 5 and 6 of
    // that row for the dot and the caps key. Object names run from spbt1 to spbt26 here.
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar('A' + i));
        QPushButton* b = keyButton(alphabet, QStringLiteral("spbt%1").arg(i + 1), letter);
        connect(b, &QPushButton::clicked, this, [this, letter] { press(letter); });
        letters->addWidget(b, i / 7, i % 7);
    }
    QPushButton* dot = keyButton(alphabet, QStringLiteral("spbt27"), QStringLiteral("."));
    connect(dot, &QPushButton::clicked, this, [this] { press(QStringLiteral(".")); });
    letters->addWidget(dot, 3, 5);
    QPushButton* caps = keyButton(alphabet, QStringLiteral("spbt28"), QStringLiteral("Caps  Lock"));
    // The caps key adds no text; it only flips the flag that press() hands on with the next key.
    // The captions stay capitals in both states.
    connect(caps, &QPushButton::clicked, this, [this] { isMax = !isMax; });
    letters->addWidget(caps, 3, 6);
    pages->addTab(alphabet, TranslateText(QStringLiteral("字母")));

    auto* numbers = new QWidget;
    numbers->setObjectName(QStringLiteral("Arabic numbers"));
    auto* digits = new QGridLayout(numbers);
    struct Key {
        int no;
        const char* text;
        int row, col;
    };
    // Object names on this sheet use the numbers 29 to 43, following 28 on the letter sheet, so no
    // two keys share a name. The numbers do not follow the layout: place comes from row and col
    // alone. Cell (3, 2) stays empty.
    const Key keys[] = {{41, "7", 0, 0}, {34, "8", 0, 1}, {35, "9", 0, 2}, {37, "100", 0, 3},
                        {32, "4", 1, 0}, {38, "5", 1, 1}, {39, "6", 1, 2}, {33, "50", 1, 3},
                        {31, "1", 2, 0}, {36, "2", 2, 1}, {42, "3", 2, 2}, {29, "20", 2, 3},
                        {30, "0", 3, 0}, {43, ".", 3, 1}, {40, "10", 3, 3}};
    // The click handler captures the text by value, because both the loop variable and the key
    // table are gone when a key is clicked. An amount such as "100" goes to press() as one key.
    for (const Key& k : keys) {
        const QString text = QString::fromLatin1(k.text);
        QPushButton* b = keyButton(numbers, QStringLiteral("spbt%1").arg(k.no), text);
        connect(b, &QPushButton::clicked, this, [this, text] { press(text); });
        digits->addWidget(b, k.row, k.col);
    }
    pages->addTab(numbers, TranslateText(QStringLiteral("数字")));
    // The tab captions were already translated when the tabs were added, so the sheets themselves
    // are marked as not to be translated.
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setProperty("tessNoTranslate", true);
}

// Depends on the order of addTab in the constructor: 0 is the letters, 1 the digits. A hidden tab
// keeps its index, so 1 still means the digits. No counterpart here shows the letters again.
void Keypad::hideAlphabet() {
    pages->setTabVisible(0, false);
    pages->setCurrentIndex(1);
}

// The new text is worked out from the whole old text, the key and the caps state; cursor position
// and selection play no part. Focus then goes back to the edit, so that Enter on a real keyboard
// still counts as typed there.
void Keypad::press(const QString& key) {
    m_edit->setText(KeypadAppend(m_edit->text(), key, isMax));
    m_edit->setCursorPosition(m_edit->text().size());
    m_edit->setFocus();
}

// ---- input dialog -------------------------------------------------------------------------------------

TfrmRootInput::TfrmRootInput(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    auto* layout = new QVBoxLayout(this);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    suiEdtInput = new QLineEdit(this);
    suiEdtInput->setObjectName(QStringLiteral("suiEdtInput"));
    // The keypad stores the pointer to the edit, so the edit has to exist first.
    keypad = new Keypad(this, suiEdtInput);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setProperty("tessNoTranslate", true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // Without auto-default Enter does not click a button by itself; FormKeyDown decides what it
    // does. Without focus the buttons leave it in the edit.
    for (QPushButton* b : {btnOK, btnCancel, btnDelete}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    layout->addWidget(lblMsg);
    layout->addWidget(suiEdtInput);
    layout->addWidget(keypad->pages);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnDelete);
    layout->addLayout(buttons);
    // The lambda calls the virtual pressOK when clicked, so a derived dialog's own checks run
    // although the connection is made in the base constructor.
    connect(btnOK, &QPushButton::clicked, this, [this] { pressOK(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        suiEdtInput->setText(KeypadDelete(suiEdtInput->text()));
        suiEdtInput->setCursorPosition(suiEdtInput->text().size());
    });
    AttachScreenKeyboard({suiEdtInput});
}

void TfrmRootInput::setPrompt(const QString& title, const QString& prompt) {
    setWindowTitle(title);
    lblMsg->setText(prompt);
}

// Resets the dialog on each showing, so intDataType must be set before that. Text starts empty;
// any other type starts with "0" and without the letter sheet. After a cancel strResult still
// holds this starting value, so only blnSave tells whether something was confirmed.
void TfrmRootInput::FormShow() {
    TfrmRootDialog::FormShow();
    blnSave = false;
    if (intDataType == idtText) {
        strResult.clear();
    } else {
        strResult = QStringLiteral("0");
        keypad->hideAlphabet();
    }
    suiEdtInput->setText(strResult);
    suiEdtInput->selectAll();
    suiEdtInput->setFocus();
}

// Enter confirms only while the focus is in the input edit; every other key, or Enter elsewhere,
// is left to the base dialog.
bool TfrmRootInput::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == suiEdtInput) {
        pressOK();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// InputRefusal answers with the reason for refusing, empty when the text is fine, and fills in the
// number along the way. The results are stored only after it accepts, so a refused text changes
// neither strResult nor decResult and the dialog stays open with the text selected for retyping.
void TfrmRootInput::pressOK() {
    const QString text = suiEdtInput->text();
    Decimal number;
    const QString refusal = InputRefusal(intDataType, text, &number);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        suiEdtInput->selectAll();
        suiEdtInput->setFocus();
        return;
    }
    strResult = text;
    decResult = number;
    blnSave = true;
    accept();
}

TfrmMemoInPut::TfrmMemoInPut(QWidget* owner) : TfrmRootInput(owner, QStringLiteral("frmMemoInPut")) {
    setPrompt(QStringLiteral("Memo"), QStringLiteral("Memo"));
    // The memo dialog's title and prompt are "Memo" in both languages.
    setProperty("tessNoTranslate", true);
    lblMsg->setProperty("tessNoTranslate", true);
}

TfrmSelectEmployee::TfrmSelectEmployee(QWidget* owner) : TfrmRootInput(owner, QStringLiteral("frmSelectEmployee")) {
    setPrompt(QStringLiteral("选择导购员"), QStringLiteral("导购员编号"));
}

// Replaces the base checks: an empty input is refused first, then the type is checked, then the
// code must belong to a shop assistant. strResult receives the EmployeeNo found, not the code
// typed.
void TfrmSelectEmployee::pressOK() {
    const QString text = suiEdtInput->text();
    if (text.isEmpty()) {
        ShowInfo(QStringLiteral("【输入的内容】不能为空。"));
        return;
    }
    QString refusal = InputRefusal(intDataType, text);
    // For whole numbers any reason from InputRefusal is replaced by this one message; other types
    // show the reason as it came.
    if (intDataType == idtInteger && !refusal.isEmpty()) refusal = QStringLiteral("您输入的不是整数。");
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    // The lookup uses the code without surrounding blanks, while the message below quotes the text
    // as typed.
    const QString no = OpenShopAssistant(text.trimmed());
    if (no.isEmpty()) {
        strResult.clear();
        ShowError(QStringLiteral("【") + text + QStringLiteral("】") +
                  TranslateText(QStringLiteral("不存在。")));
        suiEdtInput->selectAll();
        return;
    }
    strResult = no;
    blnSave = true;
    accept();
}

// ---- on-screen keyboard ---------------------------------------------------------------------------------

TfrmScreenEdit::TfrmScreenEdit(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmScreenEdit")) {
    setWindowTitle(QStringLiteral("Key input"));
    setProperty("tessNoTranslate", true);
    auto* layout = new QVBoxLayout(this);
    suiEdit = new QLineEdit(this);
    suiEdit->setObjectName(QStringLiteral("suiEdit"));
    keypad = new Keypad(this, suiEdit);
    layout->addWidget(suiEdit);
    layout->addWidget(keypad->pages);
    auto* buttons = new QHBoxLayout;
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("btnDelete"));
    auto* sure = new QPushButton(QStringLiteral("Sure"), this);
    sure->setObjectName(QStringLiteral("btnSure"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {del, sure, closeButton}) {
        b->setProperty("tessNoTranslate", true);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(del, &QPushButton::clicked, this, [this] { suiEdit->setText(KeypadDelete(suiEdit->text())); });
    connect(sure, &QPushButton::clicked, this, [this] {
        strEditVal = suiEdit->text();
        confirmed = true;
        accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void ShowScreenKeyboard(QLineEdit* edit) {
    if (!edit) return;
    // exec() runs its own event loop, in which the edit can be destroyed; the guarded pointer then
    // turns null.
    QPointer<QLineEdit> target(edit);
    auto* keyboard = new TfrmScreenEdit(edit->window());
    keyboard->exec();
    if (keyboard->confirmed && target) target->setText(keyboard->strEditVal);
    delete keyboard;
}

void AttachScreenKeyboard(std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits) {
        // Each filter is a child of its edit and is deleted with it. The list must hold no null
        // pointer.
        auto* filter = new DoubleClickKeyboard(e);
        e->installEventFilter(filter);
    }
}

// ---- screen lock ------------------------------------------------------------------------------------------

TfrmLockScreen::TfrmLockScreen(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmLockScreen")) {
    setWindowTitle(QStringLiteral("锁屏"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("将执行锁定电脑屏幕功能，请输入加锁密码。解锁时请用此密码解开。"), this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    for (QLineEdit* e : {edtPassword, edtConfirm})
        e->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnOK->setProperty("tessNoTranslate", true);
    layout->addWidget(text);
    layout->addWidget(edtPassword);
    layout->addWidget(edtConfirm);
    layout->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    AttachScreenKeyboard({edtPassword, edtConfirm});
}

// Clearing the global here means that any way out except a successful confirm() leaves it empty,
// which LockScreen reads as cancelled.
void TfrmLockScreen::FormShow() {
    TfrmRootDialog::FormShow();
    strPosLockPassword.clear();
    edtPassword->setFocus();
}

// Enter walks from the password to its confirmation and from there to confirm(), but does not
// leave an empty password. Esc drops the password and closes, so no lock follows.
bool TfrmLockScreen::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focused == edtPassword) {
            if (edtPassword->text().isEmpty()) {
                ShowInfo(QStringLiteral("请输入【密码】"));
                edtPassword->setFocus();
            } else {
                edtConfirm->setFocus();
            }
            return true;
        }
        if (focused == edtConfirm) {
            confirm();
            return true;
        }
    }
    if (key == Qt::Key_Escape) {
        strPosLockPassword.clear();
        close();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// Both entries are checked together. On refusal the cursor goes to the confirmation, whichever of
// the two is at fault. The password is published just before accept(), since LockScreen reads it
// once exec() returns.
void TfrmLockScreen::confirm() {
    const QString refusal = LockPasswordRefusal(edtPassword->text(), edtConfirm->text());
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        edtConfirm->selectAll();
        edtConfirm->setFocus();
        return;
    }
    strPosLockPassword = edtPassword->text();
    accept();
}

TfrmOpenLock::TfrmOpenLock(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmOpenLock")) {
    setWindowTitle(QStringLiteral("解屏"));
    // No close button: the password is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnOK->setProperty("tessNoTranslate", true);
    layout->addWidget(edtPassword);
    layout->addWidget(btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    AttachScreenKeyboard({edtPassword});
}

bool TfrmOpenLock::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        return true;
    }
    Q_UNUSED(focused);
    // Every other key, Esc included, is the edit's or nobody's.
    return false;
}

// QDialog rejects itself on Esc, which would end the lock without a password, so the key is taken
// here before the base class sees it.
void TfrmOpenLock::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    TfrmRootDialog::keyPressEvent(e);
}

// Refuses every close request until confirm() has set m_unlocked.
void TfrmOpenLock::closeEvent(QCloseEvent* e) {
    if (!m_unlocked) {
        e->ignore();
        return;
    }
    TfrmRootDialog::closeEvent(e);
}

// The comparison is exact, upper and lower case included. A wrong entry keeps the stored password
// and the dialog; a right one clears the password and sets m_unlocked before accept(), because
// closeEvent refuses until then.
void TfrmOpenLock::confirm() {
    if (edtPassword->text() != strPosLockPassword) {
        ShowInfo(QStringLiteral("您输入的密码不正确。"));
        edtPassword->selectAll();
        return;
    }
    strPosLockPassword.clear();
    m_unlocked = true;
    accept();
}

// The inner block destroys the lock dialog before the unlock dialog opens. The password travels
// between them only in strPosLockPassword.
void LockScreen(QWidget* owner) {
    {
        TfrmLockScreen lock(owner);
        lock.exec();
    }
    if (strPosLockPassword.isEmpty()) return;
    TfrmOpenLock unlock(owner);
    unlock.exec();
}

QString OpenShopAssistant(const QString& employeeCode) {
    // A StopFlag of NULL counts as still working, but a QTEmployeeFlag of NULL does not count as
    // marked, since NULL=1 is not true in SQL. If several rows match, the first one returned is
    // taken.
    QSqlQuery q = ModeConnection().query(
        QStringLiteral("SELECT EmployeeNo FROM JBEmployee WHERE COALESCE(StopFlag,0)<>1 AND QTEmployeeFlag=1 "
                       "AND EmployeeCode=?"),
        {employeeCode});
    return q.next() ? q.value(0).toString() : QString();
}

QString SysFilePicturePath(const QString& name) {
    const QDir dir(ProgramSysFileDir());
    // The order decides between duplicates: with both Welcome.png and Welcome.jpg present, the
    // .png is used.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".bmp"}) {
        const QString path = dir.filePath(name + QString::fromLatin1(ext));
        if (QFile::exists(path)) return path;
    }
    return {};
}

// A file that exists but cannot be read as a picture also gives a null pixmap, so callers test the
// pixmap and not the path.
QPixmap LoadSysFilePicture(const QString& name) {
    const QString path = SysFilePicturePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

} // namespace pos
