/*
 * Gives purchase receipts their own entry points by passing ReceiptCheckSide() to the shared
 * InOutCheck routines, so posting rules are changed there and not here.
 */
#include "db/PostingReceipt.h"

#include "db/PostingInOutCheck.h"

namespace {

InCheckFlags toReceipt(const InOutCheckFlags& f) {
    // Filled by position, stock flags first and payment flags after; the fields are all int, so a
    // swapped pair would still compile.
    return {f.inOutFlag,  f.changCPrice,  f.jxFlag,     f.isUnCheck,  f.intType,
            f.isQingKuan, f.payIsUnCheck, f.blnAddFlag, f.blnGetJHPay};
}

} // namespace

InCheckFlags InCheckApprovalFlags(int inOutTypeNo, bool settled) {
    return toReceipt(InOutCheckApprovalFlags(ReceiptCheckSide(), inOutTypeNo, settled));
}

InCheckFlags InCheckUnApprovalFlags(int inOutTypeNo, bool settled) {
    return toReceipt(InOutCheckUnApprovalFlags(ReceiptCheckSide(), inOutTypeNo, settled));
}

void PostInCheckApproval(Connection& c, const QString& orderNo, const QString& checkMan, bool allowNegative) {
    PostInOutCheckApproval(c, ReceiptCheckSide(), orderNo, checkMan, allowNegative);
}

void PostInCheckUnApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                           bool allowNegative) {
    PostInOutCheckUnApproval(c, ReceiptCheckSide(), orderNo, checkMan, allowNegative);
}

void PostInCheckRed(Connection& c, const QString& redNo, const QString& reversedNo, const QString& checkMan,
                    bool allowNegative) {
    // The red copy goes before the receipt it reverses; both are strings, so the compiler cannot
    // catch an exchange.
    PostInOutCheckRed(c, ReceiptCheckSide(), redNo, reversedNo, checkMan, allowNegative);
}
