#pragma once
// How many times this program has written a settings file through
// WriteIniString. A reader that keeps values read from a settings file checks
// it, beside the file's time and size, before using them again: a file written
// twice within the file system's clock tick keeps its time.

#include <QtGlobal>

quint64 IniWriteCount();
