#pragma once
// The retail data check: before a day closing, the open till sales are
// looked over for back-office records that are gone (stores, shops,
// salespeople, goods: one finding each, however many lines show it) and,
// when the account forbids negative stock, for store, goods, colour and size
// whose open till quantity the colour-size stock does not cover. It only reads.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QStringList>
#include <functional>

struct RetailDataCheckResult {
    bool noOpenSales = false; // nothing to check: only "没有汇总的零售数据。" is said
    QStringList findings;     // the texts to show, in order (untranslated)
    bool stockChecked = false;
};

// The shortfall list: StoreCode, StoreName, GoodsCode, GoodsName, ColorName,
// SizeName, XSQty (the open till quantity), CKQty (the colour-size stock),
// TQty (their difference, below 0), over the open sales only.
QString RetailShortfallSelect();

// Runs the check; `shortfalls` (when given and the stock is checked) is
// opened on the shortfall list. `progress` is told 20, 30, 40, 70.
RetailDataCheckResult CheckRetailData(Connection& c, bool allowNegative, DataSet* shortfalls,
                                      const std::function<void(int)>& progress = {});
