#pragma once
// The warehouse documents' windows the main menu opens (and report
// drill-downs open by the numbers' prefixes "QC", "DB", "SF", "ZZ", "CD" and "BS").

#include "core/ui/WindowCatalog.h"

const WindowList& WarehouseWindows();
