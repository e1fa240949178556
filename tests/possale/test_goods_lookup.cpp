// Looking goods up and adding them to the sale: the search order with the
// barcode cut lengths, stopped goods, typed wildcards, colour and size
// choices, merged repeated scans, gifts.

#include "SaleTestSupport.h"

#include "db/Procedures.h"

#include <limits>

using namespace pos;

// The goods overlap on purpose: 6900001 is the barcode of G1 and also the code of G2, so a test
// can tell which search step won. With CSOptions 3 a goods asks for colour and size, with 1 for
// the colour alone; without it the line takes the neutral 001.
class GoodsLookupTest : public SaleTest {
  protected:
    void SetUp() override {
        SaleTest::SetUp();
        colourSizeGroups();
        goods("G1", "A100", "衬衫", "6900001", 50, {{"CSOptions", 3}, {"CGroupNo", "CG1"}, {"SGroupNo", "SG1"}});
        goods("G2", "6900001", "袜子", "1234", 5);
        // Stopped, but with a code, a name and barcodes of its own, so that the search steps have
        // something they must pass over.
        goods("G3", "STOP1", "停用品", "8800", 9, {{"StopFlag", 1}});
        goods("G4", "B200", "裤子", "", 80);
        // The percent sign in the name tells a typed % from a wildcard, which would match the
        // other goods too.
        goods("G5", "C300", "50%棉", "5555", 30);
        goods("G6", "D400", "帽子", "4444", 20, {{"CSOptions", 1}, {"CGroupNo", "CG1"}});
        both("JBClothBarcode", {{"GoodsNo", "G1"}, {"BarCode", "7770001"}, {"ColorNo", "01"}, {"SizeNo", "M"}});
        both("JBClothBarcode", {{"GoodsNo", "G3"}, {"BarCode", "7770003"}, {"ColorNo", "01"}, {"SizeNo", "M"}});
    }
    // Runs the look-up of the current mode and returns the goods numbers sorted, so a comparison
    // does not depend on the row order. The cut lengths are put where that mode takes them from:
    // the JBOrgan row online, the two globals offline. kind receives the ReturnType of the last
    // row and stays untouched when nothing is found.
    QStringList found(const QString& text, int first, int last, QString* kind = nullptr) {
        DataSet rows;
        if (pos::blnPosOnLine) {
            srv().exec("DELETE FROM JBOrgan");
            srv().exec("INSERT INTO JBOrgan(OrganNO, FirstLen, LastLen) VALUES('O1', ?, ?)", {first, last});
            BuildServerGoodsQuery(text, rows);
        } else {
            intPosBarFirstLen = first;
            intPosBarLastLen = last;
            BuildLocalGoodsQuery(text, rows);
        }
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            out << rows.valueAt(r, "GoodsNo").toString();
            if (kind) *kind = rows.valueAt(r, "ReturnType").toString();
        }
        out.sort();
        return out;
    }
};

TEST_P(GoodsLookupTest, SearchOrderCutLengthsStoppedGoodsAndWildcards) {
    struct Case {
        const char* text;
        int first, last;
        const char* kind;
        QStringList goods;
    };
    // first and last are the characters cut from the two ends: XX7770001Y with 2 and 1 becomes
    // 7770001, the colour-size barcode of G1. The text 69000 equals no field as a whole, so it
    // falls to the partial search, which meets G1 by its barcode and G2 by its code.
    const Case cases[] = {
        {"XX7770001Y", 2, 1, "主条码", {"G1"}},
        {"7770001", 0, 0, "主条码", {"G1"}},
        // the cut applies to the colour-size barcode only
        {"6900001", 2, 1, "条码", {"G1"}},
        // a barcode beats another goods' code
        {"6900001", 0, 0, "条码", {"G1"}},
        {"A100", 0, 0, "代码", {"G1"}},
        {"裤子", 0, 0, "名称", {"G4"}},
        {"69000", 0, 0, "模糊", {"G1", "G2"}},
        {"0%", 0, 0, "模糊", {"G5"}},
        // stopped goods are never found, by any of the five
        {"7770003", 0, 0, "", {}},
        {"8800", 0, 0, "", {}},
        {"STOP1", 0, 0, "", {}},
        {"停用品", 0, 0, "", {}},
        {"880", 0, 0, "", {}},
        {"停用", 0, 0, "", {}},
        // typed wildcards match themselves
        {"_", 0, 0, "", {}},
        {"%", 0, 0, "模糊", {"G5"}},
    };
    for (bool online : {true, false}) {
        setOnline(online);
        for (const Case& c : cases) {
            QString kind;
            const QStringList got = found(QString::fromUtf8(c.text), c.first, c.last, &kind);
            EXPECT_EQ(got, c.goods) << c.text << " online=" << online;
            if (!c.goods.isEmpty()) EXPECT_EQ(kind, QString::fromUtf8(c.kind)) << c.text << " online=" << online;
        }
    }
}

// A repeated scan adds to the line just scanned and does not look further up the sale. After B200,
// the barcode 7770001 therefore starts a third line, although the first one holds the same goods,
// colour and size.
TEST_P(GoodsLookupTest, RepeatedScansMergeIntoTheLineJustScanned) {
    for (bool online : {true, false}) {
        setOnline(online);
        sale.newSale("T1");
        ask = ScriptedSaleAsk();
        // These two answers wait for the scan of A100 further down. The barcode 7770001 already
        // carries colour 01 and size M, so it asks nothing and leaves the queue alone.
        ask.colorSizes.enqueue("01");
        ask.colorSizes.enqueue("S");
        ASSERT_TRUE(scan("7770001"));
        EXPECT_TRUE(scan("7770001"));
        ASSERT_EQ(sale.lines.rowCount(), 1);
        EXPECT_EQ(num(0, "Quantity"), 2);
        EXPECT_EQ(num(0, "Amount"), 100);
        // This is the number the next line will get: the merged scan has used none up.
        EXPECT_EQ(sale.intSerialNo, 2);
        // another goods in between: a line of its own each time
        EXPECT_TRUE(scan("B200"));
        EXPECT_TRUE(scan("7770001"));
        ASSERT_EQ(sale.lines.rowCount(), 3);
        EXPECT_EQ(num(2, "Quantity"), 1);
        EXPECT_EQ(num(2, "SerialNo"), 3);
        // the same goods in another colour and size: a new line
        EXPECT_TRUE(scan("A100"));
        ASSERT_EQ(sale.lines.rowCount(), 4);
        EXPECT_EQ(txt(3, "ColorNo"), "01");
        EXPECT_EQ(txt(3, "SizeNo"), "S");
        EXPECT_EQ(txt(3, "SizeName"), "小号");
        // One list for the colour and one for the size of A100; the barcode scans opened none.
        EXPECT_EQ(ask.colorSizeLists, 2);
    }
}

// A goods row of -1 leaves the goods list, and an empty string leaves the colour or size list.
// Leaving the goods list is silent, while a missing colour or size is named in a message; neither
// adds a line.
TEST_P(GoodsLookupTest, ChoicesLeftOrMissingAddNothing) {
    struct Case {
        const char* text;
        QList<int> goodsRows;
        QStringList colours;
        const char* message; // "" = no message
        int lines;
        const char* color;
        const char* colorName;
        const char* sizeName;
    };
    // A100 answered with 01 and then with nothing shows that a colour already chosen does not stay
    // behind as half a line.
    const Case cases[] = {
        {"B200", {}, {}, "", 1, "001", "Non-Color", "Non-Size"},
        {"D400", {}, {"02"}, "", 1, "02", "蓝", "Non-Size"},
        {"D400", {}, {""}, "请选择【颜色】", 0, "", "", ""},
        {"A100", {}, {"01", ""}, "请选择【尺码】", 0, "", "", ""},
        {"nothing-like-it", {}, {}, "没找到该商品。", 0, "", "", ""},
        {"69000", {-1}, {}, "", 0, "", "", ""},
        {"69000", {0}, {}, "", 1, "001", "Non-Color", "Non-Size"}, // G2, first by code
    };
    for (bool online : {true, false}) {
        setOnline(online);
        for (const Case& c : cases) {
            sale.newSale("T1");
            ask = ScriptedSaleAsk();
            for (int r : c.goodsRows)
                ask.goodsRows.enqueue(r);
            for (const QString& s : c.colours)
                ask.colorSizes.enqueue(s);
            // The result is not checked here, since cases with and without a new line share this
            // call; the row count below decides.
            scan(QString::fromUtf8(c.text));
            const QString message = QString::fromUtf8(c.message);
            if (message.isEmpty()) {
                EXPECT_TRUE(ask.messages.isEmpty()) << c.text << ask.messages.join("/").toStdString();
            } else {
                EXPECT_TRUE(ask.saw(message)) << c.text << ask.messages.join("/").toStdString();
            }
            ASSERT_EQ(sale.lines.rowCount(), c.lines) << c.text;
            if (c.lines) {
                EXPECT_EQ(txt(0, "ColorNo"), QString::fromUtf8(c.color)) << c.text;
                EXPECT_EQ(txt(0, "ColorName"), QString::fromUtf8(c.colorName)) << c.text;
                EXPECT_EQ(txt(0, "SizeName"), QString::fromUtf8(c.sizeName)) << c.text;
            }
        }
    }
}

TEST_P(GoodsLookupTest, ATextWithANulCharacterIsRefusedBeforeAnyLookUp) {
    // The server's driver would cut the statement at it; the local file the same way.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        setOnline(online);
        sale.newSale("T1");
        ask = ScriptedSaleAsk();
        // The NUL stands between B2 and 00. A text cut there would search for B2, which is part of
        // the code B200, and could put a goods on the sale that was not asked for.
        EXPECT_FALSE(scan(QStringLiteral("B2") + QChar(u'\0') + QStringLiteral("00")));
        EXPECT_TRUE(ask.saw(QStringLiteral("【商品】含有空字符（NUL），请删除后重试。")))
            << ask.messages.join("/").toStdString();
        EXPECT_EQ(sale.lines.rowCount(), 0);
    }
}

// A value no Decimal holds that reaches a new line (a rate, a price or a
// quantity) fails the scan and leaves no line behind to be sold at 0.
TEST_P(GoodsLookupTest, ALineThatFailsHalfWayIsNotKept) {
    setOnline(false);
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Each row spoils one of the three numbers handed to the look-up and keeps the others usable.
    const struct Case {
        const char* what;
        double discount, price, quantity;
    } cases[] = {{"rate nan", nan, 0, 1},
                 {"rate inf", inf, 0, 1},
                 {"price inf", 100, inf, 1},
                 {"quantity nan", 100, 0, nan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sale.newSale("T1");
        EXPECT_ANY_THROW(FindSaleGoodsLocal(ask, "B200", sale.intSerialNo, sale.header, QString(), false,
                                            sale.lines, c.discount, c.price, c.quantity));
        EXPECT_EQ(sale.lines.rowCount(), 0);
        // The row count alone would not show a line set still in the middle of an insert, so the
        // state is checked as well.
        EXPECT_EQ(sale.lines.state(), DataSetState::Browse);
    }
}

TEST_P(GoodsLookupTest, GiftsForPointsAndSchemeGiftsCarryTheirMarks) {
    setOnline(false);
    // a gift taken for card points
    ASSERT_TRUE(FindSaleGoodsLocal(ask, "B200", sale.intSerialNo, sale.header, QString(), true, sale.lines, 100, 0, 1));
    // The sixth argument, true, asks for a gift for points: price and amount become 0 and the line
    // is marked 11, while the goods' own price of 80 is kept in OrigPrice.
    EXPECT_EQ(num(0, "Price"), 0);
    EXPECT_EQ(num(0, "Amount"), 0);
    EXPECT_EQ(num(0, "PriceFlag"), 11);
    EXPECT_EQ(num(0, "OrigPrice"), 80);
    EXPECT_EQ(txt(0, "Memo"), "【礼品】");
    // a scheme's gift: the scheme's goods to choose from, at the caller's price
    scheme("CX1", 3, 2, 1, 0, {"G2", "G4"});
    // The gift list is answered with a goods code, so 6900001 means G2 here, although the same
    // text typed into a scan finds G1 by barcode.
    ask.goodsCodes.enqueue("6900001");
    ASSERT_TRUE(FindSaleGoodsLocal(ask, "@#%123", sale.intSerialNo, sale.header, "CX1", false, sale.lines, 100, 1.5, 2));
    ASSERT_EQ(sale.lines.rowCount(), 2);
    EXPECT_EQ(txt(1, "GoodsNo"), "G2");
    // The mark -2 together with the scheme's number ties the gift line to its scheme.
    EXPECT_EQ(num(1, "CXFlag"), -2);
    EXPECT_EQ(txt(1, "CXORderNo"), "CX1");
    EXPECT_EQ(num(1, "Price"), 1.5);
    EXPECT_EQ(num(1, "Quantity"), 2);
    EXPECT_TRUE(ask.saw("该商品在促销阶段，请选择赠品。"));
}

// One piece of G4 is in stock. The first scan takes exactly that piece and stays silent; the
// second asks for 2 and brings the warning online, but none offline. The warning does not stop the
// sale: the line goes to 2 in both modes.
TEST_P(GoodsLookupTest, StockWarningOnlineOnlyAndTheQuantityStays) {
    blnPosLowMinStock = true;
    srv().exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES('G4', ?, '001', '001', 1)",
               {storeNo});
    EXPECT_EQ(GetStockQty("G4", "001", "001"), 1);
    // A combination without a stock row reads as 0 and not as an error.
    EXPECT_EQ(GetStockQty("G4", "002", "001"), 0);
    for (bool online : {true, false}) {
        setOnline(online);
        sale.newSale("T1");
        ask = ScriptedSaleAsk();
        scan("B200");
        EXPECT_TRUE(ask.messages.isEmpty());
        scan("B200");
        EXPECT_EQ(num(0, "Quantity"), 2);
        EXPECT_EQ(ask.saw("【B200】没有足够的库存。"), online);
    }
}

TEST_P(GoodsLookupTest, AFixedDiscountIsARateInTheGoodsOwnField) {
    struct Case {
        const char* produceArea;
        bool cardMultiplies;
        double discount;
        const char* memo;
    };
    // The field is read as the back office reads it: a plain number or none ("5e1", "nan").
    const Case cases[] = {{"85", false, 85, "【固定折扣】"},
                          {"85", true, 76.5, "【固定折扣】"},
                          {"0", false, 100, ""},
                          {"广州", false, 100, ""},
                          {"", false, 100, ""},
                          {"150", false, 100, ""},
                          {"5e1", false, 100, ""},
                          {"nan", false, 100, ""},
                          {"inf", false, 100, ""},
                          {"１２", false, 100, ""},
                          {" 85 ", false, 85, "【固定折扣】"}};
    setOnline(false);
    int i = 0;
    // A usable rate becomes the line's discount and brings the memo; otherwise the line keeps 100
    // and an empty memo. With cardMultiplies the card's 90 comes on top: 85 × 90 / 100 = 76.5.
    for (const Case& c : cases) {
        // A new code for each case keeps the inserted goods from colliding.
        const QString code = QStringLiteral("FX%1").arg(i++);
        goods(code, code, "定折品", "", 10, {{"ProduceArea", QString::fromUtf8(c.produceArea)}});
        sale.newSale("T1");
        blnPosDiscountAdd = c.cardMultiplies;
        strPosCardSalesType = c.cardMultiplies ? QString::fromUtf8("固定折扣") : QString();
        // Set in the cases without a card type too, which shows that the card's 90 alone does not
        // change a line.
        fltPosCardDiscount = 90;
        ASSERT_TRUE(scan(code));
        EXPECT_DOUBLE_EQ(num(0, "Discount"), c.discount) << c.produceArea;
        EXPECT_EQ(txt(0, "Memo"), QString::fromUtf8(c.memo)) << c.produceArea;
    }
}

TESSALY_BOTH_ENGINES(GoodsLookupTest);
