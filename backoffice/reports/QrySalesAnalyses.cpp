/*
 * Builds thirteen report descriptions and registers them in the order margin, completion, then
 * stock and price. SalesAnalysis makes the reports whose inputs are conditions on fields and puts
 * a pair of order dates first; ParameterReport makes those whose inputs bind named parameters and
 * adds no dates of its own. The new-goods report uses neither and is filled in field by field.
 * Both builders set the drill kind, so a target form or a different kind has to be given after
 * they return.
 */
#include "backoffice/reports/ReportCatalog.h"

// The gross margin of the deliveries (by client, by document, by goods and
// line by line: ProfitAmount = Amount - CKAmount, returns negative) and the
// completion of purchase and sales orders and their returns. The margin by
// goods opens the margin detail on its condition and the row's goods; the
// rest open their documents. Statements: db/dictionary/reports_analyses.sql.

namespace {

ReportDescription SalesAnalysis(const char* formName, const char* caption, const char* dataNo,
                                int viewFormType, std::initializer_list<const char*> sumFields,
                                QVector<QueryInputDef> inputs) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    for (const char* f : sumFields)
        d.sumFields << QString::fromLatin1(f);
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit)};
    // The caller's inputs follow the dates, so the margin by document shows four: begin, end,
    // store and client.
    d.inputs += inputs;
    // Only 2 gives a drill, and its target form stays empty for the caller to set; any other value
    // leaves the rows with nothing to open. A total that opens another report has to replace the
    // kind itself, as the margin by goods does.
    d.drillDown.kind = viewFormType == 2 ? ReportDrillKind::Document : ReportDrillKind::None;
    return d;
}

QVector<ReportDescription> MarginReports() {
    const QueryInputDef store =
        PanelInput("suiEdtStoreName", "StoreName", "仓库名称", qctTextEqual, rlkStore);
    const QueryInputDef client =
        PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient);
    const QueryInputDef goodsCode = PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains);
    const QueryInputDef goodsName =
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods);
    const QStringList saleType = {QStringLiteral("SaleType")};

    ReportDescription byClient =
        SalesAnalysis("frmQryXSMLClientTotal", "客户销售毛利汇总表", "SQLQryXSMLClientTotal", 0,
                      {"ClientCode", "Amount", "CKAmount", "ProfitAmount"},
                      {store, client, PanelInput("suiEdit1", "ClientCode", "客户编号", qctTextEqual)});
    ReportDescription byOrder =
        SalesAnalysis("frmQryXSMLOrderDetail", "按单销售毛利汇总表", "SQLQryXSMLOrderDetail", 2,
                      {"OrderNo", "Amount", "CKAmount", "ProfitAmount"}, {store, client});
    byOrder.drillDown.targetForm = QStringLiteral("frmCKXSOrder");
    byOrder.translatedFields = saleType;
    ReportDescription byGoods = SalesAnalysis(
        "frmQryXSMLGoosTotal", "商品销售毛利汇总表", "SQLQryXSGoodsTotal", 0,
        {"GoodsCode", "Amount", "CKAmount", "ProfitAmount"}, {store, goodsCode, goodsName, client});
    // A double click opens the margin detail of the row's goods; the detail's
    // inputs show the total's, not the row's goods.
    byGoods.drillDown.kind = ReportDrillKind::DetailReport;
    // Must equal the form name of the detail report built below; nothing here checks the two texts
    // against each other.
    byGoods.drillDown.targetForm = QStringLiteral("frmQryXSMLDetail");
    byGoods.drillDown.keyFields = {QStringLiteral("GoodsCode")};
    // In SQL an equality test against Null is never true, so lines without a goods code would be
    // missed by any key. Here they count as '', and a key of '' finds them.
    byGoods.drillDown.keyExpressions = {QStringLiteral("COALESCE(GoodsCode,'')")};
    // Handing over goes by input name, and both panels hold these four because they use the same
    // shared definitions. With code A typed and goods A12 clicked, the detail shows A in its input
    // while the key restricts it to A12.
    for (const char* input : {"suiEdtStoreName", "suiEdtGoodsCode", "suiEdtGoodsName", "suiEdtClient"})
        byGoods.drillDown.inputs << DrillInputFill{QString::fromLatin1(input), QString(), QString()};
    ReportDescription detail = SalesAnalysis("frmQryXSMLDetail", "销售毛利明细表", "SQLQryXSMLDetail", 2,
                                             {"GoodsCode", "Quantity", "Amount", "CKAmount", "ProfitAmount"},
                                             {store, goodsCode, goodsName, client});
    detail.translatedFields = saleType; // its rows open their document by the number's prefix
    return {byClient, byOrder, byGoods, detail};
}

QVector<ReportDescription> CompletionReports() {
    const QueryInputDef supplier =
        PanelInput("suiEdtSupplier", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier);
    const QueryInputDef goods = PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods);
    const QueryInputDef store = PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore);
    // suiEdit1 is the goods code in this group and the client code in the margin by client: the
    // field decides the condition, not the input's name.
    const QueryInputDef code = PanelInput("suiEdit1", "GoodsCode", "商品编号", qctTextEqual);
    const QueryInputDef client =
        PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient);
    // The buying flag picks panel and footer together: supplier with InStoreQty and NotInQty, or
    // client with OutStoreQty and NotOutQty. A return order takes the same side as the order it
    // belongs to.
    const auto make = [&](const char* form, const char* caption, const char* key, bool buying,
                          const char* document) {
        ReportDescription d =
            buying
                ? SalesAnalysis(form, caption, key, 2, {"GoodsCode", "Quantity", "InStoreQty", "NotInQty"},
                                {supplier, goods, store, code})
                : SalesAnalysis(form, caption, key, 2, {"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"},
                                {code, goods, client, store});
        d.drillDown.targetForm = QString::fromLatin1(document);
        return d;
    };
    return {make("frmQryJHOrderFinish", "采购订单完成情况表", "SQLQryJHOrderFinish", true, "frmBuyOrder"),
            make("frmQryJHReOrderFinish", "采购退回订单完成情况表", "SqyQryJHReOrderFinish", true,
                 "frmBuyReturnOrder"),
            make("frmQryXSOrderFinish", "销售订单完成情况表", "SQLQryXSOrderFinish", false, "frmSaleOrder"),
            make("frmQryXSReOrderFinish", "销售退回订单完成情况表", "SQLQryXSReOrderFinish", false,
                 "frmSaleReturnOrder")};
}

// An input bound to a named parameter of its own name.
QueryInputDef Parameter(const char* name, const char* field, const char* caption, int tag,
                        int lookup = rlkNone, QueryControl control = QueryControl::Edit) {
    QueryInputDef d = PanelInput(name, field, caption, tag, lookup, control);
    // Takes the field text, not the input's name: suiEdtStore with the field StoreName binds the
    // parameter StoreName. The field must therefore be spelt as the statement's parameter.
    d.parameter = QString::fromLatin1(field);
    return d;
}
// Both ends of a period test OrderDate, so the field cannot double as the parameter name as it
// does in Parameter: the two inputs would then share one name. BeginDate and EndDate are passed in
// apart.
QueryInputDef ParameterDate(const char* name, const char* parameter, const char* caption, int tag) {
    QueryInputDef d = PanelInput(name, "OrderDate", caption, tag, rlkNone, QueryControl::DateEdit);
    d.parameter = QString::fromLatin1(parameter);
    d.dayBounds = true;
    return d;
}

// The windows that bind their panel to named parameters: no advanced query,
// and the explanation only says what the panel holds.
ReportDescription ParameterReport(const char* formName, const char* caption, const char* dataNo,
                                  std::initializer_list<const char*> sumFields,
                                  QVector<QueryInputDef> inputs) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.queryMode = ReportQueryMode::Parameters;
    for (const char* f : sumFields)
        d.sumFields << QString::fromLatin1(f);
    // Unlike SalesAnalysis, no dates are put in front: a report with a period lists them itself,
    // and the monthly report has a single month instead.
    d.inputs = std::move(inputs);
    d.advancedQuery = false;
    d.drillDown.kind = ReportDrillKind::None;
    return d;
}

QVector<ReportDescription> StockAndPriceReports() {
    QueryInputDef month =
        Parameter("DBBeginDateTime", "MonthDate", "月  份", qctNone, rlkNone, QueryControl::DatePicker);
    month.displayFormat = QStringLiteral("yyyy-MM");
    ReportDescription monthly = ParameterReport(
        "frmQryCKXSMonthTotal", "销售月报表", "SQLQryCKXSMonthTotal",
        {"GoodsCode", "BeginQuantity", "BeginAmount", "SaleQuantity", "SaleCKAmount", "SaleReQuantity",
         "SaleReCKAmount", "RealSaleQuantity", "RealSaleCKAmount", "EndQuantity", "EndAmount"},
        {month, Parameter("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
         Parameter("suiEdtGoodsTypeName", "GoodsTypeName", "商品类别名称", qctTextContains),
         Parameter("edtGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods)});
    // The panel has no begin and end date for a starting month or the presets to fill.
    monthly.monthDates = false;
    monthly.datePresets = false;

    // Neither builder fits: the panel has no dates, which SalesAnalysis would add, and its inputs
    // carry no parameter names, so the query mode is left at its default.
    ReportDescription newGoods;
    newGoods.formName = QStringLiteral("frmQryNewGoodsTotal");
    newGoods.caption = QStringLiteral("新商品进销存统计");
    newGoods.dataNo = QStringLiteral("SQLQryNewGoodsTotal");
    newGoods.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("InQuantity"),
                          QStringLiteral("InAmount"),  QStringLiteral("OutQuantity"),
                          QStringLiteral("OutAmount"), QStringLiteral("Quantity"),
                          QStringLiteral("Amount")};
    newGoods.inputs = {PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
                       PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains)};
    newGoods.monthDates = false;
    newGoods.datePresets = false;
    newGoods.drillDown.kind = ReportDrillKind::None;

    // Dates that are no dates and empty thresholds bind Null: that filter is off.
    ReportDescription slow = ParameterReport(
        "frmQryXSZSTotal", "滞销商品统计表", "SQLQryXSZSTotal",
        {"GoodsCode", "Quantity", "Amount", "OutQuantity", "OutCKAmount"},
        {ParameterDate("dtBeginDate", "BeginDate", "开始日期", qctDateFrom),
         ParameterDate("dtEndDate", "EndDate", "结束日期", qctDateTo),
         Parameter("suiEdtStore", "StoreName", "进货仓库名称", qctTextEqual, rlkStore),
         Parameter("suiEdtDepartmentName", "DepartmentName", "部门名称", qctTextEqual, rlkDepartment),
         Parameter("suiEdtEmployeeName", "EmployeeName", "业务员名称", qctTextEqual, rlkSalesman),
         Parameter("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
         Parameter("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
         Parameter("suiEdtGoodsTypeName", "GoodsTypeName", "商品类别", qctTreeCode, rlkGoodsType),
         Parameter("suiEdtClientName", "ClientName", "客户名称", qctTextEqual, rlkClient),
         Parameter("suiEdtClientCode", "ClientCode", "客户编号", qctTextContains),
         Parameter("suiEditOutQuantity", "OutQuantity", "实销数量", qctNumLess),
         Parameter("suiEditQuantity", "Quantity", "库存数量", qctNumGreater)});
    // Keeps the query from insisting on both dates; the price reports below leave this setting
    // alone and do ask for them.
    slow.parameterDatesRequired = false;

    // The two price reports differ in form, caption and statement only, so both statements have to
    // take the parameters BeginDate, EndDate, GoodsName and GoodsCode.
    const auto price = [&](const char* form, const char* caption, const char* key) {
        ReportDescription d =
            ParameterReport(form, caption, key, {"GoodsCode"},
                            {ParameterDate("dtBeginDate", "BeginDate", "开始日期", qctDateFrom),
                             ParameterDate("dtEndDate", "EndDate", "结束日期", qctDateTo),
                             Parameter("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
                             Parameter("suiGoodsCode", "GoodsCode", "商品编号", qctTextEqual)});
        // The dates start empty: the first "查 询" asks for them.
        d.monthDates = false;
        return d;
    };
    return {monthly, newGoods, slow,
            price("frmQryCKJHCheckAlas", "商品采购价格分析表", "SqlQryCKJHCheckAlas"),
            price("frmQryCKXSCheckAlas", "商品销售价格分析表", "SqlQryCKXSCheckAlas")};
}

} // namespace

QVector<RegisteredReport> SalesAnalysisReports() {
    QVector<RegisteredReport> reports;
    // The joined list is a temporary that lives until the loop ends; each description is copied
    // into its entry, and no window function is given.
    for (const ReportDescription& d : MarginReports() + CompletionReports() + StockAndPriceReports())
        reports << RegisteredReport{d, {}};
    return reports;
}
