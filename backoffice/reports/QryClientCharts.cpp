#include "backoffice/reports/ReportCatalog.h"

QVector<RegisteredReport> ClientChartReports() {
    return {};
}
