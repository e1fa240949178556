#pragma once
// The client-relations windows the main menu opens.

#include "core/ui/WindowCatalog.h"

const WindowList& RetailWindows();
