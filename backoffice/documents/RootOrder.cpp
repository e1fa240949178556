/*
 * Runs the common window of the stock documents: it builds the toolbar, header, line grid and
 * approval panel in code, and passes each user action to a DocumentEngine that owns the master,
 * line and colour-size datasets. The controls are bound straight to those datasets, so the
 * engine's changes reach the screen through them. An action runs inside RunAction, performs one
 * engine step and then calls AfterEngineStep, which takes over the document number and sets
 * toolbar, write access, stamps and line count from the engine's state. The datasets must exist
 * before the frame is built and must be unbound before the engine is freed.
 */
#include "backoffice/documents/RootOrder.h"

#include "backoffice/documents/CostMask.h"

#include "core/ActionErrors.h"
#include "core/CostFields.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProgramEnding.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/GridExport.h"
#include "core/ui/uSetColumns.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The row count PadRows is given when the filler rows are put back after a print or an export.
constexpr int kLineRows = 30;

// A stamp: a framed red word where the form design has a picture.
QLabel* makeStamp(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("QLabel { color: #c00000; border: 2px solid #c00000; border-radius: 4px; "
                                    "padding: 2px 8px; font-weight: bold; }"));
    // Hidden from the start; AfterEngineStep shows a stamp only in browse state and when the
    // document's flag is 1.
    l->setVisible(false);
    return l;
}

// The lines without their empty filler rows for the length of a print or an
// export, padded back to the grid's rows afterwards (also on failure).
class FillerRowsAway {
  public:
    // An inactive dataset leaves m_active false, and the destructor then does nothing. The rows
    // are judged empty by GoodsNo, or by OrderNo where the lines have no goods column; with
    // neither column no row is removed.
    explicit FillerRowsAway(DataSet& lines) : m_lines(lines) {
        if (!m_lines.isActive()) return;
        m_lines.disableControls();
        m_active = true;
        const QString key = m_lines.hasField(QStringLiteral("GoodsNo")) ? QStringLiteral("GoodsNo")
                                                                          : QStringLiteral("OrderNo");
        if (m_lines.hasField(key)) DeleteEmptyRows(m_lines, key);
    }
    ~FillerRowsAway() {
        // The rows are padded before the controls are enabled again, so the bound controls come
        // back to the full set of rows.
        if (!m_active) return;
        PadRows(m_lines, kLineRows);
        m_lines.enableControls();
    }

  private:
    DataSet& m_lines;
    bool m_active = false;
};
} // namespace

// Collects the guarded actions the user may run, read from each action's Tag property. Only a Tag
// that is present and differs from 1 withholds an action: Tag 0 leaves it out, while Tag 1, no
// Tag, or no such action on the form counts as granted.
QSet<QString> GrantedActions(const QObject* form) {
    QSet<QString> granted;
    for (const QString& name : DocumentActions::Guarded()) {
        const QAction* a = form->findChild<QAction*>(name);
        const QVariant tag = a ? a->property("Tag") : QVariant();
        if (!tag.isValid() || tag.toInt() == 1) granted.insert(name);
    }
    return granted;
}

// The order matters: the engine is made in the initialiser list, then the dataset pointers are
// taken from it, and buildFrame comes last because it binds controls to dtsMain and dtsDetail and
// reads m_kind for the title.
TfrmRootOrder::TfrmRootOrder(const DocumentKind& kind, QWidget* owner)
    : TfrmRootMDI(owner, kind.moduleNo), m_kind(kind),
      m_engine(std::make_unique<DocumentEngine>(FormConnection(), kind)) {
    strModuleCName = kind.moduleCName;
    // A kind without its own master statement uses the module number as the statement's key.
    strMDataSQL = kind.masterDataSQL.isEmpty() ? strModuleNo : kind.masterDataSQL;
    strDDataSQL = kind.detailDataSQL;
    strDCSDataSQL = kind.csDataSQL;
    strMTableName = kind.masterTable;
    strDTableName = kind.detailTable;
    strDCSTableName = kind.csTable;
    slstFieldNames = kind.footerFields;
    // The document a drill-down asked for (cleared when the window is set up).
    strMTableIDValue = strOpenOrderNo;
    // The engine's datasets carry the names the print templates use.
    dtsMain = &m_engine->master();
    dtsDetail = &m_engine->lines();
    dtsDetailCS = &m_engine->colourSize();
    for (auto [ds, name, dataNo] : {std::tuple{dtsMain, "dtsMain", strMDataSQL},
                                    std::tuple{dtsDetail, "dtsDetail", strDDataSQL},
                                    std::tuple{dtsDetailCS, "dtsDetailCS", strDCSDataSQL}}) {
        ds->setObjectName(QString::fromLatin1(name));
        ds->setParent(this); // found by the prints; still deleted by the engine first
        ds->setProperty(kDataNoProperty, dataNo); // the prints mask its costs by it
    }
    setWindowTitle(kind.moduleCName);
    buildFrame();
}

TfrmRootOrder::~TfrmRootOrder() {
    // The grid and the controls let go of the datasets before the engine frees them.
    dbgDetail->setDataSet(nullptr);
    // The bound controls are found by a cast on every descendant widget, so those a derived window
    // placed deeper than the panels are released as well.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->setDataField(nullptr, QString());
    // A QObject leaves its parent's child list when it is deleted, so the datasets freed here are
    // not deleted again when the base class clears the window's children.
    m_engine.reset();
}

// Puts an existing action on the toolbar and names the button the toolbar makes for it. suitbHead
// must already exist, and the caption belongs to the action, so the menus holding the same action
// show it too.
QToolButton* TfrmRootOrder::addTool(QAction* a, const char* name, const QString& caption) {
    a->setText(caption);
    suitbHead->addAction(a);
    auto* b = qobject_cast<QToolButton*>(suitbHead->widgetForAction(a));
    b->setObjectName(QString::fromLatin1(name));
    // A caption is never cut, whatever its language: a narrow window moves
    // buttons behind the toolbar's arrow instead of squeezing them.
    const auto whole = [b] { b->setMinimumWidth(qMax(52, b->sizeHint().width())); };
    // Called once by hand because the caption was set before the connection existed; later caption
    // changes arrive through the changed signal. A width hint of 40 gives a minimum of 52, a hint
    // of 90 gives 90. The button is the connection's context, so the connection ends with it.
    whole();
    connect(a, &QAction::changed, b, whole);
    return b;
}

// Lays the window out from top to bottom and connects the actions at the end. The actions,
// suiPrintMenu and suiDetailMenu are used here as already made. Nothing is read from the database;
// the controls are bound to datasets that IniForm opens later.
void TfrmRootOrder::buildFrame() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto* coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    suitbHead = new QToolBar(CoolBar1);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    suitbHead->setToolButtonStyle(Qt::ToolButtonTextOnly);
    coolLayout->addWidget(suitbHead);
    layout->addWidget(CoolBar1);

    suitbAdd = addTool(bAdd, "suitbAdd", QStringLiteral("新  增"));
    suitbEdit = addTool(bEdit, "suitbEdit", QStringLiteral("修   改"));
    suitbDeleteLine = addTool(bDeleteLine, "suitbDeleteLine", QStringLiteral("删除行"));
    suitbDeleteOrder = addTool(bDeleteOrder, "suitbDeleteOrder", QStringLiteral("删  除"));
    suitbCancel = addTool(bCancel, "suitbCancel", QStringLiteral("取消"));
    suitbSave = addTool(bSave, "suitbSave", QStringLiteral("保  存"));
    suitbHead->addSeparator();
    suitbPrc = addTool(bCheck, "suitbPrc", QStringLiteral("审 核"));
    ToolButton1 = addTool(bUnCheck, "ToolButton1", QStringLiteral("反审核"));
    suitbCopyOrder = addTool(bCopy, "suitbCopyOrder", QStringLiteral("拷贝单"));
    suitbRed = addTool(bRed, "suitbRed", QStringLiteral("冲 红"));
    suitbQuery = addTool(bQuery, "suitbQuery", QStringLiteral("查询单"));
    suitbHead->addSeparator();
    suitbPrint = addTool(bPrint, "suitbPrint", QStringLiteral("打   印"));
    suitbPrint->setMenu(suiPrintMenu);
    // With InstantPopup a press opens the menu and does not trigger bPrint itself, which is why
    // bPrint has no connection among the others below.
    suitbPrint->setPopupMode(QToolButton::InstantPopup);
    suitbExcel = addTool(bExcel, "suitbExcel", QStringLiteral("导  出"));
    // Spare buttons a document may show and bind.
    btAA = addTool(bOtherA, "btAA", QStringLiteral("导入"));
    btBB = addTool(bOtherB, "btBB", QString());
    suitbCheck = addTool(bOtherC, "suitbCheck", QStringLiteral("颜色尺码"));
    suitbQuit = addTool(bQuit, "suitbQuit", QStringLiteral("退 出"));
    // Hidden in the form design: the copy's button, the spare ones.
    for (QAction* a : {bCopy, bOtherA, bOtherB, bOtherC})
        a->setVisible(false);

    // These shortcuts keep Qt's default window-wide context; the six actions in the loop below are
    // narrowed to this window and its children.
    bAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    bEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    bDeleteLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    bDeleteOrder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    bCancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    bSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    bCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    bUnCheck->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U));
    bRed->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
    bQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    bFirOrder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    bPreOrder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    bNextOrder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    bLastOrder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    // A WidgetWithChildrenShortcut works only while the focus is in a widget the action was added
    // to, or in a child of it. Without addAction on the window itself, the keys would not work
    // while the user is in the header or the line grid.
    for (QAction* a : {bFirOrder, bPreOrder, bNextOrder, bLastOrder, bRed, bUnCheck}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    // The header.
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlMainLayout = new QGridLayout(pnlMain);
    pnlMainLayout->setContentsMargins(8, 4, 8, 4);
    pnlMainLayout->setHorizontalSpacing(6);
    pnlMainLayout->setVerticalSpacing(4);
    Label11 = new QLabel(m_kind.moduleCName.isEmpty() ? QStringLiteral("单  据  名  称") : m_kind.moduleCName,
                         pnlMain);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignCenter);
    QFont title = Label11->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    Label11->setFont(title);
    // The title covers columns 0 to 5 and the red stamp 6 and 7, which makes eight columns, or
    // four pairs of caption and control.
    pnlMainLayout->addWidget(Label11, 0, 0, 1, 6);
    imgRed = makeStamp("imgRed", QStringLiteral("红单"), pnlMain);
    pnlMainLayout->addWidget(imgRed, 0, 6, 1, 2, Qt::AlignRight);
    dbOrderNo = new TsuiDBEdit(pnlMain);
    dbOrderNo->setObjectName(QStringLiteral("dbOrderNo"));
    dbOrderNo->setDataField(dtsMain, QStringLiteral("OrderNo"));
    dbOrderDate = new TsuiDBEdit(pnlMain);
    dbOrderDate->setObjectName(QStringLiteral("dbOrderDate"));
    dbOrderDate->setDataField(dtsMain, QStringLiteral("OrderDate"));
    suidbOperator = new TsuiDBEdit(pnlMain);
    suidbOperator->setObjectName(QStringLiteral("suidbOperator"));
    suidbOperator->setDataField(dtsMain, QStringLiteral("Operator"));
    addHeaderField(QStringLiteral("lblOrderNo"), QStringLiteral("单据编号"), dbOrderNo, 1, 0);
    addHeaderField(QStringLiteral("lblOrderDate"), QStringLiteral("单据日期"), dbOrderDate, 1, 1);
    addHeaderField(QStringLiteral("lblOperator"), QStringLiteral("制单人"), suidbOperator, 1, 2);
    // Only the odd columns 1, 3, 5 and 7 stretch: they hold the controls, while the captions in
    // the even columns keep their natural width.
    for (int c = 1; c < 8; c += 2)
        pnlMainLayout->setColumnStretch(c, 1);
    layout->addWidget(pnlMain);

    suiOrderMenu = new QMenu(this);
    suiOrderMenu->setObjectName(QStringLiteral("suiOrderMenu"));
    for (QAction* a : {bAdd, bEdit, bDeleteLine, bDeleteOrder, bCancel, bSave, bCheck, bUnCheck, bRed, bQuery})
        suiOrderMenu->addAction(a);
    suiOrderMenu->addSeparator();
    for (QAction* a : {bFirOrder, bPreOrder, bNextOrder, bLastOrder})
        suiOrderMenu->addAction(a);
    connect(pnlMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiOrderMenu->popup(pnlMain->mapToGlobal(at)); });

    // The lines.
    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    auto* detailLayout = new QVBoxLayout(pnlDetail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    dbgDetail = new DataGrid(pnlDetail);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setDataSet(dtsDetail);
    // Read-only until SetsuiToolar runs after the first engine step and sets it from the engine's
    // dataWritable.
    dbgDetail->setReadOnly(true);
    dbgDetail->setRowNumbers(true);
    dbgDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    detailLayout->addWidget(dbgDetail);
    layout->addWidget(pnlDetail, 1);
    btSaveDesk = suiDetailMenu->addAction(QStringLiteral("保存列界面"));
    btSaveDesk->setObjectName(QStringLiteral("btSaveDesk"));
    N15 = suiDetailMenu->addAction(QStringLiteral("修改模块列"));
    N15->setObjectName(QStringLiteral("N15"));
    connect(dbgDetail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiDetailMenu->popup(dbgDetail->mapToGlobal(at)); });

    pnlSum = new QWidget(this);
    pnlSum->setObjectName(QStringLiteral("pnlSum"));
    auto* sumLayout = new QHBoxLayout(pnlSum);
    sumLayout->setContentsMargins(8, 0, 8, 0);
    Label1 = new QLabel(QStringLiteral("合计记录："), pnlSum);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbRecordCount = new QLabel(pnlSum);
    lbRecordCount->setObjectName(QStringLiteral("lbRecordCount"));
    // Both labels and the panel are hidden separately, so a window that wants the count must show
    // all three. AfterEngineStep keeps the number current even while it is hidden.
    Label1->hide();
    lbRecordCount->hide();
    sumLayout->addWidget(Label1);
    sumLayout->addWidget(lbRecordCount);
    sumLayout->addStretch(1);
    pnlSum->hide();
    layout->addWidget(pnlSum);

    // The approval panel.
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(8, 2, 8, 4);
    auto bottomLabel = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, pnlBottom);
        l->setObjectName(QString::fromLatin1(name));
        bottomLayout->addWidget(l);
        return l;
    };
    bottomLabel("lblCheckMan", QStringLiteral("审核人"));
    suidbCheckMan = new TsuiDBEdit(pnlBottom);
    suidbCheckMan->setObjectName(QStringLiteral("suidbCheckMan"));
    suidbCheckMan->setDataField(dtsMain, QStringLiteral("CheckMan"));
    bottomLayout->addWidget(suidbCheckMan);
    bottomLabel("lblCheckDate", QStringLiteral("审核日期"));
    dbCheckDate = new TsuiDBEdit(pnlBottom);
    dbCheckDate->setObjectName(QStringLiteral("dbCheckDate"));
    dbCheckDate->setDataField(dtsMain, QStringLiteral("CheckDate"));
    bottomLayout->addWidget(dbCheckDate);
    lblStatus = bottomLabel("lblStatus", QStringLiteral("状态"));
    imgCheck = makeStamp("imgCheck", QStringLiteral("已审核"), pnlBottom);
    imgHasRed = makeStamp("imgHasRed", QStringLiteral("已冲红"), pnlBottom);
    bottomLayout->addWidget(imgCheck);
    bottomLayout->addWidget(imgHasRed);
    bottomLayout->addStretch(1);
    layout->addWidget(pnlBottom);
    // The operator and the approval stamps are written by the engine only.
    for (TsuiDBEdit* e : {suidbOperator, suidbCheckMan, dbCheckDate}) {
        e->setDataReadOnly(true);
        e->setEnabled(false);
    }

    connect(bAdd, &QAction::triggered, this, [this] { bAddExecute(); });
    connect(bEdit, &QAction::triggered, this, [this] { bEditExecute(); });
    connect(bCancel, &QAction::triggered, this, [this] { bCancelExecute(); });
    connect(bSave, &QAction::triggered, this, [this] { bSaveExecute(); });
    connect(bDeleteOrder, &QAction::triggered, this, [this] { bDeleteOrderExecute(); });
    connect(bDeleteLine, &QAction::triggered, this, [this] { bDeleteLineExecute(); });
    connect(bCheck, &QAction::triggered, this, [this] { bCheckExecute(); });
    connect(bUnCheck, &QAction::triggered, this, [this] { bUnCheckExecute(); });
    connect(bRed, &QAction::triggered, this, [this] { bRedExecute(); });
    connect(bCopy, &QAction::triggered, this, [this] { bCopyExecute(); });
    // The other handlers call RunAction themselves; for the query it is wrapped around the call
    // here, so bQueryExecute needs no RunAction of its own.
    connect(bQuery, &QAction::triggered, this, [this] { RunAction([this] { bQueryExecute(); }); });
    connect(bExcel, &QAction::triggered, this, [this] { bExcelExecute(); });
    connect(bQuit, &QAction::triggered, this, &QWidget::close);
    connect(bFirOrder, &QAction::triggered, this, [this] { Navigate(NavigationStep::First); });
    connect(bPreOrder, &QAction::triggered, this, [this] { Navigate(NavigationStep::Prior); });
    connect(bNextOrder, &QAction::triggered, this, [this] { Navigate(NavigationStep::Next); });
    connect(bLastOrder, &QAction::triggered, this, [this] { Navigate(NavigationStep::Last); });
    connect(btSaveDesk, &QAction::triggered, this, [this] { btSaveDeskClick(); });
    connect(N15, &QAction::triggered, this, [this] { N15Click(); });
    resize(980, 640);
}

// Places a caption and its control in a header row, where `column` counts pairs, not grid columns,
// and `span` is the number of pairs covered. Column 1 with span 2 puts the caption in grid column
// 2 and the control in column 3, 2 * 2 - 1 = 3 columns wide, that is columns 3 to 5.
void TfrmRootOrder::addHeaderField(const QString& labelName, const QString& caption, QWidget* control, int row,
                                   int column, int span) {
    auto* label = new QLabel(caption, pnlMain);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The control must end up directly under pnlMain, since SetsuiToolar switches only the panel's
    // direct children between read-only and writable.
    control->setParent(pnlMain);
    pnlMainLayout->addWidget(label, row, column * 2);
    pnlMainLayout->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
}

// ---- opening ------------------------------------------------------------------------------------

void TfrmRootOrder::IniForm() {
    // The base class comes first, then the rights, which the engine must hold before the first
    // document is opened and the toolbar is set from it.
    TfrmRootMDI::IniForm();
    m_engine->setRights(GrantedActions(this));
    OpenBillData();
    if (!strDDataSQL.isEmpty()) {
        // Laid out from the column dictionary when it has the key's rows;
        // otherwise the grid shows the statement's columns as they come.
        const QVariant rows =
            FormConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM XTSqlField WHERE DataNo=?"), {strDDataSQL});
        if (rows.toInt() > 0) initDbGrid(dbgDetail, strDDataSQL);
    }
    MaskDocumentCostEdits(*this, FormConnection(), *dtsMain, strMDataSQL);
    // Comes after the column layout, because the footers are set by column index and a column the
    // grid does not have is skipped.
    SetFooterSums();
    BuildPrintMenu();
    // The constructor has already copied the number into strMTableIDValue, so the request is used
    // once.
    strOpenOrderNo.clear();
}

void TfrmRootOrder::OpenBillData() {
    // Only a lost connection is thrown on to the caller. Any other database error ends in one
    // message, and AfterEngineStep still runs, so the toolbar matches the state the engine was
    // left in.
    try {
        ReadAfterReconnect(FormConnection(), [this] { m_engine->openBill(strMTableIDValue); });
    } catch (const DbError& e) {
        if (e.isConnectionLost()) throw;
        // A dictionary statement the engine refuses: said once, and the window
        // stays open with its grids empty, so the statement can be mended from
        // the column editor and the window opened again.
        ShowError(QStringLiteral("该模块SQL语句有语法错误"));
    }
    AfterEngineStep();
}

// Opens the same document again from the database. Unlike OpenBillData it catches nothing, so
// errors go to the caller and the window is then not refreshed.
void TfrmRootOrder::ReopenBill() {
    m_engine->openBill(strMTableIDValue);
    AfterEngineStep();
}

// Does the engine step only; bAddExecute refreshes the window afterwards. EditBill and
// bEditExecute share the work in the same way.
void TfrmRootOrder::NewBill() {
    m_engine->newBill();
}

void TfrmRootOrder::EditBill() {
    m_engine->editBill();
    // The lines came in SerialNo order; a sort by SerialNo would put the
    // empty filler rows (no number) above them.
    if (dtsDetail->isActive() && !dtsDetail->sortText().isEmpty()) dtsDetail->sort(QString());
}

// Brings the window in line with the engine's present state without running any engine step.
void TfrmRootOrder::BrowseBill() {
    AfterEngineStep();
}

// Gives the line grid its footer from slstFieldNames. The first name in the list gets the caption
// 合计 and the others a sum, so a list of three fields shows one caption and two totals. If the
// first field has no column, the sums appear without a caption; if none has one, the footer is
// hidden.
void TfrmRootOrder::SetFooterSums() {
    bool any = false;
    for (int i = 0; i < slstFieldNames.size(); ++i) {
        const int col = dbgDetail->columnOfField(slstFieldNames[i]);
        if (col < 0) continue;
        any = true;
        if (i == 0) {
            dbgDetail->setFooter(col, FooterKind::Text, TranslateText(QStringLiteral("合计")));
            dbgDetail->setColumnAlignment(col, Qt::AlignCenter);
        } else {
            dbgDetail->setFooter(col, FooterKind::Sum);
        }
    }
    dbgDetail->setFooterVisible(any);
}

bool TfrmRootOrder::masterHas(const char* field) const {
    return dtsMain->isActive() && dtsMain->hasField(QString::fromLatin1(field));
}

// True only for the value 1. A missing column, a closed dataset or an empty one gives false, so a
// kind of document without RedFlag or HasRed simply shows no such stamp.
bool TfrmRootOrder::flag(const char* field) const {
    return masterHas(field) && !dtsMain->isEmpty() && dtsMain->asInt(QString::fromLatin1(field)) == 1;
}

void TfrmRootOrder::SetsuiToolar() {
    // Applies the engine's enabling to the window. Actions are looked up by name among the
    // window's direct children, and a name without an action is passed over.
    const ToolbarEnabling& t = m_engine->toolbar();
    for (const QString& name : DocumentActions::All())
        if (QAction* a = findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) a->setEnabled(t.isEnabled(name));
    // Header and approval panel: their own data-aware controls follow the state.
    const bool writable = t.dataWritable;
    for (QWidget* panel : {pnlMain, pnlBottom})
        for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (auto* c = dynamic_cast<DataAwareControl*>(w))
                if (w != suidbOperator && w != suidbCheckMan && w != dbCheckDate) c->setDataReadOnly(!writable);
    // The number is typed only under manual numbering, and only for a new document.
    const bool manual = intBillNoType == 2 && !m_kind.numberAlwaysFromCounter;
    // Must follow the loop above, which has just set dbOrderNo like any other header control.
    // Under manual numbering (intBillNoType 2) the field is enabled but takes text only in the New
    // state; in an edited document it is enabled and read-only. Under other numbering, or when the
    // kind always takes its number from the counter, it is disabled as well.
    dbOrderNo->setEnabled(manual);
    dbOrderNo->setDataReadOnly(!(manual && m_engine->state() == ToolbarState::New));
    dbgDetail->setReadOnly(!writable);
    // Several title clicks sort the lines in browse state only.
    dbgDetail->setSortingEnabled(m_engine->state() == ToolbarState::Browse);
}

void TfrmRootOrder::AfterEngineStep() {
    // The engine may have moved to another document or given a new number. ReopenBill uses this
    // copy, so it has to be taken after each step.
    strMTableIDValue = m_engine->strMTableIDValue;
    SetsuiToolar();
    const bool browse = m_engine->state() == ToolbarState::Browse;
    imgCheck->setVisible(browse && flag("CheckFlag"));
    imgRed->setVisible(browse && flag("RedFlag"));
    imgHasRed->setVisible(browse && flag("HasRed"));
    // Counts the lines that have a goods number, so filler rows do not count: 30 rows with 4 goods
    // give 4. Lines without a GoodsNo column give 0.
    int count = 0;
    if (dtsDetail->isActive() && dtsDetail->hasField(QStringLiteral("GoodsNo")))
        for (int r = 0; r < dtsDetail->rowCount(); ++r)
            if (!dtsDetail->valueAt(r, QStringLiteral("GoodsNo")).toString().isEmpty()) ++count;
    lbRecordCount->setText(QString::number(count));
}

// ---- actions ------------------------------------------------------------------------------------

void TfrmRootOrder::bAddExecute() {
    // If the engine step throws, AfterEngineStep is not reached and the toolbar and stamps stay as
    // they were. The other actions follow the same pattern.
    RunAction([this] {
        NewBill();
        AfterEngineStep();
    });
}

void TfrmRootOrder::bEditExecute() {
    RunAction([this] {
        EditBill();
        AfterEngineStep();
    });
}

void TfrmRootOrder::bCancelExecute() {
    RunAction([this] {
        m_engine->cancel();
        AfterEngineStep();
    });
}

void TfrmRootOrder::bSaveExecute() {
    // Ctrl+S does not move the focus, so the field being typed in has not been left yet. Without
    // the commit loop the engine would save the dataset without that last entry.
    RunAction([this] {
        // What is still in an edit reaches the dataset first.
        for (QWidget* w : findChildren<QWidget*>())
            if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
        m_engine->save();
        // A program ending on a lost connection does nothing more.
        if (!ProgramEnding()) AfterEngineStep();
    });
}

void TfrmRootOrder::bDeleteOrderExecute() {
    RunAction([this] {
        m_engine->deleteBill();
        // A program ending on a lost connection does nothing more.
        if (!ProgramEnding()) AfterEngineStep();
    });
}

void TfrmRootOrder::bDeleteLineExecute() {
    RunAction([this] {
        m_engine->deleteLine();
        AfterEngineStep();
    });
}

void TfrmRootOrder::bCheckExecute() {
    RunAction([this] {
        m_engine->approve();
        // A program ending on a lost connection does nothing more.
        if (!ProgramEnding()) AfterEngineStep();
    });
}

void TfrmRootOrder::bUnCheckExecute() {
    RunAction([this] {
        m_engine->unApprove();
        // A program ending on a lost connection does nothing more.
        if (!ProgramEnding()) AfterEngineStep();
    });
}

void TfrmRootOrder::bRedExecute() {
    RunAction([this] {
        m_engine->redBill();
        // A program ending on a lost connection does nothing more.
        if (!ProgramEnding()) AfterEngineStep();
    });
}

void TfrmRootOrder::bCopyExecute() {
    RunAction([this] {
        // The copied values come in as they are: no line rule, lookup or
        // dialog runs for them.
        struct Quiet {
            QList<DataSet*> sets;
            int& flag;
            Quiet(QList<DataSet*> s, int& f) : sets(std::move(s)), flag(f) {
                // A counter rather than a switch, so nested quiet stretches work: it goes 0, 1, 2
                // and back, and is 0 again only when the outermost one ends.
                ++flag;
                for (DataSet* d : sets)
                    d->suspendHooks();
            }
            // Runs on an exception too, so a failed copy does not leave the line rules and lookups
            // turned off.
            ~Quiet() {
                for (DataSet* d : sets)
                    d->resumeHooks();
                --flag;
            }
        } quiet({dtsMain, dtsDetail, dtsDetailCS}, m_quiet);
        // The guard lives to the end of the lambda, so the refresh after the copy also runs with
        // the hooks suspended.
        m_engine->copyBill();
        AfterEngineStep();
    });
}

void TfrmRootOrder::Navigate(NavigationStep step) {
    // Ignored while a document is new or being edited, so moving on cannot drop unsaved entries.
    if (m_engine->state() != ToolbarState::Browse) return;
    RunAction([this, step] {
        // With no document shown the current number is empty, and the neighbour is looked up from
        // that.
        const bool hasRow = dtsMain->isActive() && !dtsMain->isEmpty();
        const QString current = hasRow ? dtsMain->text(m_kind.masterKey) : QString();
        const QString number = NeighbourOrderNo(FormConnection(), m_kind.masterTable, m_kind.masterKey, step, current);
        // An empty number means there is no neighbour in that direction: the present document
        // stays open and only the buttons below change.
        if (!number.isEmpty()) {
            m_engine->openBill(number);
            AfterEngineStep();
        }
        // Comes after AfterEngineStep, which sets the enabled states afresh and could otherwise
        // undo these. The change flags leave a button alone when the step says nothing about it.
        const NavigationEnabling e = NavigationAfter(step, !number.isEmpty());
        if (e.changePrior) bPreOrder->setEnabled(e.prior);
        if (e.changeNext) bNextOrder->setEnabled(e.next);
    });
}

void TfrmRootOrder::bExcelExecute() {
    RunAction([this] {
        // Stays empty when no document is open; the export's name then ends in the dash.
        const QString number = dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo"))
                                                                            : QString();
        FillerRowsAway away(*dtsDetail);
        try {
            // Built after the filler rows are gone, so they do not reach the export. An
            // ExportError is shown right here, and other errors go on to RunAction.
            ExportSource source = ExportSourceFromGrid(*dbgDetail);
            source.heading = ExportHeading();
            ExportGrid(source, windowTitle() + QStringLiteral("-") + number, this);
        } catch (const ExportError& e) {
            ShowError(e.message());
        }
    });
}

QVector<QPair<QString, QString>> TfrmRootOrder::ExportHeading() const {
    // The header's fields as the window shows them, row by row: every caption
    // beside a filled edit or box (number, date, partner, store, ...), so an
    // exported document says whose lines they are. The title row is left out.
    QVector<QPair<QString, QString>> heading;
    if (!dtsMain->isActive() || dtsMain->isEmpty()) return heading;
    // Gives the widget in a grid cell, or the first widget of a layout nested there, such as an
    // edit followed by a button. In such a layout the edit must therefore come first to be found
    // as the value.
    const auto widgetAt = [this](int row, int column) -> QWidget* {
        QLayoutItem* item = pnlMainLayout->itemAtPosition(row, column);
        if (!item) return nullptr;
        if (item->widget()) return item->widget();
        if (QLayout* l = item->layout())
            for (int i = 0; i < l->count(); ++i)
                if (QWidget* w = l->itemAt(i)->widget()) return w;
        return nullptr;
    };
    for (int row = 1; row < pnlMainLayout->rowCount(); ++row)
        for (int column = 0; column + 1 < pnlMainLayout->columnCount(); column += 2) {
            // A control that spans several columns is returned for each cell it covers. With an
            // edit over columns 3 to 5, the pair at column 4 finds that edit where a caption
            // should be, the cast gives null and the field is not listed twice.
            auto* label = qobject_cast<QLabel*>(widgetAt(row, column));
            QWidget* control = widgetAt(row, column + 1);
            // isVisibleTo asks whether a widget would show if this window were shown, so fields a
            // document has hidden are left out even while the window itself is not visible.
            if (!label || !control || !control->isVisibleTo(this) || !label->isVisibleTo(this)) continue;
            QString value;
            if (auto* e = qobject_cast<QLineEdit*>(control))
                value = e->text();
            else if (auto* b = qobject_cast<QComboBox*>(control))
                value = b->currentText();
            else
                continue;
            if (value.trimmed().isEmpty()) continue;
            heading.append({label->text().trimmed(), value.trimmed()});
        }
    return heading;
}

bool TfrmRootOrder::CanPrint() {
    if (dtsMain->isActive() && !dtsMain->isEmpty()) return true;
    ShowInfo(QStringLiteral("没有可打印的数据。"));
    return false;
}

void TfrmRootOrder::PrintMenuClick(QAction* item) {
    if (!item) return;
    // The designer is let through before the data check, so a template can be edited with no
    // document open and with the rows untouched.
    if (item->objectName() == QLatin1String("Designer")) {
        TfrmRootMDI::PrintMenuClick(item);
        return;
    }
    if (!CanPrint()) return;
    // The printed lines are the document's own, and its colour-size rows in
    // line, colour and size order as the window's colour-size views show
    // them: by the colours' and sizes' keys (S, M, L as entered), not by their
    // names; the window looks as before afterwards.
    FillerRowsAway away(*dtsDetail);
    // Kept before sorting, so that RestoreSort can give the rows back the order the user had.
    const QString keptSort = dtsDetailCS->isActive() ? dtsDetailCS->sortText() : QString();
    const bool sortCS = dtsDetailCS->isActive() && !dtsDetailCS->isEmpty() &&
                        dtsDetailCS->hasField(QStringLiteral("ColorNo")) &&
                        dtsDetailCS->hasField(QStringLiteral("SizeNo"));
    if (sortCS) dtsDetailCS->sort(QStringLiteral("OrderNo,SerialNo,ColorNo,SizeNo"));
    // Locals are destroyed in reverse order: the colour-size sort comes back first, then `away`
    // pads the lines again, on an exception as well. When nothing was sorted, `active` is false
    // and the dataset is left alone.
    struct RestoreSort {
        DataSet* ds;
        bool active;
        QString text;
        ~RestoreSort() {
            if (active) ds->sort(text);
        }
    } restore{dtsDetailCS, sortCS, keptSort};
    TfrmRootMDI::PrintMenuClick(item);
}

void TfrmRootOrder::SetReportVariables(QVariantMap& variables) {
    TfrmRootMDI::SetReportVariables(variables);
}

void TfrmRootOrder::btSaveDeskClick() {
    // Saved under the same key IniForm lays the grid out from. Without a line statement there is
    // no key, and nothing is saved.
    if (!strDDataSQL.isEmpty()) SaveColumnLayout(dbgDetail, strDDataSQL);
}

void TfrmRootOrder::N15Click() {
    EditModuleColumnsAsAdmin(this, FormConnection(), strDDataSQL);
}

void TfrmRootOrder::closeEvent(QCloseEvent* e) {
    // Unsaved changes are dropped only after the question.
    if (isOpened() && !OpNoViewRight && !m_engine->closeQuery()) {
        e->ignore();
        return;
    }
    TfrmRootMDI::closeEvent(e);
}
