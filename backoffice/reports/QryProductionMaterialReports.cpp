/*
 * Builds the descriptions of fourteen stock and manufacturing reports as plain values and returns
 * them as one list of registered reports. ProductionReport lays down what they share: names,
 * footer fields, a drill kind worked out from the view type, and the two date inputs. The group
 * functions then append further inputs and fill in the drill target. Reports refer to each other
 * by form name and input name as text, so a renamed form or input must be changed on both sides.
 * MaterialTakeTotal discards the common inputs and builds its own, bound to parameters.
 */
#include "backoffice/reports/ReportCatalog.h"

// The production and material reports: the master production plans (by plan
// and by goods), the manufacturing orders (one row each, and their material
// lines), the manufacturing orders per product and per workshop, the
// finished-goods receipts, the material issues and returns, and the material
// taken per goods item and per workshop. Their statements are in
// db/dictionary/reports_production_material.sql.
//
// A manufacturing order's row opens its material lines on the order (its
// order number input copied, the dates not); a row of the per-product or
// per-workshop totals opens the manufacturing orders of its goods; a receipt,
// issue or return total's row opens its lines. The two material-take totals
// take their inputs as named parameters and ask for both dates first.

namespace {

QueryInputDef MiscDateFrom() {
    return PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit);
}
QueryInputDef MiscDateTo() {
    return PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
}

ReportDescription ProductionReport(const char* formName, const char* caption, const char* dataNo,
                                   int viewFormType, QStringList sumFields) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    // The captions are Chinese and need UTF-8; read as Latin-1, each byte of them would become a
    // character of its own.
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.sumFields = std::move(sumFields);
    // 1 gives DetailReport, for totals whose row opens another report; 2 gives Document; 0, like
    // any other value, gives None. With 1 or 2 the target form is still empty and the caller has
    // to supply it.
    d.drillDown.kind = viewFormType == 1   ? ReportDrillKind::DetailReport
                       : viewFormType == 2 ? ReportDrillKind::Document
                                           : ReportDrillKind::None;
    // Assigned, not appended, so the dates stand first and callers must add their inputs after
    // this call.
    d.inputs = {MiscDateFrom(), MiscDateTo()};
    return d;
}

// The third member names the column of the clicked row that fills the input. Left empty, as for
// suiEdit1 in the manufacturing orders, the input takes over what the opening window holds under
// that name.
DrillInputFill FromRow(const char* input, const char* field) {
    return DrillInputFill{QString::fromLatin1(input), QString(), QString::fromLatin1(field)};
}

// A total's row opens the target report on the row's key.
void DrillTo(ReportDescription& d, const char* target, const char* keyField, const char* keyExpression) {
    // The drill kind is not touched here: each report passed in was built with view type 1 and so
    // has DetailReport already.
    d.drillDown.targetForm = QString::fromLatin1(target);
    // The field is the row's column, the expression its spelling in the target report: OrderNo
    // from the row is compared as a.OrderNo in the lines.
    d.drillDown.keyFields = {QString::fromLatin1(keyField)};
    d.drillDown.keyExpressions = {QString::fromLatin1(keyExpression)};
}

// A change here reaches the footers of three reports: the manufacturing orders and the totals per
// product and per workshop. Each puts its own first field in front.
const QStringList kManuSums = {"JGQuantity", "InStoreQty", "UnFinishQty"};

QVector<ReportDescription> PlanAndOrderReports() {
    const QueryInputDef goodsCode = PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextEqual);
    const QueryInputDef goodsName =
        PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods);

    ReportDescription planDetail =
        ProductionReport("frmQrySCMPDetail", "主生产计划单汇总表", "SqlQrySCMPDetail", 2,
                         {"GoodsCode", "Quantity", "ManuQuantity"});
    planDetail.drillDown.targetForm = QStringLiteral("frmSCMPlan");
    ReportDescription planTotal =
        ProductionReport("frmQrySCMPTotal", "主生产计划商品汇总表", "SqlQrySCMPTotal", 0,
                         {"GoodsCode", "Quantity", "ManuQuantity"});
    // Pointers, because a braced list of the descriptions themselves would hold copies, and the
    // inputs would be added to those and lost.
    for (ReportDescription* d : {&planDetail, &planTotal})
        d->inputs << goodsCode << goodsName;

    ReportDescription manu = ProductionReport("frmQrySCManuDetail", "加工单汇总表", "SqlQrySCManuDetail", 1,
                                              QStringList{"OrderNo"} + kManuSums);
    // The totals per product and per workshop fill suiEdtGoodsCode, suiGoodsName and
    // suiEdtDepartment of this panel by name when a row is opened, so these names must match their
    // drill inputs below.
    manu.inputs << PanelInput("suiEdtGoodsCode", "c.GoodsCode", "商品编号", qctTextEqual) << goodsName
                << PanelInput("suiEdtDepartment", "DepartmentName", "部门车间", qctTextEqual, rlkDepartment)
                << PanelInput("suiEdit1", "a.OrderNo", "单据编号", qctTextEqual);
    DrillTo(manu, "frmQrySCManuDetail_TT", "OrderNo", "a.OrderNo");
    // The lines keep their own dates: only the order number goes.
    manu.drillDown.copyDates = false;
    // Takes over the text of this window's own suiEdit1, not the row's number, which travels as
    // the key. With that input empty, a click on order A12 opens the lines of A12 while the input
    // there stays empty.
    manu.drillDown.inputs = {DrillInputFill{QStringLiteral("suiEdit1"), QString(), QString()}};

    ReportDescription manuLines =
        ProductionReport("frmQrySCManuDetail_TT", "加工单明细表", "SqlQrySCManuDetail_TT", 2,
                         {"OrderNo", "Quantity", "TakeQuantity", "UsedQty"});
    manuLines.inputs << PanelInput("suiEdit1", "a.OrderNo", "单据编号", qctTextEqual);
    manuLines.drillDown.targetForm = QStringLiteral("frmSCManuOrder");

    // Finished goods per product and per workshop: a row opens the
    // manufacturing orders of its goods.
    ReportDescription byGoods =
        ProductionReport("frmQrySCInStoreGoodsTotal", "商品生产入库汇总表", "SqlQrySCInStoreGoodsTotal", 1,
                         QStringList{"GoodsCode"} + kManuSums);
    byGoods.inputs << goodsCode << goodsName;
    DrillTo(byGoods, "frmQrySCManuDetail", "GoodsCode", "GoodsCode");
    byGoods.drillDown.inputs = {FromRow("suiEdtGoodsCode", "GoodsCode"),
                                FromRow("suiGoodsName", "GoodsName")};

    ReportDescription byWorkshop =
        ProductionReport("frmQrySCInStoreDepTotal", "部门生产入库汇总表", "SqlQrySCInStoreDepTotal", 1,
                         QStringList{"GoodsCode"} + kManuSums);
    byWorkshop.inputs << PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains) << goodsName
                      << PanelInput("suiEdtDepartment", "DepartmentName", "部门车间名称", qctTextEqual,
                                    rlkDepartment)
                      << PanelInput("suiEdtDepartmentCode", "DepartmentCode", "部门车间编号",
                                    qctTextContains);
    DrillTo(byWorkshop, "frmQrySCManuDetail", "GoodsCode", "GoodsCode");
    // The key holds the goods code alone; the row's workshop reaches the manufacturing orders only
    // through the fill of suiEdtDepartment.
    byWorkshop.drillDown.inputs = {FromRow("suiEdtGoodsCode", "GoodsCode"),
                                   FromRow("suiGoodsName", "GoodsName"),
                                   FromRow("suiEdtDepartment", "DepartmentName")};
    return {planDetail, planTotal, manu, manuLines, byGoods, byWorkshop};
}

QVector<ReportDescription> StockDocumentReports() {
    ReportDescription receiptDetail = ProductionReport("frmQrySCInStoreDetail", "生产验收入库明细表",
                                                       "SqlSqySCInStoreDetail", 2, {"OrderNo", "Quantity"});
    receiptDetail.inputs << PanelInput("suiEdtStore", "StoreName", "入库仓库名称", qctTextEqual, rlkStore)
                         << PanelInput("suiEdtDepartmentName", "DepartmentName", "部门车间", qctTextEqual,
                                       rlkDepartment)
                         << PanelInput("suiEdtOrderNo", "a.OrderNo", "单据编号", qctTextContains);
    receiptDetail.drillDown.targetForm = QStringLiteral("frmSCInStoreOrder");

    ReportDescription receiptTotal =
        ProductionReport("frmQrySCInStoreTotal", "生产验收入库汇总表", "SqlQrySCInStoreTotal", 1,
                         {"OrderNO", "Quantity", "CKAmount"});
    receiptTotal.inputs << PanelInput("suiEdtOrderNo", "OrderNo", "单据编号", qctTextContains)
                        << PanelInput("suiEdtStore", "StoreName", "入库仓库名称", qctTextEqual, rlkStore)
                        << PanelInput("suiEdtDepartmentName", "DepartmentName", "部门车间", qctTextEqual,
                                      rlkDepartment);
    DrillTo(receiptTotal, "frmQrySCInStoreDetail", "OrderNo", "a.OrderNo");
    // All three inputs take the row's values. With A1 typed as order number in the total, a click
    // on receipt A12 fills the detail with A12; an empty third member would have carried A1 over.
    receiptTotal.drillDown.inputs = {FromRow("suiEdtOrderNo", "OrderNo"),
                                     FromRow("suiEdtDepartmentName", "DepartmentName"),
                                     FromRow("suiEdtStore", "StoreName")};

    // Issues and returns: no footer.
    const auto panel = [](ReportDescription& d) {
        // Comes after the dates from ProductionReport, giving each of the four windows five inputs
        // in the same order.
        d.inputs << PanelInput("suiEdtOrderNo", "OrderNo", "单据编号", qctTextContains)
                 << PanelInput("suiEdtStore", "StoreName", "进货仓库名称", qctTextEqual, rlkStore)
                 << PanelInput("suiEdtDepartment", "DepartmentName", "部门名称", qctTextEqual, rlkDepartment);
    };
    ReportDescription takeTotal =
        ProductionReport("frmQryTakeMateriTotal", "领料单汇总表", "SQLQryTakeMateriTotal", 1, {});
    DrillTo(takeTotal, "frmQryTakeMaterialDetail", "OrderNo", "a.OrderNo");
    ReportDescription takeDetail =
        ProductionReport("frmQryTakeMaterialDetail", "领料单明细表", "SQLQryTakeMaterialDetail", 2, {});
    takeDetail.drillDown.targetForm = QStringLiteral("frmSCTakeMaterial");
    ReportDescription returnTotal =
        ProductionReport("frmQryTakeReMaterialTotal", "退料单汇总表", "QryTakeReMaterialTotal", 1, {});
    DrillTo(returnTotal, "frmQryTakeReMaterialDetail", "OrderNo", "a.OrderNo");
    ReportDescription returnDetail =
        ProductionReport("frmQryTakeReMaterialDetail", "退料单明细表", "SQLQryTakeReMaterialDetail", 2, {});
    returnDetail.drillDown.targetForm = QStringLiteral("frmReturnMaterial");
    for (ReportDescription* d : {&takeTotal, &takeDetail, &returnTotal, &returnDetail})
        panel(*d);
    return {receiptDetail, receiptTotal, takeTotal, takeDetail, returnTotal, returnDetail};
}

// The material-take totals: every input fills a named parameter, an empty
// text matching everything; the dates start empty and are asked for.
ReportDescription MaterialTakeTotal(const char* formName, const char* caption, const char* dataNo,
                                    const char* labelField, bool workshop) {
    ReportDescription d =
        ProductionReport(formName, caption, dataNo, 0, {labelField, "TakeQty", "ReturnQty", "UsedQty"});
    d.queryMode = ReportQueryMode::Parameters;
    d.monthDates = false;
    d.advancedQuery = false;
    // Works on its own copy of the input, so the result has to be used. The parameter name is
    // given apart from the field because both dates test OrderDate but bind BeginDate and EndDate.
    const auto parameter = [](QueryInputDef def, const char* name) {
        def.parameter = QString::fromLatin1(name);
        def.emptyAsText = true; // the statements test "= ''"
        return def;
    };
    QueryInputDef begin = parameter(MiscDateFrom(), "BeginDate");
    QueryInputDef end = parameter(MiscDateTo(), "EndDate");
    begin.dayBounds = end.dayBounds = true;
    // The lambda has just switched this on for the dates too, so it must be reset after both
    // calls. The empty text is meant for the text inputs, where it matches everything.
    begin.emptyAsText = end.emptyAsText = false;
    // Replaces the two dates ProductionReport put in, which carry no parameter name; appending
    // would leave the panel with two pairs of dates.
    d.inputs = {
        begin, end,
        parameter(PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains), "GoodsCode")};
    if (!workshop) {
        d.inputs << parameter(PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
                              "GoodsName");
        return d;
    }
    // The goods name is tagged for a whole match here and for a contains match in the branch
    // above, so the two cannot share one line.
    d.inputs << parameter(PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
                          "GoodsName")
             << parameter(
                    PanelInput("suiEdtDepartment", "DepartmentName", "部门名称", qctTextEqual, rlkDepartment),
                    "DepartmentName")
             << parameter(PanelInput("suiEdtDepartmentCode", "DepartmentCode", "部门编号", qctTextContains),
                          "DepartmentCode");
    return d;
}

} // namespace

QVector<RegisteredReport> ProductionMaterialReports() {
    QVector<ReportDescription> all = PlanAndOrderReports() + StockDocumentReports();
    // The label field and the flag belong together: GoodsCode with false gives four inputs,
    // DepartmentName with true gives six.
    all << MaterialTakeTotal("frmQrySCTakeGoodsTotal", "商品领料汇总表", "SqlQrySCTakeGoodsTotal",
                             "GoodsCode", false)
        << MaterialTakeTotal("frmQrySCTakeDepGoodsTotal", "部门车间领料汇总表", "SqlQrySCTakeDepGoodsTotal",
                             "DepartmentName", true);
    QVector<RegisteredReport> reports;
    // The empty second member is where ProductionReports passes a function that makes the window;
    // none is given here.
    for (const ReportDescription& d : all)
        reports << RegisteredReport{d, {}};
    return reports;
}
