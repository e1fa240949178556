#pragma once
// The administration windows of the shell that the main menu opens: the
// operators and their rights, the password dialog, the action log, the
// base-data import and the maintainer's upgrade package maker.

#include "core/ui/WindowCatalog.h"

const WindowList& AdminWindows();
