#pragma once
// What approving, un-approving and reversing in red a stock document posts:
// opening stock (CKInitStore), transfer (CKMove), other stock in and out
// (CKOtherInOut), loss (CKLose), combining (CKCombine) and splitting
// (CKDepart), one routine each for all of them, so that the windows and every
// test over these tables post exactly the same.
//
// Approval runs P_UpdateCKStock once per leg (a transfer has two: out of
// OutStoreNo, JXFlag 12, then into InStoreNo, JXFlag 13; the others one, JXFlag
// 4, into or out of StoreNo) and stamps the master approved; un-approval
// passes the opposite directions and clears the stamp. A red reversal posts
// the stored red copy (approved, its lines and colour-size rows negated) in
// the original's direction, legs in the reverse order, so that every leg
// judges the stock it leaves: a red reversal of goods that have left again is
// refused in an account without negative stock. Opening stock moves the cost
// sums by its lines' CKPrice; the others leave the cost alone. A loss also
// moves the store's lost quantity (P_UpdateCKLose): added on approval, taken
// back on un-approval, and the red copy's negative quantities added, which
// takes them back. Combining takes its components (the lines) out and puts
// the product (the master's goods, at its colour and size) in, adding the
// product's cost; splitting takes the product out and the components in,
// without cost. The product's stock is checked whichever way it leaves:
// splitting, and combining's un-approval and red reversal alike.
//
// Each runs on the caller's connection inside the caller's transaction and
// throws DbError; docs/posting.md gives the flags.

#include "core/db/Connection.h"

#include <QString>
#include <QVector>

// One P_UpdateCKStock call of an approval.
struct StockBillLeg {
    int jxFlag;    // 4, or 12 / 13 for the two legs of a transfer
    int inOutFlag; // the approval's direction
};

// The tables these routines accept, by master name (any case).
bool IsStockBillTable(const QString& table);

// The approval's legs of the stored document (other in and out: by its
// master's InOutFlag, 0 in, 1 out).
QVector<StockBillLeg> StockBillApprovalLegs(Connection& c, const QString& table, const QString& orderNo);
// ChangCPrice of the kind: 1 for opening stock, else 0.
int StockBillChangCPrice(const QString& table);

void PostStockBillApproval(Connection& c, const QString& table, const QString& orderNo,
                           const QString& checkMan, bool allowNegative);
void PostStockBillUnApproval(Connection& c, const QString& table, const QString& orderNo,
                             const QString& checkMan, bool allowNegative);
// The postings of the red copy `redNo` (already stored, approved, negated).
void PostStockBillRed(Connection& c, const QString& table, const QString& redNo, bool allowNegative);

// Adds (blnAdd 1) or takes back (0) the quantities of the loss `orderNo`'s
// lines, summed per goods, to LoseQty of the store's CKCurrStore rows,
// creating a row that is missing.
void P_UpdateCKLose(Connection& c, const QString& storeNo, const QString& orderNo, int blnAdd);

// The transfer's refusal of negative stock: the goods' name and its stock
// before the leg. Translated.
QString TransferNegativeStockText(const QString& goodsName, const QString& stockBefore);
