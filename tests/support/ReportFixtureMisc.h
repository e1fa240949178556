#pragma once
// The report fixture (ReportFixture.h) grown by June 2026 for the expense and
// income analyses, the production and material reports and the
// client-relations reports; every document is written through its kind's own
// routines (save, approve), so the reports read what the program writes.
//
// Base data added: department D1 "一车间" (code 01); salesman M1 "李四" (M01,
// in D1); the product F1 "成衣" (件, no colours or sizes) made of the
// material F2 "布料" (米, cost 5) ×2.
//
// Documents (all approved):
//   XF2 sales expense 2026-06-02 C1, D1, M1: E1 10
//   FY2 other expense 2026-06-03 A1, D1, M1: E1 5
//   CY2 purchase expense 2026-06-04 S1: E2 7
//   SR2 other income 2026-06-05 A1, D1: E1 12.5, E2 20
//   QC2 opening stock 2026-06-01 W1: F2 ×100 @5
//   MP1 plan 2026-06-01: F1 ×10, finish 2026-06-30
//   SC1 manufacturing order 2026-06-02 D1 from MP1: F1 ×6, material F2 ×12 @5
//   LL1 material issue 2026-06-03 W1 D1: F2 ×8 @5 for SC1's line
//   TL1 material return 2026-06-04 W1 D1: F2 ×2 @5 for SC1's line
//   MI1 finished-goods receipt 2026-06-05 W1 D1: F1 ×4 @10 (naming no order)
//
// Client-relations records (written as rows; the client process window has
// no routine apart from its editors): chance level L1 "高", contact P1 "王经理"
// of C1; sale chances (our amount, the client's, difference per line):
//   X C1 "春季订货" expected 100, difference 30: G1 ×2 at 30/25 (60, 50, 10),
//     G2 ×1 at 50/30 (50, 30, 20)
//   Y C1 "补货" expected 40, difference 5: G1 ×1 at 30/25 (30, 25, 5)
//   Z C2 "秋季订货" expected 70, difference 0: G2 ×1 at 50/50
// return visits V01, V02 of C1 (2026-06-10, 11) and V03 of C2 (06-12);
// follow-ups K01, K02 of C1 (2026-06-09, 15) and K03 of C2 (06-16).

#include "tests/support/ReportFixture.h"

struct ReportFixtureMisc {
    ReportFixture base;
    // The number of each June document above by its name.
    QMap<QString, QString> no;
};

// BuildReportFixture, then the above; throws std::runtime_error naming the
// document a routine refused.
ReportFixtureMisc BuildReportFixtureMisc(Connection& c);
