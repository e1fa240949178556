// The print menu's hook. This unit sees the print menu's declarations only;
// the printing itself is in FormReport.cpp, which sees the report engine's.
#include "backoffice/reports/TemplatePrinting.h"

#include "core/ui/DictionaryGrid.h"

void InstallTemplatePrinting() {
    SetTemplatePrinter(
        [](QWidget* form, const auto& stored, const QVariantMap& variables, bool preview) {
            PrintFormTemplate(form, stored.reportName, stored.report, variables, preview);
        });
}
