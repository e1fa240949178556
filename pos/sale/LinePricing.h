#pragma once
// What a sale line costs: the unit price of a new line (the goods' own
// promotion price, member prices, unit rates, the store's price level), the
// quantity-band price, the line amount, the rules that run whenever a line's
// quantity, price or discount changes, and the cashier's lowest discount.
//
// Scanning only reads how much of a limited promotion is left; the sold
// promotion quantity grows when the sale is saved (a guarded increment in the
// saving transaction), and the till never clears a goods' promotion: a
// promotion that does not apply today is simply not used.

#include "core/db/DataSet.h"
#include "pos/sale/SaleModel.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace pos {

// Price flags of a line.
enum PriceFlagValue { kPriceOrdinary = 0, kPricePromotion = 1, kPriceMember = 2, kPriceSpecial = 3, kPricePointsGift = 11 };

// The over-limit message of a quantity-limited promotion, with the quantity left.
QString PromotionOverLimitMessage(double left);

// Whether a goods' own promotion price is valid at the moment: from the
// start of its begin day to the end of its end day (the last day counts whole).
bool PromotionDatesValid(const QDateTime& begin, const QDateTime& end, const QDateTime& now);

// The unit price of a new line of a goods, on the connection of the mode.
// priceFlag := 1 promotion price, 2 member price, else 0. quantity: the
// requested quantity (the quantity of that goods already on the sale counts
// against a time- and quantity-limited promotion). goodsRow: the looked-up
// goods row (its UnitRate). Over a promotion's limit the message goes to ask
// and the ordinary or member price applies. 0 for an unknown goods. Writes
// nothing.
double PriceSaleLine(SaleAsk& ask, const QString& goodsNo, DataSet& header, DataSet& lines, int& priceFlag,
                     double& quantity, const DataSet& goodsRow);

// The goods' price at the till's store's price level (SPriceLevel1..4 for
// levels 1..4, else SRefPrice; 0 falls back to SRefPrice).
double GetPriceLevelPrice(const QString& goodsNo);

// The price of the quantity band (JBGoodsDiscount) holding the quantity, 0
// when none. fieldName is not used.
double GetQuantityDiscountPrice(const QString& goodsNo, const QString& fieldName, double& quantity);

// The sum of a numeric field over the rows of a goods (every row, whatever
// the filter); the cursor stays where it is.
double SumGoodsField(const QString& goodsNo, const QString& fieldName, DataSet& lines);

// Rounds an amount to intPosAmountPoint places (half away from zero).
double RoundLineAmount(double amount);
// Amount := Discount / 100 × Price × Quantity rounded, CKAmount := CKPrice ×
// Quantity, on the current line (hooks suspended meanwhile).
void ComputeLineAmount(DataSet& lines);

// The stock warning of a line whose quantity changed: online with
// blnPosLowMinStock, when the store's stock of the current line's goods,
// colour and size is below its quantity, "【" GoodsCode "】没有足够的库存。"
// goes to ask. The quantity stays.
void StockWarning(SaleAsk& ask, DataSet& lines);

// The cashier's lowest discount (fltPosPremiumRate; 0 and 100 = no limit):
// true when the rate is allowed; else the message "对不起，您的折扣率权限不够。"
// CR LF "最低折扣:" rate "%" goes to ask.
bool CheckLowestDiscount(SaleAsk& ask, double rate);
QString LowestDiscountMessage();

// The line change rules, attached as a field hook to the line dataset: on
// Quantity the stock warning (online with blnPosLowMinStock) and then
// onNegativeQuantity (the return rule, supplied by the screen); on Discount
// the special-price line's refusal ("不可以对特价商品打折。", back to 100) and
// the lowest discount; then the line amount. Returns the hook id.
struct LineRuleHooks {
    // Called after the stock warning when a line's Quantity changed (its
    // value already set); may change the line (quantity back to 1).
    std::function<void(DataSet& lines)> onQuantityChanged;
};
int AttachLineChangeRules(DataSet& lines, SaleAsk& ask, LineRuleHooks hooks = {});
void DetachLineChangeRules(DataSet& lines, int hookId);

// F3, the whole-sale discount: a rate below the lowest discount is refused
// (false); else every line with a goods number and CXFlag -1 gets the rate
// (change rules included) and intPosCardPriceMode := 1.
bool ApplyWholeSaleDiscount(SaleAsk& ask, DataSet& lines, double rate);

// The sale screen's discount box, on leaving it or Enter: text is what the
// box holds and gets what it should show afterwards. Not a number or out of
// 1..100: the message and "100"; below the lowest discount: the message and
// the lowest rate. cardDiscountMarked: the box holds a card discount. Returns
// true when the rate stands (and, with intPosCardPriceMode 0, a card rate
// below 100 was given to every line: the caller refreshes the totals). The
// text is read once, by the reader of typed numbers (no exponent, "nan" or
// "inf"); *rateRead gets the rate the box stands for afterwards (the one read,
// or the one put back), which is the rate the next scan prices with.
bool CheckDiscountBox(SaleAsk& ask, DataSet& lines, QString& text, bool cardDiscountMarked,
                      Decimal* rateRead = nullptr);

} // namespace pos
