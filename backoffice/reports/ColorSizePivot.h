#pragma once
// The statements of the colour-size pivots, built at every query from the
// current sizes (JBSize, in Memo order) or warehouses (JBStore): one column
// per size (quantity, or quantity and amount) or per warehouse, beside the
// fixed columns and the totals. No window is needed here.
//
// Every size number and warehouse number is bound in its CASE; the result
// columns are named by the code ("Size1", "Size1Amt", "Store1", ...), and a
// size's or warehouse's name reaches the grid only as the column's title,
// so no name can break the statement. The statement keeps one "%s" for the
// query's condition, which fills it as for any report (PivotWithCondition).

#include "core/SqlHelpers.h"
#include "core/db/Condition.h"

#include <QString>
#include <QByteArray>
#include <QVariantList>
#include <functional>
#include <QVector>

class Connection;

enum class PivotKind {
    Stock, // "库存数量明细表（颜色尺码）": CKCurrStoreCS, a column per size
    Sales, // "商品销售汇总表（颜色尺码）": v_CKXSDetailCS, quantity and amount per size, totals
    Purchase,   // "商品采购汇总表（颜色尺码）": v_CKJHDetailCS, the same
    SalesOrder, // "商品销售订单汇总表（颜色尺码）": v_CKXSOrderDetailCS, no totals
    StoreSales, // "仓库销售汇总表（横排）": v_CKXSDetail, a column per warehouse
};

// A size or a warehouse: its key and its name.
struct PivotKey {
    QString no;
    QString name;
};

struct PivotColumn {
    QString field;       // the result column, named by the code
    QString title;       // the grid's title ("|" separates levels), translated
    bool summed = false; // a footer sum
    bool hidden = false;
    int width = 0; // pixels; 0: the grid's own
};

struct PivotStatement {
    QString sql;         // one "%s"
    QVariantList values; // bound before "%s" (the CASEs' keys)
    QVector<PivotColumn> columns;
    QString labelField; // the column under which the footer says "合计"
};

// The sizes of the pivot, in Memo order: those of the size groups of the
// goods whose code and name contain the texts (either empty matches all),
// or, with both texts empty or nothing matching, every size.
QVector<PivotKey> ReadPivotSizes(Connection& c, const QString& goodsCode, const QString& goodsName);
// Every warehouse, in the order of its code.
QVector<PivotKey> ReadPivotStores(Connection& c);

// The statement of a pivot over the sizes (or, for StoreSales, the warehouses).
// `english`: the stock pivot's fixed English captions.
PivotStatement BuildPivotStatement(PivotKind kind, const QVector<PivotKey>& keys, bool english);

// The statement with the condition in place of "%s", and all its values in order.
PositionalStatement PivotWithCondition(const PivotStatement& statement, const Condition& where);

// The goods photo of a stock row (JBGoodsPhoto's bytes; empty for none).
// The base data registers the reader; without one there is no photo.
using GoodsPhotoReader =
    std::function<QByteArray(Connection&, const QString& goodsNo, const QString& colorNo)>;
void SetGoodsPhotoReader(GoodsPhotoReader reader);
QByteArray ReadPivotPhoto(Connection& c, const QString& goodsNo, const QString& colorNo);
