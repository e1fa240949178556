#include "backoffice/reports/ReportWindows.h"

#include "backoffice/reports/ReportDesign.h"

// One line per window: form name and how to make it.
const WindowList& ReportWindows() {
    static const WindowList windows = {
        {QStringLiteral("frmReportDesign"), [](QWidget* owner) { return new TfrmReportDesign(owner); }},
    };
    return windows;
}
