#include "backoffice/reports/QryStockInOut.h"

#include "backoffice/reports/ReportCatalog.h"

#include "backoffice/reports/ReportDrill.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>

// The warehouse's movement reports and its current stock.
//
// "仓库出入库汇总表" (frmQryCKTotal) and "仓库出入库明细表" (frmQryCKDetail) read
// the movement view through named parameters that their own query fills from
// the panel, every one of them set, an empty input as an empty text; the
// panel's condition only explains. The total leads to the detail for its
// row's goods over the same dates, store and category name; the detail leads
// to each movement's document by its number. "库存数量明细表"
// (frmQryCKCurrStoreDetail) queries as any report and shows a row's colours
// and sizes on "颜色尺码", its goods and store bound.

namespace {

// The panel of both in/out windows; the goods code filters `goodsCodeField`.
QVector<QueryInputDef> InOutInputs(const char* goodsCodeField) {
    auto parameter = [](QueryInputDef def, const char* name, bool hidden = false) {
        def.parameter = QString::fromLatin1(name);
        def.emptyAsText = true; // the statements test "= ''": never a Null
        def.hidden = hidden;
        return def;
    };
    QueryInputDef begin = parameter(
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        "BeginDate");
    QueryInputDef end = parameter(
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        "EndDate");
    // A date binds as a date-time; an empty one never reaches a query (the
    // query asks for both dates first), so it stays Null, which no date
    // column refuses.
    begin.dayBounds = end.dayBounds = true;
    begin.emptyAsText = end.emptyAsText = false;
    return {
        begin,
        end,
        parameter(PanelInput("suiEdtStoreName", "StoreName", "仓库名称", qctTextEqual, rlkStore),
                  "StoreName"),
        parameter(PanelInput("suiEdtGoodsCode", goodsCodeField, "商品编号", qctTextContains), "GoodsCode"),
        parameter(
            PanelInput("suiEdtGoodsTypeName", "GoodsTypeCode", "商品类别名称", qctTreeCode, rlkGoodsType),
            "GoodsTypeCode"),
        parameter(PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods), "GoodsName"),
        parameter(
            PanelInput("suiEdtDepartmentName", "DepartmentName", "部门名称", qctTextEqual, rlkDepartment),
            "DepartmentName", true),
        parameter(PanelInput("suiEdtEmployeeName", "EmployeeName", "业务员名称", qctTextEqual, rlkSalesman),
                  "EmployeeName", true),
        // Never shown; its parameter is always bound empty (the fixed one wins).
        parameter(PanelInput("suiEdtGoodsTypeCode", "GoodsTypeName", "商品类别编号", qctTextContains),
                  "GoodsTypeName", true),
    };
}

ReportDescription InOutWindow(const char* formName, const char* caption, const char* dataNo,
                              const char* goodsCodeField) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.queryMode = ReportQueryMode::Parameters;
    // Only the panel and the date presets query them: no advanced query.
    d.advancedQuery = false;
    d.inputs = InOutInputs(goodsCodeField);
    d.fixedParameters = {{QStringLiteral("GoodsTypeName"), QString("")},
                         {QStringLiteral("BrandNAme"), QString("")}};
    return d;
}

ReportDescription CKTotal() {
    ReportDescription d = InOutWindow("frmQryCKTotal", "仓库出入库汇总表", "SQLQryCKTotal", "GoodsCode");
    d.viewFormType = 1;
    d.refreshButton = false;
    QueryInputDef onlyMoved = PanelInput("suiCheckBox1", "", "只显示本期发生过业务的商品", qctNone, rlkNone,
                                         QueryControl::CheckBox);
    onlyMoved.parameter = QStringLiteral("ShowExecute");
    d.inputs << onlyMoved;
    d.sumFields = {"GoodsCode",       "BeginQuantity", "BeginAmount",   "TBuyQuantity", "TBuyAmount",
                   "TNotBuyQuantity", "TNotBuyAmount", "TSaleQuantity", "TSaleAmount",  "TNotSaleQuantity",
                   "TNotSaleAmount",  "EndQuantity",   "EndAmount"};
    d.drillDown.targetForm = QStringLiteral("frmQryCKDetail");
    // The detail takes the total's dates and texts; the row's goods restrict
    // it. The category picked here stays here: the detail gets its name only.
    for (const char* input : {"suiEdtStoreName", "suiEdtDepartmentName", "suiEdtEmployeeName",
                              "suiEdtGoodsTypeCode", "suiEdtGoodsTypeName"})
        d.drillDown.inputs << DrillInputFill{QString::fromLatin1(input), QString(), QString()};
    d.drillDown.inputs << DrillInputFill{QStringLiteral("suiEdtGoodsCode"), QString(),
                                         QStringLiteral("GoodsCode")};
    d.drillDown.inputs << DrillInputFill{QStringLiteral("suiGoodsName"), QString(),
                                         QStringLiteral("GoodsName")};
    return d;
}

ReportDescription CKDetail() {
    ReportDescription d = InOutWindow("frmQryCKDetail", "仓库出入库明细表", "SQLQryCKDetail", "GoodsNo");
    d.viewFormType = 0;
    d.sumFields = {QStringLiteral("OrderDate")};
    d.translatedFields = {QStringLiteral("Type")};
    return d;
}

ReportDescription CKCurrStore() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryCKCurrStoreDetail");
    d.caption = QStringLiteral("库存数量明细表");
    d.dataNo = QStringLiteral("SQLQryCKCurrStore");
    d.monthDates = false;
    d.datePresets = false; // stock has no period
    d.colorSizeButton = true;
    d.inputs = {
        PanelInput("suiEdtInStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
        PanelInput("suiEdtOrderNo", "GoodsCode", "商品编号", qctTextContains),
    };
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), QStringLiteral("LoseQty"),
                   QStringLiteral("Amount")};
    return d;
}

// Empties the hand-over values when the query ends, however it ends.
struct InOutPresetConsumed {
    ~InOutPresetConsumed() {
        strPresetWhere = Condition();
        strPresetExplain.clear();
    }
};

} // namespace

TfrmQryCKInOut::TfrmQryCKInOut(QWidget* owner, const ReportDescription& description)
    : TfrmRootReport(owner, description) {
    // The period's opening is the statement's: no explanation yet.
    strQueryExplain.clear();
}

void TfrmQryCKInOut::suiBtQueryClick() {
    // A condition handed over (from the total) is not this statement's: it
    // takes its parameters only, and the hand-over ends here.
    const InOutPresetConsumed consumed;
    if (!CheckParameterDates()) return;
    if (strReportSQL.isEmpty()) return;
    RunAction([&] {
        // Every input, parameters included, explains the query; the
        // condition itself is kept for a drill-down and used for nothing else.
        QVector<QueryInputValue> inputs = ReadQueryInputs();
        for (QueryInputValue& in : inputs)
            in.def.parameter.clear();
        QString explain;
        Condition panel;
        try {
            panel = QueryPanelCondition(
                FormConnection().dialect(),
                QueryPanelRows(inputs,
                               PickedCategoryCodes{strSupplierTypeNo, strClientTypeNo, strGoodsTypeNo}),
                &explain);
        } catch (const std::invalid_argument&) {
            explain.clear();
        }
        strQuerystr = panel.isEmpty() ? Condition::all() : panel;
        strQueryExplain = panel.isEmpty() ? QString() : explain;
        lblExplain->setText(strQueryExplain);
        OpenReport(Condition());
    });
}

TfrmQryCKDetail::TfrmQryCKDetail(QWidget* owner, const ReportDescription& description)
    : TfrmQryCKInOut(owner, description) {
    // Its rows stay in the order of their dates: a title click sorts nothing.
    dbgReport->setSortingEnabled(false);
}

void TfrmQryCKDetail::OpenDrillDown(int) {
    // Without a drill button, a double click still opens the row's document.
    RunAction([&] { DrillToDocument(*this); });
}

TfrmQryCKCurrStoreDetail::TfrmQryCKCurrStoreDetail(QWidget* owner, const ReportDescription& description)
    : TfrmRootReport(owner, description) {}

void TfrmQryCKCurrStoreDetail::ToolButton2Click() {
    CSShowSQL.clear();
    CSShowValues.clear();
    if (dtsReport->isActive() && !dtsReport->isEmpty() && dtsReport->currentRow() >= 0) {
        CSShowFieldName = QStringLiteral("Quantity");
        CSShowSQL = CurrStoreColourSizeStatement();
        CSShowValues = {dtsReport->text(QStringLiteral("GoodsNo")),
                        dtsReport->text(QStringLiteral("StoreNo"))};
    }
    TfrmRootReport::ToolButton2Click();
}

QString CurrStoreColourSizeStatement() {
    return QStringLiteral(
        "SELECT a.*, b.GoodsName, c.ColorName, d.SizeName FROM CKCurrStoreCS a "
        "LEFT JOIN JBGoods b ON a.GoodsNo = b.GoodsNo LEFT JOIN JBColor c ON a.ColorNo = c.ColorNo "
        "LEFT JOIN JBSize d ON a.SizeNo = d.SizeNo WHERE a.GoodsNo = ? AND a.StoreNo = ?");
}

QVector<RegisteredReport> StockInOutReports() {
    return {
        RegisteredReport{
            CKTotal(),
            [](QWidget* owner) -> TfrmRootReport* { return new TfrmQryCKInOut(owner, CKTotal()); }},
        RegisteredReport{
            CKDetail(),
            [](QWidget* owner) -> TfrmRootReport* { return new TfrmQryCKDetail(owner, CKDetail()); }},
        RegisteredReport{CKCurrStore(),
                         [](QWidget* owner) -> TfrmRootReport* {
                             return new TfrmQryCKCurrStoreDetail(owner, CKCurrStore());
                         }},
    };
}
