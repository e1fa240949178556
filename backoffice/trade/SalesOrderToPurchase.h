#pragma once
// "转成采购订单" of the sales-order-against-stock report: the shortfalls of
// the ticked colour-size rows of sales orders become one new purchase order
// of the chosen supplier, and those rows are marked as passed on to
// purchasing (XSOrderDetailCS.SendFlag 1).
//
// The shortfalls are summed per goods, colour and size in memory, never in a
// table other operators share. Then one transaction marks the sales rows,
// each only from SendFlag 0, so a row is never ordered twice, also when two
// workstations convert it at the same moment, and saves the purchase order
// through its document kind, numbered, defaulted and stored exactly as one
// typed in the purchase order window. Any failure rolls all of it back, the
// number counter included.

#include "core/db/Decimal.h"

#include <QString>
#include <QVector>

class Connection;

// One ticked row of the report.
struct SalesOrderShortfall {
    QString orderNo;
    int serialNo = 0;
    QString goodsNo, colorNo, sizeNo;
    Decimal noStQty; // "不足数": undelivered less stock
};

struct SalesOrderConversion {
    enum class Outcome {
        Done,           // the purchase order is stored
        NoRows,         // nothing ticked: "请选择商品！"
        NoSupplier,     // "请选择供应商！"
        NothingToOrder, // every goods, colour and size sums to 0 or less
        Failed,         // rolled back; message holds the reason
    };
    Outcome outcome = Outcome::Failed;
    QString orderNo; // the new purchase order (Done)
    QString message; // the text the window shows (translated)
    int markedRows = 0;
    bool reported = false; // the purchase order's save has shown the failure itself
};

// The purchase order's memo.
QString SalesOrderConversionMemo();

// Converts the ticked rows for the supplier; with skipZeroShortfall a row
// whose shortfall is 0 is left out (neither ordered nor marked). A goods,
// colour and size whose shortfalls sum to 0 or less gets no purchase row and
// its sales rows stay unmarked. operatorName becomes the order's Operator.
SalesOrderConversion ConvertSalesOrdersToPurchaseOrder(Connection& c,
                                                       const QVector<SalesOrderShortfall>& ticked,
                                                       const QString& supplierNo, bool skipZeroShortfall,
                                                       const QString& operatorName);
