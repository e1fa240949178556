#include "backoffice/reports/QrySalesOrderStock.h"

#include "backoffice/reports/ReportCatalog.h"

// "销售订单与库存对比表" (SQLQryXSOrderToJH) lists the colour-size rows of
// approved, open sales orders not yet passed on to purchasing, beside the
// stock of the order's store; its conversion to a purchase order is the
// trade window's (TfrmQryXSOrderToJH), which the trade area makes and
// registers; the catalogue keeps its description and statement.

ReportDescription SalesOrderStockDescription() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryXSOrderToJH");
    d.caption = QStringLiteral("销售订单与库存对比表");
    d.dataNo = QStringLiteral("SQLQryXSOrderToJH");
    d.viewFormType = 2; // "单据": the row's sales order
    d.drillDown.targetForm = QStringLiteral("frmSaleOrder");
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        PanelInput("suiEdtOrderNo", "a.OrderNo", "单据编号", qctTextContains),
        PanelInput("suiEdtSupplier", "ClientName", " 客户名称", qctTextEqual, rlkClient),
        PanelInput("suiEdit1", "GoodsCode", "商品编号", qctTextContains),
    };
    d.sumFields = {QStringLiteral("OrderNo"),   QStringLiteral("Quantity"), QStringLiteral("OutStoreQty"),
                   QStringLiteral("NoSendQty"), QStringLiteral("STQty"),    QStringLiteral("NoStQty")};
    return d;
}

QVector<RegisteredReport> SalesOrderStockReports() {
    RegisteredReport report{SalesOrderStockDescription(), {}};
    report.windowElsewhere = true; // the trade area's window, with its footer bar
    return {report};
}
