#pragma once
// The till's waiting records of the upload tests and the kill-and-resend
// helper: three sales of three lines and two closed shifts, plus the open
// shift that never leaves. LS-1 sells a promotion goods (GP) on its second
// line, LS-2 is paid 30 from the stored-value card V1, and LS-3's third line
// returns one of LS-1's first line, already booked on the local copy of LS-1.
// prepareServer gives the server the store, the goods with its stock and
// promotion, and the card topped up by 100.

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
    const bool card = orderNo == QLatin1String("LS-2");
    insertRow(local, "QTSaleOrder",
              {"OrderNo", "OrderDate", "StoreNo", "ShopNo", "CashierNo", "Amount", "RealAmount", "CashAmount",
               "CardCode", "CardAmount", "UploadID"},
              {orderNo, QDateTime(QDate(2026, 12, 13), QTime(9, minute)), "ST1", "SH1", "C1", "30", "30",
               card ? "0" : "30", card ? "V1" : "", card ? "30" : "0", uploadId});
    for (int i = 1; i <= lines; ++i) {
        const bool promotion = orderNo == QLatin1String("LS-1") && i == 2;
        const bool back = orderNo == QLatin1String("LS-3") && i == 3;
        const bool booked = orderNo == QLatin1String("LS-1") && i == 1;
        insertRow(local, "QTSaleOrderDetail",
                  {"OrderNo", "SerialNo", "GoodsNo", "ColorNo", "SizeNo", "Quantity", "Price", "Amount", "PriceFlag",
                   "ReturnFlag", "ReturnQuantity", "OriOrderNo", "OriSerialNo"},
                  {orderNo, i, promotion ? "GP" : "G1", "001", "001", back ? -1 : 1, "10", back ? "-10" : "10",
                   promotion ? 1 : 0, back ? 1 : 0, back ? "-1" : (booked ? "1" : "0"), back ? "LS-1" : "",
                   back ? QVariant(1) : QVariant()});
    }
}

inline void prepareServer(Connection& server) {
    insertRow(server, "JBStore", {"StoreNo", "StoreCode"}, {"ST1", "ST1"});
    insertRow(server, "JBGoods", {"GoodsNo", "GoodsCode", "GoodsName", "SalesType", "SalesQty", "FinishSaleQty"},
              {"GP", "GP01", "促销品", 2, "10", "0"});
    insertRow(server, "CKCurrStoreCS", {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
              {"GP", "ST1", "001", "001", "10"});
    insertRow(server, "QTCards", {"CardNo", "CardsCode", "CardType", "Amount", "PointTotal"},
              {"NV1", "V1", "储值卡", "100", "0"});
    insertRow(server, "QTADDCardAmount", {"AddCardNo", "CardsCode", "EndAmount", "Amount"}, {"000001", "V1", "0", "100"});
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
