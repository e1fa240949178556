#pragma once
// What approving, un-approving and reversing in red a purchase receipt
// (CKJHCheck) posts, as one routine each, so that the receipt's window and
// every test kind over the receipt's tables post exactly the same.
//
// A receipt of type 1 (InOutTypeNo 1) brings goods in from the supplier, one
// of type 2 sends them back. Approval posts the stock, the cost and the
// progress of the order or return the lines came from (P_UpdateCKStock), then
// the supplier's payable and, for a receipt settled at once (CollateType not
// 0), its payment (P_UpdateJHPay with intType 0). Un-approval passes the
// opposite flags and takes all of it back. A red reversal posts the stored red
// copy (negated lines and colour-size rows) the same way as its original,
// with the supplier side of a red reversal: the payable, or for a receipt
// settled at once a red payment and the settlement account, and the last
// purchase price of the goods (type 1).
//
// Each runs on the caller's connection inside the caller's transaction and
// throws DbError; a shortage of stock in an account without negative stock
// throws the negative-stock text. docs/posting.md gives the flags.

#include "core/db/Connection.h"

#include <QString>

// Approval of the receipt `orderNo`; `checkMan` is written as its approver.
void PostInCheckApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative);
// Un-approval of the receipt: the exact undoing of PostInCheckApproval.
void PostInCheckUnApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                           bool allowNegative);
// The postings of the red copy `redNo` (already stored, approved, negated) of
// the receipt `reversedNo`; `checkMan` approves the red payment it generates.
void PostInCheckRed(Connection& c, const QString& redNo, const QString& reversedNo, const QString& checkMan,
                    bool allowNegative);

// The P_UpdateCKStock flags (InOutFlag, ChangCPrice, JXFlag, IsUnCheck) and
// the P_UpdateJHPay flags (intType, IsQingKuan, IsUnCheck, blnAddFlag,
// blnGetJHPay) a receipt of the type passes; IsQingKuan is `settled`.
struct InCheckFlags {
    int inOutFlag, changCPrice, jxFlag, isUnCheck;
    int intType, isQingKuan, payIsUnCheck, blnAddFlag, blnGetJHPay;
};
InCheckFlags InCheckApprovalFlags(int inOutTypeNo, bool settled);
InCheckFlags InCheckUnApprovalFlags(int inOutTypeNo, bool settled);
