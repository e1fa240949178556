#pragma once
// The administration windows of the shell that the main menu opens: the
// operators and their rights, the password dialog and the action log.

#include "core/ui/WindowCatalog.h"

const WindowList& AdminWindows();
