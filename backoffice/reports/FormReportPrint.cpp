#include "backoffice/reports/FormReportPrint.h"

#include "backoffice/reports/FormReport.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/ActionErrors.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportTexts.h"

#include <QComboBox>

namespace {

// A field the window shows through a combo box of keys (a type's number as
// its name) prints the text the window shows for its key.
void AddShownTexts(QWidget* form, const QVector<QPair<QString, DataSet*>>& datasets, ReportData& data) {
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
        auto* control = dynamic_cast<DataAwareControl*>(combo);
        if (!control || !control->dataSet() || control->dataField().isEmpty()) continue;
        if (auto* keyed = qobject_cast<TsuiDBComboBox*>(combo); keyed && !keyed->hasKeys()) continue;
        for (const auto& [name, ds] : datasets) {
            if (ds != control->dataSet()) continue;
            QHash<QString, QString> texts;
            for (int i = 0; i < combo->count(); ++i) {
                const QVariant key = combo->itemData(i);
                if (!key.isNull() && key.isValid() && !combo->itemText(i).isEmpty())
                    texts.insert(key.toString(), combo->itemText(i));
            }
            if (!texts.isEmpty()) data.setShownTexts(name, control->dataField(), texts);
        }
    }
}

} // namespace

void FillFormReportData(Connection& c, QWidget* form, const QVariantMap& variables, ReportData& data) {
    const QVector<QPair<QString, DataSet*>> datasets = FormDatasets(form);
    for (const auto& [name, ds] : datasets)
        data.addDataset(name, *ds);
    AddShownTexts(form, datasets, data);
    // The page follows the operator's language: the captions a template
    // writes, its page numbers and its amounts in words.
    data.setTextTranslator(TranslateReportText);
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
    r.title = ReportText(reportName);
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
