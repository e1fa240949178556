#pragma once
// The till's part of the report fixture: shops, cashiers, shop assistants, a
// counter and cards, till sales saved by the till's own saving routine with
// one earlier batch closed by the retail day closing, and cashier shifts.
// It builds on BuildReportFixture (its stores W1 "总仓" and W2 "分仓", goods
// G1 "衬衫" and G2 "长裤" in colours R, B and sizes S, M, L), which it runs
// first.
//
// Base data:
//   shops SH1 "一店" (code 01, store W1) and SH2 "二店" (02, W2); cashiers
//   QC "收银员C" (code C, SH1) and QD "收银员D" (code D, SH2); counter T1
//   "鞋柜" (T01, SH1); shop assistants E1 "导购甲" (E01, counter T1) and E2
//   "导购乙" (E02, no counter); cards K001 (stored-value "储值卡", balance
//   500) and K002 (member card "普通会员卡", 100 points).
//
// Till sales in the month M (June 2026 unless another first day is given);
// lines as goods colour/size × quantity @ price = amount:
//   A  M-02 10:00 SH1 W1 cashier C, E1: G1 R/S ×1 @50 = 50; cash 50
//   D  M-01 minus one day 21:00 (the last day of the month before) SH1 W1
//      cashier C, E1: G1 R/S ×1 @50 = 50; cash 50; in shift SF1
//   -- the day closing closes A and D --
//   B  M-10 11:00 SH1 W1 cashier C, E2, card K001: G2 B/L ×1 @35 = 30
//      (5 off); stored-value card 30
//   C  M-20 15:00 SH2 W2 cashier D, no shop assistant: G1 R/M ×3 @20 = 60
//      and a return G2 B/L ×−1 @30 = −30; amount 30, rounded off 0.5,
//      received 29.5: cash 19.5, bank card 10
//   E  M-20 16:00 SH2 W2 cashier D, E1, card K002: G1 B/S ×2 @25 = 50;
//      cash voucher 20, cash 30
// Shifts (as the till's upload writes them):
//   SF1 cashier C SH1 from M-01 minus one day 20:00 to M-01 02:00, 100 taken out
//   SF2 cashier C SH1 M-02 09:00 to 18:00, 20 taken out
//   SF3 cashier D SH2 from M-20 09:00 to the next month's first day 01:00, 40
//   SF4 cashier D SH2 opened M-25 09:00, still open, 5 taken out

#include "tests/support/ReportFixture.h"

#include <QDate>

struct TillReportFixture {
    ReportFixture documents; // the base fixture's numbers
    QDate month;             // the first day of M
};

// Writes the base fixture and the till's part; throws std::runtime_error
// naming the sale the till refused.
TillReportFixture BuildTillReportFixture(Connection& c, const QDate& month = QDate(2026, 6, 1));

// Only the till's part, on an account that holds the base fixture's stores,
// goods, colours and sizes already.
void AddTillSales(Connection& c, const QDate& month);
