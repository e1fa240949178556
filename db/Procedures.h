#pragma once
// The account database's stored procedures, as C++ routines that run on the
// caller's connection (inside the caller's transaction when one is open) and
// throw DbError on failure. The log procedure sits in the core, which the
// rights check needs without reaching up into db/.

#include "core/ModuleLog.h"
#include "core/db/Decimal.h"

#include <QDate>

#include <QString>
#include <QVector>

struct InUseReference;
// 1 when the goods' colour (or size) is in use: a custom barcode (a
// JBClothBarcode row with a BarNo) or a row of the in-use registry
// (db/InUseRegistry.h) that names a colour or size with its goods (colour-size
// stock, documents' colour-size rows, till sale lines) names the goods with
// that colour or size; else 0. An empty colour is not looked for (the size
// check passes none), nor an empty size; with neither, or without a goods, the
// answer is 0. The references are the registry's, or the ones given.
int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo, const QString& sizeNo);
int P_CheckGoodsInUsing(Connection& c, const QString& goodsNo, const QString& colorNo, const QString& sizeNo,
                        const QVector<InUseReference>& references);

// ---- the business summary of a period --------------------------------------------------------
// One row of figures of the days begin..end (both included), for the desktop's
// summary. docs/operations.md defines each figure.
struct OperationsRow {
    int ShopQty = 0;             // shops of the chain
    Decimal QSaleQty;            // till: pieces sold
    Decimal QSaleAmount;         // till: amount sold
    Decimal QSaleOutQty;         // till: pieces returned
    Decimal QCashAmount;         // till: paid in cash
    Decimal QCardAmount;         // till: paid by stored-value card
    Decimal QBankCardAmount;     // till: paid by bank card
    Decimal QOrtherAmount;       // till: paid otherwise
    Decimal HSaleQty;            // approved sales deliveries: pieces
    Decimal HSaleOutQty;         // approved sales returns: pieces
    Decimal HSaleAmount;         // approved sales deliveries: amount
    Decimal HCashAmount;         // approved client receipts into cash accounts
    Decimal HBankCardAmount;     // approved client receipts into bank accounts
};
OperationsRow Operations(Connection& c, const QDate& begin, const QDate& end);

// ---- the till's stock check of a saved sale ---------------------------------------------------
// Run inside the transaction that saved the sale orderNo: ReturnMsg 1 with the
// first goods (GoodsName, and its colour and size numbers) of the sale whose
// colour-size stock in the sale's store (CKCurrStoreCS), less the quantity of
// the store's open till sales (TotalFlag 0, this one included), is below 0;
// ReturnQty that stock left. With minusStorage (the account allows negative
// stock) it reports nothing. It posts nothing. checkMan is the cashier.
struct DaySaleTotalResult {
    int ReturnMsg = 0;
    Decimal ReturnQty;
    QString GoodsName;
    QString GoodsNo, ColorNo, SizeNo;
};
DaySaleTotalResult P_QTDaySale_Total(Connection& c, const QString& checkMan, const QString& orderNo,
                                     bool minusStorage);
// Every goods, colour and size of the saved sale that its store's stock no
// longer covers (ReturnMsg 1 each, ReturnQty what is left, below 0), in the
// order of the sale's lines; empty when the account allows negative stock.
QList<DaySaleTotalResult> SaleStockShortfalls(Connection& c, const QString& orderNo, bool minusStorage);

// ---- the till's goods look-up ------------------------------------------------------------------
// The goods rows a till's text matches, in the till's search order (first hit
// wins): a colour-size barcode (the text cut by JBOrgan's FirstLen and
// LastLen), the goods barcode, the goods code, the goods name, then a part
// of barcode, code or name ('%' and '_' in the text match themselves).
// Stopped goods are never found. Columns: ReturnType ("主条码", "条码",
// "代码", "名称", "模糊"), GoodsNo, ColorNo, ColorName, SizeNo, SizeName,
// BarCode, GoodsCode, GoodsName, ProduceArea, ProduceName, Model, BaseUnit,
// MinSPrice, SRefPrice, CostPrice, MemberPrice, StoreFlag, DiscountFlag,
// UnitRate, CGroupNo, SGroupNo, CSOptions. selectType: 0 (the only kind).
class DataSet;
void P_QTSelectGoods(Connection& c, const QString& goods, int selectType, DataSet& result);
// The same search with the cut lengths given (the till's local file).
void SelectTillGoods(Connection& c, const QString& goods, int barFirstLen, int barLastLen, DataSet& result);
