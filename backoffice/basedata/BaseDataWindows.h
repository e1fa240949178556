#pragma once
// The base-data windows the main menu opens.

#include "core/ui/WindowCatalog.h"

const WindowList& BaseDataWindows();

// Registers the selector of every lookup kind (backoffice/basedata/SelectBaseNOrder.h);
// BaseDataWindows() calls it once, tests that open lookups call it too.
void RegisterBaseDataSelectors();
