#include "backoffice/reports/ReportCatalog.h"

QVector<RegisteredReport> AllOrderReports() {
    return {};
}
