#pragma once
// The account database's stored procedures, as C++ routines that run on the
// caller's connection (inside the caller's transaction when one is open) and
// throw DbError on failure. The log procedure sits in the core, which the
// rights check needs without reaching up into db/.

#include "core/ModuleLog.h"
