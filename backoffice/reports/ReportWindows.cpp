#include "backoffice/reports/ReportWindows.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDesign.h"

// One line per window: form name and how to make it; the report windows come
// from their catalogue.
const WindowList& ReportWindows() {
    static const WindowList windows = [] {
        WindowList list = {
            {QStringLiteral("frmReportDesign"), [](QWidget* owner) { return new TfrmReportDesign(owner); }},
        };
        for (const RegisteredReport& r : RegisteredReports()) {
            if (r.windowElsewhere) continue;
            const RegisteredReport* report = &r;
            list.push_back({r.description.formName,
                            [report](QWidget* owner) { return CreateRegisteredReport(*report, owner); }});
        }
        return list;
    }();
    return windows;
}
