#include "backoffice/reports/ReportCatalog.h"

#include "core/ui/DataGrid.h"

// The production reports on bills of material and manufacturing orders:
// "产品结构逆向展开" (SQLQryCSCBOM) lists, for each component ("半成品"), the
// products whose bills use it, with the quantity and loss rate per product;
// "物料需求分析" (SQLQryMaterialAny) sums, per material, what the approved,
// uncompleted manufacturing orders of the period still need to issue,
// beside the stock over all stores and the difference.

namespace {

ReportDescription WhereUsed() {
    ReportDescription d;
    d.formName = QStringLiteral("frmSCCBOM");
    d.caption = QStringLiteral("产品结构逆向展开");
    d.dataNo = QStringLiteral("SQLQryCSCBOM");
    d.monthDates = false;
    d.datePresets = false; // a bill has no period
    d.inputs = {
        PanelInput("suiEdtGoodsCode", "GoodsCode", "半成品编号", qctTextContains),
        PanelInput("suiEdtGoodsName", "GoodsName", "半成品名称", qctTextContains, rlkGoods),
    };
    return d;
}

ReportDescription MaterialNeed() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryMaterialAny");
    d.caption = QStringLiteral("物料需求分析");
    d.dataNo = QStringLiteral("SQLQryMaterialAny");
    d.monthDates = true; // the server's month
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("MaterialQty"), QStringLiteral("StQty"),
                   QStringLiteral("DiffQty")};
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        PanelInput("suiEdtOrderNo", "OrderNo", "单据编号", qctTextContains),
    };
    return d;
}

} // namespace

QVector<RegisteredReport> ProductionReports() {
    // The where-used rows keep the statement's order: its titles do not sort.
    const auto whereUsed = [](QWidget* owner) {
        TfrmRootReport* w = CreateReportWindow(WhereUsed(), owner);
        w->dbgReport->setSortingEnabled(false);
        return w;
    };
    return {RegisteredReport{WhereUsed(), whereUsed}, RegisteredReport{MaterialNeed(), {}}};
}
