/*
 * Runs the year-end carry-over behind one button. After an administrator check and a confirmation,
 * the live account is backed up to a file, the account dialog turns that file into a new account,
 * and the carry-over then works inside the new account over a connection of its own. The dialog
 * hands back the new database's name and number, which the later steps need to open it or to drop
 * it again. Stopping before the new account exists needs no undoing, and only a complete run
 * reaches the hook that ends the program.
 */
#include "backoffice/shell/uNDjiezhuan.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/CarryOver.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/uCreateAccount.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The default looks for the main window among the top-level widgets and ends the program through
// it. The event loop is left directly only when there is no such window.
std::function<void()> TfrmNDjiezhuan::carriedHook = []() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmMain*>(w)) {
            main->EndWithoutAsking();
            return;
        }
    QCoreApplication::exit(0);
};

TfrmNDjiezhuan::TfrmNDjiezhuan(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmNDjiezhuan")) {
    setWindowTitle(QStringLiteral("帐套结转"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 14, 16, 12);
    const char* const notes[] = {"1、帐套结转前请务必先备份好本帐套数据", "2、帐套结转必须在服务器上进行",
                                 "3、结转后系统将本帐套的期末数据结转到新帐套中，作为新帐套的期初数据。",
                                 "4、结转过程中请耐心等候，请不要按取消退出", "5、结转后系统将自动退出"};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(notes[i]), this);
        l->setObjectName(QStringLiteral("lblNote%1").arg(i + 1));
        l->setWordWrap(true);
        top->addWidget(l);
    }
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    suiButton1 = new QPushButton(QStringLiteral("开始结转"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("退出"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    // Push buttons in a dialog are auto-default, so Enter could press one of them. Switching that
    // off means Enter does not start a carry-over.
    for (QPushButton* b : {suiButton1, suiButton2}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    top->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, &TfrmNDjiezhuan::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &QWidget::close);
    resize(460, 260);
}

void TfrmNDjiezhuan::suiButton1Click() {
    bool admin = false;
    // The right is read inside RunAction, and a false result ends the click. The refusal below is
    // therefore shown only after the check really ran.
    if (!RunAction([&] { admin = IsSystemAdmin(FormConnection(), strCurUserCode); })) return;
    if (!admin) {
        ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("结转之前请务必先备份您的数据！是否确定要结转?"))) return;
    // 1. The live account as New.dat; nothing is written into it.
    const QString newDat = QDir(DataFolder()).filePath(QStringLiteral("New.dat"));
    const AdminResult backup = BackupAccount(MsdbConnection(), strAccountDB, newDat);
    if (!backup.ok()) {
        ShowError(QStringLiteral("备份数据库失败!"), backup.message);
        return;
    }
    // 2. The new account, restored from New.dat and registered.
    QString newDb;
    int newNo = 0;
    {
        // The global is set before the dialog is constructed, so its constructor and its exec both
        // run in mode 2, and it goes back to 0 once exec returns. The results are copied out
        // inside the block because the dialog is destroyed at its end.
        intUnattendedMode = 2;
        TfrmCreateAccount create(this, TfrmCreateAccount::TabSheet1);
        create.exec();
        intUnattendedMode = 0;
        newDb = create.DBName.trimmed();
        newNo = create.CreatedAccountNo;
    }
    // An empty name or number 0 means there is no new account to work on, so the run ends quietly
    // and the live account stays in use.
    if (newDb.isEmpty() || newNo == 0) return;
    // 3. The new account's work; any failure takes the new account away again.
    try {
        Connection fresh;
        QString error;
        Connection& msdb = MsdbConnection();
        // The server and login come from the msdb connection, only the database differs. A failed
        // open is thrown as a DbError so that it takes the same clean-up path as a failed
        // carry-over.
        if (!fresh.open(msdb.server(), msdb.user(), msdb.password(), newDb, &error)) throw DbError(error);
        CarryOverIntoNewAccount(fresh, strCurUserName, QDate::currentDate());
        fresh.close();
    } catch (const std::exception& e) {
        QString dropped;
        try {
            // The local connection has already been destroyed by stack unwinding here. The drop
            // has its own try so that its failure is added to the first error on a new line
            // instead of replacing it.
            DropAccount(MsdbConnection(), newNo);
        } catch (const DbError& dropError) {
            dropped = QStringLiteral("\n") + dropError.message();
        }
        if (ReportedAsLostConnection(e)) {
            // The new account that could not be dropped is still named.
            if (!dropped.isEmpty()) ShowError(dropped.trimmed());
            return;
        }
        ShowError(TranslateText(QStringLiteral("系统重建失败！原因：")) + ExceptionText(e) + dropped);
        return;
    }
    ShowInfo(QStringLiteral("结转完毕!"));
    close();
    if (carriedHook) carriedHook();
}
