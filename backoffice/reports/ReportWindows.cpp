#include "backoffice/reports/ReportWindows.h"

// One line per window: form name and how to make it.
const WindowList& ReportWindows() {
    static const WindowList windows = {};
    return windows;
}
