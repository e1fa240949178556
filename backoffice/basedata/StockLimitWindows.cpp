#include "backoffice/basedata/StockLimitWindows.h"

#include "backoffice/basedata/GridTitles.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

ReportDescription SetWarnDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmSetWarn");
    d.caption = QStringLiteral("库存上下限设置");
    d.dataNo = QStringLiteral("SqlSetWarn");
    d.viewFormType = 0;
    d.monthDates = false;
    d.datePresets = false; // limits have no period
    d.inputs = {
        PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
        PanelInput("suiEdtStoreName", "StoreName", "仓库名称", qctTextEqual, rlkStore),
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
        // A category filters by the picked category and everything below it.
        PanelInput("suiEdtGoodsType", "AutoCode", "商品类别名称", qctTextEqual, rlkGoodsType),
    };
    return d;
}

TfrmSetWarn::TfrmSetWarn(QWidget* owner) : TfrmRootReport(owner, SetWarnDescription()) {
    bSave->setText(QStringLiteral("保存"));
    suitbHead->insertAction(bPrint, bSave);
    suitbSave = qobject_cast<QToolButton*>(suitbHead->widgetForAction(bSave));
    suitbSave->setObjectName(QStringLiteral("suitbSave"));
    suitbSave->setMinimumWidth(55);
    bSave->setVisible(true);
    bOtherA->setVisible(false); // the explanation box stays
    connect(bSave, &QAction::triggered, this, [this] { bSaveExecute(); });
}

TfrmSetWarn::~TfrmSetWarn() {
    m_edits.detach();
}

void TfrmSetWarn::IniForm() {
    // Nothing is listed before the first query brings the limits in line.
    if (strQuerystr.isEmpty()) strQuerystr = Condition(QStringLiteral("1=2"));
    TfrmRootReport::IniForm();
    followEdits();
}

void TfrmSetWarn::FormShow() {
    TfrmRootReport::FormShow();
    // The limit columns are editable (their dictionary rows are not read-only).
    dbgReport->setReadOnly(false);
    FitColumnTitles(*dbgReport);
}

void TfrmSetWarn::followEdits() {
    m_edits.detach();
    m_edits.clear();
    if (dtsReport->isActive()) m_edits.attach(*dtsReport);
}

void TfrmSetWarn::suiBtQueryClick() {
    if (strReportSQL.isEmpty()) return;
    // Rows of vanished goods, stores, colours or sizes go, default limits come
    // in; the listing then shows them. Edits not saved are dropped with the grid.
    if (!RunAction([&] { SyncStockLimits(FormConnection()); })) return;
    m_edits.detach();
    TfrmRootReport::suiBtQueryClick();
    followEdits();
    FitColumnTitles(*dbgReport);
}

void TfrmSetWarn::OpenDrillDown(int) {}

void TfrmSetWarn::bSaveExecute() {
    if (!dtsReport->isActive()) return;
    // The grid lists every variant with its limits, stored or not yet, and the
    // operator changes them in place: writing them is the window's edit. A
    // refusal keeps the edits in the grid.
    if (!CurrentOperatorMay(FormConnection(), strModuleNo, QStringLiteral("bEdit"))) return;
    // A failure keeps the edits in the grid, and writes none of them.
    const bool saved = RunAction(
        [&] {
            if (dtsReport->state() != DataSetState::Browse) dtsReport->post();
            SaveStockLimits(FormConnection(), m_edits.rows());
        },
        TranslateText(QStringLiteral("保存失败！")));
    if (!saved) return;
    m_edits.clear();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
}
