#pragma once
// The statements of the till's query windows, without the windows: the shop's
// sales and their lines, the goods, the cards, the goods under a promotion,
// the store's stock beside the till sales the back office has not closed yet,
// and one notice. Each gives SQL text and the values bound to it; what the
// cashier types travels only as a bound "contains" pattern (with % and _
// escaped), so a quote or a wildcard in a filter matches itself.

#include "core/db/Condition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;
class Dialect;

namespace pos {

struct TillStatement {
    QString sql;
    QVariantList values;
};

// column contains text (case ignored for Latin letters); an empty text gives
// an empty condition (keeps every row).
Condition ContainsText(const Dialect& dialect, const QString& column, const QString& text);

// ---- sales -------------------------------------------------------------------------------
struct SaleQueryFilter {
    QDate from, to; // both ends count, by calendar day
    QString orderNo, cashierName, employeeName;
};
// The sales of the shop in the filter's days, with the cashier's and the shop
// assistant's names and Qty, the sum of each listed sale's own line
// quantities, ordered by date and number.
TillStatement SaleMasterStatement(const Dialect& dialect, const QString& shopNo, const SaleQueryFilter& filter);
// The lines of one sale with the goods' code, barcode, name, model, unit and
// the colour's and size's names, in line order.
TillStatement SaleLinesStatement(const QString& orderNo);

// ---- goods, cards, promotions --------------------------------------------------------------
TillStatement GoodsStatement(const Dialect& dialect, const QString& goodsCode, const QString& barCode,
                             const QString& goodsName);
// cardType is the stored type chosen (empty = any).
TillStatement CardsStatement(const Dialect& dialect, const QString& cardsCode, const QString& holderName,
                             const QString& cardType, const QString& telephone);
// The distinct stored card types, in descending order.
QStringList CardTypes(Connection& c);

// 1 by promotion time, 2 by promotion quantity, 3 by both.
enum class PromotionMode { ByTime = 1, ByQuantity = 2, TimeAndQuantity = 3 };
TillStatement PromotionGoodsStatement(PromotionMode mode);
// Whether the mode shows the date columns, the quantity columns.
bool PromotionShowsDates(PromotionMode mode);
bool PromotionShowsQuantities(PromotionMode mode);

// ---- stock ------------------------------------------------------------------------------------
// Per goods, colour and size of the store: the stock book's quantity
// (Quantity) and, beside it, the quantity the tills sold from the store in
// sales the day closing has not taken in yet (PosQty). A goods with till
// sales and no stock shows 0 beside its sales.
TillStatement StockStatement(const Dialect& dialect, const QString& storeNo, const QString& goodsCode,
                             const QString& goodsName);

// ---- notices ------------------------------------------------------------------------------------
TillStatement NoticeStatement(const QString& afficheNo);

} // namespace pos
