#pragma once
// The till's waiting records of the upload tests and the kill-and-resend
// helper: three sales of three lines and two closed shifts, plus the open
// shift that never leaves.

#include "core/db/Connection.h"

#include <QString>

namespace uploadscenario {

inline void insertRow(Connection& c, const QString& table, const QStringList& columns,
                      const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
}

inline void addSale(Connection& local, const QString& orderNo, const QString& uploadId, int minute,
                    int lines = 3) {
    insertRow(
        local, "QTSaleOrder",
        {"OrderNo", "OrderDate", "ShopNo", "CashierNo", "Amount", "RealAmount", "CashAmount", "UploadID"},
        {orderNo, QDateTime(QDate(2026, 12, 13), QTime(9, minute)), "SH1", "C1", "30", "30", "30", uploadId});
    for (int i = 1; i <= lines; ++i)
        insertRow(local, "QTSaleOrderDetail",
                  {"OrderNo", "SerialNo", "GoodsNo", "ColorNo", "SizeNo", "Quantity", "Price", "Amount"},
                  {orderNo, i, "G1", "001", "001", 1, "10", "10"});
}

inline void addShift(Connection& local, const QString& orderNo, const QString& uploadId, int overFlag,
                     int hour) {
    insertRow(
        local, "QTOnOverOrder",
        {"OrderNo", "ShopNo", "CashierNo", "OnTime", "OnBoxAmount", "OverFlag", "UploadID"},
        {orderNo, "SH1", "C1", QDateTime(QDate(2026, 12, 13), QTime(hour, 0)), "200", overFlag, uploadId});
}

inline void fill(Connection& local) {
    addSale(local, "LS-1", "u-sale-1", 1);
    addSale(local, "LS-2", "u-sale-2", 2);
    addSale(local, "LS-3", "u-sale-3", 3);
    addShift(local, "JB-1", "u-shift-1", 1, 8);
    addShift(local, "JB-2", "u-shift-2", 1, 9);
    addShift(local, "JB-3", "u-shift-3", 0, 10);
}

} // namespace uploadscenario
