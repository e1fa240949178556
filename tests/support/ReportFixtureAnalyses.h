#pragma once
// June 2026 on top of the report fixture (ReportFixture.h), for the purchase
// and sales analyses and the margins: receipts and deliveries with and
// without a salesperson, a return on each side, a goods item sold at a known
// margin, and a till sale the retail day closing turned into a delivery to
// the retail client "0". Written through the kinds' own routines (save,
// approve), the till's saving routine and the day closing.
//
// Base data added: salesperson E1 "王五" (E01); goods G3 "夹克" (件, colour R
// size S); shop SH1 "店一" of store W1.
//
// Documents (every one approved; goods colour/size×quantity @ price, cost):
//   PK2 receipt 2026-06-02 S2 W1 by E1: G2 B/S×2 @20 (40)
//   PK3 receipt 2026-06-03 S1 W1: G3 R/S×2 @60 (120)
//   PKR purchase return 2026-06-04 S2 W1: G1 R/S×1 @10 (10), cost 8
//   XJ2 delivery 2026-06-10 C2 W1 by E1: G1 B/M×2 @30 (60), cost 8
//   XJ3 delivery 2026-06-11 C2 W2: G1 R/S×1 @30 (30), cost 8
//   XJ4 delivery 2026-06-12 C2 W1: G3 R/S×1 @100 (100), cost 60
//   XJR sales return 2026-06-15 C1 W1: G1 R/S×1 @30 (30), cost 8
//   T1 till sale 2026-06-20 W1 (SH1), no salesperson: G2 B/S×1 @50 (50);
//       the day closing writes it as delivery XJD to client "0" ("零售顾客")

#include "tests/support/ReportFixture.h"

// Adds the documents above to an account that holds the report fixture and
// records their numbers in `fixture.no`; throws std::runtime_error naming a
// document a routine refused.
void BuildAnalysisFixture(Connection& c, ReportFixture& fixture);
