#pragma once
// The opening stock as the approved opening-stock documents say it: what the
// system reset (keeping the opening figures) and the year-end carry-over run
// after they have emptied the current stock and the goods' cost sums.

#include "core/db/Connection.h"

// Posts every approved opening-stock document (CKInitStore, CheckFlag 1) into
// the current stock and the cost sums exactly as its approval did, leaving
// the documents' approval stamps as they are. A chain's opening stock is
// hundreds of thousands of colour-size rows, so all documents are posted
// together, set by set; the end state (stock, colour-size stock, cost sums,
// costs, store costs and values) is the one approving them one by one in
// number order gives, and so are the refusals. Where the two could differ (a
// line going out, or cost sums already below zero or inconsistent, so that a
// goods' running quantity could meet zero on the way) the documents are
// posted one by one instead.
// Runs inside the caller's transaction; errors reach the caller, which rolls back.
void PostOpeningStock(Connection& c);

// The same, document by document through P_UpdateCKStock (in, at cost,
// JXFlag 4, IsUnCheck 4) in number order.
void PostOpeningStockByDocument(Connection& c);
