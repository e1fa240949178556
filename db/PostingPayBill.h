#pragma once
// What approving, un-approving and reversing in red a supplier payment (JHPay)
// or a customer receipt (XSReceive) posts, written once for both sides.
//
// The pay type chooses the postings (A the Amount, T the TAdjustAmount; the
// account pays a supplier out and takes a client's money in):
//  1 settles the listed documents with money: the settled receipts,
//    deliveries and expenses take each line's NowCollated and Adjust, the
//    payable (receivable) falls by A, the account moves by A - T;
//  2 an advance: the partner's advance rises by A, the account moves by A;
//  3 settles the listed documents out of the advance: documents as for 1,
//    the payable (receivable) and the advance fall by A;
//  4 the payable (receivable) and the advance both rise by A;
//  5 the payable (receivable) falls by A, the account moves by A.
// Un-approval posts the same with every sign turned; a red reversal posts
// the stored red copy (negated amounts and lines) as an approval does.
//
// The lines posted are read from the stored document, each with the table
// of what it settles (TableType 1 a receipt or delivery, 2 an expense), so
// what is posted never depends on the window's view of them.
//
// Each routine runs on the caller's connection inside its transaction,
// binds every value and throws DbError.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>

struct PayBillSide {
    bool sales = false;    // the customer receipt
    QString table, detail; // JHPay, JHPayDetail / XSReceive, XSReceiveDetail
    QString partnerNo;     // SupplierNo / ClientNo
    QString goodsBill;     // CKJHCheck / CKXSCheck: TableType 1
    QString expenseBill;   // JHExpense / XSExpense: TableType 2
    QString goodsLink;     // JHPayOrderNO / XSReceiveOrderNO on the goods bill
};
const PayBillSide& SupplierPaySide();
const PayBillSide& ClientReceiptSide();

// Posts the stored payment `orderNo` (positive: approval or a red copy's
// postings; not positive: un-approval).
void PostPayBill(Connection& c, const PayBillSide& side, const QString& orderNo, bool positive);

// The un-approval's refusal of a generated payment (empty: it may be
// un-approved): one a receipt (delivery) settled at once generated gets
// "该单为采购入库单自动生成，不允许反审核，请反审核对应单据！" (the delivery's
// text on the client side); any other carrying a BillOrderNo (an order's,
// a return's, an expense's, a day closing's) "该单为订单自动生成，不允许反审核，
// 请反审核对应单据！": its source takes it back.
QString PayBillUnApprovalRefusal(Connection& c, const PayBillSide& side, const QString& orderNo);

// The approval's refusal of a payment that settles more than a document has
// open (empty: every line fits). For pay types 1 and 3 it locks each
// receipt, delivery or expense the lines name, in key order, and reads its
// state under that lock: a document no longer approved, or reversed in red,
// is refused as "单据编号《…》未审核" (reversed: nothing open); one whose
// paid and written-off amounts with this payment's NowCollated and Adjust
// would pass its amount (Abs) gets OverSettlementText. Two payments of one
// document approved at the same moment thus never both land.
QString PayBillSettlementRefusal(Connection& c, const PayBillSide& side, const QString& orderNo);
// Locks each receipt, delivery or expense the payment's lines name, in key
// order as the approval's refusal does: the un-approval and the red reversal
// take them so before they pay them back. Nothing on SQLite, whose write
// transaction already excludes every other writer.
void LockSettledDocuments(Connection& c, const PayBillSide& side, const QString& orderNo);

// "单据编号《no》【本次结算金额】不能大于【未付金额】open", translated: the
// refusal of a settlement line past what its document has open.
QString OverSettlementText(const QString& documentNo, const Decimal& open);
