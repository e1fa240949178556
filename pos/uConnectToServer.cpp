/*
 * Provides one dialog with two pages, the database server settings and the cashier login. The
 * caller picks the page with setPage before showing it; FormShow then clears both result flags and
 * sets the focus to suit the page. saveConnection tests and stores the settings and raises
 * blnIsConnected, while login checks the cashier and raises blnIsLogin, each just before
 * accepting. StartKeyboardProgram stands apart from the class and needs only the settings file's
 * path.
 */
#include "pos/uConnectToServer.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/uRootInput.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pos {

namespace {
// These helpers give each widget an object name besides its text, so that it can be found by name,
// as FormShow does with the welcome picture.
QLabel* namedLabel(const char* name, const char* text, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
QPushButton* namedButton(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes push buttons in a dialog auto-default, which would let Enter press one of them.
    // Turning that off leaves Enter to FormKeyDown.
    b->setAutoDefault(false);
    return b;
}
QLineEdit* namedEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

TfrmConnectToServer::TfrmConnectToServer(QWidget* owner) : TfrmRootSui(owner, QStringLiteral("frmConnectToServer")) {
    setWindowTitle(QStringLiteral("登陆配置"));
    auto* layout = new QVBoxLayout(this);
    pageControl = new QStackedWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    layout->addWidget(pageControl);

    // Created without a parent because adding the page to the stacked widget hands over ownership.
    tbsConnect = new QWidget;
    tbsConnect->setObjectName(QStringLiteral("tbsConnect"));
    auto* serverPage = new QVBoxLayout(tbsConnect);
    QLabel* note = namedLabel("lblNote", "请先确认数据库服务器已经启动。服务器名为“.”时使用本机的数据库。", tbsConnect);
    note->setWordWrap(true);
    serverPage->addWidget(note);
    auto* form = new QFormLayout;
    suiSerName = namedEdit("suiSerName", tbsConnect);
    // As the note above the field says, "." stands for the database on this machine, so a till
    // with its own server can keep this default.
    suiSerName->setText(QStringLiteral("."));
    suiSaName = namedEdit("suiSaName", tbsConnect);
    suiSaName->setText(QStringLiteral("sa"));
    suiSAPasssword = namedEdit("suiSAPasssword", tbsConnect);
    suiSAPasssword->setEchoMode(QLineEdit::Password);
    form->addRow(namedLabel("lblSerName", "服务器名", tbsConnect), suiSerName);
    form->addRow(namedLabel("lblSaName", "管理员名", tbsConnect), suiSaName);
    form->addRow(namedLabel("lblSAPassword", "管理员密码", tbsConnect), suiSAPasssword);
    serverPage->addLayout(form);
    auto* serverButtons = new QHBoxLayout;
    btnTest = namedButton("btnTest", "测试连接", tbsConnect);
    btnOK = namedButton("btnOK", "确定", tbsConnect);
    btnCancel = namedButton("btnCancel", "取消", tbsConnect);
    serverButtons->addWidget(btnTest);
    serverButtons->addStretch();
    serverButtons->addWidget(btnOK);
    serverButtons->addWidget(btnCancel);
    serverPage->addLayout(serverButtons);
    // Added first and therefore index 0; the login page follows as index 1. setPage and FormShow
    // depend on this order.
    pageControl->addWidget(tbsConnect);

    tbsLogin = new QWidget;
    tbsLogin->setObjectName(QStringLiteral("tbsLogin"));
    auto* loginPage = new QVBoxLayout(tbsLogin);
    auto* welcome = new QLabel(tbsLogin);
    welcome->setObjectName(QStringLiteral("imgWelcome_Kelan"));
    welcome->setAlignment(Qt::AlignCenter);
    loginPage->addWidget(welcome);
    auto* loginForm = new QFormLayout;
    suiEdiCode = namedEdit("suiEdiCode", tbsLogin);
    suidbPassWord = namedEdit("suidbPassWord", tbsLogin);
    suidbPassWord->setEchoMode(QLineEdit::Password);
    ShopName = namedLabel("ShopName", "", tbsLogin);
    // The shop name is data filled in by FormShow, unlike the fixed captions around it.
    ShopName->setProperty("tessNoTranslate", true);
    loginForm->addRow(namedLabel("lblCode", "用户", tbsLogin), suiEdiCode);
    loginForm->addRow(namedLabel("lblPassword", "密码", tbsLogin), suidbPassWord);
    loginForm->addRow(namedLabel("lblShopName", "零售店名称:", tbsLogin), ShopName);
    loginPage->addLayout(loginForm);
    auto* loginButtons = new QHBoxLayout;
    suiButton1 = namedButton("suiButton1", "键盘", tbsLogin);
    suibtLogin = namedButton("suibtLogin", "确定", tbsLogin);
    suiLgCancel = namedButton("suiLgCancel", "取消", tbsLogin);
    loginButtons->addWidget(suiButton1);
    loginButtons->addStretch();
    loginButtons->addWidget(suibtLogin);
    loginButtons->addWidget(suiLgCancel);
    loginPage->addLayout(loginButtons);
    pageControl->addWidget(tbsLogin);

    connect(btnTest, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { saveConnection(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(suibtLogin, &QPushButton::clicked, this, [this] { login(); });
    connect(suiLgCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(suiButton1, &QPushButton::clicked, this, [this] { startKeyboardProgram(); });
    AttachScreenKeyboard({suiSerName, suiSaName, suiSAPasssword, suiEdiCode, suidbPassWord});
    setMinimumWidth(420);
}

// Any number other than 1 leads to the server page.
void TfrmConnectToServer::setPage(int page) {
    pageControl->setCurrentIndex(page == 1 ? 1 : 0);
}

void TfrmConnectToServer::FormShow() {
    TfrmRootSui::FormShow();
    PlaceTillDialog(*this);
    // Cleared at each show, so a dialog that is used again cannot report the success of an earlier
    // run.
    blnIsConnected = false;
    blnIsLogin = false;
    const QPixmap welcome = LoadSysFilePicture(QStringLiteral("Welcome"));
    // Without a picture the label just stays empty. The lookup depends on the object name given in
    // the constructor, and the two must change together.
    if (!welcome.isNull()) findChild<QLabel*>(QStringLiteral("imgWelcome_Kelan"))->setPixmap(welcome);
    ShopName->setText(strPosShopName);
    // The page is read at this point, so calling setPage after the dialog is shown would leave the
    // focus chosen for the other page.
    if (pageControl->currentIndex() == 1)
        suiEdiCode->setFocus();
    else
        suiSerName->setFocus();
}

bool TfrmConnectToServer::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Qt reports the main key as Return and the keypad key as Enter, so both are tested. They log
    // in only from the password field; elsewhere the base class decides.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == suidbPassWord) {
        login();
        return true;
    }
    return TfrmRootSui::FormKeyDown(focused, e);
}

// Only tries the typed values: nothing is stored, no flag changes and the dialog stays open.
void TfrmConnectToServer::testConnection() {
    if (TestConnection(suiSerName->text().trimmed(), suiSaName->text().trimmed(), suiSAPasssword->text(), QString()))
        ShowInfo(QStringLiteral("连接成功，你可以进行下一步操作。"));
    else
        ShowError(QStringLiteral("连接失败！请检查输入是否正确。"));
}

void TfrmConnectToServer::saveConnection() {
    blnIsConnected = false;
    // Tested before anything is written, so a failed attempt leaves the stored connection settings
    // as they were.
    if (!TestConnection(suiSerName->text(), suiSaName->text(), suiSAPasssword->text(), QString())) {
        ShowError(QStringLiteral("连接失败！请检查输入是否正确。"));
        suiSerName->setFocus();
        return;
    }
    try {
        const QString section = QStringLiteral("ConnectSet");
        WriteIniString(strPosIniFile, section, QStringLiteral("ServerName"), suiSerName->text());
        WriteIniString(strPosIniFile, section, QStringLiteral("DBAName"), suiSaName->text());
        WriteIniString(strPosIniFile, section, QStringLiteral("DBAPSW"), ScrambleText(suiSAPasssword->text()));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("连接失败！请检查输入是否正确。"), ExceptionText(e));
        return;
    }
    // Raised only once all three keys are written; an exception on the way returns with the flag
    // still false.
    blnIsConnected = true;
    accept();
}

void TfrmConnectToServer::login() {
    CashierRow row;
    bool ok = false;
    try {
        // The shop number is part of the check, so a correct password alone is not enough for a
        // cashier who does not belong to this shop. The row is filled for use after a successful
        // check.
        ok = CheckCashierPassword(ModeConnection(), strPosShopNo, suiEdiCode->text(), suidbPassWord->text(), &row);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        // A database failure ends here with its own message, so it is not mistaken for a wrong
        // code or password.
        return;
    }
    if (!ok) {
        ShowInfo(QStringLiteral("您输入的密码或代码不正确，或您不是该店的操作员。"));
        suiEdiCode->setFocus();
        return;
    }
    // The cashier is recorded before the dialog is accepted, so the caller finds the login globals
    // already set when it sees blnIsLogin.
    SetLoggedInCashier(row);
    blnIsLogin = true;
    accept();
}

void TfrmConnectToServer::startKeyboardProgram() {
    StartKeyboardProgram(strPosIniFile);
}

// Returns whether the program could be started and tells the user if not. A missing or blank
// setting falls back to "onboard".
bool StartKeyboardProgram(const QString& ini) {
    QString program = ReadIniString(ini, QStringLiteral("ExternalPrograms"), QStringLiteral("Keyboard")).trimmed();
    if (program.isEmpty()) program = QStringLiteral("onboard");
    // The setting is taken whole as the program's name with no arguments, so a value such as "kbd
    // -x" would be looked up as one name. Started detached, the keyboard keeps running
    // independently of the till.
    if (QProcess::startDetached(program, {})) return true;
    ShowInfo(TranslateText(QStringLiteral("无法启动屏幕键盘程序：")) + program);
    return false;
}

} // namespace pos
