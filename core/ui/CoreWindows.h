#pragma once
// The core's own windows that the main menu and the maintainer's keys open by
// form name: the SQL and column dictionary editor, the module column settings
// and the component translation editors.

#include "core/ui/WindowCatalog.h"

const WindowList& CoreWindows();
