#pragma once
// The windows of the home screens that the main menu opens: the guide page,
// the Chinese and the English desktop, the notice board and the personal memos.

#include "core/ui/WindowCatalog.h"

const WindowList& HomeWindows();
