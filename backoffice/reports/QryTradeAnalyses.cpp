/*
 * Describes sixteen reports, eight on purchases and eight on sales, and registers them without
 * window classes of their own. Each starts in Analysis, which puts the two dates ahead of the
 * report's filters and picks the drill kind from the view type. NameTotal then gives a total its
 * detail window and row key, DocumentDetail gives a detail its document window; the category and
 * store totals pass through neither and open nothing. These helpers take and return descriptions
 * by value, so calls nest and share no state. Totals and details are linked by form name as plain
 * text, so both places must change together.
 */
#include "backoffice/reports/ReportCatalog.h"

// The purchase and sales analyses: receipts into stock by supplier, goods,
// salesperson, category and store, deliveries out of stock by client, goods,
// salesperson, category and store. A total's row opens its detail on the
// total's condition and the row's name, compared as COALESCE(name,'') so the
// row of documents without a name (no salesperson) opens exactly those; the
// name travels bound, quotes and all. A detail's row opens its receipt or
// delivery. Their statements: db/dictionary/reports_analyses.sql.

namespace {

QueryInputDef AnalysisDateFrom() {
    return PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit);
}
QueryInputDef AnalysisDateTo() {
    return PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
}
// An exact-match filter on `field`, with `lookup` choosing the list to pick from. Category filters
// do not go through here, because they compare a tree code (qctTreeCode) instead of a text.
QueryInputDef Equal(const char* name, const char* field, const char* caption, int lookup) {
    return PanelInput(name, field, caption, qctTextEqual, lookup);
}

// `inputs` holds the report's own filters only, without the dates. View type 1 is a total with a
// detail, 2 a detail with a document, 0 a report whose rows open nothing.
ReportDescription Analysis(const char* formName, const char* caption, const char* dataNo, int viewFormType,
                           std::initializer_list<const char*> sumFields, QVector<QueryInputDef> inputs) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    for (const char* f : sumFields)
        d.sumFields << QString::fromLatin1(f);
    // The dates come first, then the caller's filters in their order: supplierTotal passes three
    // and ends up with five inputs. A caller that passed dates as well would have them twice.
    d.inputs = {AnalysisDateFrom(), AnalysisDateTo()};
    d.inputs += inputs;
    // Sets the kind but no target form. Types 1 and 2 are therefore complete only after NameTotal
    // or DocumentDetail; a value other than 1 or 2 falls through to None.
    d.drillDown.kind = viewFormType == 1   ? ReportDrillKind::DetailReport
                       : viewFormType == 2 ? ReportDrillKind::Document
                                           : ReportDrillKind::None;
    return d;
}

// A total whose row's name opens the detail; the listed inputs are copied by name.
ReportDescription NameTotal(ReportDescription d, const char* detailForm, const char* nameField,
                            std::initializer_list<const char*> copied) {
    // Relies on the kind DetailReport, which Analysis sets for view type 1; it is not set again
    // here.
    d.drillDown.targetForm = QString::fromLatin1(detailForm);
    d.drillDown.keyFields = {QString::fromLatin1(nameField)};
    // For "SupplierName" this gives COALESCE(SupplierName,''), so NULL and an empty name count as
    // the same key. Since the key is the name and not the code, two suppliers of the same name
    // would open the same detail lines.
    d.drillDown.keyExpressions = {QStringLiteral("COALESCE(%1,'')").arg(QString::fromLatin1(nameField))};
    // Both other members stay empty, so these inputs name no column of the row: they carry over
    // what the total's panel holds, while the row's own name restricts the detail through the key
    // above. Each name listed must exist in both panels.
    for (const char* input : copied)
        d.drillDown.inputs << DrillInputFill{QString::fromLatin1(input), QString(), QString()};
    return d;
}

// Adds the target only. The kind Document comes from view type 2 in Analysis; on a description of
// another type the form name would be set without the kind to go with it.
ReportDescription DocumentDetail(ReportDescription d, const char* documentForm) {
    d.drillDown.targetForm = QString::fromLatin1(documentForm);
    return d;
}

// The filters are defined once and put into total and detail alike, which keeps the input names
// equal on both sides, as the copying in NameTotal needs.
QVector<ReportDescription> PurchaseAnalyses() {
    const QueryInputDef supplier = Equal("suiEdtSupplier", "SupplierName", "供应商名称", rlkSupplier);
    const QueryInputDef store = Equal("suiStore", "StoreName", "仓库名称", rlkStore);
    const QueryInputDef goods = Equal("suiGoodsName", "GoodsName", "商品名称", rlkGoods);
    const QueryInputDef salesman = Equal("suiEdtEmployee", "EmployeeName", "业务员名称", rlkSalesman);

    ReportDescription supplierTotal = NameTotal(
        Analysis("frmQryCKSupplierTotal", "供应商采购汇总表", "SQLQryCKSupplierTotal", 1,
                 {"SupplierCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}, {supplier, store, goods}),
        "frmQryCKSupplierDetail", "SupplierName", {"suiEdtSupplier", "suiStore", "suiGoodsName"});
    // Its form name is the text passed to NameTotal just above; a spelling that differs would
    // leave the total pointing at a window that is not in this list.
    ReportDescription supplierDetail = DocumentDetail(
        Analysis("frmQryCKSupplierDetail", "供应商采购明细表", "SQLQryCKSupplierDetail", 2,
                 {"SupplierCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"}, {supplier, store, goods}),
        "frmCKJHOrder");
    supplierDetail.translatedFields = {QStringLiteral("PurchaseType")};
    ReportDescription goodsTotal = NameTotal(
        Analysis("frmQryCKGoodsTotal", "商品采购汇总表", "SQLQryCKGoodsTotal", 1,
                 {"GoodsCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}, {supplier, store, goods}),
        "frmQryCKGoodsDetail", "GoodsName", {"suiEdtSupplier", "suiStore", "suiGoodsName"});
    ReportDescription goodsDetail = DocumentDetail(
        Analysis("frmQryCKGoodsDetail", "商品采购明细表", "SQLQryCKGoodsDetail", 2,
                 {"GoodsCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"}, {supplier, store, goods}),
        "frmCKJHOrder");
    // Filters by salesperson in place of the supplier, so the copied list starts with
    // suiEdtEmployee.
    ReportDescription employeeTotal = NameTotal(
        Analysis("frmQryCKEmployeeTotal", "业务员采购汇总表", "SQLQryCKEmployeeTotal", 1,
                 {"EmployeeCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}, {salesman, store, goods}),
        "frmQryCKEmployeeDetail", "EmployeeName", {"suiEdtEmployee", "suiStore", "suiGoodsName"});
    ReportDescription employeeDetail = DocumentDetail(
        Analysis("frmQryCKEmployeeDetail", "业务员采购明细表", "SQLQryCKEmployeeDetail", 2,
                 {"EmployeeCode", "Quantity", "TaxAmount", "BuyAmount", "Amount"}, {salesman, store, goods}),
        "frmCKJHOrder");
    // View type 0 and no wrapper: rows open nothing. Go by the column, not by the input's name:
    // suiEdtSupplier filters the category's tree code here.
    ReportDescription typeTotal = Analysis(
        "frmQryCKGoodsTypeTotal", "商品类别采购汇总表 ", "SQLQryCKGoodsTypeTotal", 0,
        {"GoodsTypeCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"},
        {PanelInput("suiEdtSupplier", "GoodstypeAutoCode", "商品类别名称", qctTreeCode, rlkGoodsType),
         Equal("suiEdit1", "StoreName", "仓库名称", rlkStore)});
    // The same input names serve other columns again: suiEdtSupplier is the goods name here, and
    // the supplier sits in suiEdit2.
    ReportDescription storeTotal = Analysis("frmQryCKJHStoreTotal", "仓库采购汇总表", "SQLQryCKJHStoreTotal",
                                            0, {"StoreCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"},
                                            {Equal("suiEdtSupplier", "GoodsName", "商品名称", rlkGoods),
                                             Equal("suiEdit1", "StoreName", "仓库名称", rlkStore),
                                             Equal("suiEdit2", "SupplierName", "供应商名称", rlkSupplier)});
    // Every purchase and sales detail shows its type in the operator's language.
    goodsDetail.translatedFields = supplierDetail.translatedFields;
    // Copied from supplierDetail, so its translatedFields must be assigned before this point;
    // PurchaseType is then written in one place for the three details.
    employeeDetail.translatedFields = supplierDetail.translatedFields;
    return {supplierTotal, supplierDetail, goodsTotal, goodsDetail,
            employeeTotal, employeeDetail, typeTotal,  storeTotal};
}

// Built like the purchase analyses, with the client in place of the supplier, SaleAmount for
// BuyAmount, SaleType for PurchaseType and frmCKXSOrder as the document.
QVector<ReportDescription> SalesAnalyses() {
    const QueryInputDef client = Equal("suiEdtClient", "ClientName", "客户名称", rlkClient);
    const QueryInputDef store = Equal("suiStore", "StoreName", "仓库名称", rlkStore);
    const QueryInputDef goods = Equal("suiGoodsName", "GoodsName", "商品名称", rlkGoods);
    const QueryInputDef salesman = Equal("suiEdtEmployee", "EmployeeName", "业务员名称", rlkSalesman);
    // Filters the same column as `goods` under another input name. The salesperson reports use
    // this one, so their copied list has to say suiGoods, not suiGoodsName.
    const QueryInputDef salesmanGoods = Equal("suiGoods", "GoodsName", "商品名称", rlkGoods);
    const QStringList saleType = {QStringLiteral("SaleType")};

    ReportDescription clientTotal = NameTotal(
        Analysis("frmQryCKXSClientTotal", "客户销售汇总表", "SQLQryCKXSClientTotal", 1,
                 {"clientCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}, {client, store, goods}),
        "frmQryCKXSClientDetail", "ClientName", {"suiEdtClient", "suiGoodsName", "suiStore"});
    ReportDescription clientDetail = DocumentDetail(
        Analysis("frmQryCKXSClientDetail", "客户销售明细表", "SQLQryCKXSClientDetail", 2,
                 {"clientCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}, {client, store, goods}),
        "frmCKXSOrder");
    clientDetail.translatedFields = saleType;
    ReportDescription goodsTotal = NameTotal(
        Analysis("frmQryCKXSGoodsTotal", "商品销售汇总表", "SQLQryCKXSGoodsTotal", 1,
                 {"GoodsCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}, {client, store, goods}),
        "frmQryCKXSGoodsDetail", "GoodsName", {"suiEdtClient", "suiGoodsName", "suiStore"});
    ReportDescription goodsDetail = DocumentDetail(
        Analysis("frmQryCKXSGoodsDetail", "商品销售明细表", "SQLQryCKXSGoodsDetail", 2,
                 {"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}, {client, store, goods}),
        "frmCKXSOrder");
    // Both salesperson reports also sum TSAmount, which no other analysis here lists.
    ReportDescription employeeTotal =
        NameTotal(Analysis("frmQryCKXSEmployeeTotal", "业务员销售汇总表", "SQLQryCKXSEmployeeTotal", 1,
                           {"EmployeeCode", "SaleAmount", "Quantity", "TaxAmount", "Amount", "TSAmount"},
                           {salesman, store, salesmanGoods}),
                  "frmQryCKXSEmployeeDetail", "EmployeeName", {"suiEdtEmployee", "suiStore", "suiGoods"});
    ReportDescription employeeDetail =
        DocumentDetail(Analysis("frmQryCKXSEmployeeDetail", "业务员销售明细表", "SQLQryCKXSEmployeeDetail", 2,
                                {"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount", "TSAmount"},
                                {salesman, store, salesmanGoods}),
                       "frmCKXSOrder");
    employeeDetail.translatedFields = saleType;
    // Form name and data number are separate keys and need not match: frmQryCKXSGoodsTypeTotal
    // reads SQLQryCKXSGoodsType, without "Total".
    ReportDescription typeTotal = Analysis(
        "frmQryCKXSGoodsTypeTotal", "商品类别销售汇总表", "SQLQryCKXSGoodsType", 0,
        {"GoodsTypeCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"},
        {PanelInput("suiEdtSupplier", "GoodstypeAutoCode", "商品类别名称", qctTreeCode, rlkGoodsType),
         Equal("suiEdit1", "StoreName", "仓库名称", rlkStore)});
    // The inputs stand in another order than in the purchase counterpart, store before goods, and
    // suiEdit2 filters the client instead of the supplier.
    ReportDescription storeTotal = Analysis("frmQryCKXSStoreTotal", "仓库销售汇总表", "SQLQryCKXSStoreTotal",
                                            0, {"StoreCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"},
                                            {Equal("suiEdit1", "StoreName", "仓库名称", rlkStore),
                                             Equal("suiEdtSupplier", "GoodsName", "商品名称", rlkGoods),
                                             Equal("suiEdit2", "ClientName", "客户名称", rlkClient)});
    goodsDetail.translatedFields = saleType;
    // A description takes effect only if it is in this list; one built above but left out would
    // not be registered, and a total pointing to it would have no detail here.
    return {clientTotal,   clientDetail,   goodsTotal, goodsDetail,
            employeeTotal, employeeDetail, typeTotal,  storeTotal};
}

} // namespace

// Purchases come first, then sales, each in the order its function returns. The joined vector is a
// temporary that the loop keeps alive, and each description is copied into its entry with an empty
// window factory.
QVector<RegisteredReport> TradeAnalysisReports() {
    QVector<RegisteredReport> reports;
    for (const ReportDescription& d : PurchaseAnalyses() + SalesAnalyses())
        reports << RegisteredReport{d, {}};
    return reports;
}
