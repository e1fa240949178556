#pragma once
// The base-data windows the main menu opens.

#include "core/ui/WindowCatalog.h"

const WindowList& BaseDataWindows();
