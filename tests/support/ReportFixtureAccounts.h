#pragma once
// The report fixture grown for the payables, receivables and account reports:
// ReportFixture's business, then opening figures and money documents, each
// written through its kind's own routines (save, approve).
//
// On top of ReportFixture:
//   settlement accounts: A1 "现金" opens with 1000 (its BeginAmount; its
//       Amount already was), A2 "银行" (A2) opens with 500;
//   opening figures: supplier S2 owes 20 (PreAmount), client C2 35;
//   PK2 purchase receipt 2026-06-02 S2 W1: G1 R/S×1 @10 (10)
//   CF2 supplier payment 2026-06-03 S1, pay type 1 from A1: settles PK1 with
//       50 and an adjustment of 5 (Amount 55, TAdjustAmount 5)
//   XS2 client receipt 2026-06-04 C1, pay type 1 into A2: settles XJ1 with 20
//   CQ1 bank transfer 2026-06-05: 100 from A1 to A2
//   CY2 purchase expense 2026-06-06 S2 我方垫付: E1 15
//   XJ2 sales delivery ten days before today C2 W1: G1 R/M×1 @40 (40)
//
// So over all dates: S1 135 + 100 - 100 - 50 - 5 = 80, S2 20 + 10 - 15 = 15;
// C1 30 - 40 - 150 - 20 = -180, C2 35 + 40 = 75; A1 1000 - 25 - 100 + 150 +
// 60 - 50 - 100 = 935, A2 500 + 20 + 100 = 620.

#include "tests/support/ReportFixture.h"

struct AccountsReportFixture {
    ReportFixture base;
    // The numbers of the documents above by name.
    QMap<QString, QString> no;
};

// Builds ReportFixture and the documents above into an empty account; throws
// std::runtime_error naming a document a routine refused.
AccountsReportFixture BuildAccountsReportFixture(Connection& c);
