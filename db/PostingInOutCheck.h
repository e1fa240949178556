#pragma once
// The one implementation behind the purchase receipt's (db/PostingReceipt.h)
// and the sales delivery's (db/PostingDelivery.h) approval, un-approval and
// red reversal. The two documents post alike and differ only in the names and
// signs an InOutCheckSide holds: the table, the partner and its balance, the
// money document a bill settled at once generates, whether the cost moves
// and the last purchase price is written.

#include "core/db/Connection.h"

#include <QString>

// The flags one action passes to P_UpdateCKStock (InOutFlag, ChangCPrice,
// JXFlag, IsUnCheck) and to the partner's pay routine (intType, IsQingKuan,
// IsUnCheck, blnAddFlag, blnGetJHPay).
struct InOutCheckFlags {
    int inOutFlag, changCPrice, jxFlag, isUnCheck;
    int intType, isQingKuan, payIsUnCheck, blnAddFlag, blnGetJHPay;
};

struct InOutCheckSide;
const InOutCheckSide& ReceiptCheckSide();
const InOutCheckSide& DeliveryCheckSide();

InOutCheckFlags InOutCheckApprovalFlags(const InOutCheckSide& side, int inOutTypeNo, bool settled);
InOutCheckFlags InOutCheckUnApprovalFlags(const InOutCheckSide& side, int inOutTypeNo, bool settled);

void PostInOutCheckApproval(Connection& c, const InOutCheckSide& side, const QString& orderNo,
                            const QString& checkMan, bool allowNegative);
void PostInOutCheckUnApproval(Connection& c, const InOutCheckSide& side, const QString& orderNo,
                              const QString& checkMan, bool allowNegative);
void PostInOutCheckRed(Connection& c, const InOutCheckSide& side, const QString& redNo,
                       const QString& reversedNo, const QString& checkMan, bool allowNegative);
