#include "backoffice/reports/ReportCatalog.h"

QVector<RegisteredReport> StockAlarmReports() {
    return {};
}
