#pragma once
// The documents a bill writes for itself: a purchase receipt (CKJHCheck with
// its lines and colour-size rows), a sales delivery (CKXSCheck ...), a
// supplier payment (JHPay with one JHPayDetail line) or a client receipt
// (XSReceive with one XSReceiveDetail line), made when an order or return is
// approved with a settle type, when a receipt, delivery or expense bill
// settled at once is approved or reversed in red.
//
// A generated document is stored approved (CheckFlag 1, CheckMan the
// operator's name, CheckDate the server's date without time) and carries the
// generating bill's number in BillOrderNo; its lines keep the source lines'
// serial numbers and point back to them through RelatedOrderNo and
// OrderSerialNo. The caller takes the number (GetBillNo with take 1) just
// before, writes the link field of the generating bill (UpdateBillField) and
// posts the generated document.
//
// The source master is the dataset's current row, the source lines its
// visible rows (filler rows without GoodsNo are passed over); a source
// without a field of the statement gives Null for it. Every routine runs on
// the caller's connection inside its transaction, binds every value and
// throws DbError; the source datasets are read, never moved or filtered.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QString>

// The source bill and the one who approves: the window's module number
// (frmBuyReturnOrder and frmSaleReturnOrder make return-kind receipts and
// deliveries, the purchase return's receipt lines carry the current cost) and
// the operator's name written as CheckMan.
struct GeneratingBill {
    QString moduleNo;
    QString checkMan;
};

// Inserts the approved purchase receipt's master: the source's date, people,
// Amount, RePayType, RecordCount and red marks; its SupplierNo ('' when it has
// none) and StoreNo (Null when none); InOutTypeNo 2 on the purchase return's
// window, else 1; CKAmount := the source's BuyAmount; PayAmount and
// PatchAmount 0; CollateType 1 when the source's SettleTypeFlag is 3.
void MakeInCheck(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                 const GeneratingBill& bill);
// Inserts one receipt line per source line (colour-size rows first, copied
// from the source's colour-size rows of that line by MakeInCheckDetailCS),
// then sets the receipt's CKAmount and Amount to its lines' sums. CKPrice and
// CKAmount are the line's Price and BuyAmount, or, on the purchase return's
// window, the goods' current cost price and that price times Quantity.
void MakeInCheckDetail(Connection& c, const DataSet& sourceLines, const DataSet& sourceCS,
                       const QString& newNo, const GeneratingBill& bill);
// Copies the colour-size rows of one source line (the rows of sourceCS whose
// OrderNo and SerialNo are the source number and serial, whatever the
// dataset's filter) under the new number and serial.
void MakeInCheckDetailCS(Connection& c, const QString& sourceNo, const QString& newNo,
                         const DataSet& sourceCS, int newSerial, int sourceSerial);

// The same for a sales delivery (CKXSCheck): ClientNo in place of SupplierNo,
// InOutTypeNo 2 on the sales return's window, CKAmount := the source's CKAmount.
void MakeOutCheck(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                  const GeneratingBill& bill);
// Lines with SaleAmount; CKPrice is always the goods' current cost price and
// CKAmount that price times Quantity.
void MakeOutCheckDetail(Connection& c, const DataSet& sourceLines, const DataSet& sourceCS,
                        const QString& newNo, const GeneratingBill& bill);
void MakeOutCheckDetailCS(Connection& c, const QString& sourceNo, const QString& newNo,
                          const DataSet& sourceCS, int newSerial, int sourceSerial);

// Pay types of a generated payment or client receipt.
enum GeneratedPayType { gpSettle = 1, gpAdvance = 2 };
// Inserts an approved supplier payment: the source's date, SupplierNo, people,
// RePayType and red marks; PayType as given; Amount := the source's PreAmount
// for an advance (pay type 2), else its Amount, negated when positive is
// false; LastAmount 0, RecordCount 1, BillOrderNo := the source's OrderNo.
void MakePayBill(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                 int payType, bool positive, const GeneratingBill& bill);
// Inserts the payment's one line (SerialNo 1) settling the document settledNo:
// NowCollated and Amount := the source's Amount (negated when positive is
// false), Adjust 0.
void MakePayBillDetail(Connection& c, const DataSet& sourceMaster, const QString& payNo,
                       const QString& settledNo, const QString& memo, bool positive);
// The same into XSReceive and XSReceiveDetail, with ClientNo.
void MakeReceiptBill(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                     int payType, bool positive, const GeneratingBill& bill);
void MakeReceiptBillDetail(Connection& c, const DataSet& sourceMaster, const QString& receiptNo,
                           const QString& settledNo, const QString& memo, bool positive);

// Removes a generated document again: its colour-size rows (receipts and
// deliveries), lines and master. The table is CKJHCheck, CKXSCheck, JHPay or
// XSReceive; another throws DbError.
void DeleteGeneratedDocument(Connection& c, const QString& table, const QString& orderNo);

// The memo of a generated document: "由" + source kind + "《" + number + "》"
// + tail, for example GeneratedMemo("采购订单", "PO1", "的<清货>方式生成").
QString GeneratedMemo(const QString& sourceKind, const QString& number, const QString& tail);
