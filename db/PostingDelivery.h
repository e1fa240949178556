#pragma once
// What approving, un-approving and reversing in red a sales delivery
// (CKXSCheck) posts, as one routine each, so that the delivery's window and
// every test over the delivery's tables post exactly the same.
//
// A delivery of type 1 (InOutTypeNo 1) sends goods out to the client at cost,
// one of type 2 takes them back. Approval posts the stock (the cost stays),
// the progress of the sales order or return the lines came from
// (P_UpdateCKStock), then the client's receivable and, for a delivery settled
// at once (CollateType not 0), its client receipt (P_UpdateXSPay with intType
// 0). Un-approval passes the opposite flags and takes all of it back. A red
// reversal posts the stored red copy (negated lines and colour-size rows)
// with the client side of a red reversal: the receivable, or for a delivery
// settled at once a red client receipt and the settlement account.
//
// Each runs on the caller's connection inside the caller's transaction and
// throws DbError; a shortage of stock in an account without negative stock
// throws the negative-stock text naming the goods. docs/posting.md gives the
// flags.

#include "core/db/Connection.h"

#include <QString>

// Approval of the delivery `orderNo`; `checkMan` approves the client receipt
// it generates when settled at once.
void PostOutCheckApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative);
// Un-approval of the delivery: the exact undoing of PostOutCheckApproval.
void PostOutCheckUnApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                            bool allowNegative);
// The postings of the red copy `redNo` (already stored, approved, negated) of
// the delivery `reversedNo`.
void PostOutCheckRed(Connection& c, const QString& redNo, const QString& reversedNo, const QString& checkMan,
                     bool allowNegative);

// The P_UpdateCKStock flags (InOutFlag, ChangCPrice, JXFlag, IsUnCheck) and
// the P_UpdateXSPay flags (intType, IsQingKuan, IsUnCheck, blnAddFlag,
// blnGetJHPay) a delivery of the type passes; IsQingKuan is `settled`.
struct OutCheckFlags {
    int inOutFlag, changCPrice, jxFlag, isUnCheck;
    int intType, isQingKuan, payIsUnCheck, blnAddFlag, blnGetJHPay;
};
OutCheckFlags OutCheckApprovalFlags(int inOutTypeNo, bool settled);
OutCheckFlags OutCheckUnApprovalFlags(int inOutTypeNo, bool settled);
