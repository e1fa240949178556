#pragma once
// The progress of orders and returns: how much of an order line was received
// or delivered, and whether the whole order is finished.
//
// Purchase orders and purchase returns count InStoreQty (received into, or
// sent back out of, stock), sales orders and sales returns OutStoreQty, on
// each line and each colour-size row; an order (or return) whose every line
// is done (Abs(done) >= Abs(Quantity)) has FinishFlag 1, else 0. Each order
// line also counts ReturnQty, what returns took back of it.
//
// The routines run on the caller's connection inside its transaction, bind
// every value and throw DbError.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>

// JXFlag of the order-progress procedures: which kind of document the
// progress belongs to.
enum OrderProgressKind {
    opPurchaseOrder = 0,  // JHOrder, InStoreQty
    opPurchaseReturn = 1, // JHReOrder, InStoreQty
    opSalesOrder = 2,     // XSOrder, OutStoreQty
    opSalesReturn = 3     // XSReOrder, OutStoreQty
};

// Adds the quantity to the done quantity of the order line (OrderNo,
// SerialNo) of the kind (JXFlag 0 to 3), or takes it back when AddFlag is 1,
// then sets the order's FinishFlag from its lines. An empty order number does
// nothing. Another JXFlag or AddFlag throws DbError.
void P_UpdateJXOrderFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                            int addFlag, int jxFlag);
// The same for one colour-size row of the order line; a colour and size the
// order line does not have is left alone.
void P_UpdateJXOrderCS(Connection& c, const QString& orderNo, int serialNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, int addFlag, int jxFlag);
// The issued quantity (TakeQuantity) of the manufacturing order line
// (OrderNo, SerialNo): the quantity added for AddFlag 0 (an issue's approval
// or red reversal, a return's un-approval), taken off for 1. An empty order
// number does nothing; a line that is not there is refused (DbError).
void P_UpdateManuFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                         int addFlag);

// Posts the progress of a whole purchase receipt (table CKJHCheck) or sales
// delivery (CKXSCheck) to the orders or returns its lines came from
// (RelatedOrderNo, OrderSerialNo): every colour-size row, then the line; for a
// receipt or delivery of the return type (InOutTypeNo 2), also the order's
// ReturnQty of the order line each return line came from
// (AddReturnQtyByReturn). The source kind follows the bill's table and type;
// the direction follows InOutFlag: the bill's own direction (a receipt or a
// sales return in, a delivery or a purchase return out) adds, the opposite
// one takes back. So approval and un-approval undo each other whatever JXFlag
// the caller hands the stock posting. Lines without a source are passed
// over; any other table does nothing.
void PostBillOrderProgress(Connection& c, const QString& table, const QString& orderNo, int inOutFlag);

// What a document takes from its sources ("选单"), every link in one table
// (kSourceLinks, listed in docs/posting.md): a receipt or delivery of type 1
// from the order its lines came from (JHOrder, XSOrder: InStoreQty,
// OutStoreQty), one of type 2 from the return (JHReOrder, XSReOrder: the same
// columns; the order lines that return came from count its ReturnQty), a
// return from the order lines it names (RelateOrderNo: ReturnQty, within
// what the line received or delivered, less what the other approved,
// standing returns claim and have not carried out), a material issue from
// the manufacturing order's lines (SCManuOrder: TakeQuantity, raised), a
// material return from them too (TakeQuantity, lowered), a manufacturing
// order from its master production plan (SCMPlan: ManuQuantity). A
// finished-goods receipt names no source.
//
// LockDocumentSources takes, before any other row its action writes (the
// goods rows come after: docs/posting.md), the rows of the sources the
// document `orderNo` of `table` names: the sources' masters, then their
// lines, and for a document of type 2 the lines of the orders its return
// came from, each sorted by key (FOR NO KEY UPDATE on PostgreSQL, nothing on
// SQLite, whose write transaction excludes every other writer). Once per
// transaction; a document that names no source costs one read. With `check`
// it then reads, under those locks, the state of each source and what each
// source line has left, and returns the refusal (empty: the document may be
// approved): a source that is not there, not approved or reversed in red
// (SourceNotStandingText), or the first source line the document's lines
// together take past what it has left (PastWhatIsLeftText of the source's
// number). Any other table: nothing.
QString LockDocumentSources(Connection& c, const QString& table, const QString& orderNo, bool check);

// The way back holds the same rule. CheckDocumentSources locks as
// LockDocumentSources does and checks, under those locks, the move of an
// approval, of an un-approval (each source line moved back by the document's
// lines) or of a red reversal (`orderNo` the red copy, whose negated lines
// move the approval's way): every source line stays between 0 and its
// bound, and an order line that this move lowers keeps received
// (delivered) at least what returns carried back of it (ReturnQty, read with
// the line) and what the approved, standing returns claim. The refusal is
// the approval's, naming the source; undoing one adds, on a line of its
// own, "单据编号《…》" of the approved document that took the room (the
// issue, return or order return in the way), when there is one. A source
// line that is gone is said so (SourceNotStandingText). Undoing a return
// only gives room back, and is not checked.
enum class SourceMove { Approval, UnApproval, RedReversal };
QString CheckDocumentSources(Connection& c, const QString& table, const QString& orderNo, SourceMove move);

// The other side of the same links: the first approved, standing document
// (by number) that takes from the source `sourceNo` of `sourceTable`, other
// than `except` (the one its own approval generated, which its step takes
// back); empty when none. `caption` gets the name of what it takes.
QString DocumentTakingFrom(Connection& c, const QString& sourceTable, const QString& sourceNo,
                           const QString& except, QString* caption = nullptr);
// A source's own step (un-approval, red reversal, delete) while a document
// takes from it: "单据编号《source》【入库数量】不能大于0" and, on a line of
// its own, "单据编号《…》" of that document; empty when none does.
QString SourceStepRefusal(Connection& c, const QString& sourceTable, const QString& sourceNo,
                          const QString& generated);

// "单据编号《source》【caption】不能大于" + what is left (0 when less), translated.
QString PastWhatIsLeftText(const QString& sourceNo, const QString& caption, const Decimal& left);
// "单据编号《source》" + why it cannot be taken from: 0 "不存在。", 1 "未审核",
// 2 "【冲红】", translated.
QString SourceNotStandingText(const QString& sourceNo, int why);
