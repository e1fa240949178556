#pragma once
// Payables and receivables of receipts and deliveries: what approving a
// purchase receipt does to the supplier and what approving a sales delivery
// does to the client, and its exact undoing at un-approval.
//
// P_UpdateJHPay (supplier side, bill in CKJHCheck) and P_UpdateXSPay (client
// side, bill in CKXSCheck) with intType 0:
//  - the partner's balance (JBSupplier.NeedPay, JBClient.NeedRecive) moves by
//    the bill's Amount, added when blnAddFlag is 1 and taken off when it is 0;
//  - the purchase receipt is stamped approved (CheckFlag 1, CheckMan, the
//    server's time) on approval and unstamped on un-approval; a sales delivery
//    stamps itself;
//  - with IsQingKuan 1 (a bill settled at once) approval also pays the bill from
//    its settlement account RePayType through a supplier payment (JHPay) or
//    client receipt (XSReceive) it generates: stored approved, pay type 1,
//    BillOrderNo the bill, memo "由进货入库单《number》进货收货的<结款>方式生成"
//    (and its siblings for returns and sales), linked in the bill's
//    JHPayOrderNO or XSReceiveOrderNO, and posted as such a payment is: the
//    bill's PayAmount rises by it, the partner's balance falls by it, the
//    account pays it out (or takes it in); a bill of the return type
//    (InOutTypeNo 2) generates the payment negated. Un-approval takes all of
//    it back and removes the generated document and the link.
// IsUnCheck 0 approves, 1 un-approves; another value is refused. With
// intType 1 and 2 the bill is the payment (JHPay) or client receipt
// (XSReceive) an order's approval generated, already stored approved:
// intType 1 (an advance, settle type 2) adds its Amount to the partner's
// AdvanceAmount and pays it out of the account RePayType (a client's comes
// in); intType 2 (the payment settling the order's generated receipt or
// delivery, settle type 3) moves the account alone, since the payable of
// those goods was never raised. blnAddFlag 1 posts, 0 takes back exactly.
// blnGetJHPay is 1 for intType 1 and 2, 0 for intType 0, and not read. An
// un-approval whose generated payment was reversed in red from its own window
// is refused: that reversal gave the money back already.
//
// Both run on the caller's connection inside its transaction and throw
// DbError; a missing bill is refused.

#include "core/db/Connection.h"

#include <QString>
#include <memory>

class DataSet;

void P_UpdateJHPay(Connection& c, const QString& orderNo, int intType, int isQingKuan,
                   const QString& checkMan, int isUnCheck, int blnAddFlag, int blnGetJHPay);
void P_UpdateXSPay(Connection& c, const QString& orderNo, int intType, int isQingKuan,
                   const QString& checkMan, int isUnCheck, int blnAddFlag, int blnGetJHPay);

// A receipt's (supplier) or delivery's (client) own P_UpdateJHPay or
// P_UpdateXSPay (intType 0) in two steps, for a caller that posts the bill's
// stock between them: the constructor reads the bill and, on approval,
// stamps it (the bill's own row, which the action's claim holds), so both
// happen before the stock posting takes its goods rows; apply() moves the
// partner's balance and the money settled at once, after the goods rows as
// every posting takes them. The two together do what the one call does.
class BillPayPosting {
  public:
    BillPayPosting(Connection& c, bool supplier, const QString& orderNo, int isQingKuan,
                   const QString& checkMan, int isUnCheck, int blnAddFlag);
    ~BillPayPosting();
    BillPayPosting(const BillPayPosting&) = delete;
    BillPayPosting& operator=(const BillPayPosting&) = delete;
    void apply();

  private:
    Connection& m_c;
    bool m_supplier;
    QString m_orderNo;
    int m_isQingKuan;
    QString m_checkMan;
    int m_isUnCheck;
    int m_blnAddFlag;
    std::unique_ptr<DataSet> m_bill;
};
