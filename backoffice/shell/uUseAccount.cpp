/*
 * Runs the set-up wizard that takes the user from a server, through the choice of an account, to
 * an operator's log-in. Three stacked pages share the ini file, the main connection and the
 * directory connection: the first page stores the server values, and later steps read them back
 * from the file. The session in use is captured when the window is shown and put back when it
 * closes without a log-in. Deleting an account or rolling one over moves the main connection for a
 * while.
 */
#include "backoffice/shell/uUseAccount.h"

#include "core/ActionErrors.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/AutoBackup.h"
#include "backoffice/shell/AutoDayClose.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uOpertorLogin.h"
#include "backoffice/shell/uSelectDateNDisc.h"
#include "backoffice/shell/StartupRoutines.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // A minimum of 88 gives short captions such as "取消" the same width as their neighbours; a
    // longer caption can still widen its button.
    b->setMinimumWidth(88);
    return b;
}

QLabel* banner(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    // The size is relative to the label's own font, so 9 points become 14 and the banner follows
    // the desktop's setting.
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:#1f4e79; padding:8px 0;"));
    return l;
}

// The wizard's settings only spare the next start some typing: a file that
// cannot be written is said, and the work goes on.
void WriteWizardSetting(const QString& section, const QString& key, const QString& value) {
    try {
        WriteIniString(strIniFileName, section, key, value);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
    }
}
} // namespace

TfrmUseAccount::TfrmUseAccount(QWidget* owner) : TfrmRootSui(nullptr, QStringLiteral("frmUseAccount")) {
    // The base class gets no owner, and the parent is set here together with the Qt::Dialog flag.
    // The flag keeps the wizard a window of its own; as a plain child widget it would be drawn
    // inside its owner. The parent is needed later, when handlers cast parentWidget() to TfrmMain.
    if (owner)
        setParent(owner, Qt::Dialog);
    else
        setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("系统配置"));
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    resize(560, 380);

    auto* root = new QVBoxLayout(this);
    // Pages are added in the order connection, accounts, log-in, and setPage uses its argument
    // directly as the stack index. Moving an addWidget call or adding a page in between would
    // shift the page constants against the stack.
    pageControl = new QStackedWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    root->addWidget(pageControl);

    // Connection page
    auto* connect = new QWidget;
    connect->setObjectName(QStringLiteral("tbsConnect"));
    auto* cl = new QVBoxLayout(connect);
    cl->addWidget(banner(connect, QStringLiteral("连接服务器")));
    auto* form = new QFormLayout;
    suiSerName = new QLineEdit(QStringLiteral("."), connect);
    suiSerName->setObjectName(QStringLiteral("suiSerName"));
    suiSaName = new QLineEdit(QStringLiteral("sa"), connect);
    suiSaName->setObjectName(QStringLiteral("suiSaName"));
    suiSAPasssword = new QLineEdit(connect);
    suiSAPasssword->setObjectName(QStringLiteral("suiSAPasssword"));
    suiSAPasssword->setEchoMode(QLineEdit::Password);
    form->addRow(new QLabel(QStringLiteral("服务器名"), connect), suiSerName);
    form->addRow(new QLabel(QStringLiteral("管理员名"), connect), suiSaName);
    form->addRow(new QLabel(QStringLiteral("管理员密码"), connect), suiSAPasssword);
    cl->addLayout(form);
    auto* help = new QPushButton(QStringLiteral("远程协助解决问题"), connect);
    help->setObjectName(QStringLiteral("Label9"));
    help->setFlat(true);
    help->setStyleSheet(QStringLiteral("color:#0645ad; text-decoration: underline; text-align:left;"));
    cl->addWidget(help, 0, Qt::AlignLeft);
    cl->addStretch();
    auto* cb = new QHBoxLayout;
    cb->addStretch();
    auto* test = button(connect, "suibtCheckSave", QStringLiteral("测试连接"));
    auto* next0 = button(connect, "suiButton5", QStringLiteral("下一步"));
    auto* cancel0 = button(connect, "suiButton6", QStringLiteral("取消"));
    cb->addWidget(test);
    cb->addWidget(next0);
    cb->addWidget(cancel0);
    cl->addLayout(cb);
    pageControl->addWidget(connect);

    // Account page
    auto* accounts = new QWidget;
    accounts->setObjectName(QStringLiteral("tbsSelectAccount"));
    auto* al = new QVBoxLayout(accounts);
    al->addWidget(banner(accounts, QStringLiteral("选择帐套")));
    dbgAccount = new QTableView(accounts);
    dbgAccount->setObjectName(QStringLiteral("dbgAccount"));
    dbgAccount->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAccount->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAccount->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAccount->verticalHeader()->hide();
    dbgAccount->horizontalHeader()->setStretchLastSection(true);
    // Four columns: number, name, database and POS flag. Column 0 also carries, under
    // Qt::UserRole, the index of the full record in m_accountRows, and the handlers below rely on
    // that.
    m_accounts = new QStandardItemModel(0, 4, this);
    dbgAccount->setModel(m_accounts);
    al->addWidget(dbgAccount);
    auto* ab = new QHBoxLayout;
    suibtCreateAccount = button(accounts, "suibtCreateAccount", QStringLiteral("创建帐套"));
    suibtDeleteAccount = button(accounts, "suibtDeleteAccount", QStringLiteral("删除帐套"));
    ab->addWidget(suibtCreateAccount);
    ab->addWidget(suibtDeleteAccount);
    ab->addStretch();
    auto* last1 = button(accounts, "suibtLast", QStringLiteral("上一步"));
    auto* next1 = button(accounts, "suibtNext", QStringLiteral("下一步"));
    auto* cancel1 = button(accounts, "suibtCancel", QStringLiteral("取消"));
    ab->addWidget(last1);
    ab->addWidget(next1);
    ab->addWidget(cancel1);
    al->addLayout(ab);
    pageControl->addWidget(accounts);

    // Log-in page
    auto* login = new QWidget;
    login->setObjectName(QStringLiteral("tbsLogin"));
    auto* ll = new QVBoxLayout(login);
    ll->addWidget(banner(login, QStringLiteral("柯岚中英文版服装管理软件")));
    auto* lf = new QFormLayout;
    suicmbName = new QComboBox(login);
    suicmbName->setObjectName(QStringLiteral("suicmbName"));
    suidbPassWord = new QLineEdit(login);
    suidbPassWord->setObjectName(QStringLiteral("suidbPassWord"));
    suidbPassWord->setEchoMode(QLineEdit::Password);
    suiComboBox1 = new QComboBox(login);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // The order matters: index 0 is Chinese and 1 is English, the same values that intLanguage and
    // the LanguageFlag setting use.
    suiComboBox1->addItems({QStringLiteral("Chinese"), QStringLiteral("English")});
    lf->addRow(new QLabel(QStringLiteral("用户名"), login), suicmbName);
    lf->addRow(new QLabel(QStringLiteral("密码"), login), suidbPassWord);
    lf->addRow(new QLabel(QStringLiteral("Language"), login), suiComboBox1);
    ll->addLayout(lf);
    auto* hint = new QLabel(QStringLiteral("提示：系统管理员初始密码默认为空"), login);
    hint->setStyleSheet(QStringLiteral("color:#7f7f7f;"));
    ll->addWidget(hint);
    ll->addStretch();
    auto* lb = new QHBoxLayout;
    lb->addStretch();
    auto* ok2 = button(login, "suibtLogin", QStringLiteral("确定"));
    auto* last2 = button(login, "suiLgLast", QStringLiteral("上一步"));
    auto* cancel2 = button(login, "suiLgCancel", QStringLiteral("取消"));
    lb->addWidget(ok2);
    lb->addWidget(last2);
    lb->addWidget(cancel2);
    ll->addLayout(lb);
    pageControl->addWidget(login);

    QObject::connect(test, &QPushButton::clicked, this, &TfrmUseAccount::suibtCheckSaveClick);
    QObject::connect(next0, &QPushButton::clicked, this, &TfrmUseAccount::suiButton5Click);
    QObject::connect(cancel0, &QPushButton::clicked, this, &TfrmUseAccount::suiButton6Click);
    QObject::connect(help, &QPushButton::clicked, this, &TfrmUseAccount::Label9Click);
    QObject::connect(suibtCreateAccount, &QPushButton::clicked, this, &TfrmUseAccount::suibtCreateAccountClick);
    QObject::connect(suibtDeleteAccount, &QPushButton::clicked, this, &TfrmUseAccount::suibtDeleteAccountClick);
    QObject::connect(next1, &QPushButton::clicked, this, &TfrmUseAccount::suibtNextClick);
    // A double click on a row does the same as the next button; the clicked index is dropped,
    // since the handler reads the table's current row.
    QObject::connect(dbgAccount, &QTableView::doubleClicked, this, &TfrmUseAccount::suibtNextClick);
    QObject::connect(last1, &QPushButton::clicked, this, &TfrmUseAccount::suibtLastClick);
    QObject::connect(cancel1, &QPushButton::clicked, this, &TfrmUseAccount::suibtCancelClick);
    QObject::connect(ok2, &QPushButton::clicked, this, &TfrmUseAccount::suibtLoginClick);
    QObject::connect(suidbPassWord, &QLineEdit::returnPressed, this, &TfrmUseAccount::suibtLoginClick);
    QObject::connect(last2, &QPushButton::clicked, this, &TfrmUseAccount::suiLgLastClick);
    QObject::connect(cancel2, &QPushButton::clicked, this, &TfrmUseAccount::suiLgCancelClick);
}

// Changes the visible page and loads nothing. IniForm chooses what to load by the page shown, so
// callers that want fresh data call setPage first and IniForm second.
void TfrmUseAccount::setPage(int page) { pageControl->setCurrentIndex(page); }
int TfrmUseAccount::page() const { return pageControl->currentIndex(); }

// Shows the wizard and returns when it has been closed, by running a local event loop that
// closeEvent ends.
void TfrmUseAccount::execModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    // If the window is already gone when show() returns, no loop is started, because no later
    // close would come to end it.
    if (isVisible()) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        // The loop lives in this block, so the pointer is cleared before closeEvent could use it
        // after its end.
        m_loop = nullptr;
    }
}

void TfrmUseAccount::closeEvent(QCloseEvent* e) {
    // Left without a log-in: the program goes on with the account and the
    // operator it had, never with the old operator in another account.
    if (Loginflag != 1)
        restoreSession();
    TfrmRootSui::closeEvent(e);
    // m_loop is set only while execModal is waiting. A wizard opened with a plain show() closes
    // without a loop to end.
    if (m_loop)
        m_loop->quit();
}

// Takes the saved language only if it is 0 or 1. A missing entry, text such as "abc" or a value
// such as 2 leaves intLanguage as it was, so it stays a valid index for the language box.
void TfrmUseAccount::readLanguageFlag() {
    bool ok = false;
    const int flag = ReadIniString(strIniFileName, QStringLiteral("Language"), QStringLiteral("LanguageFlag")).toInt(&ok);
    if (ok && (flag == 0 || flag == 1))
        intLanguage = flag;
}

// Prepares each showing: flags back to 0, session captured, language read, captions translated.
// The language is read before the combo box is set and the form translated, so both start from the
// saved choice.
void TfrmUseAccount::FormShow() {
    TfrmRootSui::FormShow();
    Loginflag = 0;
    SelectAccountFlag = 0;
    // Must run before any page can move the main connection or replace the account globals; a
    // later capture would record the wizard's own changes as the session to go back to.
    captureSession();
    suicmbName->setEnabled(true);
    readLanguageFlag();
    suiComboBox1->setCurrentIndex(intLanguage);
    TranslateForm();
    const QStringList headers = {TranslateText(QStringLiteral("序号")), TranslateText(QStringLiteral("帐套名称")),
                                 TranslateText(QStringLiteral("数据库名称")), TranslateText(QStringLiteral("Pos帐套"))};
    // The table headings belong to the model, so they are translated by hand here. They stay in
    // place when loadAccounts later removes the rows.
    m_accounts->setHorizontalHeaderLabels(headers);
    dbgAccount->setColumnWidth(0, 56);
    dbgAccount->setColumnWidth(1, 240);
    dbgAccount->setColumnWidth(2, 130);
    // Without a visible parent the window is centred on the primary screen. With a free area of
    // 1920 by 1040 at the origin and a window of 560 by 380, the centres are (959,519) and
    // (279,189), which puts the corner at (680,330).
    if (!parentWidget() || !parentWidget()->isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        move(screen.center() - rect().center());
    }
}

// Reloads the data of the page now shown; the connection page has nothing to load. Database errors
// are reported here, so handlers can call this at their end without a try block.
void TfrmUseAccount::IniForm() {
    try {
        if (page() == tbsSelectAccount)
            loadAccounts();
        else if (page() == tbsLogin)
            IniOperator();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Handles the shortcuts of the account page and passes other keys to the base class.
// Ctrl+Alt+Shift must be held with Y to hide the current account, X to make every account visible
// again, or Z to start the roll-over.
void TfrmUseAccount::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers();
    if (page() == tbsSelectAccount && mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
        if (e->key() == Qt::Key_Y) {
            hideCurrentAccount();
            return;
        }
        if (e->key() == Qt::Key_X) {
            showAllAccounts();
            return;
        }
        if (e->key() == Qt::Key_Z) {
            suibtNewClick();
            return;
        }
    }
    // Enter moves on only while the table has the focus, so a focused button on the same page
    // keeps its own handling of the key.
    if (page() == tbsSelectAccount && mods == Qt::NoModifier &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && dbgAccount->hasFocus()) {
        suibtNextClick();
        return;
    }
    TfrmRootSui::keyPressEvent(e);
}

// ---- connection page ---------------------------------------------------------

namespace {
// The connection page's failure: the program's words, the reason the server
// gave in them when it is one we know, and the server's own text beneath.
void ShowConnectionFailure(const QString& serverText) {
    const QString reason = ConnectionFailureReason(serverText);
    QString message = TranslateText(QStringLiteral("连接失败！请检查输入是否正确。"));
    if (!reason.isEmpty()) message += QStringLiteral("\n") + TranslateText(reason);
    ShowError(message, serverText.trimmed());
}
} // namespace

void TfrmUseAccount::suibtCheckSaveClick() {
    // The password as typed, blanks included: it is the server's, not ours to change.
    QString error;
    // A trial with the typed values: despite the handler's name it writes no setting, and the
    // saving is left to suiButton5Click. Server and administrator name are trimmed, the password
    // is not.
    if (TestConnection(suiSerName->text().trimmed(), suiSaName->text().trimmed(), suiSAPasssword->text(),
                       QString(), &error))
        ShowInfo(QStringLiteral("连接成功，你可以进行下一步操作。"));
    else
        ShowConnectionFailure(error);
}

// Moves from the connection page to the accounts. The steps depend on each other: the typed values
// are tested, then saved, then used to open the directory, and only then are the demo account and
// the list dealt with. A failed test leaves the saved settings untouched.
void TfrmUseAccount::suiButton5Click() {
    const QString server = suiSerName->text().trimmed();
    const QString admin = suiSaName->text().trimmed();
    const QString password = suiSAPasssword->text(); // as typed, as the test above uses it
    QString failure;
    if (!TestConnection(server, admin, password, QString(), &failure)) {
        ShowConnectionFailure(failure);
        return;
    }
    // suibtNextClick and connectMainTo read these three entries back instead of the boxes, so the
    // key names and the ScrambleText and UnscrambleText pair must stay in step. The first failed
    // write skips the ones after it; the failure is reported and the wizard goes on.
    try {
        WriteIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("ServerName"), server);
        WriteIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("AdministratorName"), admin);
        WriteIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("admpsw"), ScrambleText(password));
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
    }
    QString error;
    if (!ConnectToDirectory(MainConnection(), server, admin, password, &error)) {
        ShowError(TranslateText(QStringLiteral("无法连接到服务器。")) + "\r\n" + TranslateText(QStringLiteral("请重试。")),
                  error);
        return;
    }
    // With the main window as parent the job goes through that window; when the wizard runs
    // without it, the cast gives null and the free function is called instead.
    if (auto* main = qobject_cast<TfrmMain*>(parentWidget()))
        main->CreateDemoAccount();
    else
        CreateDemoAccountWithMessages();
    // The page is switched before IniForm, which would otherwise still see the connection page and
    // load no accounts.
    setPage(tbsSelectAccount);
    IniForm();
}

// Cancel on this page goes to KillOwnProcess, while cancel on the other two pages calls close()
// and so passes through closeEvent.
void TfrmUseAccount::suiButton6Click() { KillOwnProcess(); }

void TfrmUseAccount::Label9Click() {
    const QString text = TranslateText(QStringLiteral("该工具让柯凡技术工程师远程帮您解决您的技术问题。")) + "\n" +
                         TranslateText(QStringLiteral("该工具绝对安全，我们只解决软件的技术问题，不侵犯您的任何隐私。")) + "\n" +
                         TranslateText(QStringLiteral("协助之前将您的ID号和密码致电告诉我们，我们将根据您的ID和密码远程协助。")) +
                         "\n" + TranslateText(QStringLiteral("如果您接受远程协助请点【是】，如果您不接受请点【否】。"));
    // Any answer but 6 leaves without starting anything, which includes a box that was closed
    // without an answer of that value.
    if (MessageBoxEx(mdtQuestion, TranslateText(QStringLiteral("远程协助")), text, 0) != 6)
        return;
    // The remote-help program is a setting of the installation.
    const QString program = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("RemoteHelp"));
    // startDetached returns without waiting, and the helper keeps running if this program ends.
    // When no program is set, the error names the ini entry to fill in; when the start fails, it
    // shows the program that was tried.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        ShowError(TranslateText(QStringLiteral("无法调用")) + " " + TranslateText(QStringLiteral("远程协助")),
                  program.isEmpty() ? QStringLiteral("ConfigServer.ini [SysSet] RemoteHelp") : program);
}

// ---- account page --------------------------------------------------------------

void TfrmUseAccount::loadAccounts() {
    // Fills both the record list and the table from the directory, and selects the account used
    // last. Database errors are left to the caller: IniForm, hideCurrentAccount and
    // showAllAccounts catch them.
    Connection& msdb = MsdbConnection();
    // Runs before the list is read, so that the query does not depend on an earlier start having
    // prepared the table.
    EnsureAccountTable(msdb);
    // With a hosted database name set, accounts can be neither created nor deleted from here, so
    // both buttons are hidden; the name also goes into the list statement.
    const bool hosted = !strHostedDBName.isEmpty();
    suibtCreateAccount->setVisible(!hosted);
    suibtDeleteAccount->setVisible(!hosted);
    QVariantList values;
    const QString sql = AccountListStatement(strHostedDBName, &values);
    m_accountRows.clear();
    // Rows are removed instead of calling the model's clear(), which would also throw away the
    // headings set in FormShow.
    m_accounts->removeRows(0, m_accounts->rowCount());
    QSqlQuery q = msdb.query(sql, values);
    while (q.next())
        m_accountRows << q.record();
    q.finish();
    const QString lastDb = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("DBName"));
    // Holds a row of the table, not an index into m_accountRows. If no database name matches the
    // saved one, the first row is selected.
    int current = 0;
    for (int i = 0; i < m_accountRows.size(); ++i) {
        const QSqlRecord& r = m_accountRows[i];
        // Finds a column by name without regard to case, as servers may spell it differently. A
        // missing column gives an invalid QVariant, which reads as 0 or as empty text.
        auto value = [&](const char* name) {
            for (int c = 0; c < r.count(); ++c)
                if (r.fieldName(c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return r.value(c);
            return QVariant();
        };
        if (m_filterHidden && value("HideFlag").toInt() != 1)
            continue;
        QList<QStandardItem*> items;
        items << new QStandardItem(value("AccountNo").toString()) << new QStandardItem(value("AccountName").toString())
              << new QStandardItem(value("DBName").toString()) << new QStandardItem(value("PosFlag").toString());
        // Rows and records can differ when the filter skips some: if record 0 is skipped, record 1
        // stands in table row 0 and this value is 1. Code that needs the record must go through it
        // and not through the row number.
        items[0]->setData(i, Qt::UserRole);
        m_accounts->appendRow(items);
        if (value("DBName").toString() == lastDb)
            current = m_accounts->rowCount() - 1;
    }
    if (m_accounts->rowCount() > 0) {
        dbgAccount->selectRow(current);
        dbgAccount->setCurrentIndex(m_accounts->index(current, 1));
        dbgAccount->setFocus();
    }
}

namespace {
// An account that a newer program has filled or upgraded is refused before
// the log-in touches it: it is looked at on a connection of its own, so the
// main connection stays where it was (an account switch keeps the account
// in use). False when it cannot be reached: the connection that follows
// says why. An account reached whose version cannot be read is refused as
// well, with the reason: the log-in never goes on not knowing it.
bool refusedAsNewer(const QString& server, const QString& admin, const QString& dbName,
                    const QString& password) {
    AccountVersionCheck check;
    {
        // The block limits the probe's life to the check, so it is gone before the message about a
        // newer account waits for the user.
        Connection probe;
        if (!ConnectDatabase(probe, server, admin, dbName, password)) return false;
        try {
            check = CheckAccountVersion(probe, InstalledShippedVersions());
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
            return true;
        }
    }
    if (check.match != AccountVersionMatch::AccountNewer) return false;
    ShowError(AccountNewerText(check));
    return true;
}
} // namespace

// Connects to the chosen account and opens the log-in page. The version check comes first, so a
// refused account changes neither the saved database name nor the main connection.
void TfrmUseAccount::suibtNextClick() {
    const QModelIndex idx = dbgAccount->currentIndex();
    if (!idx.isValid())
        return;
    // Goes from the table row to the full record, which has the account options that GetAccountSet
    // needs and the table does not show.
    const int rowIndex = m_accounts->item(idx.row(), 0)->data(Qt::UserRole).toInt();
    const QSqlRecord row = m_accountRows.value(rowIndex);
    const QString server = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("ServerName"));
    const QString admin = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("AdministratorName"));
    const QString password =
        UnscrambleText(ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("admpsw")));
    // Looked up without regard to case, like the columns in loadAccounts. Without a matching
    // column the name stays empty.
    QString dbName;
    for (int c = 0; c < row.count(); ++c)
        if (row.fieldName(c).compare(QLatin1String("DBName"), Qt::CaseInsensitive) == 0)
            dbName = row.value(c).toString();
    if (refusedAsNewer(server, admin, dbName, password)) return;
    WriteWizardSetting(QStringLiteral("SysSet"), QStringLiteral("DBName"), dbName);
    // The account's options become the globals only once it is connected; a
    // connection that fails says so and leaves the page as it is.
    if (!ConnectDatabase(MainConnection(), server, admin, dbName, password)) {
        ShowError(TranslateText(QStringLiteral("无法连接到服务器。")) + "\r\n" + TranslateText(QStringLiteral("请重试。")),
                  dbName);
        return;
    }
    GetAccountSet(row, strHostedDBName);
    SelectAccountFlag = 1;
    setPage(tbsLogin);
    // The organisation settings and the operator list are read from the account just connected, so
    // they come after ConnectDatabase and GetAccountSet. A failure here is reported with the
    // log-in page already showing; the back button leads to the accounts again.
    try {
        InitOrganSettings(MainConnection(), MsdbConnection());
        IniOperator();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Sets the current account's HideFlag in the directory after a question, then reads the list
// again. The account itself is not touched.
void TfrmUseAccount::hideCurrentAccount() {
    const QModelIndex idx = dbgAccount->currentIndex();
    if (!idx.isValid())
        return;
    const QString name = m_accounts->item(idx.row(), 1)->text();
    const QString no = m_accounts->item(idx.row(), 0)->text();
    if (!AskYesNo("〖" + name + "〗" + TranslateText(QStringLiteral("您真的要设置它为隐藏状态吗？"))))
        return;
    try {
        // The number comes from the table text and is bound as an integer parameter, so the update
        // hits the row with that account number and not one that shares its name.
        MsdbConnection().exec(QStringLiteral("UPDATE AccountInfo SET HideFlag=1 WHERE AccountNo=?"), {no.toLongLong()});
        // The hidden account leaves the list; the others stay.
        m_filterHidden = false;
        loadAccounts();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmUseAccount::showAllAccounts() {
    if (!AskYesNo(QStringLiteral("您真的要设置所有帐套为可见状态吗？")))
        return;
    try {
        // There is no WHERE clause: the flag is cleared for every account in the directory, not
        // just for those on screen.
        MsdbConnection().exec(QStringLiteral("UPDATE AccountInfo SET HideFlag=0"));
        m_filterHidden = false;
        loadAccounts();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmUseAccount::suibtLastClick() { setPage(tbsConnect); }
void TfrmUseAccount::suibtCancelClick() { close(); }

// ---- log-in page ------------------------------------------------------------------

void TfrmUseAccount::IniOperator() {
    // The box is emptied first, because going back and choosing another account runs this again
    // and would otherwise mix the operators of two accounts. The names come in the order of
    // UserNo, and the first one is selected.
    suicmbName->clear();
    QSqlQuery q = MainConnection().query(QStringLiteral("SELECT UserName FROM JBUser ORDER BY UserNo"));
    while (q.next())
        suicmbName->addItem(q.value(0).toString());
    q.finish();
    if (suicmbName->count() > 0)
        suicmbName->setCurrentIndex(0);
}

// Checks the name and password against the account now connected. On success the operator goes
// into the strUse globals; on failure they are left alone, which is why suibtLoginClick clears
// them beforehand. The operator of the running session is not changed here.
bool TfrmUseAccount::CheckOPerator(const QString& name, const QString& password) {
    OperatorRow who;
    const LoginCheck r = CheckOperatorLogin(MainConnection(), name, password, &who);
    if (r == LoginCheck::UnknownUser) {
        ShowError(QStringLiteral("您输入的用户帐号不正确。"));
        return false;
    }
    if (r == LoginCheck::WrongPassword) {
        ShowError(QStringLiteral("您输入的密码不正确。"));
        return false;
    }
    strUseNo = who.userNo;
    strUseCode = who.userCode;
    strUseName = who.userName;
    return true;
}

// Completes the log-in. Until CheckOPerator succeeds the session globals are untouched, so a wrong
// password just leaves the page open for another try.
void TfrmUseAccount::suibtLoginClick() {
    strUseNo.clear();
    strUseCode.clear();
    strUseName.clear();
    try {
        // The password as typed: operators' passwords are saved as typed.
        if (!CheckOPerator(suicmbName->currentText().trimmed(), suidbPassWord->text()))
            return;
        OperatorRow who{strUseNo, strUseCode, strUseName};
        ApplyLogin(MainConnection(), who, suiComboBox1->currentIndex());
        // Comes after ApplyLogin, which receives the language chosen in the box; this call and the
        // saved setting below then use intLanguage.
        RenameLanguageFiles(DataFolder(), intLanguage);
        // Set before close(), since closeEvent would otherwise treat the window as abandoned and
        // bring back the earlier session over the new one.
        Loginflag = 1;
        WriteWizardSetting(QStringLiteral("Language"), QStringLiteral("LanguageFlag"), QString::number(intLanguage));
        // The log entry is written only when an organisation number is known; without one the
        // log-in goes through unrecorded.
        if (!strOrgDptNo.isEmpty())
            WriteUserLog(MainConnection(), strCurUserName, TranslateText(QStringLiteral("登陆系统")));
        // The automatic backup of the account now in use.
        Connection& main = MainConnection();
        // The scheduler gets the details of the connection as it now stands, so this must follow
        // the switch to the new account; otherwise the backup would watch the earlier one.
        TAutoBackupScheduler::instance().watch(main.server(), main.user(), main.password(), main.database(),
                                               strCurUserName);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    close();
    // Called after the wizard has closed, so its message does not appear on top of a finished
    // log-in page.
    ShowUnattendedDayClosingFailure();
}

void TfrmUseAccount::suiLgLastClick() {
    // The list is read again on the way back, so accounts added or hidden meanwhile by other users
    // show up correctly.
    setPage(tbsSelectAccount);
    IniForm();
}

void TfrmUseAccount::suiLgCancelClick() { close(); }

// ---- the session the wizard found ------------------------------------------------------------------

void TfrmUseAccount::captureSession() {
    // Starts from a fresh state at each showing, so a session from an earlier use of the wizard
    // cannot be restored by mistake.
    m_session = SessionState();
    Connection& main = MainConnection();
    // There is a session to save only with an open main connection, a logged-in operator and a
    // database other than the directory. At first start one of these is missing, and closing the
    // wizard then restores nothing.
    if (!main.isOpen() || strCurUserNo.isEmpty() || main.database().isEmpty() ||
        NormalizeDatabaseName(main.database()) == NormalizeDatabaseName(MsdbName()))
        return;
    SessionState& s = m_session;
    s.valid = true;
    s.server = main.server();
    s.user = main.user();
    s.password = main.password();
    s.database = main.database();
    // The account options live in globals that GetAccountSet and InitOrganSettings may replace.
    // Each one saved here has its counterpart in restoreSession, and a new option must be added in
    // both places.
    s.accountNo = intAccountNo;
    s.accountName = strAccountName;
    s.accountDb = strAccountDB;
    s.sqlDataPath = strSqlDataPath;
    s.orgDptNo = strOrgDptNo;
    s.storageCountType = intStorageCountType;
    s.billNoType = intBillNoType;
    s.orderNoLength = intOrderNoLength;
    s.alarmBeforeDay = intAlarmBeforeDay;
    s.salePriceType = intSalePriceType;
    s.buyPriceType = intBuyPriceType;
    s.barFirstLen = intBarFirstLen;
    s.barLastLen = intBarLastLen;
    s.minusStorage = blnMinusStorage;
    s.underCostSale = blnUnderCostSale;
    s.dayAlarm = blnDayAlarm;
    s.birthAlarm = blnBirthAlarm;
    s.printPreview = blnPrintPreview;
    s.useOA = blnUseOA;
    s.posAccount = blnPosAccount;
}

// Puts back the account globals and, if needed, the connection that captureSession found. It runs
// from closeEvent when there was no log-in.
void TfrmUseAccount::restoreSession() {
    const SessionState& s = m_session;
    if (!s.valid)
        return;
    SelectAccountFlag = 0;
    intAccountNo = s.accountNo;
    strAccountName = s.accountName;
    strAccountDB = s.accountDb;
    strSqlDataPath = s.sqlDataPath;
    strOrgDptNo = s.orgDptNo;
    intStorageCountType = s.storageCountType;
    intBillNoType = s.billNoType;
    intOrderNoLength = s.orderNoLength;
    intAlarmBeforeDay = s.alarmBeforeDay;
    intSalePriceType = s.salePriceType;
    intBuyPriceType = s.buyPriceType;
    intBarFirstLen = s.barFirstLen;
    intBarLastLen = s.barLastLen;
    blnMinusStorage = s.minusStorage;
    blnUnderCostSale = s.underCostSale;
    blnDayAlarm = s.dayAlarm;
    blnBirthAlarm = s.birthAlarm;
    blnPrintPreview = s.printPreview;
    blnUseOA = s.useOA;
    blnPosAccount = s.posAccount;
    Connection& main = MainConnection();
    // The globals are restored in any case, but a connection that still points at the saved
    // database is kept. Names are normalised on both sides, so a difference in spelling alone does
    // not cause a reconnection.
    if (main.isOpen() && NormalizeDatabaseName(main.database()) == NormalizeDatabaseName(s.database))
        return;
    if (!ConnectDatabase(main, s.server, s.user, s.database, s.password)) {
        // The old account cannot be reached again: nobody may go on working.
        strCurUserNo.clear();
        // The operator is cleared before the message and the exit, because exit() only asks the
        // event loop to end and code can still run after it.
        strCurUserCode.clear();
        strCurUserName.clear();
        ShowError(QStringLiteral("无法连接到服务器！系统将退出。"));
        QCoreApplication::exit(0);
    }
}

// ---- creating, deleting and rolling over accounts ------------------------------------------------------

int TfrmUseAccount::currentRowIndex() const {
    const QModelIndex idx = dbgAccount->currentIndex();
    if (!idx.isValid())
        return -1;
    // Returns the record index stored in column 0, which may differ from the table row. The -1
    // above stands for no selection, and callers test for it.
    return m_accounts->item(idx.row(), 0)->data(Qt::UserRole).toInt();
}

// Reads one column of the selected account by name, ignoring case. No selection or an unknown
// column gives an invalid QVariant, which turns into 0 or empty text; callers that must tell these
// apart check currentRowIndex first.
QVariant TfrmUseAccount::currentValue(const char* column) const {
    const int row = currentRowIndex();
    if (row < 0)
        return QVariant();
    const QSqlRecord& r = m_accountRows[row];
    for (int c = 0; c < r.count(); ++c)
        if (r.fieldName(c).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return r.value(c);
    return QVariant();
}

// Moves the shared main connection to another database with the server values saved by the
// connection page. It reports nothing itself, so the caller decides what a false result means and
// where the connection should go next.
bool TfrmUseAccount::connectMainTo(const QString& database) {
    const QString server = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("ServerName"));
    const QString admin = ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("AdministratorName"));
    const QString password =
        UnscrambleText(ReadIniString(strIniFileName, QStringLiteral("SysSet"), QStringLiteral("admpsw")));
    return ConnectDatabase(MainConnection(), server, admin, database, password);
}

void TfrmUseAccount::suibtCreateAccountClick() {
    TfrmCreateAccount dialog(this, TfrmCreateAccount::TabSheet1);
    dialog.exec();
    // Reads the list again even if the dialog was cancelled; the account selected is then the one
    // whose database name is saved in the ini file.
    IniForm();
}

void TfrmUseAccount::suibtDeleteAccountClick() {
    if (currentRowIndex() < 0)
        return;
    if (!AskYesNo(TranslateText(QStringLiteral("警告")) + "：" + TranslateText(QStringLiteral("删除后该帐套的数据将全部丢失。")) +
                  "\n\r      " + TranslateText(QStringLiteral("确定要删除该帐套吗？"))))
        return;
    // Number and database name are copied before any dialog or reconnection, so the account that
    // is dropped is the one the question was about.
    const int accountNo = currentValue("AccountNo").toInt();
    const QString dbName = currentValue("DBName").toString();
    const QString failure = Bracketed(QStringLiteral("删除帐套")) + QStringLiteral(":") +
                            TranslateText(QStringLiteral("无法完成此项操作。")) + "\r\n" +
                            TranslateText(QStringLiteral("可能有人正在使用该帐套。"));
    // The account this program works in cannot go from under it.
    if (m_session.valid && NormalizeDatabaseName(m_session.database) == NormalizeDatabaseName(dbName)) {
        ShowError(failure);
        return;
    }
    // An administrator of that account logs in again; the main connection then
    // goes back where it was (the account worked in, when "切换帐套" opened
    // the wizard), so the operator's own rights are asked there again.
    const Connection& main = MainConnection();
    // Taken as a copy before the first connectMainTo, since main refers to the shared connection
    // and its database changes with that call. The directory is the fallback when nothing was
    // open.
    const QString back = main.isOpen() && !main.database().isEmpty() ? main.database() : MsdbName();
    if (!connectMainTo(dbName)) {
        // If even the earlier database cannot be reached again, the connection falls back to the
        // directory and does not stay on the account to be deleted.
        if (!connectMainTo(back)) connectMainTo(MsdbName());
        ShowError(failure);
        return;
    }
    int granted = 0;
    {
        // The log-in works on the main connection, which at this point is on the account to be
        // deleted. The result is copied out because the dialog ends with the block.
        TfrmOpertorLogin login(this);
        login.exec();
        granted = login.Loginflag;
    }
    // Done before the result is looked at, so a refused log-in also gives the connection back, and
    // before the drop, so that this program no longer holds the account.
    if (!connectMainTo(back)) connectMainTo(MsdbName());
    if (granted != 1)
        return;
    try {
        DropAccount(MsdbConnection(), accountNo);
    } catch (const DbError& e) {
        ReportActionError(e, failure);
    }
    IniForm();
}

// Makes a new account out of the current one: back it up, ask for the period and discount, restore
// it under a new name, then prepare and mark the new account. Leaving a dialog early ends the
// work; a database error after the restore removes the new account again.
void TfrmUseAccount::suibtNewClick() {
    if (currentRowIndex() < 0)
        return;
    // Read now because the IniForm call further down rebuilds the list and may select another row.
    const int posFlag = currentValue("PosFlag").toInt();
    const QString dbName = currentValue("DBName").toString();
    const QString newDat = DataFolder() + QStringLiteral("/New.dat");
    // 1. The current account as New.dat.
    const AdminResult backup = BackupAccount(MsdbConnection(), dbName, newDat);
    // Without a good backup nothing has been created yet, so it is enough to report the message
    // and stop.
    if (!backup.ok()) {
        ShowInfo(Bracketed(QStringLiteral("备份数据")) +
                     TranslateText(QStringLiteral("无法完成此项操作。")),
                 backup.message);
        return;
    }
    // 2. The period and the discount.
    QDateTime begin, end;
    double discount = 0;
    {
        TfrmSelectDateNDisc choose(this);
        choose.exec();
        if (!choose.blnOK)
            return;
        // The values are copied out because the dialog is destroyed at the end of this block,
        // while they are needed after the restore.
        begin = choose.dtBeginDAte;
        end = choose.dtEndDate;
        discount = choose.fltDisc;
    }
    // 3. The new account, restored from New.dat and registered.
    QString newDb;
    int newNo = 0;
    {
        // The mode is 2 only while the creation dialog runs, and is put back to 0 as soon as it
        // returns, whatever its outcome.
        intUnattendedMode = 2;
        TfrmCreateAccount create(this, TfrmCreateAccount::TabSheet1);
        create.exec();
        intUnattendedMode = 0;
        // An empty name is the sign that no account was created, and the handler then leaves after
        // refreshing the list. The number is kept because the clean-up below drops the account by
        // number.
        newDb = create.DBName.trimmed();
        newNo = create.CreatedAccountNo;
    }
    IniForm();
    if (newDb.isEmpty())
        return;
    // 4. The internal messages stay off.
    if (auto* main = qobject_cast<TfrmMain*>(parentWidget()))
        main->Timer1->stop();
    // 5.-8. The new account's own step, the unattended day closing, the marks in
    // the directory. Any failure removes the new account again.
    try {
        // A failed connection is thrown as a DbError so that it takes the same clean-up path as a
        // failure in the steps after it; the database name becomes the detail shown.
        if (!connectMainTo(newDb))
            throw DbError(QStringLiteral("%1").arg(newDb));
        CreateNewAccount(MainConnection(), begin, end, discount, strCurUserName);
        // The day closing is run for POS accounts only, and only when a hook has been installed.
        // The first pair of brackets fetches the hook, the second calls it. The mode is 1 for as
        // long as it runs.
        if (posFlag == 1 && UnattendedDayClosingHook()) {
            intUnattendedMode = 1;
            blnMinusStorage = true;
            UnattendedDayClosingHook()();
            intUnattendedMode = 0;
        }
        // The mark comes last, so an account whose preparation failed is not entered in the
        // directory as a finished roll-over.
        MarkRolloverAccount(MsdbConnection(), newDb);
    } catch (const DbError& e) {
        // An error thrown by the day closing skips the reset above, so the mode is put back here
        // as well.
        intUnattendedMode = 0;
        // The main connection may be on the new database; it moves to the directory first so that
        // it does not hold the account about to be dropped.
        connectMainTo(MsdbName());
        // A second error while dropping is swallowed, so that the message below still shows the
        // one that stopped the roll-over.
        try {
            DropAccount(MsdbConnection(), newNo);
        } catch (const DbError&) {
        }
        // A lost connection has its own report, and the general message is left out in that case
        // so the user does not see two for one failure.
        if (!ReportedAsLostConnection(e))
            ShowError(Bracketed(QStringLiteral("恢复数据")) + QStringLiteral(":") +
                          TranslateText(QStringLiteral("无法完成此项操作。")) + "\r\n" +
                          TranslateText(QStringLiteral("可能有人正在使用该帐套。")),
                      e.message());
        IniForm();
        return;
    }
    ShowInfo(Bracketed(QStringLiteral("恢复数据")) + QStringLiteral(":") +
             TranslateText(QStringLiteral("完成操作。")));
    // Shows the list again with the marks just written. The main connection is still on the new
    // account; closing without a log-in brings back the captured session, if there was one.
    IniForm();
}
