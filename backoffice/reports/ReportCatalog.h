#pragma once
// Every report window the back office ships, as its description and the way
// to make it. The main menu registers them (ReportWindows), the print-template
// check and the statement tests walk them, so a report window is added in
// exactly one place: the list of its family below.

#include "backoffice/reports/RootReport.h"

#include <QVector>
#include <functional>

struct RegisteredReport {
    ReportDescription description;
    // Makes the window; empty: the plain report window of the description.
    std::function<TfrmRootReport*(QWidget* owner)> make;
    // The window builds its statement in code at every query (the colour-size
    // pivots): no dictionary statement and no shipped template; it prints its
    // grid's columns as they stand.
    bool statementInCode = false;
    // The window is made, and listed among the program's windows, by the area
    // whose work it does (the sales orders' conversion to a purchase order
    // needs the trade documents): the report windows leave it out, so one
    // form name has one maker.
    bool windowElsewhere = false;
};

// All of them, in family order; form names are unique.
const QVector<RegisteredReport>& RegisteredReports();
// The one of a form name (letter case ignored); null when none.
const RegisteredReport* FindRegisteredReport(const QString& formName);
// Makes the window of a registered report.
TfrmRootReport* CreateRegisteredReport(const RegisteredReport& report, QWidget* owner);

// The families, each in its own unit.
QVector<RegisteredReport> AllOrderReports();    // "单据信息汇总表"
QVector<RegisteredReport> StockAlarmReports();  // "库存不足报警表", "库存积压报警表"
QVector<RegisteredReport> ClientChartReports(); // the five "客户关系分析" charts
QVector<RegisteredReport> RetailMessageReports(); // "OA信息查询" and the short-message reports
QVector<RegisteredReport> GoodsPriceReports();    // "设置商品价格"
// The documents' totals and details ("采购订单汇总表", "采购订单明细表", ...)
QVector<RegisteredReport> DocumentReports();
// "期初库存商品录入单汇总表" and its detail, the sales orders by client and by goods
QVector<RegisteredReport> OpeningAndSalesOrderReports();
QVector<RegisteredReport> SalesOrderStockReports(); // "销售订单与库存对比表"
QVector<RegisteredReport> ColorSizePivotReports();  // the five colour-size pivots
QVector<RegisteredReport> ColorSizeListReports();   // the colour-size reports on dictionary statements
QVector<RegisteredReport> StockInOutReports(); // "仓库出入库汇总表", "仓库出入库明细表", "库存数量明细表"
QVector<RegisteredReport> ProductionReports();    // "产品结构逆向展开", "物料需求分析"
// "费用汇总表", "费用明细表" and the other income analyses
QVector<RegisteredReport> ExpenseIncomeReports();
// The plans, manufacturing orders, finished goods and material issue and return reports
QVector<RegisteredReport> ProductionMaterialReports();
// The sale chances, return visits and follow-ups of the client relations
QVector<RegisteredReport> ClientRelationReports();
// "供应商采购汇总表" ... "仓库销售汇总表": purchases and sales by partner, goods, salesperson, category, store
QVector<RegisteredReport> TradeAnalysisReports();
// the sales margins and the completion of orders and their returns
QVector<RegisteredReport> SalesAnalysisReports();
// "应付款汇总表", "应收款汇总表", "现金银行汇总表", their details and the two dunning lists
QVector<RegisteredReport> AccountReports();
// The till sales: by goods, cashier, shop assistant, counter and card, card points,
// withdrawals and shop takings ("前台商品销售汇总表", ...)
QVector<RegisteredReport> TillSalesReports();
