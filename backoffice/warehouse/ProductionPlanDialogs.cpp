/*
 * Lists sales-order lines by delivery range, order number and goods code, and turns the ticked
 * ones into master production plans. Showing the dialog fills in a default range and loads
 * dtsAutoPlan; the query button reloads the same data set from the edits. The user ticks and
 * adjusts rows in the grid bound to it, and the conversion reads them from there. Afterwards the
 * query runs again, so the grid reflects the new state.
 */
#include "backoffice/warehouse/ProductionPlanDialogs.h"

#include "backoffice/warehouse/ProductionPlanning.h"
#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used both to write the default dates into the edits and to parse them back in suiButton1Click,
// as well as for the grid's date columns. Writing and parsing must keep the same format, or the
// defaults would be rejected as invalid.
const QString kPlanDayFormat = QStringLiteral("yyyy-MM-dd");
}

TfrmAutoCreatePlan::TfrmAutoCreatePlan(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmAutoCreatePlan")) {
    setObjectName(QStringLiteral("frmAutoCreatePlan"));
    setWindowTitle(QStringLiteral("销售订单转生产主计划单"));
    auto* v = new QVBoxLayout(this);
    auto* query = new QHBoxLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    bgtBeginDate = edit("bgtBeginDate");
    dbtEndDate = edit("dbtEndDate");
    suiEdtOrder = edit("suiEdtOrder");
    suiEdtGoodsCode = edit("suiEdtGoodsCode");
    query->addWidget(new QLabel(QStringLiteral("送货日期"), this));
    query->addWidget(bgtBeginDate);
    query->addWidget(new QLabel(QStringLiteral("至"), this));
    query->addWidget(dbtEndDate);
    query->addWidget(new QLabel(QStringLiteral("单据编号"), this));
    query->addWidget(suiEdtOrder);
    query->addWidget(new QLabel(QStringLiteral("商品编号"), this));
    query->addWidget(suiEdtGoodsCode);
    suiButton1 = new QPushButton(QStringLiteral("查询"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    query->addWidget(suiButton1);
    v->addLayout(query);
    dtsAutoPlan = new DataSet(this);
    dbgAutoPlan = new DataGrid(this);
    dbgAutoPlan->setObjectName(QStringLiteral("dbgAutoPlan"));
    dbgAutoPlan->setDataSet(dtsAutoPlan);
    // Captions come in as narrow literals and are decoded as UTF-8, so this source has to be
    // compiled with a UTF-8 execution character set. Field names are plain ASCII.
    const auto col = [](const char* f, const char* caption, int width, bool readOnly) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(f);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    GridColumn date = col("OrderDate", "开单日期", 90, true);
    date.displayFormat = kPlanDayFormat;
    GridColumn delivery = col("DeliveryDate", "送货日期", 90, true);
    delivery.displayFormat = kPlanDayFormat;
    GridColumn finish = col("FinishDate", "完工日期", 90, false);
    finish.displayFormat = kPlanDayFormat;
    // Only the tick, the planned quantity and the finish date can be edited; the columns taken
    // from the sales order are read-only.
    GridColumn tick = col("btSelect", "选择", 40, false);
    tick.checkBox = true;
    dbgAutoPlan->setColumns({tick, date, delivery,
                             col("OrderNo", "单据编号", 120, true), col("GoodsCode", "商品编号", 90, true),
                             col("GoodsName", "商品名称", 130, true), col("Model", "规格", 70, true),
                             col("BaseUnit", "单位", 50, true), col("Quantity", "订货量", 70, true),
                             col("PQuantity", "计划生产数", 80, false), finish});
    v->addWidget(dbgAutoPlan, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suiButton2 = new QPushButton(QStringLiteral("转成主生产计划单"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton3 = new QPushButton(QStringLiteral("取 消"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton3);
    v->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton2Click(); }); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { close(); });
    resize(980, 520);
}

void TfrmAutoCreatePlan::FormShow() {
    TfrmRootDialog::FormShow();
    // The day comes from the database server, so the default range does not depend on the
    // workstation's clock. The same two dates go into the edits and the first query, so the rows
    // match the range shown; the empty strings leave order number and goods code open.
    const QDate today = GetServerTime(FormConnection()).date();
    bgtBeginDate->setText(today.toString(kPlanDayFormat));
    dbtEndDate->setText(today.addDays(360).toString(kPlanDayFormat));
    P_AutoCreatePlan(FormConnection(), today, today.addDays(360), QString(), QString(), *dtsAutoPlan);
}

void TfrmAutoCreatePlan::suiButton1Click() {
    const QDate begin = QDate::fromString(bgtBeginDate->text().trimmed(), kPlanDayFormat);
    const QDate end = QDate::fromString(dbtEndDate->text().trimmed(), kPlanDayFormat);
    // Both dates must parse, so an empty edit is refused as well. The return comes before the
    // load, and the rows already in the grid, with their ticks, stay.
    if (!begin.isValid() || !end.isValid()) {
        ShowInfo(QStringLiteral("请选择送货日期！"));
        return;
    }
    P_AutoCreatePlan(FormConnection(), begin, end, suiEdtOrder->text(), suiEdtGoodsCode->text(),
                     *dtsAutoPlan);
}

// An empty list ends it silently, before the right to add plans is checked. That right is the one
// of the plan window, not of this dialog.
void TfrmAutoCreatePlan::suiButton2Click() {
    if (dtsAutoPlan->isEmpty()) return;
    // Each ticked line becomes a new plan: the plan window's 新增.
    if (!GrantedOrRefused(OperatorMayAdd(FormConnection(), QStringLiteral("frmSCMPlan")))) return;
    // A value still being typed in the current row, such as a changed quantity or finish date, is
    // posted first so that the conversion reads it.
    if (dtsAutoPlan->state() != DataSetState::Browse) dtsAutoPlan->post();
    const PlanConversion done = ConvertOrderLinesToPlans(FormConnection(), *dtsAutoPlan, strCurUserName);
    // The lines that got no plan are named, never passed over in silence.
    ShowInfo(QStringLiteral("转主计划单完毕！"), done.failed.join(QStringLiteral("\n")));
    // Runs even when some lines failed, with the filters as they now stand in the edits. The
    // reload replaces the rows, so ticks and edited values that were not converted are not carried
    // over.
    suiButton1Click();
}
