#pragma once
// The trade documents' windows the main menu opens (and report drill-downs
// open by the numbers' prefixes "PK" and "XJ").

#include "core/ui/WindowCatalog.h"

const WindowList& TradeWindows();
