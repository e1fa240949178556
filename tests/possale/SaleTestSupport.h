#pragma once
// A till selling on a test account: the goods of a small shop written to the
// server and to the local file alike, so that a test runs the same road
// online and offline.

#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/LinePricing.h"
#include "pos/sale/Promotions.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/ScriptedSaleAsk.h"
#include "tests/pos/PosTestSupport.h"

#include <QDate>
#include <QVariantMap>

class SaleTest : public TillTest {
  protected:
    void SetUp() override {
        TillTest::SetUp();
        pos::strPosStoreNo = storeNo;
        // the download's copy of the till's store
        cli().exec(QStringLiteral("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?, 'T01', 'x')"), {storeNo});
        pos::strPosCashierNo = QStringLiteral("C001");
        pos::blnPosOnLine = 1;
        pos::ClearSaleGlobals();
        pos::CXTemp();
        sale.newSale(QStringLiteral("T0001"));
        // as the sale screen does
        pos::AttachLineChangeRules(sale.lines, ask);
    }
    void TearDown() override {
        pos::ClearSaleGlobals();
        TillTest::TearDown();
    }

    // The selling mode of the test: online on the server, else on the local file.
    void setOnline(bool online) { pos::blnPosOnLine = online ? 1 : 0; }
    Connection& mode() { return pos::ModeConnection(); }

    // INSERT on the server and on the local file.
    void both(const QString& table, const QVariantMap& row) {
        for (Connection* c : {&srv(), &cli()}) {
            QStringList marks;
            for (int i = 0; i < row.size(); ++i)
                marks << QStringLiteral("?");
            c->exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                        .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                    row.values());
        }
    }
    void bothExec(const QString& sql, const QVariantList& values = {}) {
        srv().exec(sql, values);
        cli().exec(sql, values);
    }
    void goods(const QString& no, const QString& code, const QString& name, const QString& barcode, double price,
               QVariantMap extra = {}) {
        extra.insert(QStringLiteral("GoodsNo"), no);
        extra.insert(QStringLiteral("GoodsCode"), code);
        extra.insert(QStringLiteral("GoodsName"), name);
        if (!barcode.isEmpty()) extra.insert(QStringLiteral("BarCode"), barcode);
        extra.insert(QStringLiteral("SRefPrice"), price);
        if (!extra.contains(QStringLiteral("CostPrice"))) extra.insert(QStringLiteral("CostPrice"), price / 2);
        both(QStringLiteral("JBGoods"), extra);
    }
    // Colours 01 红 and 02 蓝 in group CG1, sizes S and M in group SG1.
    void colourSizeGroups() {
        both("JBColor", {{"ColorNo", "01"}, {"ColorCode", "01"}, {"ColorName", "红"}});
        both("JBColor", {{"ColorNo", "02"}, {"ColorCode", "02"}, {"ColorName", "蓝"}});
        both("JBSize", {{"SizeNo", "S"}, {"SizeCode", "S"}, {"SizeName", "小号"}});
        both("JBSize", {{"SizeNo", "M"}, {"SizeCode", "M"}, {"SizeName", "中号"}});
        both("JBCGroup", {{"CGroupNo", "CG1"}, {"CGroupName", "两色"}});
        both("JBSGroup", {{"SGroupNo", "SG1"}, {"SGroupName", "两码"}});
        for (const char* c : {"01", "02"})
            both("JBCGroupDetail", {{"CGroupNo", "CG1"}, {"ColorNo", c}});
        for (const char* s : {"S", "M"})
            both("JBSGroupDetail", {{"SGroupNo", "SG1"}, {"SizeNo", s}});
    }
    // An audited scheme of one mode over the goods, valid from begin to end.
    void scheme(const QString& no, int mode, double cxQty, double giftQty, double addMoney,
                const QStringList& goodsNos, QDate begin = QDate::currentDate().addDays(-1),
                QDate end = QDate::currentDate().addDays(1), int checked = 1, QVariantMap detail = {}) {
        both("QTCXOrder", {{"OrderNo", no}, {"CXFlag", mode}, {"CXQty", cxQty}, {"GiftQty", giftQty},
                           {"AddMoney", addMoney}, {"BeginDate", begin}, {"EndDate", end}, {"CheckFlag", checked}});
        int serial = 1;
        for (const QString& g : goodsNos) {
            QVariantMap row = detail;
            row.insert("OrderNo", no);
            row.insert("SerialNo", serial++);
            row.insert("GoodsNo", g);
            both("QTCXOrderDetail", row);
        }
    }

    pos::SaleModel sale;
    pos::ScriptedSaleAsk ask;
    // Scans a text into the sale by the mode (quantity 1, discount 100, computed price).
    bool scan(const QString& text, double quantity = 1, double discount = 100) {
        return pos::FindSaleGoodsByMode(ask, text, sale.intSerialNo, sale.header, QString(), false, sale.lines,
                                        discount, 0, quantity);
    }
    // Recalculates the sale; returns the amount.
    double recalc() {
        double q = 0, a = 0;
        pos::ApplyPromotions(ask, sale.header, sale.lines, q, sale.intSerialNo, a);
        return a;
    }
    double num(int row, const char* field) {
        return Decimal::fromVariant(sale.lines.valueAt(row, QString::fromLatin1(field))).toDouble();
    }
    QString txt(int row, const char* field) { return sale.lines.valueAt(row, QString::fromLatin1(field)).toString(); }
};

// Online (server of the engine) and offline (the local file) for each engine.
struct ModeCase {
    bool online;
};
