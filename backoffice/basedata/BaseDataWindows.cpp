#include "backoffice/basedata/BaseDataWindows.h"

// One line per window: form name and how to make it.
const WindowList& BaseDataWindows() {
    static const WindowList windows = {};
    return windows;
}
