#pragma once
// A window's report: a stored template with the window's data (FormReport.h).

#include "platform/report/Report.h"

#include <QVariantMap>

class Connection;
class QWidget;

// The window's data for a print: datasets, variables and masks.
void FillFormReportData(Connection& c, QWidget* form, const QVariantMap& variables, ReportData& data);
// The stored template loaded (throws ReportFormatError), titled with its name,
// with the window's data.
Report MakeFormReport(Connection& c, QWidget* form, const QString& reportName, const QByteArray& report,
                      const QVariantMap& variables);
