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
QVector<RegisteredReport> ProductionReports();    // "产品结构逆向展开", "物料需求分析"
