/*
 * Shows one module's print templates in a grid and runs the work on them, from the first name
 * typed to designing, export and import. A button handler gathers what its task needs and passes
 * it to an operation, which calls the template store with strPrintModule and rereads the list so
 * the grid follows the database. strPrintModule has to be set before IniForm runs, or it is taken
 * from the owner window. Errors thrown by the store are caught here and shown as messages. The
 * designer window itself holds no database code and saves through the handler it is given.
 */
#include "backoffice/reports/ReportDesign.h"
#include "core/ActionErrors.h"
#include "platform/report/ReportTexts.h"

#include "backoffice/reports/FormReport.h"
#include "backoffice/reports/PrintTemplateStore.h"
#include "core/FileFolders.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/Root.h"
#include "core/ui/DataGrid.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportTemplate.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The parent owns the button, so callers keep plain pointers and delete nothing. The object name
// is read as Latin-1 and has to stay within that set, while the caption may be any text.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button inside a QDialog is auto-default by Qt's rule, so Enter in an edit would click
    // one of them. With the property off, Enter in the name edit picks no button that way.
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

// The dialogs' OK and cancel buttons, at the right of a row under the content.
void AddOkCancelRow(QWidget* dialog, QVBoxLayout* layout, const QString& okText, const QString& cancelText,
                    QPushButton*& ok, QPushButton*& cancel) {
    // The row starts without a parent and is taken over by the dialog's layout in addLayout; the
    // two buttons belong to the dialog from the start. Both pointers go back by reference because
    // the callers connect the signals.
    auto* buttons = new QHBoxLayout;
    ok = MakeButton(dialog, "btOK", okText);
    cancel = MakeButton(dialog, "btCancel", cancelText);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// The body of the two name dialogs: "报表名称" with its edit, then OK and cancel.
// The two dialogs caption their buttons differently, so the texts come in.
void BuildNameDialog(QWidget* dialog, const QString& okText, const QString& cancelText, QLineEdit*& edit,
                     QPushButton*& ok, QPushButton*& cancel) {
    auto* layout = new QVBoxLayout(dialog);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("报表名称"), dialog);
    label->setObjectName(QStringLiteral("Label1"));
    edit = new QLineEdit(dialog);
    edit->setObjectName(QStringLiteral("edtName"));
    // The edit cuts typed and pasted text at this length, so the OK handlers of both dialogs have
    // no length test of their own.
    edit->setMaxLength(kMaxReportNameLength);
    row->addWidget(label);
    row->addWidget(edit, 1);
    layout->addLayout(row);
    AddOkCancelRow(dialog, layout, okText, cancelText, ok, cancel);
    dialog->resize(340, 110);
}

// The statement of a module's templates with the readable default flag.
void OpenTemplateRows(DataSet& ds, Connection& c, const QString& moduleNo) {
    // The values bind in the order of the question marks: the word for no, the word for yes, then
    // the module. A null IsDefault counts as 0. The CASTs give the two bound words a type, which a
    // bare parameter in a CASE branch lacks. Sorting by length first puts text numbers in numeric
    // order: "2" comes before "10", where a plain text sort would put "10" first. A DbError passes
    // through to the caller.
    ds.open(c,
            QStringLiteral("SELECT ReportNo, ReportName, COALESCE(IsDefault, 0) AS IsDefault, "
                           "CASE COALESCE(IsDefault, 0) WHEN 0 THEN CAST(? AS VARCHAR(20)) "
                           "ELSE CAST(? AS VARCHAR(20)) END AS SysDefault "
                           "FROM XTReport WHERE ModuleNo=? ORDER BY LENGTH(ReportNo), ReportNo"),
            {TranslateText(QStringLiteral("否")), TranslateText(QStringLiteral("是")), moduleNo});
}

// Both template grids use these columns, and the field names must match the aliases in
// OpenTemplateRows. IsDefault is left out of the grid: it is the number currentIsDefault tests,
// while SysDefault is its translated text.
QVector<GridColumn> TemplateColumns() {
    return {GridColumn::forField(QStringLiteral("ReportName"), QStringLiteral("报表名称"), 220),
            GridColumn::forField(QStringLiteral("SysDefault"), QStringLiteral("是否系统默认"), 110)};
}

// The save and the open dialog share this filter, so an exported file shows up when importing.
QString FileFilter() {
    return ReportText("打印报表") + QStringLiteral("(*.frf)");
}

// A template to start from when nothing is copied: the name as a title on
// each page and one data band over the window's first dataset.
ReportLayout BlankTemplate(const QString& name, const QVector<QPair<QString, QStringList>>& data) {
    ReportLayout t;
    t.name = name;
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 12;
    ReportObject title;
    title.kind = ObjectKind::Text;
    title.width = 190;
    title.height = 8;
    title.text = name;
    // Doubling the bracket keeps it a literal character in the text object: the name "A[1]"
    // becomes the text "A[[1]". The layout's own name, set above, keeps the single bracket.
    title.text.replace(QLatin1Char('['), QStringLiteral("[["));
    title.fontSize = 14;
    title.bold = true;
    title.hAlign = Qt::AlignHCenter;
    header.objects << title;
    ReportBand master;
    master.kind = BandKind::MasterData;
    master.height = 6;
    // The pair holds a dataset name and its fields, and the name is enough here. Without datasets
    // the band keeps its default binding and the template can still be opened.
    if (!data.isEmpty()) master.dataset = data.first().first;
    t.bands << header << master;
    return t;
}
} // namespace

// ---- the designer window --------------------------------------------------------------------------

ReportDesignerDialog::ReportDesignerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frDesigner1"));
    setWindowTitle(TranslateText(QStringLiteral("报表设计器")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_designer = new ReportDesigner(this);
    layout->addWidget(m_designer);
    // The result of save() is dropped on purpose of the signal: after a refusal the window stays
    // open and the designer stays modified, so closing it still asks.
    connect(m_designer, &ReportDesigner::saveRequested, this, [this]() { save(); });
    fitToScreen();
}

// The designer takes its natural size where the screen has room for it and
// the screen's free area less the window frame where not, so on a 1366x768
// screen with a panel the whole window, title bar and buttons, stays in view.
void ReportDesignerDialog::fitToScreen() {
    // The parent's screen is used so that, with several monitors, the designer opens where the
    // operator is working.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1100, 760);
        return;
    }
    const QRect room = screen->availableGeometry();
    constexpr int kFrameWidth = 16, kFrameHeight = 48; // borders and title bar of the window manager
    // resize() counts the content without the frame, so the frame is taken off the room first.
    // With 1366x728 free, the width is min(1100, 1350) = 1100 and the height min(760, 680) = 680.
    const QSize size(qMin(1100, room.width() - kFrameWidth), qMin(760, room.height() - kFrameHeight));
    resize(size);
    // move() places the outer frame, so here the frame counts as part of the window. In the
    // 1366x728 example the left gap is (1366 - 1100 - 16) / 2 = 125 and the top gap (728 - 680 -
    // 48) / 2 = 0.
    move(room.left() + (room.width() - size.width() - kFrameWidth) / 2,
         room.top() + (room.height() - size.height() - kFrameHeight) / 2);
}

bool ReportDesignerDialog::save() {
    // Without a handler, or when it returns false, the modified flag is left alone, so the unsaved
    // changes are still asked about on closing.
    if (!onSave || !onSave(m_designer->reportTemplate())) return false;
    m_designer->setModified(false);
    return true;
}

// The question comes up just for a modified designer; an unmodified one closes silently because
// the left side already decides.
bool ReportDesignerDialog::mayClose() {
    return !m_designer->isModified() || AskYesNo(QStringLiteral("数据没有保存，确实要退出吗？"));
}

void ReportDesignerDialog::closeEvent(QCloseEvent* e) {
    if (!mayClose()) {
        // An ignored close event keeps the window open with the design intact.
        e->ignore();
        return;
    }
    m_designer->setModified(false); // answered: the closing reject() does not ask again
    QDialog::closeEvent(e);
}

// QDialog calls this for Esc, which brings no close event, so the question has to be asked here as
// well. When the answer is no, the base is not called and the dialog stays.
void ReportDesignerDialog::reject() {
    if (mayClose()) QDialog::reject();
}

// ---- the name dialogs ------------------------------------------------------------------------------

TfrmRepNameInPut::TfrmRepNameInPut(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmRepNameInPut")) {
    setWindowTitle(QStringLiteral("输入"));
    BuildNameDialog(this, QStringLiteral("确  定"), QStringLiteral("取  消"), edtName, btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, &TfrmRepNameInPut::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, [this]() {
        // btAddClick looks at this text and not at the dialog's result, so empty has to mean
        // cancelled. Leaving with Esc gives the same, since btOKClick is the one place that fills
        // it.
        strReptName.clear();
        reject();
    });
}

void TfrmRepNameInPut::btOKClick() {
    // Trimming comes before the test, so a name of spaces counts as empty and the dialog stays
    // open for another try.
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("名称不能为空！"));
        return;
    }
    strReptName = name;
    accept();
}

TfrmReptModel::TfrmReptModel(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmReptModel")) {
    setWindowTitle(ReportText("选择模板"));
    dtsModel = new DataSet(this);
    dtsModel->setObjectName(QStringLiteral("dtsModel"));
    auto* layout = new QVBoxLayout(this);
    dbgModel = new DataGrid(this);
    dbgModel->setObjectName(QStringLiteral("dbgModel"));
    dbgModel->setReadOnly(true);
    dbgModel->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgModel->setDataSet(dtsModel);
    layout->addWidget(dbgModel, 1);
    AddOkCancelRow(this, layout, QStringLiteral("确  定"), QStringLiteral("取  消"), btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, &TfrmReptModel::btOKClick);
    // A double click on a template is the same as selecting it and pressing OK. The cell's
    // position is not needed, as btOKClick reads the dataset's current row.
    connect(dbgModel, &DataGrid::cellDoubleClicked, this, [this](int, int) { btOKClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this]() {
        strReptNo.clear();
        reject();
    });
    resize(420, 320);
}

// strModuleModel is read here, so the caller has to set it before showing the dialog. A database
// error is reported and the dialog remains usable.
void TfrmReptModel::IniForm() {
    TfrmRootDialog::IniForm();
    try {
        OpenTemplateRows(*dtsModel, FormConnection(), strModuleModel);
        dbgModel->setColumns(TemplateColumns());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmReptModel::btOKClick() {
    // Without an open dataset or a current row the number is empty, and the dialog is accepted all
    // the same. addTemplate takes an empty number as a blank start, so a module with no templates
    // can still get its first one.
    strReptNo = dtsModel->isActive() && dtsModel->currentRow() >= 0
                    ? dtsModel->value(QStringLiteral("ReportNo")).toString().trimmed()
                    : QString();
    accept();
}

TfrmUpdateRptName::TfrmUpdateRptName(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmUpdateRptName")) {
    setWindowTitle(QString());
    BuildNameDialog(this, QStringLiteral("确 定"), QStringLiteral("取 消"), edtName, btOK, btCancel);
    connect(btOK, &QPushButton::clicked, this, [this]() {
        // An empty text is accepted here too; renameCurrent treats it like a cancel and changes
        // nothing.
        strNewName = edtName->text();
        accept();
    });
    connect(btCancel, &QPushButton::clicked, this, [this]() {
        strNewName.clear();
        reject();
    });
}

// ---- the manager -------------------------------------------------------------------------------------

TfrmReportDesign::TfrmReportDesign(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmReportDesign")) {
    setWindowTitle(QStringLiteral("报表设计器"));
    // The form owns the dataset. Its current row is what the operations work on, so moving in the
    // grid chooses the template.
    dtsRept = new DataSet(this);
    dtsRept->setObjectName(QStringLiteral("dtsRept"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTools"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    btAdd = MakeButton(bar, "btAdd", QStringLiteral("新 增"));
    btDesign = MakeButton(bar, "btDesign", QStringLiteral("修 改"));
    btRename = MakeButton(bar, "btRename", QStringLiteral("改名"));
    btDelete = MakeButton(bar, "btDelete", QStringLiteral("删 除"));
    btExport = MakeButton(bar, "btExport", QStringLiteral("导 出"));
    btImport = MakeButton(bar, "btImport", QStringLiteral("导 入"));
    btQuit = MakeButton(bar, "btQuit", QStringLiteral("退 出"));
    for (QPushButton* b : {btAdd, btDesign, btRename, btDelete, btExport, btImport, btQuit})
        barLayout->addWidget(b);
    barLayout->addStretch(1);
    layout->addWidget(bar);

    dbgRpt = new DataGrid(this);
    dbgRpt->setObjectName(QStringLiteral("dbgRpt"));
    dbgRpt->setReadOnly(true);
    dbgRpt->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRpt->setDataSet(dtsRept);
    layout->addWidget(dbgRpt, 1);

    connect(btAdd, &QPushButton::clicked, this, &TfrmReportDesign::btAddClick);
    connect(btDesign, &QPushButton::clicked, this, &TfrmReportDesign::btDesignClick);
    connect(btRename, &QPushButton::clicked, this, &TfrmReportDesign::btRenameClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmReportDesign::btDeleteClick);
    connect(btExport, &QPushButton::clicked, this, &TfrmReportDesign::btExportClick);
    connect(btImport, &QPushButton::clicked, this, &TfrmReportDesign::btImportClick);
    connect(btQuit, &QPushButton::clicked, this, &TfrmReportDesign::reject);
    // A double click goes through the same handler as the design button and so meets the same
    // protection of system defaults.
    connect(dbgRpt, &DataGrid::cellDoubleClicked, this, [this](int, int) { btDesignClick(); });
    resize(560, 380);
}

// The QPointer turns null when its window is destroyed, and the owner then takes over. The result
// can be null when the form has no owner either.
QWidget* TfrmReportDesign::dataForm() const {
    return frDBDataSet1 ? frDBDataSet1.data() : parentWidget();
}

void TfrmReportDesign::IniForm() {
    TfrmRootDialog::IniForm();
    // A module set by the opener wins. An owner that is not a TfrmRoot has no module number to
    // give, and strPrintModule then stays empty.
    if (strPrintModule.isEmpty())
        if (auto* owner = qobject_cast<TfrmRoot*>(parentWidget())) strPrintModule = owner->strModuleNo;
    RefreshTemplates();
}

// Callers pass the number of the row they worked on so that the list comes back at it. A failed
// reread is reported here and goes no further, so a design that was stored still counts as saved.
void TfrmReportDesign::RefreshTemplates(const QString& reportNo) {
    try {
        OpenTemplateRows(*dtsRept, FormConnection(), strPrintModule);
        dbgRpt->setColumns(TemplateColumns());
        if (!reportNo.isEmpty()) dtsRept->locate(QStringLiteral("ReportNo"), reportNo);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

QString TfrmReportDesign::currentReportNo() const {
    // The row is tested before value() is read. The empty result doubles as "no template chosen",
    // and the operations use it as their first check.
    if (!dtsRept->isActive() || dtsRept->currentRow() < 0) return QString();
    return dtsRept->value(QStringLiteral("ReportNo")).toString().trimmed();
}

QString TfrmReportDesign::currentReportName() const {
    if (!dtsRept->isActive() || dtsRept->currentRow() < 0) return QString();
    return dtsRept->value(QStringLiteral("ReportName")).toString();
}

// False also means that there is no row, so callers test the number before they ask about the
// flag.
bool TfrmReportDesign::currentIsDefault() const {
    return dtsRept->isActive() && dtsRept->currentRow() >= 0 &&
           dtsRept->asInt(QStringLiteral("IsDefault")) != 0;
}

// ---- the tool bar ------------------------------------------------------------------------------------

void TfrmReportDesign::btAddClick() {
    TfrmRepNameInPut names(this);
    names.exec();
    const QString name = names.strReptName;
    if (name.isEmpty()) return;
    TfrmReptModel models(this);
    models.strModuleModel = strPrintModule;
    // The result is not looked at: leaving this dialog with cancel gives an empty number, and the
    // new template then starts blank.
    models.exec();
    addTemplate(name, models.strReptNo);
}

void TfrmReportDesign::btDesignClick() {
    designCurrent();
}

void TfrmReportDesign::btRenameClick() {
    // The same tests stand in renameCurrent, which can be called directly. Here they come first so
    // that nobody types a name for a template that cannot be renamed.
    if (currentReportNo().isEmpty()) return;
    if (currentIsDefault()) {
        ShowInfo(QStringLiteral("系统默认样式不能改名！"));
        return;
    }
    TfrmUpdateRptName names(this);
    names.exec();
    renameCurrent(names.strNewName);
}

void TfrmReportDesign::btDeleteClick() {
    deleteCurrent();
}

void TfrmReportDesign::btExportClick() {
    if (currentReportNo().isEmpty()) return;
    const QString chosen = QFileDialog::getSaveFileName(
        this, TranslateText(QStringLiteral("导 出")), SaveDialogStartPath(currentReportName()), FileFilter());
    // A cancelled dialog gives an empty path; just a real choice is remembered and exported.
    if (chosen.isEmpty()) return;
    RememberSaveDialogChoice(chosen);
    exportCurrent(chosen);
}

void TfrmReportDesign::btImportClick() {
    const QString file =
        QFileDialog::getOpenFileName(this, TranslateText(QStringLiteral("导 入")), QString(), FileFilter());
    if (!file.isEmpty()) importFile(file);
}

// ---- the operations ------------------------------------------------------------------------------------

void TfrmReportDesign::addTemplate(const QString& name, const QString& modelNo) {
    // The blank layout is the fallback. It stays in use when no model is named and also when the
    // model has been deleted since the list was read; a model that cannot be read or parsed ends
    // the addition.
    ReportLayout layout = BlankTemplate(name, FormDatasetFields(dataForm()));
    if (!modelNo.isEmpty()) {
        try {
            const std::optional<PrintTemplate> model =
                ReadPrintTemplate(FormConnection(), strPrintModule, modelNo);
            if (model) layout = ReportLayout::fromBytes(model->report);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
            return;
        } catch (const ReportFormatError& e) {
            ShowError(ReportText("打印失败！"), QString::fromUtf8(e.what()));
            return;
        }
    }
    // The empty number marks the template as new, so that its first save adds a row. A copied
    // model loses its old name in openDesigner.
    openDesigner(layout, QString(), name);
}

void TfrmReportDesign::designCurrent() {
    const QString reportNo = currentReportNo();
    const QString name = currentReportName();
    if (reportNo.isEmpty() || name.isEmpty()) return;
    if (currentIsDefault()) {
        ShowInfo(QStringLiteral("系统默认样式不能修改，如需修改请新增一个样式再修改！"));
        return;
    }
    ReportLayout layout;
    try {
        const std::optional<PrintTemplate> stored =
            ReadPrintTemplate(FormConnection(), strPrintModule, reportNo);
        // The row is gone from the store although the grid still shows it, so the list is reread
        // instead of opening a design that has no row to save to.
        if (!stored) {
            RefreshTemplates();
            return;
        }
        // The window whose data the template prints may adjust it first.
        ReportTemplate report{true, strPrintModule, reportNo, stored->reportName, stored->report};
        if (auto* owner = qobject_cast<TfrmRoot*>(dataForm())) owner->PrepareReportHook(report);
        // The parse has to follow the hook and use report, not stored, or the window's adjustments
        // would be missing from the designer.
        layout = ReportLayout::fromBytes(report.report);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    } catch (const ReportFormatError& e) {
        ShowError(ReportText("打印失败！"), QString::fromUtf8(e.what()));
        return;
    }
    openDesigner(layout, reportNo, name);
}

void TfrmReportDesign::openDesigner(const ReportLayout& layout, const QString& reportNo,
                                    const QString& name) {
    ReportDesignerDialog dialog(this);
    dialog.setWindowTitle(TranslateText(QStringLiteral("报表设计器")) + QStringLiteral(" - ") + name);
    dialog.designer()->setFields(FormDatasetFields(dataForm()));
    ReportLayout start = layout;
    start.name = name; // the template is saved under the name shown in the designer
    dialog.designer()->setTemplate(start);

    QString storedNo = reportNo; // empty until a new template's first save
    QString storedName = name;
    // The handler captures by reference. That holds because exec() below blocks until the window
    // closes, so the captured locals outlive each call.
    dialog.onSave = [&](const ReportLayout& designed) {
        try {
            // The check comes before the store is called, so a layout that throws here leaves the
            // database as it was.
            designed.validate();
            QString saveName = designed.name.trimmed();
            // A name cleared in the designer falls back to the last one in use: "  " trims to ""
            // and becomes storedName.
            if (saveName.isEmpty()) saveName = storedName;
            const QByteArray bytes = designed.toBytes();
            // The first save adds a row and returns its number; later saves find storedNo filled
            // and write to that same row. Without the assignment a second save would add a second
            // template.
            storedNo =
                storedNo.isEmpty()
                    ? AddPrintTemplate(FormConnection(), strPrintModule, saveName, bytes)
                    : StorePrintTemplateDesign(FormConnection(), strPrintModule, storedNo, saveName, bytes);
            storedName = saveName;
        } catch (const PrintTemplateRefused& e) {
            // Returning false keeps the designer modified, so the operator can correct the cause
            // and save again.
            ShowInfo(e.message());
            return false;
        } catch (const ReportFormatError& e) {
            ShowError(QStringLiteral("保存失败！"), QString::fromUtf8(e.what()));
            return false;
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("保存失败！"));
            return false;
        }
        RefreshTemplates(storedNo);
        return true;
    };
    dialog.exec();
}

void TfrmReportDesign::renameCurrent(const QString& newName) {
    const QString reportNo = currentReportNo();
    if (reportNo.isEmpty()) return;
    if (currentIsDefault()) {
        ShowInfo(QStringLiteral("系统默认样式不能改名！"));
        return;
    }
    // Empty stands for a cancelled dialog, so there is nothing to store.
    if (newName.isEmpty()) return;
    try {
        RenamePrintTemplate(FormConnection(), strPrintModule, reportNo, newName);
    } catch (const PrintTemplateRefused& e) {
        ShowInfo(e.message());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
    }
    // The list is reread after a refusal or an error as well, so it shows the name that is really
    // stored.
    RefreshTemplates(reportNo);
}

void TfrmReportDesign::deleteCurrent() {
    // The number is taken before the question, so the answer applies to the template that was
    // current when it was asked.
    const QString reportNo = currentReportNo();
    if (reportNo.isEmpty()) return;
    if (currentIsDefault()) {
        ShowInfo(QStringLiteral("系统默认样式不能删除"));
        return;
    }
    if (!AskYesNo(ReportText("您确实要删除该报表吗？"))) return;
    try {
        DeletePrintTemplate(FormConnection(), strPrintModule, reportNo);
    } catch (const PrintTemplateRefused& e) {
        ShowInfo(e.message());
    } catch (const DbError& e) {
        ReportActionError(e, ReportText("删除失败！"));
    }
    // No number is passed, since after a successful delete there is no such row to return to.
    RefreshTemplates();
}

bool TfrmReportDesign::exportCurrent(const QString& chosenFile) {
    const QString reportNo = currentReportNo();
    if (reportNo.isEmpty() || chosenFile.isEmpty()) return false;
    // With "A4" chosen the file written is "A4.frf", which the save dialog did not ask about, so
    // the question follows here. With "A4.frf" chosen both names are equal and it is not asked
    // twice.
    const QString fileName = ExportFileName(chosenFile);
    // The save dialog asked about the name it was given; a name we extended was not asked about.
    if (fileName != chosenFile && QFileInfo::exists(fileName) &&
        !AskYesNo(QStringLiteral("该文件已经存在，要覆盖吗？"), fileName))
        return false;
    try {
        const std::optional<PrintTemplate> stored =
            ReadPrintTemplate(FormConnection(), strPrintModule, reportNo);
        if (!stored) {
            RefreshTemplates();
            return false;
        }
        // The stored bytes are written without a parse and without the window's PrepareReportHook,
        // so the file holds the template as it is in the store.
        ExportPrintTemplate(stored->report, fileName);
    } catch (const DbError& e) {
        ReportActionError(e, ReportText("导出失败！"));
        return false;
    } catch (const PrintTemplateRefused& e) {
        ShowError(ReportText("导出失败！"), fileName + QStringLiteral(": ") + e.message());
        return false;
    }
    ShowInfo(ReportText("导出成功！"));
    return true;
}

bool TfrmReportDesign::importFile(const QString& filePath) {
    try {
        const PrintTemplate added = ImportPrintTemplate(FormConnection(), strPrintModule, filePath);
        // The returned record carries the number given to the new row, which makes the imported
        // template the current one.
        RefreshTemplates(added.reportNo);
        return true;
    } catch (const ReportFormatError& e) {
        // The message joins the general reason, the bare file name and the parser's own text. This
        // and the other handlers fall through to the false at the end.
        ShowError(ReportText("导入失败！"), ReportText("该文件不是打印报表文件。") +
                                                    QLatin1Char('\n') + QFileInfo(filePath).fileName() +
                                                    QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (const PrintTemplateRefused& e) {
        ShowError(ReportText("导入失败！"), filePath + QStringLiteral(": ") + e.message());
    } catch (const DbError& e) {
        ReportActionError(e, ReportText("导入失败！"));
    }
    return false;
}
