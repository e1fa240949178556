#pragma once
// What keeps money and references consistent when bills are approved,
// un-approved or reversed in red: the payable and receivable of suppliers and
// clients, the balances of settlement accounts, the paid amounts of receipts,
// deliveries and expense bills, the returned quantities of order lines, the
// last purchase price of goods, the client's credit figures, and single-field
// reads and writes on a bill table (approval flags, link fields, the state of
// a bill's source order).
//
// Every routine runs on the caller's connection inside the caller's
// transaction and opens none; it throws DbError and catches nothing. Balances
// and paid amounts only ever move by a signed increment (never a value read
// and written back), so what approval adds, un-approval with the opposite
// sign takes back exactly. Routines that take a `positive` flag add the
// amount as given when it is true and its negation when it is false; a red
// bill already carries negative amounts. Table and column names come from
// the code (each checked as a safe name); bill numbers, amounts and every
// other value are bound.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>

// ---- balances -----------------------------------------------------------

// Adds the signed amount to the supplier's advance (AdvanceAmount) when
// toAdvance is not 0, else to its payable (NeedPay).
void AddSupplierBalance(Connection& c, const QString& supplierNo, int toAdvance, const Decimal& amount,
                        bool positive);
// Adds the signed amount to the client's advance (AdvanceAmount) when
// toAdvance is not 0, else to its receivable (NeedRecive).
void AddClientBalance(Connection& c, const QString& clientNo, int toAdvance, const Decimal& amount,
                      bool positive);
// Adds the signed amount to the settlement account's balance
// (JBAccountDetail.Amount, keyed by AccSubjectNo).
void AddAccountBalance(Connection& c, const QString& accountNo, bool positive, const Decimal& amount);
// Takes the settlement accounts' rows in key order, as an UPDATE locks them,
// until the transaction ends: a routine that moves money between several
// accounts takes them all so before its first write, so that two moving
// money between the same accounts in opposite directions wait for each other
// instead of meeting in a circle. Nothing on SQLite.
void LockSettlementAccounts(Connection& c, const QStringList& accountNos);

// Kinds of GetClientCredit.
enum ClientCreditKind { ccNetReceivable = 0, ccCreditDays = 1, ccCreditAmount = 2, ccAdvance = 3 };
// The client's figure of the kind: 0 the receivable net of the advance,
// rounded to two places; 1 its credit days (SDayMax); 2 its credit amount
// (SAmountMax, two places); 3 its advance. 0 for another kind or an unknown client.
Decimal GetClientCredit(Connection& c, const QString& clientNo, int kind);

// Writes the date and each visible line's Price as the last purchase date and
// price of the line's goods (JBGoods.LastBuyDate, LastBuyPrice), line by line
// in the lines' order, so the last line of a goods item wins. Lines without
// GoodsNo are passed over.
void SetLastBuyPrice(Connection& c, const DataSet& lines, const QDate& date);

// ---- settled amounts ----------------------------------------------------

// Adds the amounts to the purchase receipt's PayAmount and AdjustAmount.
void AddInCheckPaid(Connection& c, const QString& receiptNo, const Decimal& paid, const Decimal& adjust);
// Adds the amounts to the sales delivery's PayAmount and AdjustAmount.
void AddOutCheckPaid(Connection& c, const QString& deliveryNo, const Decimal& paid, const Decimal& adjust);
// For every visible payment line (JHPayDetail: TableType, PayOrderNo,
// NowCollated, Adjust): adds NowCollated to PayAmount and Adjust to
// AdjustAmount of the document it settles, a purchase receipt (CKJHCheck) for
// TableType 1, a purchase expense (JHExpense) for 2; both negated when
// positive is false. A line of another TableType, or without a PayOrderNo,
// settles nothing. Lines without a TableType column throw DbError.
void AddPaidBySupplierPay(Connection& c, const DataSet& payLines, bool positive);
// The same for client receipt lines (XSReceiveDetail): a sales delivery
// (CKXSCheck) for TableType 1, a sales expense (XSExpense) for 2.
void AddPaidByClientReceipt(Connection& c, const DataSet& receiptLines, bool positive);
// Marks an expense bill settled at once as paid in full: PayAmount := the
// signed amount, AdjustAmount := 0. The table is JHExpense or XSExpense;
// another throws DbError.
void SetExpensePaid(Connection& c, const QString& table, const QString& billNo, const Decimal& amount,
                    bool positive);

// ---- returned quantities --------------------------------------------------

// Kinds of AddReturnQty and AddReturnQtyByReturn.
enum ReturnKind { rkPurchase = 1, rkSales = 2 };
// For every visible return line (RelateOrderNo, OrderSerialNo, Quantity):
// adds its signed Quantity to ReturnQty of the order line it returns
// (JHOrderDetail for kind 1, XSOrderDetail for kind 2). Another kind throws
// DbError. The quantity is bound, never written into the statement.
void AddReturnQty(Connection& c, int kind, const DataSet& returnLines, bool positive);
// For every visible line of a receipt or delivery made from a return
// (RelatedOrderNo, OrderSerialNo name the return line; Quantity): adds its
// signed Quantity to ReturnQty of the order line that return line came from
// (JHReOrderDetail -> JHOrderDetail for kind 1, XSReOrderDetail ->
// XSOrderDetail for kind 2). Any other kind does nothing.
void AddReturnQtyByReturn(Connection& c, int kind, const DataSet& lines, bool positive);

// What an order line still has to return: what it received (delivered),
// InStoreQty (OutStoreQty), less what went back, ReturnQty.
// "单据编号《order》【退货数量】不能大于" + what is left, translated: the
// refusal of a return line past it. A return's approval is checked with
// every other link between two documents (LockDocumentSources,
// db/PostingOrders.h).
QString ReturnPastReceivedText(const QString& orderNo, const Decimal& left);
// How much of each colour and size of the order's lines went back through
// approved receipts (deliveries) made from its returns, keyed by the order
// line's SerialNo, then ColorNo and SizeNo: the colour-size part of ReturnQty.
using ReturnedColourSizes = QHash<int, QHash<QPair<QString, QString>, Decimal>>;
ReturnedColourSizes ReturnedByColourSize(Connection& c, int kind, const QString& orderNo);

// ---- payables and receivables procedures ------------------------------------

// Run P_UpdateJHPay / P_UpdateXSPay (db/PostingPay.h) with the values given,
// in the procedures' parameter order.
void PostSupplierPay(Connection& c, const QString& billNo, int intType, int isQingKuan, int isUnCheck,
                     int blnAddFlag, int blnGetJHPay, const QString& checkMan);
void PostClientPay(Connection& c, const QString& billNo, int intType, int isQingKuan, int isUnCheck,
                   int blnAddFlag, int blnGetJHPay, const QString& checkMan);

// ---- provenance -------------------------------------------------------------

// True when the bill of the table carries a BillOrderNo and an approved order
// of the source table with settle type 1 or 3 names the bill in its link
// field: the order generated it and still points to it.
bool IsMadeByOrder(Connection& c, const QString& table, const QString& sourceTable, const QString& billNo,
                   const QString& linkField);
// True when the approval of an order or of a return generated the purchase
// receipt (CKJHCheck: JHOrder, JHReOrder, link CKJHCheckOrderNO) or sales
// delivery (CKXSCheck: XSOrder, XSReOrder, link CKXSCheckOrderNO), as
// IsMadeByOrder tells for each source table. Another table throws DbError.
bool IsMadeByOrderOrReturn(Connection& c, const QString& billTable, const QString& billNo);
// True when the retail day closing wrote the sales delivery (CKXSCheck) or
// client receipt (XSReceive): it is undone only with the till sales it
// closed, never from its own window. False for any other table.
bool IsMadeByDaySaleClosing(Connection& c, const QString& table, const QString& number);
// The refusal of such a document's un-approval or red reversal. Translated.
QString DaySaleClosingRefusal();
// True when the bill (a supplier payment or client receipt) carries a
// BillOrderNo and an approved receipt or delivery of the source table settled
// at once (CollateType 1) names it in its link field.
bool IsMadeByCollate(Connection& c, const QString& table, const QString& sourceTable, const QString& billNo,
                     const QString& linkField);
// The bill's own CheckFlag and the FinishFlag and StopFlag of the source
// document its BillOrderNo names; each 0 when Null or missing.
struct SourceOrderState {
    int checkFlag = 0;
    int finishFlag = 0;
    int stopFlag = 0;
};
SourceOrderState GetSourceOrderState(Connection& c, const QString& table, const QString& sourceTable,
                                     const QString& billNo);

// True when a supplier payment line (JHPayDetail, for a purchase receipt
// CKJHCheck) or a client receipt line (XSReceiveDetail, for a sales delivery
// CKXSCheck) settles the bill (its PayOrderNo), the payment the bill's own
// approval generated excepted: that one is linked in the bill's JHPayOrderNO
// (XSReceiveOrderNO) and names the bill as its BillOrderNo, and the bill's
// un-approval removes it. Another table throws DbError.
bool IsSettledByPayment(Connection& c, const QString& billTable, const QString& billNo);

// ---- bill fields --------------------------------------------------------------

// Writes the value into the field of the bill. An empty value writes Null, so
// a link that is set and cleared again reads as it did before it was set.
void UpdateBillField(Connection& c, const QString& table, const QString& billNo, const QString& field,
                     const QString& value);
// The field of the bill as text; empty when Null or there is no such bill.
QString GetBillField(Connection& c, const QString& table, const QString& field, const QString& billNo);
// True when the field of the bill equals 1.
bool IsBillFlagSet(Connection& c, const QString& table, const QString& field, const QString& billNo);
// True when a bill of the table generated by the given bill (its BillOrderNo)
// has the field equal to 1. Every such bill is looked at, so the answer never
// depends on the order the rows come in.
bool IsBillFlagSetByBillOrderNo(Connection& c, const QString& table, const QString& field,
                                const QString& generatingNo);
