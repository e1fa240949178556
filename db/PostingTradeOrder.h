#pragma once
// What approving, un-approving and reversing in red a purchase order (JHOrder)
// or a sales order (XSOrder) posts, written once for both sides: the windows
// and the tests post exactly the same.
//
// The settle type of the order (SettleTypeFlag) chooses what its approval
// carries out, in one transaction with the approval:
//  - 1 "清货": the goods come in (go out) at once through a generated, approved
//    purchase receipt (sales delivery) of the order's lines and colour-size
//    rows, posted by P_UpdateCKStock (stock, cost, the order's progress) and
//    P_UpdateJHPay (P_UpdateXSPay) intType 0 (the payable or receivable);
//  - 2 "预付"/"预收": an approved payment (client receipt) of the order's
//    PreAmount, posted with intType 1 (the partner's advance and the account);
//  - 3 "货款结清": both, the receipt (delivery) posted for stock only and the
//    payment of the order's Amount settling it, posted with intType 2 (the
//    account alone), the receipt's PayAmount raised by the amount.
// The generated documents carry the order in BillOrderNo and the order links
// them (CKJHCheckOrderNO, JHPayOrderNO / CKXSCheckOrderNO, XSReceiveOrderNO).
// Un-approval posts each generated document back and deletes it; it is
// refused when one of them was reversed in red on its own or a payment the
// order did not generate settles its receipt (the postings would be undone
// twice). The red reversal makes red generated documents from the red copy
// (its negated lines and colour-size rows), except for a generated document
// already reversed on its own: then only what that reversal left undone.
//
// Each routine runs on the caller's connection inside its transaction, binds
// every value, and throws DbError, or the negative-stock text when the account
// allows no negative stock. docs/posting.md gives the flags.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QString>

struct TradeOrderSide;
const TradeOrderSide& PurchaseOrderSide();
const TradeOrderSide& SalesOrderSide();
// The purchase return (JHReOrder) and the sales return (XSReOrder) post the
// same way backwards: their receipt (delivery) is of the return type, takes
// the goods out (in) and lowers the payable (receivable); their payment is
// negative. The order lines' ReturnQty moves with that receipt's stock
// posting (P_UpdateCKStock, AddReturnQtyByReturn), and only there, so it
// moves once per returned unit: at approval, un-approval and red reversal of
// a 清货 return as of a receipt made later from a plain return.
const TradeOrderSide& PurchaseReturnSide();
const TradeOrderSide& SalesReturnSide();

// The refusal of an un-approval whose generated documents were settled or
// reversed on their own: "该单已结款，不能反审核。".
QString OrderSettledText();

// The order being approved: its master (current row), lines and colour-size
// rows as stored; `moduleNo` is the window's form name (it tells the
// generating routines what they make), `checkMan` the operator's name.
void PostTradeOrderApproval(Connection& c, const TradeOrderSide& side, const DataSet& master,
                            const DataSet& lines, const DataSet& colourSize, const QString& moduleNo,
                            const QString& checkMan, bool allowNegative);
// Un-approval of the order (its master as stored): the exact undoing of the approval.
void PostTradeOrderUnApproval(Connection& c, const TradeOrderSide& side, const DataSet& master,
                              const QString& checkMan, bool allowNegative);
// The postings of the red copy (already stored, approved, negated; its lines
// and colour-size rows carry its number) of the order `reversedNo`.
void PostTradeOrderRed(Connection& c, const TradeOrderSide& side, const DataSet& redMaster,
                       const DataSet& redLines, const DataSet& redColourSize, const QString& reversedNo,
                       const QString& moduleNo, const QString& checkMan, bool allowNegative);

// True when the order's generated documents were reversed in red on their
// own, or a payment (client receipt) line the order did not generate settles
// its generated receipt (delivery).
bool IsOrderSettledElsewhere(Connection& c, const TradeOrderSide& side, const QString& orderNo);
