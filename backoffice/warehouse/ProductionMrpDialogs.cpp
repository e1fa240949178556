/*
 * Builds three dialogs over the functions of ProductionMrp.h and does no balancing of its own. The
 * wizard loads the open order lines, runs the integration over the ticked ones, shows the
 * suggestions and confirms them, handing the same order DataSet to the run and to the
 * confirmation. The query shows the projection and the events of one goods, and reads the wizard's
 * pending rows when intIsZhenghe is 0. The third dialog records an MRP run from ticked plans.
 * Constructors only bind empty DataSets to grids; FormShow does the first loading, and both
 * ticking dialogs post a pending tick before passing their rows on.
 */
#include "backoffice/warehouse/ProductionMrpDialogs.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/warehouse/ProductionMrp.h"
#include "backoffice/warehouse/ProductionPlanning.h"
#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shared by the grids' day columns and the plan-date label of the query, so a day reads the same
// in both.
const QString kMrpDayFormat = QStringLiteral("yyyy-MM-dd");

// The field name is read as Latin-1 and must match a field of the bound DataSet; the caption is
// read as UTF-8 because it holds Chinese text. Columns are read-only unless the caller says
// otherwise, so a grid here accepts edits only where that was asked for.
GridColumn mrpColumn(const char* field, const char* caption, int width, bool readOnly = true) {
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

// The one editable column of these dialogs. It writes to btSelect, the field the integration and
// the MRP run read to tell which rows take part.
GridColumn mrpTickColumn() {
    GridColumn c = mrpColumn("btSelect", "选择", 40, false);
    c.checkBox = true;
    return c;
}

// For fields that hold a date: the format hides any time of day. The query's grids use mrpColumn
// for WorkDate instead, since it arrives there as ready text, a period's label or a day.
GridColumn mrpDayColumn(const char* field, const char* caption) {
    GridColumn c = mrpColumn(field, caption, 90);
    c.displayFormat = kMrpDayFormat;
    return c;
}

// The object name is set apart from the caption, so that code or a style sheet can find the button
// whatever text it shows. The parent owns the button.
QPushButton* mrpButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Ticks or clears every row's btSelect.
void tickEveryRow(DataSet& d, bool on) {
    if (!d.isActive() || d.isEmpty()) return;
    // An edit still open on the current row is posted first, so the loop starts from Browse state
    // and does not move the cursor away from unsaved input.
    if (d.state() != DataSetState::Browse) d.post();
    // The loop moves the DataSet's own cursor, so the operator's row is remembered and restored.
    // With three rows and row 1 current, rows 0, 1 and 2 are written and the cursor returns to 1.
    const int keep = d.currentRow();
    for (int r = 0; r < d.rowCount(); ++r) {
        d.setCurrentRow(r);
        // Each row gets its own edit and post, so no row is left in edit state when the cursor
        // moves on.
        d.edit();
        d.setValue(QStringLiteral("btSelect"), on);
        d.post();
    }
    d.setCurrentRow(keep);
}

// A grid's pending edit (a tick just clicked) is kept before the rows are read.
void postPending(DataSet& d) {
    // Does nothing on a closed DataSet or one already browsing, so handlers can call it without
    // checking first.
    if (d.isActive() && d.state() != DataSetState::Browse) d.post();
}

// A page's title in bold above its content.
QLabel* mrpPageTitle(QWidget* page, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), page);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

} // namespace

// ---- the integration wizard ------------------------------------------------------------------

TfrmSCSOmrpBala::TfrmSCSOmrpBala(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSCSOmrpBala")) {
    // Builds the three pages in the order they are walked: orders, suggestions, confirmation. The
    // last page can be reached only through the second, and the second only after a successful run
    // or by stepping back from the last. Keep this when adding buttons: it ensures that the ticks
    // seen by the confirmation are those the pending suggestions were made from.
    setObjectName(QStringLiteral("frmSCSOmrpBala"));
    setWindowTitle(QStringLiteral("销售订单需求整合"));
    auto* v = new QVBoxLayout(this);
    // The pages are switched by their buttons only: no tabs.
    pcMain = new QStackedWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    v->addWidget(pcMain);

    tbSelectOrder = new QWidget(pcMain);
    tbSelectOrder->setObjectName(QStringLiteral("tbSelectOrder"));
    {
        auto* p = new QVBoxLayout(tbSelectOrder);
        p->addWidget(mrpPageTitle(tbSelectOrder, "选择销售订单"));
        // The DataSet belongs to the dialog and not to the page, as its rows are needed again on
        // the confirmation page.
        dtsOrders = new DataSet(this);
        dbgOrders = new DataGrid(tbSelectOrder);
        dbgOrders->setObjectName(QStringLiteral("dbgOrders"));
        dbgOrders->setDataSet(dtsOrders);
        dbgOrders->setColumns({mrpTickColumn(), mrpDayColumn("OrderDate", "开单日期"),
                               mrpDayColumn("DeliveryDate", "送货日期"),
                               mrpColumn("OrderNo", "单据编号", 120), mrpColumn("GoodsCode", "商品编号", 90),
                               mrpColumn("GoodsName", "商品名称", 140), mrpColumn("Model", "规格", 70),
                               mrpColumn("BaseUnit", "单位", 50), mrpColumn("Quantity", "订货量", 70)});
        p->addWidget(dbgOrders, 1);
        auto* row = new QHBoxLayout;
        spbtSelectAll = mrpButton(tbSelectOrder, "spbtSelectAll", "全  选");
        spbtClear = mrpButton(tbSelectOrder, "spbtClear", "全 清");
        suiChkIsSave = new QCheckBox(QStringLiteral("考虑安全库存"), tbSelectOrder);
        suiChkIsSave->setObjectName(QStringLiteral("suiChkIsSave"));
        suiBtNext = mrpButton(tbSelectOrder, "suiBtNext", "下一步");
        suiBtCancel = mrpButton(tbSelectOrder, "suiBtCancel", "取消");
        row->addWidget(spbtSelectAll);
        row->addWidget(spbtClear);
        row->addWidget(suiChkIsSave);
        row->addStretch(1);
        row->addWidget(suiBtNext);
        row->addWidget(suiBtCancel);
        p->addLayout(row);
    }
    pcMain->addWidget(tbSelectOrder);

    tbMrpPlanOrder = new QWidget(pcMain);
    tbMrpPlanOrder->setObjectName(QStringLiteral("tbMrpPlanOrder"));
    {
        auto* p = new QVBoxLayout(tbMrpPlanOrder);
        p->addWidget(mrpPageTitle(tbMrpPlanOrder, "新增生产建议"));
        dtsSuggestions = new DataSet(this);
        dbgSuggestions = new DataGrid(tbMrpPlanOrder);
        dbgSuggestions->setObjectName(QStringLiteral("dbgSuggestions"));
        dbgSuggestions->setDataSet(dtsSuggestions);
        // There is no tick column, because the suggestions are confirmed as a whole. To leave
        // something out, the operator steps back, changes the ticks or the safety-stock choice and
        // runs again.
        dbgSuggestions->setColumns({mrpDayColumn("WorkDate", "需求日期"),
                                    mrpColumn("GoodsCode", "商品编号", 90),
                                    mrpColumn("GoodsName", "商品名称", 160), mrpColumn("Model", "规格", 80),
                                    mrpColumn("BaseUnit", "单位", 50), mrpColumn("Quantity", "数量", 80)});
        p->addWidget(dbgSuggestions, 1);
        auto* row = new QHBoxLayout;
        suiButton4 = mrpButton(tbMrpPlanOrder, "suiButton4", "整合查询");
        suibtPre = mrpButton(tbMrpPlanOrder, "suibtPre", "上一步");
        suiBtMrpNext = mrpButton(tbMrpPlanOrder, "suiBtMrpNext", "下一步");
        suibtMrpCancel = mrpButton(tbMrpPlanOrder, "suibtMrpCancel", "取消");
        row->addWidget(suiButton4);
        row->addStretch(1);
        row->addWidget(suibtPre);
        row->addWidget(suiBtMrpNext);
        row->addWidget(suibtMrpCancel);
        p->addLayout(row);
    }
    pcMain->addWidget(tbMrpPlanOrder);

    tbOK = new QWidget(pcMain);
    tbOK->setObjectName(QStringLiteral("tbOK"));
    {
        auto* p = new QVBoxLayout(tbOK);
        p->addWidget(mrpPageTitle(tbOK, "销售订单整合确认："));
        for (const char* line : {"1、整合后自动生成主生产计划单，开始计划生产。",
                                 "2、整合后销售订单将标记已整合，并不可以再整合。",
                                 "3、整合后的商品可以在“需求整和查询”中查询其推算库存情况与明细数据。"}) {
            auto* l = new QLabel(QString::fromUtf8(line), tbOK);
            l->setWordWrap(true);
            p->addWidget(l);
        }
        p->addStretch(1);
        auto* row = new QHBoxLayout;
        suiButton3 = mrpButton(tbOK, "suiButton3", "上一步");
        suiButton1 = mrpButton(tbOK, "suiButton1", "确  认");
        suibtOKCancel = mrpButton(tbOK, "suibtOKCancel", "取消");
        row->addStretch(1);
        row->addWidget(suiButton3);
        row->addWidget(suiButton1);
        row->addWidget(suibtOKCancel);
        p->addLayout(row);
    }
    pcMain->addWidget(tbOK);

    connect(spbtSelectAll, &QPushButton::clicked, this, [this] { spbtSelectAllClick(); });
    connect(spbtClear, &QPushButton::clicked, this, [this] { spbtClearClick(); });
    // Not wrapped in RunAction, as the handler catches its own errors and reports them with its
    // own wording. The same holds for the confirm button, while the query button relies on
    // RunAction.
    connect(suiBtNext, &QPushButton::clicked, this, [this] { suiBtNextClick(); });
    // Only turns the page; nothing is written until the confirm button is pressed.
    connect(suiBtMrpNext, &QPushButton::clicked, this, [this] { pcMain->setCurrentWidget(tbOK); });
    // Stepping back leaves the pending rows alone. The next successful run replaces them.
    connect(suibtPre, &QPushButton::clicked, this, [this] { pcMain->setCurrentWidget(tbSelectOrder); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { pcMain->setCurrentWidget(tbMrpPlanOrder); });
    connect(suiButton4, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton4Click(); }); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    // Closing does not undo a run already made: its rows merely stay pending on the connection,
    // unconfirmed.
    for (QPushButton* cancel : {suiBtCancel, suibtMrpCancel, suibtOKCancel})
        connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    // The opening of the query is held in a replaceable function, so the wizard can be driven
    // without a modal window. exec() blocks until the query closes, which matters because
    // suiButton4Click creates the query on the stack.
    runRequery = [](TfrmQrySCRequery& q) { q.exec(); };
    resize(860, 520);
}

void TfrmSCSOmrpBala::FormShow() {
    TfrmRootDialog::FormShow();
    // Every open line of every day: from long ago to ten years ahead.
    P_AutoCreatePlan(FormConnection(), QDate(1899, 1, 1), QDate::currentDate().addDays(3650), QString(),
                     QString(), *dtsOrders);
    // A dialog shown again starts from the order page, as the lines have just been reloaded and
    // any earlier suggestions no longer belong to them.
    pcMain->setCurrentWidget(tbSelectOrder);
}

void TfrmSCSOmrpBala::tickAll(bool on) {
    tickEveryRow(*dtsOrders, on);
}

// Runs the integration on every press, so changed ticks or a changed safety-stock choice always
// lead to fresh suggestions. The page turns only after the run has returned; on an error the
// operator stays with the ticks as they were.
void TfrmSCSOmrpBala::suiBtNextClick() {
    postPending(*dtsOrders);
    try {
        RunMrpIntegration(FormConnection(), *dtsOrders, suiChkIsSave->isChecked(), *dtsSuggestions);
    } catch (const std::exception& e) {
        // Nothing of the run remains; the order page stays.
        ReportActionError(e, QStringLiteral("销售订单整合出错！原因："));
        return;
    }
    pcMain->setCurrentWidget(tbMrpPlanOrder);
}

// Opens the query for the goods of the current suggestion row. All fields must be set before
// runRequery, because the query's FormShow reads intIsZhenghe and blnClick as soon as the window
// appears.
void TfrmSCSOmrpBala::suiButton4Click() {
    if (!dtsSuggestions->isActive() || dtsSuggestions->isEmpty()) return;
    TfrmQrySCRequery query(this);
    query.intIsZhenghe = 0; // the run just made, not yet confirmed
    query.suiEdtGoodsCode->setText(dtsSuggestions->value(QStringLiteral("GoodsCode")).toString());
    // Makes FormShow run the query at once, so the operator need not press the query button.
    query.blnClick = true;
    runRequery(query);
}

// Turns the pending run into plans. A refused right returns quietly here and leaves the wizard
// open, as does an error, so the operator can step back or try again; only success closes it.
void TfrmSCSOmrpBala::suiButton1Click() {
    postPending(*dtsOrders);
    try {
        // Every suggestion becomes a new plan: the plan window's 新增.
        if (!GrantedOrRefused(OperatorMayAdd(FormConnection(), QStringLiteral("frmSCMPlan")))) return;
        // The order lines are passed again because the confirmation marks the ticked ones as
        // planned and refuses the run if one was planned meanwhile.
        ConfirmMrpIntegration(FormConnection(), *dtsOrders, strCurUserName);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("整合失败！原因："));
        return;
    }
    ShowInfo(QStringLiteral("整合成功！"));
    // Ends the dialog as accepted, which lets a caller tell a confirmed integration from a
    // cancelled one.
    accept();
}

// ---- the requirement query -------------------------------------------------------------------

TfrmQrySCRequery::TfrmQrySCRequery(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmQrySCRequery")) {
    setObjectName(QStringLiteral("frmQrySCRequery"));
    setWindowTitle(QStringLiteral("需求整合查询"));
    auto* v = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    // Makes a value label that starts empty and is filled by suiBtQueryClick. The minimum width
    // keeps the head from collapsing while there is no text.
    const auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(90);
        return l;
    };
    suiEdtGoodsCode = new QLineEdit(this);
    suiEdtGoodsCode->setObjectName(QStringLiteral("suiEdtGoodsCode"));
    suiGoodsName = new QLineEdit(this);
    suiGoodsName->setObjectName(QStringLiteral("suiGoodsName"));
    suiButton2 = mrpButton(this, "suiButton2", ".......");
    suiButton2->setMaximumWidth(40);
    suiBtQuery = mrpButton(this, "suiBtQuery", "查 询");
    lblModel = value("lblModel");
    lblUnit = value("lblUnit");
    lblPlanDate = value("lblPlanDate");
    lblOpening = value("lblOpening");
    lblSafety = value("lblSafety");
    chkIsSafe = new QCheckBox(QStringLiteral("考虑安全库存"), this);
    chkIsSafe->setObjectName(QStringLiteral("chkIsSafe"));
    // Display only: it shows whether the integration being viewed took the safety stock into
    // account, and cannot change that.
    chkIsSafe->setEnabled(false);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // The order is fixed: suiBtQueryClick casts the index to MrpCalendar, so these entries must
    // stay in step with the enum. The texts may be translated freely, as only the index is used.
    suiComboBox1->addItems({QStringLiteral("日"), QStringLiteral("周"), QStringLiteral("月")});
    head->addWidget(label("商品编号"), 0, 0);
    head->addWidget(suiEdtGoodsCode, 0, 1);
    head->addWidget(label("商品名称"), 0, 2);
    auto* name = new QHBoxLayout;
    name->addWidget(suiGoodsName, 1);
    name->addWidget(suiButton2);
    head->addLayout(name, 0, 3);
    head->addWidget(label("工作历："), 0, 4);
    head->addWidget(suiComboBox1, 0, 5);
    head->addWidget(suiBtQuery, 0, 6);
    head->addWidget(label("规格"), 1, 0);
    head->addWidget(lblModel, 1, 1);
    head->addWidget(label("单位"), 1, 2);
    head->addWidget(lblUnit, 1, 3);
    head->addWidget(label("计划日期："), 2, 0);
    head->addWidget(lblPlanDate, 2, 1);
    head->addWidget(label("期初库存："), 2, 2);
    head->addWidget(lblOpening, 2, 3);
    head->addWidget(label("安全库存："), 2, 4);
    head->addWidget(lblSafety, 2, 5);
    head->addWidget(chkIsSafe, 2, 6);
    head->setColumnStretch(3, 1);
    v->addLayout(head);

    pcResult = new QTabWidget(this);
    pcResult->setObjectName(QStringLiteral("pcResult"));
    dtsProjection = new DataSet(this);
    dbgProjection = new DataGrid(this);
    dbgProjection->setObjectName(QStringLiteral("dbgProjection"));
    dbgProjection->setDataSet(dtsProjection);
    dbgProjection->setColumns(
        {mrpColumn("WorkDate", "期间起算日", 100), mrpColumn("OrderNeedQty", "订单需求", 90),
         mrpColumn("OtherNeedQty", "其他需求", 90), mrpColumn("PlanReciveQty", "计划收到", 90),
         mrpColumn("SCQty", "建议生产数", 90), mrpColumn("TuiSuanQty", "推算库存", 90)});
    dtsDetail = new DataSet(this);
    dbgDetail = new DataGrid(this);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setDataSet(dtsDetail);
    dbgDetail->setColumns({mrpColumn("WorkDate", "日期", 90), mrpColumn("OrderName", "单据类型", 100),
                           mrpColumn("OrderNo", "单号", 130), mrpColumn("InQuantity", "收入", 90),
                           mrpColumn("OutQuantity", "发出", 90)});
    pcResult->addTab(dbgProjection, QStringLiteral("库存推算"));
    pcResult->addTab(dbgDetail, QStringLiteral("明细数据"));
    pcResult->setCurrentWidget(dbgDetail);
    v->addWidget(pcResult, 1);

    connect(suiBtQuery, &QPushButton::clicked, this, [this] { RunAction([this] { suiBtQueryClick(); }); });
    // Connected after the entries are added, since adding the first one moves the index from -1 to
    // 0 and would otherwise start a query during construction. From then on, choosing another step
    // recalculates the projection directly.
    connect(suiComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { RunAction([this] { suiBtQueryClick(); }); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton2Click(); }); });
    resize(820, 520);
}

void TfrmQrySCRequery::FormShow() {
    TfrmRootDialog::FormShow();
    TranslateComboBox(suiComboBox1); // the calendar's steps, in the operator's language
    // A default opening has found false, so this gives the projection grid its fields without any
    // rows before a goods is chosen.
    MrpProjection(FormConnection(), QString(), MrpOpening(), MrpCalendar::Day, intIsZhenghe, *dtsProjection);
    if (blnClick) suiBtQueryClick();
}

// Resolves the input to one goods number, reads its opening row, then fills the head and both
// grids from it. When the input is blank or matches no goods, it returns before touching the
// labels and grids, so an earlier result stays on screen.
void TfrmQrySCRequery::suiBtQueryClick() {
    const QString code = suiEdtGoodsCode->text().trimmed();
    const QString name = suiGoodsName->text().trimmed();
    if (code.isEmpty() && name.isEmpty()) {
        ShowInfo(QStringLiteral("请选择您要查询的商品！"));
        return;
    }
    Connection& c = FormConnection();
    const QString goods = FindRequeryGoods(c, code, name);
    if (goods.isEmpty()) {
        ShowInfo(QStringLiteral("没有找到该商品！"));
        return;
    }
    // The same intIsZhenghe goes to the opening, the projection and the detail. Mixing them would
    // set a confirmed opening stock against pending movements, or the reverse.
    const MrpOpening o = ReadMrpOpening(c, goods, intIsZhenghe);
    lblModel->setText(o.model);
    lblUnit->setText(o.baseUnit);
    // Date, opening stock and safety stock are blanked when there is no opening row, so that a
    // missing integration is not mistaken for one with zero stock.
    lblPlanDate->setText(o.found ? o.workDate.toString(kMrpDayFormat) : QString());
    lblOpening->setText(o.found ? o.quantity.toString() : QString());
    lblSafety->setText(o.found ? o.minStorage.toString() : QString());
    chkIsSafe->setChecked(o.isSafe);
    // A goods never integrated shows empty grids.
    MrpProjection(c, goods, o, static_cast<MrpCalendar>(std::max(0, suiComboBox1->currentIndex())),
                  intIsZhenghe, *dtsProjection);
    // The goods number is passed on only when an opening row exists, so the detail follows the
    // projection and lists no events for a goods without an integration.
    MrpProjectionDetail(c, o.found ? goods : QString(), intIsZhenghe, *dtsDetail);
}

// Offers goods by the typed name and takes over the chosen name only; a cancelled lookup changes
// nothing. The query itself waits for its own button.
void TfrmQrySCRequery::suiButton2Click() {
    DataSet found;
    // COALESCE counts a null CombineFlag as 0, so goods without the flag are not offered.
    if (LookupGoods(QStringLiteral("GoodsName"), suiGoodsName->text(),
                    Condition(QStringLiteral("COALESCE(a.CombineFlag,0)=1")), found))
        suiGoodsName->setText(found.value(QStringLiteral("GoodsName")).toString());
}

// ---- the MRP run -----------------------------------------------------------------------------

TfrmMRPCalculate::TfrmMRPCalculate(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmMRPCalculate")) {
    setObjectName(QStringLiteral("frmMRPCalculate"));
    setWindowTitle(QStringLiteral("MRP运算"));
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    edtMrpOrder = new QLineEdit(this);
    edtMrpOrder->setObjectName(QStringLiteral("edtMrpOrder"));
    // Disabled because the number comes from the numbering and from CreateMrpRun, not from the
    // operator.
    edtMrpOrder->setEnabled(false);
    chkSafety = new QCheckBox(QStringLiteral("考虑安全库存"), this);
    chkSafety->setObjectName(QStringLiteral("chkSafety"));
    chkLoseRate = new QCheckBox(QStringLiteral("考虑损耗率"), this);
    chkLoseRate->setObjectName(QStringLiteral("chkLoseRate"));
    head->addWidget(new QLabel(QStringLiteral("MRP运算单号："), this));
    head->addWidget(edtMrpOrder);
    head->addWidget(chkSafety);
    head->addWidget(chkLoseRate);
    head->addStretch(1);
    v->addLayout(head);
    dtsPlans = new DataSet(this);
    dbgPlans = new DataGrid(this);
    dbgPlans->setObjectName(QStringLiteral("dbgPlans"));
    dbgPlans->setDataSet(dtsPlans);
    dbgPlans->setColumns({mrpTickColumn(), mrpDayColumn("PlanDate", "计划日期"),
                          mrpDayColumn("FinishDate", "需求日期"), mrpColumn("OrderNo", "单据编号", 120),
                          mrpColumn("GoodsCode", "商品编号", 90), mrpColumn("GoodsName", "商品名称", 140),
                          mrpColumn("Model", "规格", 70), mrpColumn("BaseUnit", "单位", 50),
                          mrpColumn("Quantity", "数量", 80)});
    v->addWidget(dbgPlans, 1);
    auto* row = new QHBoxLayout;
    spbtSelectAll = mrpButton(this, "spbtSelectAll", "全  选");
    spbtClear = mrpButton(this, "spbtClear", "全 清");
    suiButton1 = mrpButton(this, "suiButton1", "运  算");
    suiButton2 = mrpButton(this, "suiButton2", "取  消");
    row->addWidget(spbtSelectAll);
    row->addWidget(spbtClear);
    row->addStretch(1);
    row->addWidget(suiButton1);
    row->addWidget(suiButton2);
    v->addLayout(row);
    connect(spbtSelectAll, &QPushButton::clicked, this, [this] { spbtSelectAllClick(); });
    connect(spbtClear, &QPushButton::clicked, this, [this] { spbtClearClick(); });
    // suiButton1Click catches nothing itself, so RunAction is what deals with an error from the
    // run.
    connect(suiButton1, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton1Click(); }); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { close(); });
    resize(860, 480);
}

void TfrmMRPCalculate::FormShow() {
    TfrmRootDialog::FormShow();
    // Reloads the plans at every showing, which also drops ticks set earlier.
    P_MrpPlanORder(FormConnection(), *dtsPlans);
    // A preview only: the run takes its number anew.
    edtMrpOrder->setText(GetBillNo(FormConnection(), QStringLiteral("MrpCal"), 0));
}

void TfrmMRPCalculate::tickAll(bool on) {
    tickEveryRow(*dtsPlans, on);
}

void TfrmMRPCalculate::suiButton1Click() {
    // Without any plan to take there is no run to record, so the click ends before CreateMrpRun is
    // called.
    if (!dtsPlans->isActive() || dtsPlans->isEmpty()) return;
    // Without this, a tick clicked just before the button could still be unposted and its plan
    // missed by the run.
    postPending(*dtsPlans);
    // One transaction: a failure leaves no run behind.
    edtMrpOrder->setText(CreateMrpRun(FormConnection(), *dtsPlans, strCurUserName));
}
