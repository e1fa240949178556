#pragma once
// The report windows the main menu opens.

#include "core/ui/WindowCatalog.h"

const WindowList& ReportWindows();
