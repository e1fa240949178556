/*
 * Edits the automatic backup schedule of the current account: time, daily or weekly, weekday,
 * folder and a stop switch. The constructor puts defaults into the controls, and IniForm overlays
 * them with the stored schedule if there is one. suibtackUpClick checks the right and the path,
 * then hands all values to P_BackUp and closes the dialog once they are saved.
 */
#include "backoffice/shell/uAutoBackUp.h"

#include "backoffice/shell/AccountManager.h"
#include "backoffice/shell/AutoBackup.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/OpenerRights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TfrmAutoBackUp::TfrmAutoBackUp(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmAutoBackUp")) {
    setWindowTitle(QStringLiteral("自动备份"));
    auto* root = new QVBoxLayout(this);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("备份时间"), this));
    // 23:00 stands until IniForm finds a valid stored time.
    dtpBackTime = new QTimeEdit(QTime(23, 0), this);
    dtpBackTime->setObjectName(QStringLiteral("dtpBackTime"));
    dtpBackTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    timeRow->addWidget(dtpBackTime);
    timeRow->addStretch();
    root->addLayout(timeRow);

    suiDBRadioGroup2 = new QGroupBox(this);
    suiDBRadioGroup2->setObjectName(QStringLiteral("suiDBRadioGroup2"));
    auto* typeLayout = new QHBoxLayout(suiDBRadioGroup2);
    backType = new QButtonGroup(this);
    auto* daily = new QRadioButton(QStringLiteral("每日自动备份"), suiDBRadioGroup2);
    daily->setObjectName(QStringLiteral("rbDaily"));
    auto* weekly = new QRadioButton(QStringLiteral("每周自动备份"), suiDBRadioGroup2);
    weekly->setObjectName(QStringLiteral("rbWeekly"));
    // The button ids are the codes of the schedule itself, so checkedId() can be stored and a
    // stored code can be looked up with button().
    backType->addButton(daily, kBackupDaily);
    backType->addButton(weekly, kBackupWeekly);
    typeLayout->addWidget(daily);
    typeLayout->addWidget(weekly);
    root->addWidget(suiDBRadioGroup2);

    suiDBRadioGroup1 = new QGroupBox(this);
    suiDBRadioGroup1->setObjectName(QStringLiteral("suiDBRadioGroup1"));
    auto* days = new QGridLayout(suiDBRadioGroup1);
    backNum = new QButtonGroup(this);
    const QStringList names = {QStringLiteral("星期天"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                               QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                               QStringLiteral("星期六")};
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], suiDBRadioGroup1);
        // Each weekday is one bit: i = 0 (Sunday) gives 1, i = 3 (Wednesday) gives 8, i = 6
        // (Saturday) gives 64. The value is both the button's id and the end of its object name,
        // as in rbDay8.
        r->setObjectName(QStringLiteral("rbDay%1").arg(1 << i));
        backNum->addButton(r, 1 << i);
        // Four to a row: Sunday to Wednesday above, the remaining three below.
        days->addWidget(r, i / 4, i % 4);
    }
    root->addWidget(suiDBRadioGroup1);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("备份路径："), this));
    dbeBackUpDir = new QLineEdit(this);
    dbeBackUpDir->setObjectName(QStringLiteral("dbeBackUpDir"));
    dbeBackUpDir->setMaxLength(200);
    pathRow->addWidget(dbeBackUpDir, 1);
    auto* dir = new QPushButton(QStringLiteral("......."), this);
    dir->setObjectName(QStringLiteral("btDir"));
    pathRow->addWidget(dir);
    root->addLayout(pathRow);
    chkStop = new QCheckBox(QStringLiteral("停止自动备份功能"), this);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    root->addWidget(chkStop);
    // No server agent runs the schedule: the back offices do.
    lblNote = new QLabel(QStringLiteral("提示：自动备份由运行中的后台程序按时执行，备份文件写入运行备份的电脑上的备份路径；"
                                        "到时没有后台程序运行时，下次启动后补做。"),
                         this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet(QStringLiteral("color:#7f7f7f;"));
    root->addWidget(lblNote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("suibtackUp"));
    auto* cancel = new QPushButton(QStringLiteral("取    消"), this);
    cancel->setObjectName(QStringLiteral("suibtCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    // A save dialog serves to pick a folder: btDirClick drops the file name and keeps only where
    // it would be.
    chooseFile = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, TranslateText(QStringLiteral("保存备份文件")),
                                            DefaultBackupFolder(),
                                            TranslateText(QStringLiteral("数据备份文件")) + QStringLiteral(" (*.dat)"));
    };
    // idClicked comes from the user's clicks and not from setChecked. The defaults below and the
    // assignments in IniForm therefore do not run the slot, which would put a stored weekday back
    // to Sunday.
    connect(backType, &QButtonGroup::idClicked, this, &TfrmAutoBackUp::suiDBRadioGroup2Change);
    connect(dir, &QPushButton::clicked, this, &TfrmAutoBackUp::btDirClick);
    connect(ok, &QPushButton::clicked, this, &TfrmAutoBackUp::suibtackUpClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmAutoBackUp::reject);
    daily->setChecked(true);
    backNum->button(1)->setChecked(true);
    // Matches the daily default checked above: the weekday has a meaning only for a weekly backup.
    suiDBRadioGroup1->setEnabled(false);
    resize(470, 330);
}

void TfrmAutoBackUp::IniForm() {
    TfrmRootDialog::IniForm();
    try {
        // Comes first because the read below needs the backup tables to exist.
        EnsureBackupTables(MainConnection());
        const BackupSchedule s = ReadBackupSchedule(MainConnection());
        // Nothing stored yet: the constructor's defaults stay.
        if (!s.exists) return;
        if (s.backTime.isValid()) dtpBackTime->setTime(s.backTime);
        // A code other than weekly is shown as daily, so an unexpected stored value still leaves
        // one button checked.
        if (auto* b = backType->button(s.backType == kBackupWeekly ? kBackupWeekly : kBackupDaily)) b->setChecked(true);
        suiDBRadioGroup1->setEnabled(s.backType == kBackupWeekly);
        int day = 1;
        // The radio buttons can show one day only, so the lowest set bit wins: 8 selects
        // Wednesday, 10 (2 + 8) selects Monday. A value with none of the seven bits keeps the
        // preset 1, Sunday.
        for (int bit = 1; bit <= 64; bit <<= 1)
            if (s.backNum & bit) {
                day = bit;
                break;
            }
        backNum->button(day)->setChecked(true);
        dbeBackUpDir->setText(QDir::toNativeSeparators(s.pathFile));
        // The box says "stop", so it is the reverse of the stored flag; saving reverses it again.
        chkStop->setChecked(s.used == 0);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmAutoBackUp::suiDBRadioGroup2Change() {
    suiDBRadioGroup1->setEnabled(backType->checkedId() == kBackupWeekly);
    // Each click on a type starts the weekday over at Sunday, also a click on the type already
    // chosen.
    backNum->button(1)->setChecked(true);
}

void TfrmAutoBackUp::btDirClick() {
    // An unset chooseFile is treated like a cancelled dialog, and the path stays as it was.
    const QString chosen = chooseFile ? chooseFile(this) : QString();
    if (chosen.isEmpty()) return;
    // Only the folder is kept: choosing D:/Save/x.dat gives D:/Save/.
    QString folder = QFileInfo(chosen).absolutePath();
    // The root of a drive, such as D:/, already ends in a slash and must not get a second one.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    dbeBackUpDir->setText(QDir::toNativeSeparators(folder));
}

void TfrmAutoBackUp::suibtackUpClick() {
    // The schedule is stored in the account: the window's edit, under its 修改.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    const QString path = dbeBackUpDir->text().trimmed();
    if (path.isEmpty()) {
        ShowInfo(QStringLiteral("请输入备份路径名！"));
        dbeBackUpDir->setFocus();
        return;
    }
    // A path without a folder part needs the user's consent to the default folder. With one, the
    // whole text must name an existing folder, since the schedule stores a folder and not a file.
    if (!HasFolderPart(path)) {
        if (!AskYesNo(QStringLiteral("你没有选择路径，系统将保存到默认的数据库备份目录，是否继续？"))) return;
    } else if (!QFileInfo(QDir::fromNativeSeparators(path)).isDir()) {
        ShowError(QStringLiteral("您输入的文件路径不存在！"));
        dbeBackUpDir->setFocus();
        return;
    }
    const int type = backType->checkedId() == kBackupWeekly ? kBackupWeekly : kBackupDaily;
    // checkedId() is -1 when no button is checked, which qMax turns into 1. A daily schedule
    // stores 1 whatever the disabled weekday group shows.
    const int day = type == kBackupWeekly ? qMax(1, backNum->checkedId()) : 1;
    try {
        // The path is passed with forward slashes, which IniForm turns back for display. The time
        // goes as six digits, 23:05:00 as "230500", and the last argument is 1 for an active
        // schedule and 0 for a stopped one.
        P_BackUp(MainConnection(), strAccountDB, QDir::fromNativeSeparators(path),
                 dtpBackTime->time().toString(QStringLiteral("HHmmss")), type, day, chkStop->isChecked() ? 0 : 1);
    } catch (const std::exception& e) {
        // The dialog stays open after a failure, so the input is kept for another try.
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    accept();
}
