#pragma once
// The year-end carry-over without windows: the new account's work. The live
// account is never changed: the carry-over backs it up, makes the new account
// from that backup (the account dialog in its restoring mode registers it)
// and then runs CarryOverIntoNewAccount on the new account alone, in one
// transaction; any failure drops the new account with its registration.

#include "core/db/Connection.h"

#include <QDate>
#include <QString>

// In one transaction on the new account (a copy of the old one):
// 1. the current stock is read (per store, the goods with colour-size stock
//    other than zero, with their colour-size rows);
// 2. every opening-stock document of the old period is deleted;
// 3. every table of the table list that is not base data (TType other than 1)
//    is emptied, level 8 down to -3;
// 4. every document counter but the tills' starts again, the customers' and
//    suppliers' running totals are cleared, and the closing balances become
//    the opening ones (customers, suppliers, settlement accounts);
// 5. the goods' cost sums are cleared: the new period's cost is the carried stock's;
// 6. each store of the stock gets one approved opening-stock document (a store
//    without colour-size stock one without lines), numbered by the counter
//    just set back, dated `today` and signed by `operatorName`;
// 7. PostOpeningStock brings stock and cost back from those documents.
// Throws DbError; nothing of it stays then.
void CarryOverIntoNewAccount(Connection& fresh, const QString& operatorName, const QDate& today);
