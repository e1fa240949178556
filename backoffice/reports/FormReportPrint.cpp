#include "backoffice/reports/FormReportPrint.h"

#include "backoffice/reports/FormReport.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/ActionErrors.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "platform/report/ReportFunctions.h"

void FillFormReportData(Connection& c, QWidget* form, const QVariantMap& variables, ReportData& data) {
    for (const auto& [name, ds] : FormDatasets(form))
        data.addDataset(name, *ds);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        data.setVariable(it.key(), ReportVariableValue(it.value()));
    for (const QString& field : FormMaskedFields(c, form))
        data.maskField(field);
    // Every window's prints may call the money-in-words and whole-number
    // functions; a document's total in words is the common use.
    AddDocumentPrintFunctions(data);
}

Report MakeFormReport(Connection& c, QWidget* form, const QString& reportName, const QByteArray& report,
                      const QVariantMap& variables) {
    Report r;
    r.loadFromBytes(report);
    r.title = reportName;
    FillFormReportData(c, form, variables, r.data);
    return r;
}

bool PrintFormTemplate(QWidget* form, const QString& reportName, const QByteArray& report,
                       const QVariantMap& variables, bool preview) {
    Report r;
    try {
        r = MakeFormReport(FormReportConnection(form), form, reportName, report, variables);
    } catch (const std::exception& e) {
        ReportActionError(e, QString::fromUtf8(kPrintFailedText));
        return false;
    }
    // Without a default printer the back office offers the print dialog
    // (another printer, or a PDF file) rather than stopping.
    return r.showOrPrint(preview, form, Report::WithoutPrinter::OfferDialog);
}
