#pragma once
// The administration windows of the shell that the main menu opens: the
// operators and their rights, the password dialog, the action log and the
// maintainer's upgrade package maker.

#include "core/ui/WindowCatalog.h"

const WindowList& AdminWindows();
