#pragma once
// Promotion schemes at the till. A new line takes the audited scheme valid
// today for its goods (FindActivePromotion); after every change of the sale
// ApplyPromotions recalculates the whole sale: quantity bands, totals, the
// per-scheme figures in the work table CXTemp, the gifts and rebates that are
// due and the discounts that are due, and the part of the sale that earns no
// card points.
//
// CXTemp is in-memory data of the till (not a table): one row per scheme in
// the sale, emptied at the start of every recalculation.

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/sale/SaleModel.h"

#include <QString>

namespace pos {

// Scheme modes.
enum PromotionMode {
    kCXNone = -1,
    kCXSchemeLine = -2, // a gift or rebate line the scheme added
    kCXSpecialPrice = 1,
    kCXFixedDiscount = 2,
    kCXBuyPiecesGetPieces = 3,
    kCXSpendGetMoney = 4,
    kCXSpendGetDiscount = 5,
    kCXPiecesDiscount = 9
};

// The work table: CXOrderNo, CXFlag, CXQty, GiftQty, Addmonty, QtyTemp, HasQty.
DataSet& CXTemp();

// The scheme valid today (calendar days, begin and end day included) and
// audited for the goods, on the connection of the mode; the dataset holds
// the scheme line (its SPrice, Discount) and CXFlag, CXQty, GiftQty,
// AddMoney. False (schemeNo "", mode -1) when none.
bool FindActivePromotion(const QString& goodsNo, QString& schemeNo, int& mode, DataSet& scheme);

// Recalculates the sale: quantity and amount (also the header's Amount and
// RealAmount, fltPosSaleQty, fltPosSaleAmount) and fltPosNoPointAmount; adds
// the gifts and rebates due (asking the cashier for a mode-3 gift) and gives
// the discounts due. The header totals count the lines as they stand after
// the gifts were added. On an error the header keeps its totals and the
// error propagates.
void ApplyPromotions(SaleAsk& ask, DataSet& header, DataSet& lines, double& quantity, int& lineCounter,
                     double& amount);

// The figures of the schemes on a sale, in the order their first lines
// stand: the scheme's values, what its lines bought (pieces, or the amount
// for modes 4 and 5) and what it already gave.
struct PromotionTotal {
    QString scheme;
    int mode = kCXNone;
    qint64 cxQty = 0, giftQty = 0;
    Decimal addMoney, bought, given;
};
using PromotionTotals = QVector<PromotionTotal>;

// Adds the figures of the sale's line at `row` to the totals: asGift for a
// line the scheme added.
void CollectPromotionTotals(PromotionTotals& totals, const DataSet& lines, int row, bool asGift, int mode);
// CXTemp made anew from the totals, a row each.
void FillCXTemp(const PromotionTotals& totals);

// The gifts, rebates and discounts due by CXTemp.
void ApplyGiftPromotions(SaleAsk& ask, DataSet& header, DataSet& lines, int& lineCounter);

// Gives the rate to every line of the scheme (with a memo by its mode), or
// to every line when schemeNo is empty; the line change rules run for each.
void ApplyDiscountPromotions(DataSet& lines, const QString& schemeNo, double rate);

// Whether a line's amount earns no card points (by its PriceFlag and CXFlag
// and the options blnPosSPPoints, blnPosVIPPoints).
bool LineEarnsNoPoints(int priceFlag, int cxFlag);
// The sum of Amount over the lines that earn no points (the saved lines of an
// uploaded sale as well as the lines on screen).
double NoPointAmountOf(const DataSet& lines);

} // namespace pos
