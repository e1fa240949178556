/*
 * Gives each test a server account and a till file holding the same store and goods, then builds a
 * sale in memory and saves it. Setup clears the card and point globals, which outlive a test, and
 * puts stock on the server alone. A test adds the cards it needs, fills the header and detail sets
 * with makeSale, and then calls one of the save methods, which read those two sets. The card
 * therefore lives in three places a test must keep in step: the card table, the globals and the
 * sale's header.
 */
#pragma once
// Sales of the selling tests: a store with two goods and their stock, cards,
// and sales built as the sale screen holds them (a header row and line rows
// with the columns of the sale tables), saved by the real saving routine.

#include "PosDataTestSupport.h"

#include "core/db/DataSet.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QDateTime>

// One line of a sale before it becomes a row. A non-empty oriOrderNo is what turns it into a
// return; oriSerialNo alone is ignored.
struct SaleLine {
    SaleLine(const QString& goods, double quantity = 1, double price = 10, int priceFlag = 0,
             const QString& oriOrderNo = {}, int oriSerialNo = 0, const QString& memo = {}, double origPrice = 0)
        : goods(goods), quantity(quantity), price(price), priceFlag(priceFlag), oriOrderNo(oriOrderNo),
          oriSerialNo(oriSerialNo), memo(memo), origPrice(origPrice) {}
    QString goods;
    double quantity;
    double price;
    int priceFlag;
    QString oriOrderNo; // a return line names its sold line
    int oriSerialNo;
    QString memo;
    double origPrice;
};

class SaleTest : public PosDataTest {
  protected:
    // The base setup must run first, because it opens the local file that the inserts below write
    // to.
    void SetUp() override {
        PosDataTest::SetUp();
        pos::ResetPosGlobals();
        pos::strPosCardCode.clear();
        pos::intPosCardKind = 0;
        pos::fltPosGiftAmount = 0;
        pos::fltPosNoPointAmount = 0;
        pos::fltPosCardPoints = 0;
        pos::fltPosPerJFAmount = 1;
        pos::blnPosMinusStorage = false;
        // The same number stands in the store row, the stock rows and the sale header; change them
        // together.
        pos::strPosStoreNo = "HS1";
        for (Connection* c : {&server(), &local}) {
            insert(*c, "JBStore", {"StoreNo", "StoreCode", "StoreName"}, {"HS1", "HS1", "门店"});
            insert(*c, "JBGoods", {"GoodsNo", "GoodsCode", "GoodsName", "SRefPrice", "SalesType", "SalesQty", "FinishSaleQty"},
                   {"HG1", "A001", "衬衫", "10", 0, "0", "0"});
            insert(*c, "JBGoods", {"GoodsNo", "GoodsCode", "GoodsName", "SRefPrice", "SalesType", "SalesQty", "FinishSaleQty"},
                   {"HG2", "A002", "长裤", "20", 2, "5", "2"});
        }
        setStock("HG1", 100);
        setStock("HG2", 100);
    }
    // Replaces the stock instead of adding to it: after setStock("HG1", 3) the server holds one
    // row of 3, not 103. The delete goes by goods number alone, so rows of other stores, colours
    // or sizes go too.
    void setStock(const QString& goods, double q) {
        server().exec("DELETE FROM CKCurrStoreCS WHERE GoodsNo=?", {goods});
        insert(server(), "CKCurrStoreCS", {"GoodsNo", "StoreNo", "ColorNo", "SizeNo", "Quantity"},
               {goods, "HS1", "001", "001", QString::number(q)});
    }
    // Writes to the given connection only, so a card needed on both sides takes two calls. The
    // other identifiers derive from the code: "C1" gets card number "NC1" and telephone "139C1".
    void addCard(Connection& c, const QString& code, const QString& type, double amount, double points,
                 const QString& salesType = "固定折扣", const QVariant& totalSale = "0") {
        insert(c, "QTCards",
               {"CardNo", "CardsCode", "CardType", "SalesType", "Amount", "PointTotal", "TotalSaleAmount", "TotalSaleCount",
                "Telephone", "HolderNAme", "Discount"},
               {"N" + code, code, type, salesType, QString::number(amount), QString::number(points), totalSale, 0,
                "139" + code, "持卡人" + code, "90"});
    }
    double num(Connection& c, const QString& sql, const QVariantList& v = {}) {
        return Decimal::fromVariant(c.scalar(sql, v)).toDouble();
    }
    // The sale as the screen holds it.
    void makeSale(Connection& c, const QString& orderNo, const QList<SaleLine>& lines, const QString& card = {},
                  double cardAmount = 0, DataSet* h = nullptr, DataSet* d = nullptr) {
        // Each set falls back to the fixture's own on its own. The save methods below use only the
        // fixture's sets, so a sale built elsewhere has to be passed to SaveSaleOrder directly.
        DataSet& header = h ? *h : this->header;
        DataSet& detail = d ? *d : this->detail;
        // The condition matches no row, so the set gets the table's columns but starts empty.
        header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
        detail.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
        Decimal total;
        int serial = 1;
        for (const SaleLine& l : lines) {
            detail.append();
            // Multiplied as decimals, so that the total adds up without binary rounding: 3 at 19.9
            // gives 59.7. The discount column plays no part in it.
            const Decimal amount = Decimal::fromDouble(l.price) * Decimal::fromDouble(l.quantity);
            total += amount;
            detail.setValue("OrderNo", orderNo);
            detail.setValue("SerialNo", serial++);
            detail.setValue("GoodsNo", l.goods);
            detail.setValue("ColorNo", "001");
            detail.setValue("SizeNo", "001");
            detail.setValue("Quantity", QVariant::fromValue(Decimal::fromDouble(l.quantity)));
            detail.setValue("Price", QVariant::fromValue(Decimal::fromDouble(l.price)));
            detail.setValue("OrigPrice", QVariant::fromValue(Decimal::fromDouble(l.origPrice)));
            detail.setValue("Discount", QVariant::fromValue(Decimal(100)));
            detail.setValue("Amount", QVariant::fromValue(amount));
            detail.setValue("PriceFlag", l.priceFlag);
            detail.setValue("Memo", l.memo);
            // Ordinary lines leave these four columns unset. A return's quantity is copied with
            // the sign the test gave it.
            if (!l.oriOrderNo.isEmpty()) {
                detail.setValue("ReturnFlag", 1);
                detail.setValue("ReturnQuantity", QVariant::fromValue(Decimal::fromDouble(l.quantity)));
                detail.setValue("OriOrderNo", l.oriOrderNo);
                detail.setValue("OriSerialNo", l.oriSerialNo);
            }
            detail.post();
        }
        // The header comes after the lines because its amounts need their total.
        header.append();
        header.setValue("OrderNo", orderNo);
        header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        header.setValue("StoreNo", "HS1");
        header.setValue("ShopNo", "SH1");
        header.setValue("Amount", QVariant::fromValue(total));
        header.setValue("RealAmount", QVariant::fromValue(total));
        header.setValue("CardCode", card);
        header.setValue("CardAmount", QVariant::fromValue(Decimal::fromDouble(cardAmount)));
        // Cash is whatever the card does not cover: a total of 40 with 15 on the card leaves 25. A
        // card amount above the total makes it negative.
        header.setValue("CashAmount", QVariant::fromValue(total - Decimal::fromDouble(cardAmount)));
        header.setValue("TotalFlag", 0);
        header.post();
    }
    pos::SaleSaveResult saveOnline() { return pos::SaveSaleOrder(server(), local, true, header, detail, false); }
    pos::SaleSaveResult saveOffline() { return pos::SaveSaleOrder(server(), local, false, header, detail, false); }
    // Sets the globals only; the card's row comes from addCard and the header's code from
    // makeSale. Call it after SetUp, which clears both values.
    void useCard(const QString& code, int kind) {
        pos::strPosCardCode = code;
        pos::intPosCardKind = kind;
    }

    DataSet header, detail;
};
