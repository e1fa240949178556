#pragma once
// A small business the report tests read, written through the document
// kinds' own routines (save, approve, red reversal), so the reports see what
// the program writes. Later report work grows it by adding documents at the
// end of BuildReportFixture; the figures below are the reports' expected
// values, so a document added here is added to the tables of the tests too.
//
// Base data:
//   suppliers S1 "供应商甲" (code S01) and S2 "供应商乙" (S02); clients C1
//   "O'Neil" (C01) and C2 "客户乙" (C02); stores W1 "总仓" and W2 "分仓";
//   goods G1 "衬衫" (件) and G2 "长裤" (条), both in colours R "红" and B "蓝"
//   × sizes S, M, L; settlement account A1 "现金" (1000); expense items E1
//   "运费" and E2 "杂费"; the stock in/out type T-IN "盘盈入库" (in); the
//   set P1 "套装" (套, colours and sizes) made of G1×1 and G2×1.
//
// Documents (name: date, partner, store, lines as goods colour/size×quantity
// @ price; every one approved unless said otherwise):
//   QC1 opening stock 2026-04-01 W1: G1 every colour and size ×10 @8 (480),
//       G2 every colour and size ×10 @15 (900)
//   PO1 purchase order 2026-04-10 S1 W1: G1 R/S×2 R/M×3 @10 (50, tax 5, 55);
//       G2 B/L×4 @20 (80, tax 8, 88)
//   PO2 purchase order 2026-05-06 S1 W1: G1 B/S×1 @10 (10, 10)
//   PO3 purchase order 2026-05-20 S1 W2: G2 R/M×2 @20 (40, 40), NOT approved
//   PO4 purchase order 2026-05-12 S2 W1: G1 R/L×6 @10 (60, 60), reversed in
//       red: PO4red, the same negated, approved, dated as PO4
//   PR1 purchase return 2026-05-08 S2 W1: G1 R/S×1 @10 (10, 10)
//   XD1 sales order 2026-04-15 C1 W1: G1 R/S×1 @30 (30, tax 3, 33);
//       G2 B/L×2 @50 (100, tax 10, 110)
//   XD2 sales order 2026-05-16 C2 W1: G1 B/M×3 @30 (90, 90)
//   XT1 sales return 2026-05-18 C1 W1: G2 B/L×1 @50 (50, 50)
//   PK1 purchase receipt 2026-04-12 S1 W1: G1 R/S×2 R/M×3 @10 (50, 55 with
//       tax 5); G2 B/L×4 @20 (80)
//   XJ1 sales delivery 2026-05-10 C1 W1: G1 R/S×1 @30 at cost 8
//   CY1 purchase expense 2026-05-03 S1 对方垫付: E1 70, E2 30
//   XF1 sales expense 2026-05-04 C1 对方垫付: E1 40
//   CF1 supplier payment 2026-05-21 S1, advance (pay type 2) 100 from A1
//   XS1 client receipt 2026-05-22 C1, advance (pay type 2) 150 into A1
//   FY1 other expense 2026-04-20 A1: E1 25
//   SR1 other income 2026-05-25 A1: E2 60
//   DB1 transfer 2026-05-05 W1→W2: G1 R/S×2 at cost 8
//   SF1 other stock in 2026-05-07 W1 T-IN: G2 R/S×3 at cost 15
//   BS1 loss 2026-05-09 W1: G2 B/L×1 at cost 15
//   ZZ1 combining 2026-05-11 W1: P1 R/S×2 from G1 R/M×2 at cost 8 and G2
//       R/M×2 at cost 15
//   CD1 splitting 2026-05-13 W1: P1 R/S×1 into G1 R/M×1 and G2 R/M×1
//   PD1 count sheet (method one) 2026-05-26 W2: G1 R/S booked 2, counted 1

#include "core/db/Connection.h"

#include <QMap>
#include <QString>

struct ReportFixture {
    // The number of each document above by its name ("PO4red" the red copy).
    QMap<QString, QString> no;
};

// Writes the base data and the documents into an empty account; throws
// std::runtime_error naming the document a routine refused. Messages are
// answered Yes while it runs (the red reversal asks) and the operator is
// "张三"; the message handler is restored afterwards.
ReportFixture BuildReportFixture(Connection& c);
