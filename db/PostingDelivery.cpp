/*
 * Binds the shared in/out check posting to the sales delivery: each function hands its arguments
 * unchanged, with DeliveryCheckSide(), to its PostingInOutCheck counterpart, so nothing is posted
 * or caught here and an error passes straight to the caller.
 */
#include "db/PostingDelivery.h"

#include "db/PostingInOutCheck.h"

namespace {

OutCheckFlags toDelivery(const InOutCheckFlags& f) {
    // Filled by position: the order must follow the declaration of OutCheckFlags. All nine members
    // are int, so two swapped values would still compile.
    return {f.inOutFlag,  f.changCPrice,  f.jxFlag,     f.isUnCheck,  f.intType,
            f.isQingKuan, f.payIsUnCheck, f.blnAddFlag, f.blnGetJHPay};
}

} // namespace

OutCheckFlags OutCheckApprovalFlags(int inOutTypeNo, bool settled) {
    return toDelivery(InOutCheckApprovalFlags(DeliveryCheckSide(), inOutTypeNo, settled));
}

OutCheckFlags OutCheckUnApprovalFlags(int inOutTypeNo, bool settled) {
    return toDelivery(InOutCheckUnApprovalFlags(DeliveryCheckSide(), inOutTypeNo, settled));
}

void PostOutCheckApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                          bool allowNegative) {
    PostInOutCheckApproval(c, DeliveryCheckSide(), orderNo, checkMan, allowNegative);
}

void PostOutCheckUnApproval(Connection& c, const QString& orderNo, const QString& checkMan,
                            bool allowNegative) {
    PostInOutCheckUnApproval(c, DeliveryCheckSide(), orderNo, checkMan, allowNegative);
}

// Both document numbers are plain strings, so swapping them at a call compiles too; the red copy
// comes first.
void PostOutCheckRed(Connection& c, const QString& redNo, const QString& reversedNo, const QString& checkMan,
                     bool allowNegative) {
    PostInOutCheckRed(c, DeliveryCheckSide(), redNo, reversedNo, checkMan, allowNegative);
}
