#pragma once
// The one road by which goods enter a sale: a text (scanned barcode, goods
// code, name or part of one) is looked up, the cashier picks among several
// matches and chooses colour and size where the goods have them, and the
// line is appended to the sale (or merged into the line just scanned) with
// its price, discount, promotion marks and memo.
//
// Online the look-up runs P_QTSelectGoods on the server; offline the same
// search order runs on the local file. Every typed text is a bound value;
// in the part-of-a-value search '%' and '_' match themselves.

#include "core/db/DataSet.h"
#include "pos/sale/SaleModel.h"

#include <QString>
#include <QVector>

class Connection;

namespace pos {

// ReturnType values: how a text matched.
inline constexpr const char* kMatchMainBarcode = "主条码"; // a colour-size barcode
inline constexpr const char* kMatchBarcode = "条码";
inline constexpr const char* kMatchCode = "代码";
inline constexpr const char* kMatchName = "名称";
inline constexpr const char* kMatchPart = "模糊";

// The goods of the mode-4 rebate lines.
inline constexpr const char* kRebateGoodsCode = "ZS001";
// A text that matches no goods: a scheme's gift is looked up with it, so
// that the cashier chooses among the scheme's goods.
inline constexpr const char* kNoGoodsText = "@#%123";

// Columns of a goods row, in this order: ReturnType, GoodsNo, ColorNo,
// ColorName, SizeNo, SizeName, BarCode, GoodsCode, GoodsName, ProduceArea,
// ProduceName, Model, BaseUnit, MinSPrice, SRefPrice, CostPrice, MemberPrice,
// StoreFlag, DiscountFlag, UnitRate, CGroupNo, SGroupNo, CSOptions.
QStringList GoodsRowColumns();

// The offline search on conClient, first hit wins: (1) the colour-size
// barcode, the text without its first intPosBarFirstLen and last
// intPosBarLastLen characters; then with the whole text (2) the goods
// barcode, (3) the goods code, (4) the goods name, (5) a part of barcode,
// code or name. Stopped goods are never found. Fills goods with the rows of
// the first search that has any (empty when none).
void BuildLocalGoodsQuery(const QString& text, DataSet& goods);
// The same search on the server through P_QTSelectGoods.
void BuildServerGoodsQuery(const QString& text, DataSet& goods);
// The same search on a connection of the caller's choice (both of the above).
void SearchGoods(Connection& c, const QString& text, int barFirstLen, int barLastLen, DataSet& goods);

// The local file's indexes for the till's searches (colour-size barcode,
// goods barcode, code and name, the goods of a scheme), made when missing.
// BuildLocalGoodsQuery calls it once per opening of the local file.
void EnsureLocalLookupIndexes(Connection& client);

// Replaces the dataset's content by the goods of a promotion scheme (the
// goods rows above with ReturnType "代码", plus OrderNo), on the connection
// of the mode.
void OpenPromotionGoods(const QString& schemeNo, DataSet& goods);

// The colours (type 1) or sizes (type 2) of a group, on the connection of
// the mode: ColorNo or SizeNo, and ColorSizeName.
void OpenColorSizeList(int type, const QString& groupNo, DataSet& choices);

// The pick list's search box: moves to the first row whose GoodsCode equals
// the text, else to the first whose GoodsName equals it. False when neither.
bool LocateGoodsRow(DataSet& goods, const QString& text);

// Looks the text up and adds one line (online: on the server; Local: on the
// local file). schemeNo: the scheme whose gift is chosen (the goods list is
// then the scheme's goods, and the line carries CXFlag -2); giftFlag: a gift
// taken for card points (price 0, PriceFlag 11). discount, price, quantity:
// the entry box (price 0 = the computed price). lineCounter: the serial
// number of the next line, advanced when a line is appended. True when a
// line was appended or merged; false after the message ("没找到该商品。",
// a missing colour or size) or when the cashier left the list.
bool FindSaleGoods(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header, const QString& schemeNo,
                   bool giftFlag, DataSet& lines, double discount, double price, double quantity);
bool FindSaleGoodsLocal(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header,
                        const QString& schemeNo, bool giftFlag, DataSet& lines, double discount, double price,
                        double quantity);
// By the selling mode (blnPosOnLine).
bool FindSaleGoodsByMode(SaleAsk& ask, const QString& text, int& lineCounter, DataSet& header,
                         const QString& schemeNo, bool giftFlag, DataSet& lines, double discount, double price,
                         double quantity);

// The rebate line of a "买满多少元送多少元" scheme: the rebate goods found by its
// code on the connection of the mode, one line of quantity -1 at the rebate
// `amount`, carrying the scheme's number as the line the scheme added. No
// scheme is looked up for it: another approved scheme holding the rebate
// goods never lends it a price. False after "没找到该商品。".
bool AddRebateLine(SaleAsk& ask, int& lineCounter, DataSet& header, const QString& schemeNo, DataSet& lines,
                   double amount);

// Appends a line from the current goods row (colour and size as chosen), or
// adds the quantity to the line the cursor stands on when that line has the
// same goods, colour, size and unit price and the row's UnitRate is 1.
// Returns true when a line was appended (false when merged).
bool AddSaleLine(SaleAsk& ask, DataSet& header, DataSet& lines, const DataSet& goodsRow, const QString& schemeNo,
                 bool giftFlag, int& lineCounter, double discount, double price, double quantity);

// The store's current stock of a goods, colour and size on the server
// (CKCurrStoreCS); 0 when there is no row.
double GetStockQty(const QString& goodsNo, const QString& colorNo, const QString& sizeNo);

} // namespace pos
