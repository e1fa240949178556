#pragma once
// The retail data check: before a day closing, the open till sales are
// looked over for back-office records that are gone (stores, shops,
// salespeople, goods: one finding each, however many lines show it) and,
// when the account forbids negative stock, for store, goods, colour and size
// whose open sold quantity the colour-size stock does not cover. It only reads.
//
// The closing posts a day's sold lines before its returned ones, so a return
// never covers a sale: the check counts the sold lines alone, as the closing
// does, and the closing's refusal names the very goods the check lists.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QStringList>
#include <QVector>
#include <functional>

struct RetailDataCheckResult {
    bool noOpenSales = false; // nothing to check: only "没有汇总的零售数据。" is said
    QStringList findings;     // the texts to show, in order (untranslated)
    bool stockChecked = false;
};

// The open sales of the account, as a condition on QTSaleOrder named b.
QString OpenTillSalesCondition();

// The shortfall list: StoreCode, StoreName, GoodsCode, GoodsName, ColorName,
// SizeName, XSQty (the sold quantity of the sales), CKQty (the colour-size
// stock), TQty (their difference, below 0), over the sales that meet
// `salesCondition` (on QTSaleOrder named b; the open sales by default).
QString RetailShortfallSelect(const QString& salesCondition = OpenTillSalesCondition());

// One row of that list with the keys it stands for and the sales that hold it.
struct ShortTillGoods {
    QString storeNo, goodsNo, colorNo, sizeNo;
    QString storeName, goodsName, colorName, sizeName; // names, or the codes where a name is missing
    Decimal sold, stock;
    QStringList sales; // the sales of the condition that sold it, in order number
    Decimal shortfall() const { return sold - stock; }
};
QVector<ShortTillGoods> ShortTillGoodsOf(Connection& c,
                                         const QString& salesCondition = OpenTillSalesCondition());
// Every short goods in one text, a line each (store, goods, colour, size, the
// shortfall and the sales), and then the negative-stock refusal. Translated.
QString ShortTillGoodsText(const QVector<ShortTillGoods>& shorts);

// Runs the check; `shortfalls` (when given and the stock is checked) is
// opened on the shortfall list. `progress` is told 20, 30, 40, 70.
RetailDataCheckResult CheckRetailData(Connection& c, bool allowNegative, DataSet* shortfalls,
                                      const std::function<void(int)>& progress = {});
