#pragma once
// Small routines the document, stock and report windows share: a goods item's
// cost or highest purchase price, stock sums with or without colour and size,
// a goods item's yes/no flags, the first and last day of a month, week or year
// at an offset from a date (the report windows' date presets), and numbers in
// Chinese capital numerals for printed documents.
//
// Prices and quantities are exact (Decimal). The database routines take the
// connection first (callers pass MainConnection()), bind every value and throw
// DbError.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QString>

// Methods of GetPriceByMethod.
enum PriceMethod { pmCostPrice = 1, pmMaxBuyPrice = 8 };

// The goods item's CostPrice (method 1) or MaxBPrice (method 8); 0 for an
// unknown goods item, a Null price or another method. The partner is not used
// by these methods; callers pass it empty.
Decimal GetPriceByMethod(Connection& c, const QString& partnerNo, const QString& goodsNo, int method);

// Sum(Quantity) of CKCurrStore for the store and the goods item; an empty
// argument does not restrict. 0 when there is no row.
Decimal GetStoreQty(Connection& c, const QString& storeNo, const QString& goodsNo);
// Sum(Quantity) of CKCurrStoreCS for that store, goods item, colour and size; 0 when none.
Decimal GetStoreQtyCS(Connection& c, const QString& storeNo, const QString& goodsNo, const QString& colorNo,
                      const QString& sizeNo);

// Kinds of IsGoodsFlagOn: the JBGoods column each tests.
enum GoodsFlagKind { gfStop = 1, gfDiscount = 2, gfStore = 3, gfCombine = 4, gfNew = 5 };
// True when the goods item's flag column of the kind (1 StopFlag, 2
// DiscountFlag, 3 StoreFlag, 4 CombineFlag, 5 NewFlag) equals 1; false for an
// unknown goods item. Another kind throws DbError.
bool IsGoodsFlagOn(Connection& c, const QString& goodsNo, int kind);

// Date presets. The month and year routines return midnight; the week
// routines keep the time of day of their argument. Weeks run Sunday to Saturday.
QDateTime FirstDayOfMonthOffset(int monthOffset, const QDateTime& date);
QDateTime LastDayOfMonthOffset(int monthOffset, const QDateTime& date);
QDateTime FirstDayOfWeekOffset(int weekOffset, const QDateTime& dateTime);
QDateTime LastDayOfWeekOffset(int weekOffset, const QDateTime& dateTime);
QDateTime FirstDayOfYearOffset(int yearOffset, const QDateTime& date);
QDateTime LastDayOfYearOffset(int yearOffset, const QDateTime& date);

// Modes of NumberToChinese.
enum ChineseNumeralMode { cnMoney = 0, cnPlain = 1 };
// The value in Chinese capital numerals: money mode (0) rounds to the cent and
// writes 元, 角, 分 or 元整; plain mode (1) reads the decimals digit by digit
// after 点. A negative value gets 负 in front (not when it rounds to zero).
QString NumberToChinese(int mode, double value);
QString NumberToChinese(int mode, Decimal value);
// The same for a value already written as a decimal text ("-1234.5"); an empty
// text for one that is not a decimal number.
QString DecimalTextToChinese(int mode, const QString& text);
QString MoneyToChinese(double amount);
QString MoneyToChinese(Decimal amount);

// True when the text converts to a 32-bit integer.
bool IsIntegerText(const QString& text);
