/*
 * Backs the current account up into a .dat file and restores it from one, in two dialogs that
 * share the layout made by buildBody. Each start button checks the operator's right first, settles
 * the path, and then runs the operation on the main connection, with showProgress painting the bar
 * between the steps. The restore asks for confirmation, makes sure nobody else is on the account
 * and pauses the main window's message timer. After a successful restore the program ends through
 * restoredHook.
 */
#include "backoffice/shell/uBackUp.h"
#include "core/ActionErrors.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/DbAdmin.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/OpenerRights.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kBreak = QStringLiteral("\r\n");

// The dialogs' common body: the account, the path with its "......." button,
// the progress bar and the two buttons.
void buildBody(TfrmRootDialog* dialog, QLabel** account, QLineEdit** path, QProgressBar** bar, QPushButton** start,
               QPushButton** dir, QPushButton** cancel, const QString& startText) {
    // The widgets go back through the pointer parameters, because the callers keep some as members
    // and connect the others. The dialog is their parent and deletes them.
    auto* root = new QVBoxLayout(dialog);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("当前帐套"), dialog));
    *account = new QLabel(dialog);
    (*account)->setObjectName(QStringLiteral("lblAccountNAme"));
    (*account)->setStyleSheet(QStringLiteral("font-weight:bold;"));
    top->addWidget(*account);
    top->addStretch();
    root->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("备份路径"), dialog));
    *path = new QLineEdit(dialog);
    // The edit gets no object name here: the two dialogs use different ones and set them after
    // this call.
    row->addWidget(*path, 1);
    *dir = new QPushButton(QStringLiteral("......."), dialog);
    (*dir)->setObjectName(QStringLiteral("btDir"));
    row->addWidget(*dir);
    root->addLayout(row);
    *bar = new QProgressBar(dialog);
    (*bar)->setObjectName(QStringLiteral("pgbBackup"));
    (*bar)->setRange(0, 100);
    (*bar)->hide();
    root->addWidget(*bar);
    root->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    *start = new QPushButton(startText, dialog);
    (*start)->setObjectName(QStringLiteral("suibtackUp"));
    *cancel = new QPushButton(QStringLiteral("取    消"), dialog);
    (*cancel)->setObjectName(QStringLiteral("suibtCancel"));
    buttons->addWidget(*start);
    buttons->addWidget(*cancel);
    root->addLayout(buttons);
    dialog->resize(460, 170);
}

// The operation blocks the event loop, so the bar is repainted at once and waiting events are
// handled here. User input is held back, or a second click on the start button could begin another
// run inside the first. The values passed mark steps reached, not measured progress.
void showProgress(QProgressBar* bar, int value) {
    bar->show();
    bar->setValue(value);
    bar->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Searches the dialog's own parents first, then all top-level windows for a dialog opened without
// the main window above it. Returns null if there is no main window, which the restore allows for.
QTimer* messageTimer(QWidget* dialog) {
    for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget())
        if (auto* main = qobject_cast<TfrmMain*>(w)) return main->Timer1;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmMain*>(w)) return main->Timer1;
    return nullptr;
}
} // namespace

// ---- backup ---------------------------------------------------------------------------------

TfrmBackUp::TfrmBackUp(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmBackUp")) {
    setWindowTitle(QStringLiteral("备份数据"));
    // Needed only for the connections below, so they are not members; the dialog owns both
    // buttons.
    QPushButton *dir = nullptr, *cancel = nullptr;
    buildBody(this, &lblAccountNAme, &dbeBackUpDir, &pgbBackup, &suibtackUp, &dir, &cancel,
              QStringLiteral("开始备份"));
    dbeBackUpDir->setObjectName(QStringLiteral("dbeBackUpDir"));
    chooseFile = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, TranslateText(QStringLiteral("保存")), DefaultBackupFolder(),
                                            TranslateText(QStringLiteral("数据文件")) + QStringLiteral(" (*.dat)"));
    };
    connect(dir, &QPushButton::clicked, this, &TfrmBackUp::btDirClick);
    connect(suibtackUp, &QPushButton::clicked, this, &TfrmBackUp::suibtackUpClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmBackUp::reject);
}

// The name is set when the dialog is shown and not when it is built, so it is that of the account
// current at that moment.
void TfrmBackUp::FormShow() {
    TfrmRootDialog::FormShow();
    lblAccountNAme->setText(strAccountName);
}

void TfrmBackUp::btDirClick() {
    QString chosen = chooseFile ? chooseFile(this) : QString();
    if (chosen.isEmpty()) return;
    // ".dat" once: a name that already ends in it keeps it as it is.
    if (!chosen.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) chosen += QStringLiteral(".dat");
    dbeBackUpDir->setText(QDir::toNativeSeparators(chosen));
}

void TfrmBackUp::suibtackUpClick() {
    // The backup writes the whole account into a file: the window's export,
    // under its 导出, before anything is asked or written.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bExcel")))) return;
    const QString typed = dbeBackUpDir->text().trimmed();
    if (typed.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请输入")) + Bracketed(QStringLiteral("备份路径")));
        dbeBackUpDir->setFocus();
        return;
    }
    if (HasFolderPart(typed)) {
        // The text names a file, so only its folder has to exist: for D:/Save/a.dat that is
        // D:/Save.
        const QString folder = QFileInfo(QDir::fromNativeSeparators(typed)).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            ShowError(QStringLiteral("您输入的文件路径不存在。"));
            dbeBackUpDir->setFocus();
            return;
        }
    } else if (!AskYesNo(TranslateText(QStringLiteral("你没有选择路径，系统将保存到默认的数据库备份目录。")) + kBreak +
                         TranslateText(QStringLiteral("是否需要继续？")))) {
        return;
    }
    // The success message shows this path and not the typed text, which may have been a bare file
    // name.
    const QString target = BackupTargetPath(typed);
    showProgress(pgbBackup, 20);
    const AdminResult r = BackupAccount(MainConnection(), strAccountDB, target);
    // Reached after a failure too: 100 says that the call has returned, and the result decides
    // which message follows.
    showProgress(pgbBackup, 100);
    if (r.ok())
        ShowInfo(Bracketed(QStringLiteral("备份数据")) +
                     TranslateText(QStringLiteral("完成操作。")),
                 target);
    else
        ShowError(Bracketed(QStringLiteral("备份数据")) +
                      TranslateText(QStringLiteral("无法完成此项操作。")),
                  r.message);
    // The dialog is not closed, so a further backup can be started from it.
    pgbBackup->hide();
}

// ---- restore ---------------------------------------------------------------------------------

std::function<void()> TfrmDataBaseRestore::restoredHook = []() {
    // The main window closes without its question and writes no exit line
    // into the restored account.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmMain*>(w)) {
            // Ends the search at the first main window found, so that the exit below is left for
            // the case without one.
            main->EndWithoutAsking();
            return;
        }
    // Only asks the event loop to end, so the caller still gets to run its accept() afterwards.
    QCoreApplication::exit(0);
};

TfrmDataBaseRestore::TfrmDataBaseRestore(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmDataBaseRestore")) {
    setWindowTitle(QStringLiteral("恢复数据"));
    QPushButton *dir = nullptr, *cancel = nullptr;
    buildBody(this, &lblAccountNAme, &dbeRestoreDir, &pgbBackup, &suibtackUp, &dir, &cancel,
              QStringLiteral("开始"));
    dbeRestoreDir->setObjectName(QStringLiteral("dbeRestoreDir"));
    chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, TranslateText(QStringLiteral("打开备份文件")),
                                            DefaultBackupFolder(),
                                            TranslateText(QStringLiteral("备份文件")) + QStringLiteral(" (*.dat)"));
    };
    connect(dir, &QPushButton::clicked, this, &TfrmDataBaseRestore::btDirClick);
    connect(suibtackUp, &QPushButton::clicked, this, &TfrmDataBaseRestore::suibtackUpClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmDataBaseRestore::reject);
}

void TfrmDataBaseRestore::FormShow() {
    TfrmRootDialog::FormShow();
    lblAccountNAme->setText(strAccountName);
}

void TfrmDataBaseRestore::btDirClick() {
    const QString chosen = chooseFile ? chooseFile(this) : QString();
    // The name is taken as chosen, without adding ".dat" as the backup does: the open dialog
    // returns a file that already exists.
    if (!chosen.isEmpty()) dbeRestoreDir->setText(QDir::toNativeSeparators(chosen));
}

void TfrmDataBaseRestore::suibtackUpClick() {
    // The restore overwrites the account and disconnects its sessions: the
    // window's edit, under its 修改, before the question.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    if (!AskYesNo(TranslateText(QStringLiteral("警告：恢复以前的数据将覆盖现有帐套的数据。")) + QStringLiteral("\r") +
                  TranslateText(QStringLiteral("确认要恢复数据吗？"))))
        return;
    const QString typed = dbeRestoreDir->text().trimmed();
    if (typed.isEmpty()) {
        ShowInfo(QStringLiteral("请输入要恢复数据的路径名！"));
        dbeRestoreDir->setFocus();
        return;
    }
    // Kept with forward slashes from here on, the form Qt's file functions work with.
    QString source = QDir::fromNativeSeparators(typed);
    if (HasFolderPart(typed)) {
        // Checks the folder only; whether the file itself exists is not tested here.
        if (!QFileInfo(QFileInfo(source).absolutePath()).isDir()) {
            ShowError(QStringLiteral("您输入的文件路径不存在！"));
            dbeRestoreDir->setFocus();
            return;
        }
    } else {
        // A bare name is read from the default backup folder (not "saved" there).
        if (!AskYesNo(TranslateText(QStringLiteral("你没有选择路径，系统将从默认的数据库备份目录恢复，是否继续？"))))
            return;
        // A typed "a.dat" becomes that name inside the default folder; no suffix is added to a
        // name typed without one.
        source = DefaultBackupFolder() + QLatin1Char('/') + source;
    }
    // Built in advance because three exits use it: an exception while ending the other sessions,
    // sessions that remain, and a restore that reports the account as in use.
    const QString failure = Bracketed(QStringLiteral("恢复数据")) + QStringLiteral(":") +
                            TranslateText(QStringLiteral("无法完成此项操作。")) + kBreak +
                            TranslateText(QStringLiteral("可能有人正在使用该帐套。"));
    showProgress(pgbBackup, 20);
    Connection& c = MainConnection();
    bool others = false;
    try {
        // A false result is taken as other users still being on the account. Both exits that
        // follow can simply return, because the message timer has not been stopped yet and the
        // restore has not begun.
        others = !KillDatabaseUsers(c, strAccountDB);
    } catch (const DbError& e) {
        pgbBackup->hide();
        ReportActionError(e, failure);
        return;
    }
    if (others) {
        showProgress(pgbBackup, 100);
        pgbBackup->hide();
        ShowError(failure);
        return;
    }
    showProgress(pgbBackup, 60);
    QTimer* messages = messageTimer(this);
    // Remembered before the stop, so that a timer which was already off is not switched on after a
    // failure.
    const bool polling = messages && messages->isActive();
    // showProgress holds back user input but lets timer events through, so a tick could otherwise
    // run in the middle of the restore. After a success the timer stays off, as the program is
    // about to end.
    if (messages) messages->stop();
    const AdminResult r = RestoreAccount(c, strAccountDB, source);
    showProgress(pgbBackup, 100);
    pgbBackup->hide();
    if (r.ok()) {
        ShowInfo(QStringLiteral("恢复数据完成,系统将自动退出，请重新登陆！"));
        // The hook can be replaced or emptied; with an empty one the dialog just closes as
        // accepted.
        if (restoredHook) restoredHook();
        accept();
        return;
    }
    // The account is as it was; the connection is on it again.
    if (polling) messages->start();
    // Only the in-use failure carries the hint that someone may be using the account; with other
    // causes it would mislead. The detail in r.message is shown in both cases.
    ShowError(r.failure == AdminFailure::InUse ? failure
                                                : Bracketed(QStringLiteral("恢复数据")) + QStringLiteral(":") +
                                                      TranslateText(QStringLiteral("无法完成此项操作。")),
              r.message);
}
