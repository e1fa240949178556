/*
 * Builds thirteen report descriptions as plain data and registers them without a window class of
 * their own. TillReport fills the part they share and turns the view type into a kind of
 * drill-down; for a total, DrillsTo has to follow, since only it names the detail window and the
 * row's key. A total and its detail take their inputs from one shared panel, so an input filled by
 * a drill-down exists in the detail under the same name. Nothing is kept between calls: the list
 * is built afresh each time.
 */
#include "backoffice/reports/ReportCatalog.h"

// What the shop tills sold, in the back office: totals by goods, cashier,
// shop assistant, counter and card, each leading to its detail on the total's
// condition and the row's code, and each detail row to the till sale itself
// ("前台零售单"); the cards' points as they stand, the cashiers' withdrawals
// per shift (dated by the shift's closing) and the takings per shop. Their
// statements are in db/dictionary/reports_till.sql. A row hands its code over
// as COALESCE(code,''), so a row without one (sales without a shop assistant)
// opens exactly the lines without one.

namespace {

// One end of the period, compared with `field`. The input names stay dtBeginDate and dtEndDate
// whatever the column, so TillDate(true, "OverTime") differs from TillDate(true) only in the
// column it filters.
QueryInputDef TillDate(bool from, const char* field = "OrderDate") {
    return from ? PanelInput("dtBeginDate", field, "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit)
                : PanelInput("dtEndDate", field, "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
}

// Takes an initializer list so that both a braced list of literals and the payParts variable can
// be passed. Order is kept and duplicates are not removed.
QStringList Fields(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// The caller still has to set the inputs, and for a total the target through DrillsTo. The view
// type decides what a row opens: 1 a detail report, 2 the till sale, 0 nothing. Another value
// would leave the drill kind at the default of ReportDescription.
ReportDescription TillReport(const char* formName, const char* caption, const char* dataNo, int viewFormType,
                             std::initializer_list<const char*> sumFields) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    // The caption is Chinese text in UTF-8; fromLatin1, as used for the ASCII names around it,
    // would turn one Chinese character into three wrong ones.
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.sumFields = Fields(sumFields);
    // Sets the kind only. The target form differs from total to total and comes from DrillsTo.
    if (viewFormType == 1) d.drillDown.kind = ReportDrillKind::DetailReport;
    if (viewFormType == 2) {
        d.drillDown.kind = ReportDrillKind::Document;
        d.drillDown.targetForm = QStringLiteral("frmQTSaleOrder");
    }
    if (viewFormType == 0) d.drillDown.kind = ReportDrillKind::None;
    return d;
}

// A total row opens its detail restricted to the row's code; the detail's
// inputs take the row's code and name.
void DrillsTo(ReportDescription& total, const char* detailForm, const char* keyField,
              std::initializer_list<std::pair<const char*, const char*>> fills) {
    // Expects a description made with view type 1. The kind is not touched here, so on a type 0
    // report the target would be set while the kind stays None.
    total.drillDown.targetForm = QString::fromLatin1(detailForm);
    // Key and target are assigned, the fills below are appended: a second call would replace the
    // former and add to the latter.
    total.drillDown.keyFields = {QString::fromLatin1(keyField)};
    // For "GoodsCode" this gives COALESCE(GoodsCode,''). Without it a row whose code is NULL would
    // find nothing, because in SQL NULL equals no value, not even another NULL.
    total.drillDown.keyExpressions = {QStringLiteral("COALESCE(%1,'')").arg(QString::fromLatin1(keyField))};
    // A pair is the detail's input first, then the column of the total's row: {"suiGoodsName",
    // "GoodsName"} puts the row's GoodsName into suiGoodsName.
    for (const auto& [input, field] : fills)
        total.drillDown.inputs << DrillInputFill{QString::fromLatin1(input), QString(),
                                                 QString::fromLatin1(field)};
}

// The panels are set up first and copied by value into the descriptions, so a change to one
// report's inputs does not reach the others.
QVector<ReportDescription> TillSalesDescriptions() {
    // The category filter names g.AutoCode, which fits the detail's statement; the total replaces
    // that column in its own copy.
    const QVector<QueryInputDef> goodsPanel = {
        TillDate(true),
        TillDate(false),
        PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods),
        PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore),
        PanelInput("suiEditGoodsTypeName", "g.AutoCode", "商品类别名称", qctTreeCode, rlkGoodsType),
        PanelInput("suiedtGoodsCode", "GoodsCode", "商品编号", qctTextContains)};
    const QVector<QueryInputDef> cashierPanel = {
        TillDate(true), TillDate(false),
        PanelInput("suiEdtCashierCode", "CashierCode", "收银员编号", qctTextEqual),
        PanelInput("suiCashierName", "Cashiername", "收银员名称", qctTextEqual, rlkCashier)};
    const QVector<QueryInputDef> employeePanel = {
        TillDate(true), TillDate(false),
        PanelInput("suiEdtEmployeeCode", "EmployeeCode", "导购员编号", qctTextEqual),
        PanelInput("suiEdtEmployeeName", "Employeename", "导购员名称", qctTextEqual, rlkEmployee)};
    const QVector<QueryInputDef> counterPanel = {
        TillDate(true), TillDate(false),
        PanelInput("suiEdtShopTemCode", "ShopTemCode", "柜组编号", qctTextEqual),
        PanelInput("suiEdtShopTemName", "ShopTemName", "柜组名称", qctTextEqual)};
    const QueryInputDef cardCode = PanelInput("suiEdtCardsCode", "CardsCode", "卡编号", qctTextContains);
    // With auto, the braces become a std::initializer_list<const char*>, the type Fields takes.
    // Its seven columns follow the one given to TillReport, so both cashier reports list eight sum
    // fields.
    const auto payParts = {"CashAmount", "CardAmount",   "BankCardAmount", "CashCardAmount",
                           "RealAmount", "AdjustAmount", "Amount"};

    ReportDescription goodsTotal = TillReport("frmQryQTXSGoodsTotal", "前台商品销售汇总表",
                                              "SQLQryQTXSGoodsTotal", 1, {"GoodsCode", "Quantity", "Amount"});
    // A copy, so the loop below changes the category's column for the total alone. It finds the
    // input by its name: if the name changes in goodsPanel but not in the loop, the total silently
    // keeps g.AutoCode.
    goodsTotal.inputs = goodsPanel;
    // The total reads the category's tree code from its own column: it joins no goods table.
    for (QueryInputDef& input : goodsTotal.inputs)
        if (input.name == QLatin1String("suiEditGoodsTypeName")) input.field = QStringLiteral("GoodsTypeAutoCode");
    DrillsTo(goodsTotal, "frmQryQTXSGoodsDetail", "GoodsCode",
             {{"suiedtGoodsCode", "GoodsCode"}, {"suiGoodsName", "GoodsName"}});
    ReportDescription goodsDetail =
        TillReport("frmQryQTXSGoodsDetail", "前台商品销售明细表", "SQLQryQTXSGoodsDetail", 2,
                   {"OrderNO", "Quantity", "DisAmount", "Amount"});
    // Taken from the untouched panel, not from goodsTotal.inputs, which by now carry the total's
    // own category column.
    goodsDetail.inputs = goodsPanel;

    ReportDescription cashierTotal = TillReport("frmQryQTXSCashierTotal", "前台收银员收银汇总表",
                                                "SQLQryQTXSCashierTotal", 1, {"CashierCode"});
    cashierTotal.sumFields += Fields(payParts);
    cashierTotal.inputs = cashierPanel;
    DrillsTo(cashierTotal, "frmQryQTXSCashierDetail", "CashierCode",
             {{"suiCashierName", "CashierName"}, {"suiEdtCashierCode", "CashierCode"}});
    ReportDescription cashierDetail = TillReport("frmQryQTXSCashierDetail", "前台收银员收银明细表",
                                                 "SQLQryQTXSCashierDetail", 2, {"OrderNo"});
    cashierDetail.sumFields += Fields(payParts);
    cashierDetail.inputs = cashierPanel;

    ReportDescription employeeTotal =
        TillReport("frmQryQTXSEmployeeTotal", "导购员销售汇总表", "SQLQryQTXSEmployeeTotal", 1,
                   {"EmployeeCode", "Quantity", "Amount"});
    employeeTotal.inputs = employeePanel;
    DrillsTo(employeeTotal, "frmQryQTXSEmployeeDetail", "EmployeeCode",
             {{"suiEdtEmployeeName", "EmployeeName"}, {"suiEdtEmployeeCode", "EmployeeCode"}});
    ReportDescription employeeDetail =
        TillReport("frmQryQTXSEmployeeDetail", "导购员销售明细表", "SQLQryQTXSEmployeeDetail", 2,
                   {"OrderNo", "Quantity", "Amount"});
    employeeDetail.inputs = employeePanel;

    ReportDescription counterTotal =
        TillReport("frmQryQTXSShopTemTotal", "前台柜组销售汇总表", "SqlQryQTXSShopTemTotal", 1,
                   {"ShopTemCode", "Quantity", "Amount"});
    counterTotal.inputs = counterPanel;
    DrillsTo(counterTotal, "frmQryQTXSShopTemDetail", "ShopTemCode",
             {{"suiEdtShopTemName", "ShopTemName"}, {"suiEdtShopTemCode", "ShopTemCode"}});
    ReportDescription counterDetail =
        TillReport("frmQryQTXSShopTemDetail", "前台柜组销售明细表", "SqlQryQTXSShopTemDetail", 2,
                   {"OrderNO", "Quantity", "Amount"});
    counterDetail.inputs = counterPanel;

    // Its data number SqlQryQTCardTotal differs by a single letter from SqlQryQTCardsTotal, which
    // belongs to the points report further down.
    ReportDescription cardTotal =
        TillReport("frmQryQTCardTotal", "会员卡/储值卡销售汇总表", "SqlQryQTCardTotal", 1,
                   {"CardsCode", "CardAmount", "CashAmount", "AdjustAmount", "Amount"});
    cardTotal.inputs = {TillDate(true), TillDate(false), cardCode};
    // Only the code is handed over, as the card panel has no input for a name.
    DrillsTo(cardTotal, "frmQryCardsDetail", "CardsCode", {{"suiEdtCardsCode", "CardsCode"}});
    ReportDescription cardDetail = TillReport("frmQryCardsDetail", "会员卡/储值卡销售明细表",
                                              "SqlQryQTCarddetail", 2, {"OrderNo", "Quantity", "Amount"});
    // The same three inputs as the total, which keeps suiEdtCardsCode there for the drill-down to
    // fill.
    cardDetail.inputs = cardTotal.inputs;

    // The points as they stand: no period.
    ReportDescription cardPoints = TillReport("frmQryCardsTotal", "卡类积分情况汇总表", "SqlQryQTCardsTotal",
                                              0, {"CardsCode", "PointTotal"});
    cardPoints.inputs = {cardCode};
    cardPoints.monthDates = false;
    cardPoints.datePresets = false;

    // A shift counts in the period it closed in, whenever its sales were.
    ReportDescription withdrawals = TillReport("frmQryQTOverTotal", "前台收银员取款汇总表",
                                               "SQLQryQTOverTotal", 0, {"CashierCode", "GetAmount"});
    // Both bounds must name OverTime; leaving the argument out of one would compare that end with
    // OrderDate.
    withdrawals.inputs = {
        TillDate(true, "OverTime"), TillDate(false, "OverTime"),
        PanelInput("suiEdtCashierCode", "CashierCode", "收银员编号", qctTextEqual),
        PanelInput("suiCashierName", "Cashiername", "收银员名称", qctTextEqual, rlkCashier)};

    ReportDescription shopTakings = TillReport("frmQryShopSaleT", "零售店销售汇总表", "SQLQryShopSaleT", 0,
                                               {"ShopCode", "CashAmount", "BankCardAmount", "CashCardAmount",
                                                "RealAmount", "AdjustAmount", "Amount"});
    shopTakings.inputs = {TillDate(true), TillDate(false)};

    return {goodsTotal,     goodsDetail,  cashierTotal,  cashierDetail, employeeTotal,
            employeeDetail, counterTotal, counterDetail, cardTotal,     cardDetail,
            cardPoints,     withdrawals,  shopTakings};
}

} // namespace

// The second member, the window factory, stays empty for each report, whereas the in/out reports
// pass a lambda creating their own subclass. A till report that needs special behaviour would get
// its factory here.
QVector<RegisteredReport> TillSalesReports() {
    QVector<RegisteredReport> reports;
    for (const ReportDescription& d : TillSalesDescriptions())
        reports << RegisteredReport{d, {}};
    return reports;
}
