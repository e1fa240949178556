/*
 * Seeds an account before each test and gives helpers to enter a stock document and read back what
 * it posted. SetUp writes goods and stores with plain inserts, then books opening stock through
 * the posting procedures, so quantities and costs start in step. A test calls newWith first, then
 * addLine once per line, and leaves saving and approving to itself. value and the two stock
 * readers turn database results into text for comparison. Messages raised meanwhile collect in one
 * list, and TearDown removes the handler that fills it.
 */
#pragma once
// The account the stock-document tests start from: stores S1 and S2; goods H
// kept by colour and size (C1/Z1, C1/Z2, C2/Z1, C2/Z2, 5 of each in S1, 20 in
// all) and goods N without (10 in S1), both at cost 6; goods F without stock
// or cost; business types T-IN (in) and T-OUT (out); product P (colours and
// sizes, 6 at C1/Z1 in S1 at cost 15) made of A×2 and B×1 (20 A and 10 B in
// S1, both at cost 6).

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/warehouse/StockBillKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "db/PostingStock.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>

class StockBillTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // The reset comes before the settings below, which would otherwise be lost to it.
        ResetGlobals();
        strCurUserName = QStringLiteral("李四");
        intBillNoType = 1;
        intOrderNoLength = 6;
        blnMinusStorage = false;
        // No dialog can wait for an answer here: a question gets 6, every other kind of message
        // gets 7, and the text is kept for the test to inspect. The handler captures this fixture,
        // so it must not outlive it.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        auto& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S1','S1','仓库一')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('S2','S2','仓库二')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('H','H','外套',1,'件')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('N','N','袜子',0,'双')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('F','F','帽子',0,'顶')");
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T-IN','盘盈入库',0)");
        c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('T-OUT','样品出库',1)");
        // Four rows of 5 make the 20 that the store total and the cost quantity of H are booked
        // with further down; change one and the others must follow.
        for (const char* color : {"C1", "C2"})
            for (const char* size : {"Z1", "Z2"})
                UpsertCurrStoreCS(c, "H", "S1", color, size, Decimal(5), false);
        // Goods without colours and sizes still get a row here, under colour 001 and size 001.
        UpsertCurrStoreCS(c, "N", "S1", "001", "001", Decimal(10), false);
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CombineFlag, BaseUnit) "
               "VALUES('P','P','成品',1,1,'套')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('A','A','部件甲',0,'个')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
               "VALUES('B','B','部件乙',0,'个')");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','A',2)");
        c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('P','B',1)");
        const struct {
            const char *goods, *color, *size;
            int qty, cost;
        } more[] = {{"P", "C1", "Z1", 6, 15}, {"A", "001", "001", 20, 6}, {"B", "001", "001", 10, 6}};
        // Each goods is booked three times with one quantity: by colour and size, by store, and at
        // cost. P thus starts with 6 × 15 = 90 at cost, A with 20 × 6 = 120 and B with 10 × 6 =
        // 60.
        for (const auto& m : more) {
            UpsertCurrStoreCS(c, m.goods, "S1", m.color, m.size, Decimal(m.qty), false);
            P_InOutCurrStock(c, m.goods, "S1", Decimal(m.qty), 0, kStockIn);
            P_UpdateCostPrice(c, m.goods, Decimal(m.qty), Decimal(m.cost), kStockIn);
        }
        P_InOutCurrStock(c, "H", "S1", Decimal(20), 0, kStockIn);
        P_InOutCurrStock(c, "N", "S1", Decimal(10), 0, kStockIn);
        P_UpdateCostPrice(c, "H", Decimal(20), Decimal(6), kStockIn);
        P_UpdateCostPrice(c, "N", Decimal(10), Decimal(6), kStockIn);
    }
    void TearDown() override {
        // A test that made statements fail may have stopped before removing its hook, so it is
        // removed here before the base class tears down.
        conn().setStatementHook({});
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Numbers pass through Decimal so that both engines' spellings of one value compare equal; a
    // null result gives "~", which no number can be mistaken for. Text that parses as a number
    // takes the same path.
    QString value(const QString& sql, const QVariantList& values = {}) {
        const QVariant v = conn().scalar(sql, values);
        if (v.isNull()) return QStringLiteral("~");
        bool number = false;
        v.toString().toDouble(&number);
        return number ? Decimal::fromVariant(v).toString() : v.toString();
    }
    // Reads the store total, while stockCS reads the colour-size table; a posting has to keep both
    // in step. Without rows the sum is 0, not "~".
    QString stock(const QString& goods, const QString& store) {
        return value("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo=?",
                     {goods, store});
    }
    QString stockCS(const QString& goods, const QString& store, const QString& color, const QString& size) {
        return value("SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStoreCS WHERE GoodsNo=? AND StoreNo=? "
                     "AND ColorNo=? AND SizeNo=?",
                     {goods, store, color, size});
    }

  public:
    // One line of a document being entered, with its colour-size rows
    // (colour, size, quantity); none for goods without colours and sizes.
    struct CS {
        const char* color;
        const char* size;
        int qty;
    };
    static void addLine(DocumentEngine& e, const QString& goods, int qty, const QString& ckPrice,
                        const QVector<CS>& rows = {}) {
        e.appendLine();
        // The number is read back from the new line because the colour-size rows below are tied to
        // it through SerialNo.
        const int serial = int(e.lines().asInt("SerialNo"));
        e.lines().setValue("GoodsNo", goods);
        // The flag follows from the rows passed, not from the goods record, and qty is not checked
        // against their sum: a line of 5 needs rows such as 2 and 3.
        e.lines().setValue("CSOptions", rows.isEmpty() ? 0 : 1);
        e.lines().setValue("Quantity", qty);
        e.lines().setValue("UnitQuantity", qty);
        // At a rate of 1 the unit quantity equals the quantity.
        e.lines().setValue("UnitRate", 1);
        e.lines().setValue("CKPrice", Decimal::fromString(ckPrice).toVariant());
        e.lines().setValue("CKAmount", (Decimal::fromString(ckPrice) * Decimal(qty)).toVariant());
        // Not every kind of document has a sales price and amount, so they are filled only where
        // the fields exist.
        if (e.lines().hasField("Price")) e.lines().setValue("Price", 10);
        if (e.lines().hasField("Amount")) e.lines().setValue("Amount", 10 * qty);
        e.lines().post();
        for (const CS& r : rows) {
            e.colourSize().append();
            e.colourSize().setValue("SerialNo", serial);
            e.colourSize().setValue("GoodsNo", goods);
            e.colourSize().setValue("ColorNo", QString::fromLatin1(r.color));
            e.colourSize().setValue("SizeNo", QString::fromLatin1(r.size));
            e.colourSize().setValue("Quantity", r.qty);
            e.colourSize().post();
        }
    }
    // A new document with its master fields ("StoreNo" = "S1", ...).
    static void newWith(DocumentEngine& e, const QVector<QPair<QString, QVariant>>& fields) {
        // The master is posted before any line is added; each name passed must be a master field
        // of the document's kind.
        e.newBill();
        for (const auto& [f, v] : fields)
            e.master().setValue(f, v);
        e.master().post();
    }

  protected:
    QStringList messages;
};
