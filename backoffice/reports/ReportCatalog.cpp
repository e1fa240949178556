/*
 * Joins the report families into one list, built on the first call, and finds and opens windows
 * from it. A found report is a pointer into that static list, which does not change once built, so
 * a caller may keep it.
 */
#include "backoffice/reports/ReportCatalog.h"

const QVector<RegisteredReport>& RegisteredReports() {
    static const QVector<RegisteredReport> reports = [] {
        QVector<RegisteredReport> all;
        all += AllOrderReports();
        all += StockAlarmReports();
        all += ClientChartReports();
        all += RetailMessageReports();
        all += GoodsPriceReports();
        all += DocumentReports();
        all += OpeningAndSalesOrderReports();
        all += SalesOrderStockReports();
        all += ColorSizePivotReports();
        all += ColorSizeListReports();
        all += StockInOutReports();
        all += ProductionReports();
        all += ExpenseIncomeReports();
        all += ProductionMaterialReports();
        all += ClientRelationReports();
        all += TradeAnalysisReports();
        all += SalesAnalysisReports();
        all += AccountReports();
        all += TillSalesReports();
        return all;
    }();
    return reports;
}

const RegisteredReport* FindRegisteredReport(const QString& formName) {
    // The first match wins: of two entries whose names differ only in letter case, the later could
    // not be reached from here.
    for (const RegisteredReport& r : RegisteredReports())
        if (r.description.formName.compare(formName, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

TfrmRootReport* CreateRegisteredReport(const RegisteredReport& report, QWidget* owner) {
    // An empty maker is tested first because calling an empty std::function throws.
    return report.make ? report.make(owner) : CreateReportWindow(report.description, owner);
}
