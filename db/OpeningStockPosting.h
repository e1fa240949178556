#pragma once
// The opening stock as the approved opening-stock documents say it: what the
// system reset (keeping the opening figures) and the year-end carry-over run
// after they have emptied the current stock and the goods' cost sums.

#include "core/db/Connection.h"

// Posts every approved opening-stock document (CKInitStore, CheckFlag 1) into
// the current stock and the cost sums exactly as its approval did:
// P_UpdateCKStock with the opening stock's approval flags (in, at cost,
// JXFlag 4) and IsUnCheck 4, so the documents keep their approval stamps.
// Runs inside the caller's transaction; errors reach the caller, which rolls back.
void PostOpeningStock(Connection& c);
