#pragma once
// "设置商品价格" (frmSetGoodsPrice): the goods and their prices in one editable
// grid (SqlSetGoodsPrice), saved in one batch. The save writes only the
// changed goods rows, only the price columns the dictionary marks editable
// (ReadFlag 0), by statements of its own: each row is written only while its
// prices are still those the window read (another operator's change fails the
// whole batch), and every saved row takes a new change number (DownLogNo) so
// that the tills download the prices. One transaction: a failure writes no
// row and the edits stay in the window.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// The price columns of JBGoods the window may ever write.
const QStringList& GoodsPriceColumns();
// Those of them the dictionary marks editable for SqlSetGoodsPrice.
QStringList EditableGoodsPriceColumns(Connection& c);

struct GoodsPriceChange {
    QString goodsNo;
    QVariantMap before; // the editable columns as read
    QVariantMap after;  // as edited
};
// Saves the changes in one transaction; throws DbError (nothing written) when
// a statement fails or a row is no longer as read.
void SaveGoodsPrices(Connection& c, const QVector<GoodsPriceChange>& changes, const QStringList& editable);
