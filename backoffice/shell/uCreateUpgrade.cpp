/*
 * Keeps the numbered data versions of an account and packs the emptied account into an upgrade
 * file. The grid and the three memos share dtsUpgrade, where edits, new rows and deletions wait
 * until saveRows writes them. A new row begins in the version dialog: its IniForm must run before
 * its OK handler, which checks the typed number against m_last, and the result comes back in
 * blnSave, fltVersion and dtDate. Making the package has a fixed order: look for goods, save
 * waiting rows, ask, export, copy the program, close, call madeHook.
 */
#include "backoffice/shell/uCreateUpgrade.h"

#include "backoffice/retail/uMsg.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/UpgradeMaker.h"
#include "core/ActionErrors.h"
#include "core/DbAdmin.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* owner, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes a push button inside a dialog auto-default, so Enter typed in a line edit would
    // press one of them. With this off, a half-typed version number is not taken by an Enter key.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---- version input ----------------------------------------------------------------------------

TfrmVesionInput::TfrmVesionInput(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmVesionInput")) {
    setWindowTitle(QStringLiteral("版本号输入"));
    blnSkipOpenLog = true;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setVerticalSpacing(10);
    auto label = [&](int row, const QString& caption, const char* name) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, 0, Qt::AlignRight);
    };
    label(0, QStringLiteral("最近版本："), "lblLastVersion");
    edtLastVersion = new QLineEdit(this);
    edtLastVersion->setObjectName(QStringLiteral("edtLastVersion"));
    edtLastVersion->setReadOnly(true);
    grid->addWidget(edtLastVersion, 0, 1);
    label(1, QStringLiteral("本次版本号："), "lblNewVersion");
    edtNewVersion = new QLineEdit(this);
    edtNewVersion->setObjectName(QStringLiteral("edtNewVersion"));
    grid->addWidget(edtNewVersion, 1, 1);
    label(2, QStringLiteral("日期："), "lblDate");
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid->addWidget(DateTimePicker1, 2, 1);
    auto* note = new QLabel(QStringLiteral("(注意：版本号最多只能用2位小数表示)"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    grid->addWidget(note, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    suibtOK = button(this, QStringLiteral("确定"), "suibtOK");
    suibtCancel = button(this, QStringLiteral("取消"), "suibtCancel");
    buttons->addStretch(1);
    buttons->addWidget(suibtOK);
    buttons->addWidget(suibtCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(suibtOK, &QPushButton::clicked, this, &TfrmVesionInput::suibtOKClick);
    // Leaving by this button, or by the window frame, keeps blnSave false, which the caller reads
    // as "no new version".
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(340, 200);
}

void TfrmVesionInput::IniForm() {
    TfrmRootDialog::IniForm();
    // A new version lies above every row the account holds, its own saved
    // ones too, so two versions never share a number; no version row counts
    // as 0, so the first proposal is 0.01.
    const QString last = GetDataVersion(FormConnection());
    m_last = last.isEmpty() ? Decimal() : Decimal::fromString(last);
    // Cleared at each initialisation, so an answer from an earlier showing cannot pass for this
    // one's.
    blnSave = false;
    // The box shows the text as it was read, so an account without a version row shows an empty
    // box and not 0.00; m_last holds the number the check works with.
    edtLastVersion->setText(last);
    DateTimePicker1->setDate(QDate::currentDate());
    // Two places agree with the note under the fields. The proposal is only a suggestion: whatever
    // stands in the box is checked again on OK.
    edtNewVersion->setText(ProposedVersion(m_last).toString(2));
    edtNewVersion->setFocus();
}

// CheckNewVersion parses and judges the text in one call: an empty answer means v holds the
// number, any other answer is the refusal to show. On refusal the dialog stays open with its
// result fields untouched, so the number can be corrected.
void TfrmVesionInput::suibtOKClick() {
    Decimal v;
    const QString refusal = CheckNewVersion(edtNewVersion->text(), m_last, &v);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        edtNewVersion->setFocus();
        return;
    }
    fltVersion = v;
    dtDate = DateTimePicker1->date();
    // Set before accept() ends exec(): the caller looks at this flag, not at the dialog's result
    // code.
    blnSave = true;
    accept();
}

// ---- the maker ----------------------------------------------------------------------------------

std::function<void()> TfrmCreateUpgrade::madeHook = []() {
    // The first TfrmMain among the top-level windows is asked to end the program, and the return
    // keeps the plain exit below for a run that has no main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TfrmMain*>(w)) {
            main->EndWithoutAsking();
            return;
        }
    QCoreApplication::exit(0);
};

TfrmCreateUpgrade::TfrmCreateUpgrade(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmCreateUpgrade")) {
    setWindowTitle(QStringLiteral("制作升级文件"));
    // Made before the controls because the grid and the memos are bound to it while they are
    // built. It holds no rows until IniForm opens it.
    dtsUpgrade = new DataSet(this);
    dtsUpgrade->setObjectName(QStringLiteral("dtsUpgrade"));

    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    suiDBGrid1 = new DataGrid(this);
    suiDBGrid1->setObjectName(QStringLiteral("suiDBGrid1"));
    suiDBGrid1->setDataSet(dtsUpgrade);
    GridColumn date = GridColumn::forField(QStringLiteral("UpgradeDate"), QStringLiteral("升级日期"), 100);
    date.displayFormat = QStringLiteral("yyyy-MM-dd");
    GridColumn version = GridColumn::forField(QStringLiteral("CurrVersion"), QStringLiteral("版本号"), 70);
    // Each version with its own places: 1.99 and 1.991 are two versions.
    version.displayFormat = QStringLiteral("0.00##");
    suiDBGrid1->setColumns({date, version});
    suiDBGrid1->setMinimumWidth(200);
    body->addWidget(suiDBGrid1);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    // Every memo is tied to one field of the same data set the grid shows, so the three tabs and
    // the grid work on one current row.
    auto memo = [&](const QString& caption, const char* name, const QString& field) {
        auto* m = new TsuiDBMemo(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setDataField(dtsUpgrade, field);
        pages->addTab(m, caption);
        return m;
    };
    dbrchTable = memo(QStringLiteral("表、字段SQL"), "dbrchTable", QStringLiteral("TableSQL"));
    dbrchProcView = memo(QStringLiteral("存储过程、视图SQL"), "dbrchProcView", QStringLiteral("ProceViewSQL"));
    dbDescition = memo(QStringLiteral("升级说明"), "dbDescition", QStringLiteral("Description"));
    body->addWidget(pages, 1);
    top->addLayout(body, 1);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    top->addWidget(lblMsg);
    pgbCreate = new QProgressBar(this);
    pgbCreate->setObjectName(QStringLiteral("pgbCreate"));
    // A range of 0 to 0 makes Qt show a busy bar without a percentage; the export hands back no
    // progress that could be counted.
    pgbCreate->setRange(0, 0);
    pgbCreate->hide();
    top->addWidget(pgbCreate);

    auto* buttons = new QHBoxLayout;
    suibtNew = button(this, QStringLiteral("新升级"), "suibtNew");
    suibtEdit = button(this, QStringLiteral("修改"), "suibtEdit");
    suibtDelete = button(this, QStringLiteral("删除"), "suibtDelete");
    suibtSave = button(this, QStringLiteral("保存"), "suibtSave");
    suibtCreate = button(this, QStringLiteral("开始制作升级程序"), "suibtCreate");
    suibtExit = button(this, QStringLiteral("退出"), "suibtExit");
    for (QPushButton* b : {suibtNew, suibtEdit, suibtDelete, suibtSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(suibtCreate);
    buttons->addWidget(suibtExit);
    top->addLayout(buttons);

    connect(suibtNew, &QPushButton::clicked, this, &TfrmCreateUpgrade::suibtNewClick);
    connect(suibtEdit, &QPushButton::clicked, this, &TfrmCreateUpgrade::suibtEditClick);
    connect(suibtDelete, &QPushButton::clicked, this, &TfrmCreateUpgrade::suibtDeleteClick);
    connect(suibtSave, &QPushButton::clicked, this, &TfrmCreateUpgrade::suibtSaveClick);
    connect(suibtCreate, &QPushButton::clicked, this, &TfrmCreateUpgrade::suibtCreateClick);
    connect(suibtExit, &QPushButton::clicked, this, &QWidget::close);
    resize(780, 480);
}

// A false answer refuses the form. The right is tested for the module number of the parent form;
// when the parent is not a TfrmRoot, an empty number is passed.
bool TfrmCreateUpgrade::CheckModuleRights() {
    // However it was opened (the menu, the maintainer's key), only a logged-in
    // system administrator makes packages.
    const auto* owner = qobject_cast<const TfrmRoot*>(parentWidget());
    if (MaySqlDictionaryEditor(owner ? owner->strModuleNo : QString())) return true;
    // Queued, so the form closes from the event loop after this check and its callers have
    // returned, not in the middle of being opened.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return false;
}

void TfrmCreateUpgrade::IniForm() {
    TfrmRootDialog::IniForm();
    // The %s is the place of the condition handed to open(). The order by CurrVersion matters to
    // the next steps: last() then stands on the highest version.
    strSQL = QStringLiteral("Select * From XTUpgrade Where %s Order By CurrVersion");
    dtsUpgrade->open(FormConnection(), strSQL, Condition::all());
    dtsUpgrade->last();
    lblMsg->clear();
    setEditable(false);
}

// The lock sits on the grid and the memos, not on the data set, so adding and deleting a row work
// without pressing the edit button first.
void TfrmCreateUpgrade::setEditable(bool editable) {
    suiDBGrid1->setReadOnly(!editable);
    for (TsuiDBMemo* m : {dbrchTable, dbrchProcView, dbDescition})
        m->setDataReadOnly(!editable);
}

void TfrmCreateUpgrade::suibtNewClick() {
    TfrmVesionInput input(this);
    input.exec();
    // The dialog is a local object that outlives exec(), so its fields can still be read here.
    if (!input.blnSave) return;
    RunAction([&] { AppendVersionRow(*dtsUpgrade, input.fltVersion, input.dtDate); });
}

void TfrmCreateUpgrade::suibtEditClick() { setEditable(true); }

void TfrmCreateUpgrade::suibtDeleteClick() {
    if (dtsUpgrade->isEmpty()) return;
    if (!AskYesNo(QStringLiteral("确认要删除该次升级版本吗？"))) return;
    // Takes the row out of the data set; the deletion reaches the database with the next saveRows,
    // like any other change.
    dtsUpgrade->remove();
}

// Text still standing in a memo is handed to the data set before the rows are written, otherwise
// the last typing would be left out. Both steps are inside the try, so a failed hand-over counts
// as a failed save too.
bool TfrmCreateUpgrade::saveRows() {
    try {
        for (TsuiDBMemo* m : {dbrchTable, dbrchProcView, dbDescition})
            m->commitEdit();
        SaveVersionRows(FormConnection(), *dtsUpgrade);
    } catch (const std::exception& e) {
        // A lost server is taken up again here; the caller says the save failed.
        ReportedAsLostConnection(e);
        return false;
    }
    return true;
}

void TfrmCreateUpgrade::suibtSaveClick() {
    if (!saveRows()) {
        // The form stays editable after a failure, so the rows can be corrected and saved again.
        ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    setEditable(false);
}

void TfrmCreateUpgrade::suibtCreateClick() {
    // Starts at the refusing value; only a check that ran to its end can clear it. If the check
    // itself fails, RunAction gives false and nothing is made.
    bool goods = true;
    if (!RunAction([&] { goods = AccountHoldsGoods(FormConnection()); })) return;
    if (goods) {
        ShowInfo(QStringLiteral("检测到未清除数据，请先做系统重建以清除数据。"));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The package carries the version rows: unsaved ones must reach it, or not go at all.
    if (dtsUpgrade->isModified() || dtsUpgrade->state() != DataSetState::Browse) {
        // Two tests lead here: isModified() for changes held in the set, and the state for a row
        // still open in an edit.
        if (!saveRows()) {
            ShowInfo(QStringLiteral("保存时失败！"));
            return;
        }
        setEditable(false);
    }
    // The check above covers only what AccountHoldsGoods looks at; for the rest of the account the
    // operator has to confirm that it was emptied.
    if (!AskYesNo(QStringLiteral("制作前必须先将本帐套数据全部重建，\r\n是否已经全部清空？"))) return;

    TfrmMsg busy(this);
    const auto say = [&](const QString& text) {
        lblMsg->setText(TranslateText(text));
        busy.setMessage(TranslateText(text));
    };
    say(QStringLiteral("正在导出系统数据到Upgrade文件中..............."));
    pgbCreate->show();
    busy.show();
    // repaint() draws at once. An update() would wait for the event loop, to which this method
    // does not return before the export starts.
    repaint();
    const QString target = QDir(PackFolder()).filePath(QStringLiteral("Upgrade.dat"));
    try {
        ExportUpgradePackage(FormConnection(), UpgradePackagePath(), target);
    } catch (const std::exception& e) {
        // The busy window goes first, so it does not stand over the error message.
        busy.hide();
        pgbCreate->hide();
        lblMsg->setText(TranslateText(QStringLiteral("导出系统数据失败！")));
        ReportActionError(e, QStringLiteral("导出系统数据失败，制作失败！原因："));
        return;
    }
    say(QStringLiteral("备份数据完毕！正在拷贝升级程序到Pack目录下。。。。。!"));
    try {
        // Reached only after a complete export, so a failure here leaves the new Upgrade.dat in
        // the folder without the program copy having been finished.
        CopyProgramIntoPack(PackedProgramFile(), PackFolder());
    } catch (const std::exception& e) {
        busy.hide();
        pgbCreate->hide();
        lblMsg->setText(TranslateText(QStringLiteral("拷贝升级文件时失败，制作失败！")));
        ReportActionError(e, QStringLiteral("拷贝升级文件时失败，制作失败！原因："));
        return;
    }
    busy.hide();
    pgbCreate->hide();
    lblMsg->setText(TranslateText(QStringLiteral("制作升级程序完成！")));
    ShowInfo(QStringLiteral("制作升级程序完成！"));
    close();
    // The hook is static and needs no live form, so it can follow close(). An empty hook is
    // allowed: the form then just closes.
    if (madeHook) madeHook();
}
