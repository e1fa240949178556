#pragma once
// The sale in progress: two in-memory datasets, the header (exactly one row,
// the columns of QTSaleOrder) and the lines (the columns of
// QTSaleOrderDetail, the goods, colour and size values shown beside them and
// the link of a return line to the sold line). Nothing of it reaches a table
// until the payment saves it or the cashier suspends it.
//
// The values of the sale that outlive one routine (assistant, attached card,
// the sale-wide price mode, the totals shown to the customer) are till
// globals declared here; every new sale starts them again.
//
// Everything that needs the cashier (pick a goods row, pick a colour or size,
// answer a question, type a number or a text, read a message) goes through
// SaleAsk: the sale screen implements it with its dialogs, the tests answer
// it from a script.

#include "core/db/DataSet.h"

#include <QString>
#include <QVector>

namespace pos {

// ---- the sale's datasets ------------------------------------------------------

// Columns of the header dataset: every column of QTSaleOrder.
QVector<FieldDef> SaleHeaderFields();
// Columns of the line dataset: every column of QTSaleOrderDetail, then the
// looked-up GoodsCode, BarCode, ProduceArea, GoodsNAme, Model, BaseUnit,
// ColorCode, ColorName, SizeCode, SizeName, and OriOrderNo, OriSerialNo (the
// sold line a return line refers to; empty on a sale line).
QVector<FieldDef> SaleLineFields();

// Empties both datasets (fields as above) and appends the header row of a new
// sale: OrderNo, OrderDate (the server's or the computer's clock by the
// mode), ShopNo, StoreNo, CashierNo, EmployeeNo from the till globals,
// Discount 100, every amount 0, TotalFlag 0. The header is left posted.
void StartSale(DataSet& header, DataSet& lines, const QString& orderNo);

// The sale as one object: the two datasets and the serial number the next
// line gets. The screen keeps one for its life; the logic takes the parts.
class SaleModel {
  public:
    SaleModel();
    DataSet header;
    DataSet lines;
    int intSerialNo = 1; // the serial number the next line gets
    // A new sale with this number: StartSale and intSerialNo := 1, and the
    // sale's globals below back to nothing (ClearSaleGlobals).
    void newSale(const QString& orderNo);
    // Sums over the lines (no rounding beyond the lines' own).
    double totalQuantity() const;
    double totalAmount() const;
};

// ---- the sale's globals --------------------------------------------------------

// Shop assistant of the sale; empty = none.
extern QString strPosEmployeeNo, strPosEmployeeCode, strPosEmployeeName;
// The card attached to the sale (empty code = none). intPosCardKind: 0 none,
// 1 member card, 2 stored-value card (CardKindOfType, pos/sale/Cards.h). strPosCardSalesType: the card band's sales type
// ("累计积分折扣", "固定折扣", "会员价消费", ...).
extern QString strPosCardCode, strPosCardHolder, strPosCardSalesType;
extern int intPosCardKind;
extern double fltPosCardDiscount, fltPosCardSaleTotal, fltPosCardPoints, fltPosGiftAmount;
// 0 none, 1 a sale-wide discount rate is in force (card or whole-sale
// discount), 2 member prices.
extern int intPosCardPriceMode;
// The part of the sale that earns no card points (set by ApplyPromotions).
extern double fltPosNoPointAmount;
// Totals shown to the customer.
extern double fltPosSaleQty, fltPosSaleAmount, fltPosSaleReceived;

// Assistant, card, price mode and totals back to nothing.
void ClearSaleGlobals();
// Only the card's values (code, holder, kind, sales type, rates, totals) and
// the price mode.
void ClearSaleCard();

// ---- asking the cashier ----------------------------------------------------------

enum class SaleMessage {
    Information, // an information box the cashier closes
    Brief,       // the self-closing information box
    Warning,
    Error
};

class SaleAsk {
  public:
    virtual ~SaleAsk() = default;
    // Shows a message (already in the caller's language).
    virtual void show(SaleMessage kind, const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool confirm(const QString& question) = 0;
    // "选择商品": the goods rows of a look-up with more than one match. True
    // when the cashier chose one; the chosen row is then the dataset's
    // current row.
    virtual bool pickGoods(DataSet& goods) = 0;
    // "选择颜色" / "选择尺码" for a goods: choices holds ColorNo or SizeNo
    // (first column) and ColorSizeName, never empty. True when the cashier
    // chose one; the chosen row is then the current row.
    virtual bool pickColorSize(int type /* 1 colour, 2 size */, const QString& goodsName, DataSet& choices) = 0;
    // A number typed into the input dialog with this caption and prompt;
    // value holds the suggestion on entry. True when confirmed.
    virtual bool enterNumber(const QString& caption, const QString& prompt, double& value) = 0;
    // A text typed likewise (password: the typing is hidden). True when confirmed.
    virtual bool enterText(const QString& caption, const QString& prompt, QString& value, bool password = false) = 0;
};

} // namespace pos
