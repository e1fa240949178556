/*
 * Builds the descriptions of the document reports in code and hands them over as one flat list.
 * Report fills what both kinds share, Total and Detail add the drill-down of their kind, and the
 * four ...Pairs functions finish the inputs on local descriptions before copying them out. A
 * drill-down is tied together by strings: a total's targetForm equals the formName of its detail,
 * its keyFields name columns of the total's row, its keyExpressions the matching terms for the
 * detail, and its fills name inputs on both panels. A rename therefore has to be made at both
 * ends.
 */
#include "backoffice/reports/ReportCatalog.h"

// The total and detail reports of the business documents: for each kind a
// total ("...汇总表", one row per document of the period) and a detail
// ("...明细表", one row per document line). A total's row opens its detail on
// the total's condition and the row's document; a detail's row opens the
// document window in browse state. Their statements (db/dictionary/
// reports_documents.sql) list every saved document, approved or not, and a
// total sums the rows of its detail, so under one condition both footers agree.

namespace {

// DateFrom and DateTo work on the same OrderDate column and differ in their condition type, so
// together they enclose a period. No Total call lists them as fills, because the date pair is
// copied in any case.
QueryInputDef DateFrom() {
    return PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit);
}
QueryInputDef DateTo() {
    return PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
}
// The field becomes part of the query condition, so it has to resolve in the report's own
// statement. The default is qualified with the alias a, while several reports pass the bare
// "OrderNo". The spelling may differ within a pair: the payment total uses "OrderNo", its detail
// "a.OrderNo".
QueryInputDef OrderNoInput(const char* field = "a.OrderNo") {
    return PanelInput("suiEdtOrderNo", field, "单据编号", qctTextContains);
}

// Keeps the order of the list and drops no duplicates. The names are read as Latin-1, so they must
// stay plain ASCII.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// Common base of Total and Detail, which pass viewFormType 1 and 2. The inputs stay empty here,
// and the caller has to set them before the description is returned.
ReportDescription Report(const char* formName, const char* caption, const char* dataNo, int viewFormType,
                         std::initializer_list<const char*> sumFields) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    // Captions hold Chinese text and are read as UTF-8; fromLatin1, which serves for the ASCII
    // names around it, would turn every byte into a character of its own.
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.sumFields = Names(sumFields);
    // The drill kind follows from viewFormType: 1 leads to a detail report, any other value to a
    // document window. Setting it here keeps the two from disagreeing.
    d.drillDown.kind = viewFormType == 1 ? ReportDrillKind::DetailReport : ReportDrillKind::Document;
    return d;
}

// A total: its row's document (keyExpression = the row's OrderNo) opens the
// detail, with the date pair and the listed inputs (target, source) copied.
ReportDescription Total(const char* formName, const char* caption, const char* dataNo,
                        std::initializer_list<const char*> sumFields, const char* detailForm,
                        const char* keyExpression, QVector<DrillInputFill> fills) {
    ReportDescription d = Report(formName, caption, dataNo, 1, sumFields);
    d.drillDown.targetForm = QString::fromLatin1(detailForm);
    // keyFields and keyExpressions pair up by position, so they must keep the same length and
    // order. A total with a different key has to replace both, as the purchase expense total does.
    d.drillDown.keyFields = {QStringLiteral("OrderNo")};
    d.drillDown.keyExpressions = {QString::fromLatin1(keyExpression)};
    d.drillDown.inputs = std::move(fills);
    return d;
}

// Names the document window alone and sets no key fields or fills. An empty documentForm is
// allowed for a report whose rows lead to more than one window.
ReportDescription Detail(const char* formName, const char* caption, const char* dataNo,
                         std::initializer_list<const char*> sumFields, const char* documentForm) {
    ReportDescription d = Report(formName, caption, dataNo, 2, sumFields);
    d.drillDown.targetForm = QString::fromLatin1(documentForm);
    return d;
}

// For an input that has the same name on both panels: the source stays empty and the one name
// given is the target.
DrillInputFill Same(const char* input) {
    return DrillInputFill{QString::fromLatin1(input), QString(), QString()};
}
// For an input named differently on the two panels. The target, on the detail, comes first and the
// source, on the total, second; swapped, the fill would look for each name on the wrong panel.
DrillInputFill From(const char* target, const char* source) {
    return DrillInputFill{QString::fromLatin1(target), QString::fromLatin1(source), QString()};
}

// ---- purchase and sales orders and returns --------------------------------------------------

QVector<ReportDescription> OrderPairs() {
    // These are initializer lists of column names, whose arrays live as long as the two variables
    // do. They can be passed to Names anywhere in this function but must not be kept beyond it.
    const auto trade = {"Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"};
    const auto sales = {"Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"};
    const QueryInputDef supplier =
        PanelInput("suiEdtSupplier", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier);
    const QueryInputDef store = PanelInput("suiEdtStore", "StoreName", "订货仓库", qctTextEqual, rlkStore);
    const QueryInputDef client =
        PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient);
    // The sales details name their client input as the purchase ones do.
    const QueryInputDef clientAsSupplier =
        PanelInput("suiEdtSupplier", "ClientName", "客户名称", qctTextEqual, rlkClient);

    // The one sum field given here is only the start of the list; the loop below appends the
    // amounts, so buyTotal ends with SupplierCode, Quantity, InStoreQty, BuyAmount, TaxAmount,
    // Amount.
    ReportDescription buyTotal =
        Total("frmQryJHOrderTotal", "采购订单汇总表", "SQLQryJHOrderTotal", {"SupplierCode"},
              "frmQryJHOrderDetail", "OrderNo", {Same("suiEdtSupplier"), Same("suiEdtStore")});
    ReportDescription buyDetail =
        Detail("frmQryJHOrderDetail", "采购订单明细表", "SQLQryJHOrderDetail", {"OrderNo"}, "frmBuyOrder");
    ReportDescription returnTotal =
        Total("frmQryJHReOederTatol", "采购退回总表", "SQLQryJHReOrderTotal", {"SupplierCode"},
              "frmQryJHReturnOrderDetail", "OrderNo", {Same("suiEdtSupplier"), Same("suiEdtStore")});
    ReportDescription returnDetail = Detail("frmQryJHReturnOrderDetail", "采购退回单明细表",
                                            "SQLQryJHReturnOrderDetail", {"OrderNo"}, "frmBuyReturnOrder");
    // The loop goes over pointers so that the local descriptions themselves are changed, not
    // copies of them. It assigns inputs as a whole, so whatever one report has in addition must be
    // appended after it.
    for (ReportDescription* d : {&buyTotal, &buyDetail, &returnTotal, &returnDetail}) {
        d->sumFields += Names(trade);
        d->inputs = {DateFrom(), DateTo(), supplier, store};
    }
    // Only the two details get the number input, as their fifth one, behind the dates, supplier
    // and store.
    buyDetail.inputs << OrderNoInput("OrderNo");
    returnDetail.inputs << OrderNoInput("OrderNo");

    // The total's client input is suiEdtClient but the detail's is suiEdtSupplier, so the fill has
    // to translate the name. The store input is called the same on both and needs no translation.
    ReportDescription saleTotal = Total("frmQryXSOrderTatol", "销售订单汇总表", "SQLXSOrderTotal",
                                        {"ClientCode"}, "frmQryXSOrderDetail", "OrderNo",
                                        {From("suiEdtSupplier", "suiEdtClient"), Same("suiEdtStore")});
    ReportDescription saleDetail =
        Detail("frmQryXSOrderDetail", "销售订单明细表", "SQLQryXSOrderDetail", {"OrderNo"}, "frmSaleOrder");
    // Unlike the sales order total, this one uses clientAsSupplier itself, so both panels call the
    // client input suiEdtSupplier and Same is enough.
    ReportDescription saleReturnTotal =
        Total("frmQryXSReOrderTotal", "销售退回汇总表", "SQLQryXSReOrderTotal", {"ClientCode"},
              "frmQryXSReOrderDetail", "OrderNo", {Same("suiEdtSupplier"), Same("suiEdtStore")});
    ReportDescription saleReturnDetail = Detail("frmQryXSReOrderDetail", "销售退回明细表",
                                                "SQLQryXSReOrderDetail", {"OrderNo"}, "frmSaleReturnOrder");
    // Sets the part shared by the four sales reports. The client input is left out because its
    // name differs between them; it is appended below and so stands behind the store.
    for (ReportDescription* d : {&saleTotal, &saleDetail, &saleReturnTotal, &saleReturnDetail}) {
        d->sumFields += Names(sales);
        d->inputs = {DateFrom(), DateTo(), store};
    }
    saleTotal.inputs << client;
    saleReturnTotal.inputs << clientAsSupplier;
    for (ReportDescription* d : {&saleDetail, &saleReturnDetail})
        d->inputs << clientAsSupplier << OrderNoInput("OrderNo");
    return {buyTotal,  buyDetail,  returnTotal,     returnDetail,
            saleTotal, saleDetail, saleReturnTotal, saleReturnDetail};
}

// ---- receipts into and deliveries out of stock ----------------------------------------------

QVector<ReportDescription> InOutPairs() {
    const QueryInputDef supplier =
        PanelInput("suiEdtSupplier", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier);
    // The key is qualified as a.OrderNo and goes with the detail, whose number input uses the same
    // term. The row's OrderNo picks one receipt, and the supplier is the one fill listed beside
    // the dates.
    ReportDescription receiptTotal = Total("frmQryCKJHCheckTotal", "采购入库单汇总表", "SQLQryCKJHCheckTotal",
                                           {"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"},
                                           "frmQryCKJHCheckDetail", "a.OrderNo", {Same("suiEdtSupplier")});
    receiptTotal.inputs = {DateFrom(), DateTo(), OrderNoInput(), supplier,
                           PanelInput("suiEdtStore", "StoreName", "仓库名称", qctTextEqual, rlkStore)};
    ReportDescription receiptDetail =
        Detail("frmQryCKJHCheckDetail", "采购入库单明细表", "SQLQryCKJHCheckDetail",
               {"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"}, "frmCKJHOrder");
    receiptDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(), supplier,
                            PanelInput("suiEdtStore", "StoreName", "仓库", qctTextEqual, rlkStore)};

    // Built like the receipts, with the client in the supplier's place. CKAmount is summed beside
    // SaleAmount, so the footer shows both amounts for the same rows.
    ReportDescription deliveryTotal =
        Total("frmQryCKXSCheckTotal", "销售出库单汇总表", "SQLQryCKXSCheckTotal",
              {"OrderNo", "Quantity", "SaleAmount", "CKAmount", "TaxAmount", "Amount"},
              "frmQryCKXSCheckDetail", "a.OrderNo", {Same("suiEdtClient")});
    deliveryTotal.inputs = {DateFrom(), DateTo(), OrderNoInput(),
                            PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
                            PanelInput("suiEdtStore", "StoreName", "仓库", qctTextEqual, rlkStore)};
    ReportDescription deliveryDetail =
        Detail("frmQryCKXSCheckDetail", "销售出库单明细表", "SQLQryCKXSCheckDetail",
               {"OrderNo", "Quantity", "SAleAmount", "CKAmount", "TaxAmount", "Amount"}, "frmCKXSOrder");
    deliveryDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(),
                             PanelInput("suiEdtClient", "ClientName", "客户", qctTextEqual, rlkClient),
                             PanelInput("suiEdtStore", "StoreName", "仓库", qctTextEqual, rlkStore)};
    return {receiptTotal, receiptDetail, deliveryTotal, deliveryDetail};
}

// ---- money: expenses, payments, receipts, other expense and income -------------------------

QVector<ReportDescription> MoneyPairs() {
    const QueryInputDef supplier =
        PanelInput("suiEdtSupplier", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier);
    // The expense item is matched as contained text and names no lookup, unlike the supplier and
    // account inputs, which ask for an equal name. Typing part of an item's name is therefore
    // enough.
    const QueryInputDef expense = PanelInput("suiedtExpense", "c.ExpenseName", "费用项目", qctTextContains);
    const QueryInputDef account =
        PanelInput("suiEdtAccSubjectName", "AccSubjectName", "结算账户", qctTextEqual, rlkAccount);

    // The purchase expense's rows are documents by expense type: both name the detail's rows.
    ReportDescription buyExpenseTotal =
        Total("frmQryJHExpenseTotal", "采购费用单汇总表", "SQLQryJHExpenseTotal", {"SupplierCode", "Amount"},
              "frmQryJHExpenseDetail", "b.OrderNo", {Same("suiEdtSupplier"), Same("suiedtExpense")});
    // Replaces the single OrderNo key set by Total. A document with expense types 1 and 2 gives
    // two rows in the total; with the number alone, either row would open the lines of both types.
    // The two lists must keep the same order.
    buyExpenseTotal.drillDown.keyFields = {QStringLiteral("ExpenseType"), QStringLiteral("OrderNo")};
    buyExpenseTotal.drillDown.keyExpressions = {QStringLiteral("b.ExpenseType"), QStringLiteral("b.OrderNo")};
    ReportDescription buyExpenseDetail =
        Detail("frmQryJHExpenseDetail", "采购费用单明细表", "SQLQryJHExpenseDetail", {"OrderNo", "Amount"},
               "frmJHExpense");
    for (ReportDescription* d : {&buyExpenseTotal, &buyExpenseDetail})
        d->inputs = {DateFrom(), DateTo(), OrderNoInput(), supplier, expense};

    ReportDescription payTotal =
        Total("frmQryJHPayTotal", "采购付款单汇总表", "SQLQryJHPayTotal", {"SupplierCode", "Amount"},
              "frmQryJHPayDetail", "a.OrderNo", {Same("suiEdtSupplier")});
    // The number input is the bare OrderNo here and a.OrderNo in the detail below, while the
    // total's key is a.OrderNo because it applies to the detail. The three spellings are not
    // interchangeable without checking both statements.
    payTotal.inputs = {DateFrom(), DateTo(), OrderNoInput("OrderNo"), supplier, account};
    ReportDescription payDetail = Detail("frmQryJHPayDetail", "采购付款单明细表", "SQLQryJHPayDetail",
                                         {"OrderNo", "Amount", "Adjust", "NowCollated"}, "frmJHPay");
    payDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(), supplier, account};

    // The client input is suiEdtClient on the total and suiEditClient on the detail, one letter
    // apart. The fill maps one to the other; with Same, the client would not find its input on the
    // detail.
    ReportDescription saleExpenseTotal =
        Total("frmQryXSExpenseTotal", "销售费用单汇总表", "SQLQryXSExpenseTotal", {"ClientCode", "Amount"},
              "frmQryXSExpenseDetail", "a.OrderNo", {From("suiEditClient", "suiEdtClient")});
    saleExpenseTotal.inputs = {DateFrom(), DateTo(),
                               PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
                               expense, OrderNoInput()};
    ReportDescription saleExpenseDetail =
        Detail("frmQryXSExpenseDetail", "销售费用单明细表", "SQLQryXSExpenseDetail", {"OrderNo", "Amount"},
               "frmXSExpense");
    saleExpenseDetail.inputs = {
        DateFrom(), DateTo(), PanelInput("suiEditClient", "ClientName", "客户名称", qctTextEqual, rlkClient),
        expense, OrderNoInput()};

    const QueryInputDef client =
        PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient);
    ReportDescription receiveTotal =
        Total("frmQryXSReceiveTotal", "销售收款单汇总表", "SQLQryXSReceiveTotal", {"OrderNo", "Amount"},
              "frmQryXSReceiveDetail", "a.OrderNo", {Same("suiEdtClient")});
    // As with the payments, the total takes the bare number and the detail the qualified one. The
    // client input has one name on both panels, so the fill above is a plain Same.
    receiveTotal.inputs = {DateFrom(), DateTo(), OrderNoInput("OrderNo"), client, account};
    ReportDescription receiveDetail =
        Detail("frmQryXSReceiveDetail", "销售收款单明细表", "SQLQryXSReceiveDetail",
               {"OrderNo", "Amount", "Adjust", "NowCollated"}, "frmXSPay");
    receiveDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(), client, account};

    // Other expense and income: the settlement account sits in the store's input.
    const QueryInputDef accountAsStore =
        PanelInput("suiEdtStore", "AccSubjectName", "结算账户", qctTextEqual, rlkAccount);
    // An empty fill list means that just the date pair is copied to the detail's panel; the row's
    // number picks the document.
    ReportDescription otherExpenseTotal =
        Total("frmQryCWExpenseTotal", "其他费用单汇总表", "SQLQryCWExpenseTotal", {"OrderNo", "Amount"},
              "frmQryCWExpenseDetail", "a.OrderNo", {});
    ReportDescription otherExpenseDetail =
        Detail("frmQryCWExpenseDetail", "其他费用单明细表", "SQLQryCWExpenseDetail", {"OrderNo", "Amount"},
               "frmCWExpense");
    ReportDescription incomeTotal = Total("frmQryCWInComeTotal", "其他收入单汇总表", "SQLQryCWInComeTotal",
                                          {"OrderNo", "Amount"}, "frmQryCWInComeDetail", "a.OrderNo", {});
    ReportDescription incomeDetail = Detail("frmQryCWInComeDetail", "其他收入单明细表",
                                            "SQLQryCWInComeDetail", {"OrderNo", "Amount"}, "frmCWIncome");
    for (ReportDescription* d : {&otherExpenseTotal, &otherExpenseDetail, &incomeTotal, &incomeDetail})
        d->inputs = {DateFrom(), DateTo(), OrderNoInput(), accountAsStore};

    return {buyExpenseTotal,   buyExpenseDetail,   payTotal,     payDetail,
            saleExpenseTotal,  saleExpenseDetail,  receiveTotal, receiveDetail,
            otherExpenseTotal, otherExpenseDetail, incomeTotal,  incomeDetail};
}

// ---- warehouse documents --------------------------------------------------------------------

QVector<ReportDescription> StockPairs() {
    // The store input differs between the warehouse reports only in its caption, so the caption is
    // the sole parameter.
    const auto store = [](const char* caption) {
        return PanelInput("suiEdtStore", "StoreName", caption, qctTextEqual, rlkStore);
    };

    ReportDescription moveTotal =
        Total("frmQryCKMoveTotal", "仓库调拨单汇总表", "SQLQryCKMoveTotal",
              {"OrderNo", "Quantity", "CKAmount", "Amount"}, "frmQryCKMoveDetail", "a.OrderNo", {});
    ReportDescription moveDetail = Detail("frmQryCKMoveDetail", "仓库调拨单明细表", "SQLQryCKMoveDetail",
                                          {"OrderNo", "Quantity", "CKAmount", "Amount"}, "frmCKMove");
    // A transfer has two stores, so StoreName alone would be ambiguous. The aliases tell them
    // apart: d is the store the goods leave, c the one they enter. Exchanging them would filter on
    // the opposite side.
    for (ReportDescription* d : {&moveTotal, &moveDetail})
        d->inputs = {DateFrom(), DateTo(), OrderNoInput(),
                     PanelInput("suiEdtOutStore", "d.StoreName", "调出仓库", qctTextEqual, rlkOutStore),
                     PanelInput("suiEdtInStore", "c.StoreName", "调入仓库", qctTextEqual, rlkInStore)};

    ReportDescription inOutTotal =
        Total("frmQryCKOtherInOutTotal", "其他出入库单汇总表", "SQLQryCKOtherInOutTotal",
              {"OrderNo", "Quantity", "CKAmount"}, "frmQryCKOtherInOutDetail", "a.OrderNo", {});
    ReportDescription inOutDetail =
        Detail("frmQryCKOtherInOutDetail", "其他出入库单明细表", "SQLQryCKOtherInOutDetail",
               {"OrderNo", "Quantity", "CKAmount"}, "frmCKOtherInOut");
    for (ReportDescription* d : {&inOutTotal, &inOutDetail})
        d->inputs = {DateFrom(), DateTo(), OrderNoInput(), store("仓库")};

    // Combining and splitting: the goods input names the assembled (split) goods.
    const auto product = [&](const char* total, const char* totalCaption, const char* totalKey,
                             const char* detail, const char* detailCaption, const char* detailKey,
                             const char* document) {
        // Returns the total first and its detail second. The detail's form name is used twice, as
        // the total's target and as the detail's own name, so the two cannot drift apart.
        ReportDescription t = Total(total, totalCaption, totalKey, {"OrderNo", "Quantity", "CkAmount"},
                                    detail, "a.OrderNo", {});
        ReportDescription d =
            Detail(detail, detailCaption, detailKey, {"OrderNo", "Quantity", "CkAmount"}, document);
        t.inputs = {DateFrom(), DateTo(), OrderNoInput("OrderNo"),
                    PanelInput("suiEdtGoodsName", "f.GoodsName", "商品名称", qctTextEqual, rlkGoods),
                    store("进货仓库名称")};
        d.inputs = t.inputs;
        // Index 2 is the number input, behind the two dates at 0 and 1; the detail needs it
        // qualified with a. An input inserted before it in t.inputs would be overwritten instead.
        // The write detaches the shared list, so t keeps its bare OrderNo.
        d.inputs[2] = OrderNoInput();
        return QVector<ReportDescription>{t, d};
    };

    ReportDescription loseTotal =
        Total("frmQryCKLoseTotal", "报损单汇总表", "SQLQryCKCloseTotal", {"OrderNo", "Quantity", "CkAmount"},
              "frmQryCKLoseDetail", "a.OrderNo", {});
    loseTotal.inputs = {DateFrom(), DateTo(), OrderNoInput(), store("仓库名称")};
    ReportDescription loseDetail = Detail("frmQryCKLoseDetail", "报损单明细表", "SQLQryCKCloseDetail",
                                          {"OrderNo", "Quantity", "CkAmount"}, "frmCKLose");
    loseDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(), store("仓库")};

    ReportDescription checkTotal =
        Total("frmQryCKCheckTotal", "盘点单汇总表", "SQLQryCKCheckTotal",
              {"OrderNo", "RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}, "frmQryCKCheckDetail",
              "a.OrderNo", {});
    checkTotal.inputs = {DateFrom(), DateTo(), OrderNoInput("OrderNo"), store("仓库")};
    // The detail lists both methods: the number's prefix names the window
    // ("PD" method one, "QP" method two).
    ReportDescription checkDetail =
        Detail("frmQryCKCheckDetail", "盘点单明细表", "SQLQryCKCheckDetail",
               {"OrderNo", "RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}, "");
    checkDetail.inputs = {DateFrom(), DateTo(), OrderNoInput(), store("仓库")};

    // The product pairs arrive as finished vectors and are joined in between, so every total still
    // stands directly before its detail.
    QVector<ReportDescription> all = {moveTotal, moveDetail, inOutTotal, inOutDetail};
    all += product("frmQryCKCombineTotal", "组装单汇总表", "SQLQryCKCombineTotal", "frmQryCKCombineDetail",
                   "组装单明细表", "SQLQryCKCombineDetail", "frmCKCombine");
    all += product("frmQryCKDepartTotal", "商品拆卸汇总表", "SQLQryCKDepartTotal", "frmQryCKDepartDetail",
                   "商品拆卸明细表", "SQLQryCKDepartdetail", "frmCKDepart");
    all += {loseTotal, loseDetail, checkTotal, checkDetail};
    return all;
}

// Leaves the second member empty. The expense detail report puts a function there that creates its
// own window class; these reports bring no such class.
QVector<RegisteredReport> Registered(const QVector<ReportDescription>& descriptions) {
    QVector<RegisteredReport> reports;
    for (const ReportDescription& d : descriptions)
        reports << RegisteredReport{d, {}};
    return reports;
}

} // namespace

// Joins 8, 4, 12 and 12 descriptions into 36 reports. A new pair has to be added to the returned
// list of its function, or it never gets here.
QVector<RegisteredReport> DocumentReports() {
    return Registered(OrderPairs() + InOutPairs() + MoneyPairs() + StockPairs());
}
