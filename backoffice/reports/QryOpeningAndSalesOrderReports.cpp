/*
 * Describes six reports and returns them as one list, each total followed by its detail. Described
 * sets what they share, and the two builder functions add inputs and drill-downs. The path runs
 * from a total's row through targetForm and the key to the detail, and from the detail's row to a
 * document window. The links are plain strings, so form and input names must agree between a total
 * and its detail.
 */
#include "backoffice/reports/ReportCatalog.h"

// The opening-stock documents as a total per document and a detail per line,
// leading to the opening-stock document; and the sales orders analysed by
// client and by goods item, a total per client (goods) leading to the order
// lines behind it and on to the sales order. Their statements are in
// db/dictionary/reports_opening_salesorders.sql. A client or goods row hands
// its name over as COALESCE(name,''), so a row without a name opens the lines
// whose name is empty or missing.

namespace {

// True gives the start of the period, false its end. The sales order analyses use it as well, so a
// change here reaches all six panels.
QueryInputDef OpeningDate(bool from) {
    return from
               ? PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone,
                            QueryControl::DateEdit)
               : PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
}

// viewFormType 1 marks a total that opens a detail report; any other value marks a detail that
// opens a document. The target, keys and inputs are left for the caller.
ReportDescription Described(const char* formName, const char* caption, const char* dataNo, int viewFormType,
                            QStringList sumFields) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.sumFields = std::move(sumFields);
    d.drillDown.kind = viewFormType == 1 ? ReportDrillKind::DetailReport : ReportDrillKind::Document;
    return d;
}

QVector<ReportDescription> OpeningStockReports() {
    const QStringList sums = {QStringLiteral("OrderNo"), QStringLiteral("Quantity"),
                              QStringLiteral("CKAmount")};
    ReportDescription total =
        Described("frmQryInitStoreTotal", "期初库存商品录入单汇总表", "SQLQryInitStoreTotal", 1, sums);
    total.inputs = {OpeningDate(true), OpeningDate(false),
                    PanelInput("suiEdtOrderNo", "a.OrderNo", "单据编号", qctTextContains),
                    PanelInput("suiEdtStore", "StoreName", "仓库名称", qctTextEqual, rlkStore)};
    // The row's number is matched against a.OrderNo, the term the number input uses too. No fills
    // are listed for this pair.
    total.drillDown.targetForm = QStringLiteral("frmQryInitStoreDetail");
    total.drillDown.keyFields = {QStringLiteral("OrderNo")};
    total.drillDown.keyExpressions = {QStringLiteral("a.OrderNo")};

    ReportDescription detail =
        Described("frmQryInitStoreDetail", "期初库存商品录入单明细表", "SQLQryInitStoreDetail", 2, sums);
    // Copied once the total's inputs are complete, so the detail starts with the same four. The
    // two goods inputs are added to the detail alone, whose rows are single lines.
    detail.inputs = total.inputs;
    detail.inputs << PanelInput("suiEdit1", "GoodsCode", "商品编号", qctTextContains)
                  << PanelInput("suiGoodsName", "GoodsName", "商品名称", qctTextEqual, rlkGoods);
    detail.drillDown.targetForm = QStringLiteral("frmInitStoreGoods");
    return {total, detail};
}

QVector<ReportDescription> SalesOrderAnalyses() {
    // Both lists hold the same four columns; only the first two change places.
    const QStringList totalSums = {QStringLiteral("SaleAmount"), QStringLiteral("Quantity"),
                                   QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    const QStringList detailSums = {QStringLiteral("Quantity"), QStringLiteral("SaleAmount"),
                                    QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    // The goods input's name is a parameter because the goods total calls it edtGoodsName and the
    // other three reports suiGoodsName.
    const auto inputs = [](const char* goodsInput) {
        return QVector<QueryInputDef>{
            OpeningDate(true), OpeningDate(false),
            PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
            PanelInput(goodsInput, "GoodsName", "商品名称", qctTextEqual, rlkGoods),
            PanelInput("suiStore", "StoreName", "仓库名称", qctTextEqual, rlkStore)};
    };
    // Target first, then source. Both are written out even where they are equal.
    const auto fill = [](const char* target, const char* source) {
        return DrillInputFill{QString::fromLatin1(target), QString::fromLatin1(source), QString()};
    };

    ReportDescription clientTotal =
        Described("frmQryCKXSOrderClientTotal", "客户销售订单汇总表", "SQLQryCKXSOrderClientTotal", 1,
                  QStringList{QStringLiteral("clientCode")} + totalSums);
    clientTotal.inputs = inputs("suiGoodsName");
    clientTotal.drillDown.targetForm = QStringLiteral("frmQryCKXSOrderClientDetail");
    clientTotal.drillDown.keyFields = {QStringLiteral("ClientName")};
    // In SQL a missing name equals nothing, not even another missing one, so a comparison with the
    // bare ClientName would find no lines for it. COALESCE turns it into '' and makes it
    // comparable.
    clientTotal.drillDown.keyExpressions = {QStringLiteral("COALESCE(ClientName,'')")};
    clientTotal.drillDown.inputs = {fill("suiEdtClient", "suiEdtClient"),
                                    fill("suiGoodsName", "suiGoodsName"), fill("suiStore", "suiStore")};
    ReportDescription clientDetail =
        Described("frmQryCKXSOrderClientDetail", "客户销售订单明细表", "SQLQryCKXSOrderClientDetail", 2,
                  QStringList{QStringLiteral("clientCode")} + detailSums);
    clientDetail.inputs = inputs("suiGoodsName");
    clientDetail.drillDown.targetForm = QStringLiteral("frmSaleOrder");

    ReportDescription goodsTotal =
        Described("frmQryCKXSOrderGoodsTotal", "商品销售订单汇总表", "SQLQryCKXSOrderGoodsTotal", 1,
                  QStringList{QStringLiteral("GoodsCode")} + totalSums);
    goodsTotal.inputs = inputs("edtGoodsName");
    goodsTotal.drillDown.targetForm = QStringLiteral("frmQryCKXSOrderGoodsDetail");
    goodsTotal.drillDown.keyFields = {QStringLiteral("GoodsName")};
    goodsTotal.drillDown.keyExpressions = {QStringLiteral("COALESCE(GoodsName,'')")};
    // Here the goods input changes its name on the way: edtGoodsName on the total fills
    // suiGoodsName on the detail. The client and store inputs keep theirs.
    goodsTotal.drillDown.inputs = {fill("suiEdtClient", "suiEdtClient"), fill("suiGoodsName", "edtGoodsName"),
                                   fill("suiStore", "suiStore")};
    ReportDescription goodsDetail =
        Described("frmQryCKXSOrderGoodsDetail", "商品销售订单明细表", "SQLQryCKXSOrderGoodsDetail", 2,
                  QStringList{QStringLiteral("GoodsCode")} + detailSums);
    goodsDetail.inputs = inputs("suiGoodsName");
    goodsDetail.drillDown.targetForm = QStringLiteral("frmSaleOrder");
    return {clientTotal, clientDetail, goodsTotal, goodsDetail};
}

} // namespace

// Puts the opening-stock pair before the four analyses and gives none of them a window function of
// its own.
QVector<RegisteredReport> OpeningAndSalesOrderReports() {
    QVector<RegisteredReport> reports;
    for (const ReportDescription& d : OpeningStockReports() + SalesOrderAnalyses())
        reports << RegisteredReport{d, {}};
    return reports;
}
