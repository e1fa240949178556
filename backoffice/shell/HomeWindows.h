#pragma once
// The windows of the home screens that the main menu opens: the notice
// board and the personal memos (and, as they land, the guide page and the
// desktops).

#include "core/ui/WindowCatalog.h"

const WindowList& HomeWindows();
