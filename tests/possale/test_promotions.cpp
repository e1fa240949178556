// The recalculation of a sale with its promotion schemes: which scheme is
// valid, the gifts, rebates and discounts of modes 3, 4, 5 and 9, totals that
// count the lines as they are saved, and the part earning no card points.

#include "SaleTestSupport.h"

using namespace pos;

// Z, with the code ZS001 and a price of 0, is the goods under which the money rebate of mode 4
// appears as a line. The round prices of the others let the expected totals be worked out by hand.
class PromotionsTest : public SaleTest {
  protected:
    void SetUp() override {
        SaleTest::SetUp();
        intPosAmountPoint = 2;
        goods("A", "A", "甲货", "ABAR", 50);
        goods("B", "B", "乙货", "BBAR", 30);
        goods("GIFT", "GIFT", "赠品", "GBAR", 9);
        goods("Z", "ZS001", "返现", "", 0);
    }
    double headerAmount() { return Decimal::fromVariant(sale.header.value("Amount")).toDouble(); }
    // Adds the line amounts as Decimal and converts only the finished sum, so that no binary
    // rounding creeps in and the result can be compared with the header for equality.
    double linesAmount() {
        Decimal s;
        for (int r = 0; r < sale.lines.rowCount(); ++r)
            s += Decimal::fromVariant(sale.lines.valueAt(r, "Amount"));
        return s.toDouble();
    }
};

TEST_P(PromotionsTest, TheSchemeValidTodayByCalendarDays) {
    const QDate today = QDate::currentDate();
    struct Case {
        QDate begin, end;
        int checked;
        bool valid;
    };
    // The first and the last day both belong to the scheme. The last case lies within its days but
    // has checked at 0, and so it is not found.
    const Case cases[] = {{today.addDays(-5), today, 1, true},       {today, today, 1, true},
                          {today.addDays(1), today.addDays(5), 1, false}, {today.addDays(-5), today.addDays(-1), 1, false},
                          {today.addDays(-1), today.addDays(1), 0, false}};
    for (bool online : {true, false}) {
        setOnline(online);
        int i = 0;
        for (const Case& c : cases) {
            // Only the detail rows are deleted between the cases, so the scheme headers remain. A
            // number made from the mode and the case keeps the new header from meeting an old one.
            const QString no = QStringLiteral("S%1%2").arg(online).arg(i++);
            bothExec("DELETE FROM QTCXOrderDetail");
            scheme(no, 2, 0, 0, 0, {"A"}, c.begin, c.end, c.checked, {{"Discount", 80}, {"SPrice", 5}});
            QString found;
            int mode = 0;
            DataSet row;
            EXPECT_EQ(FindActivePromotion("A", found, mode, row), c.valid) << no.toStdString();
            EXPECT_EQ(found, c.valid ? no : QString());
            // Without a valid scheme the mode comes back as -1, not as the 0 it was set to above.
            EXPECT_EQ(mode, c.valid ? 2 : -1);
        }
    }
}

TEST_P(PromotionsTest, SpecialPriceAndFixedDiscountSchemesMarkTheLine) {
    for (bool online : {true, false}) {
        setOnline(online);
        bothExec("DELETE FROM QTCXOrderDetail");
        bothExec("DELETE FROM QTCXOrder");
        // Mode 1 replaces the price, here 50 by 40, and mode 2 sets the discount: 30 × 80 % = 24.
        // Both already show on the line after the scan, before any recalculation.
        scheme("CX1", 1, 0, 0, 0, {"A"}, QDate::currentDate(), QDate::currentDate(), 1, {{"SPrice", 40}});
        scheme("CX2", 2, 0, 0, 0, {"B"}, QDate::currentDate(), QDate::currentDate(), 1, {{"Discount", 80}});
        sale.newSale("T1");
        ASSERT_TRUE(scan("ABAR"));
        ASSERT_TRUE(scan("BBAR"));
        EXPECT_EQ(num(0, "Price"), 40);
        EXPECT_EQ(num(0, "PriceFlag"), 3);
        EXPECT_EQ(num(0, "CXFlag"), 1);
        EXPECT_EQ(txt(0, "Memo"), "【特价】");
        EXPECT_EQ(num(1, "Discount"), 80);
        EXPECT_EQ(num(1, "Amount"), 24);
        EXPECT_EQ(txt(1, "Memo"), "【固定折扣】");
        // 40 + 24 = 64. The recalculation must not take the discount a second time, which would
        // bring B down to 19.2.
        EXPECT_EQ(recalc(), 64);
    }
}

TEST_P(PromotionsTest, BuyPiecesGetPiecesGivesEachGiftOnce) {
    setOnline(false);
    // Two pieces bought give one free. Five pieces of A therefore make 2 gifts due and the odd
    // piece waits; the sixth brings the third gift.
    scheme("CX3", 3, 2, 1, 0, {"A", "GIFT"});
    ASSERT_TRUE(scan("ABAR", 5));
    ask.goodsCodes.enqueue("GIFT");
    recalc();
    ASSERT_EQ(sale.lines.rowCount(), 2);
    EXPECT_EQ(txt(1, "GoodsNo"), "GIFT");
    EXPECT_EQ(num(1, "Quantity"), 2);
    EXPECT_EQ(num(1, "Price"), 0);
    EXPECT_EQ(num(1, "CXFlag"), -2);
    EXPECT_EQ(txt(1, "Memo"), "买2件 送1件");
    // the header counts the lines as they stand, gift included
    EXPECT_EQ(headerAmount(), linesAmount());
    // nothing more is due
    recalc();
    // The gifts do not count as bought although GIFT is among the scheme's goods: 5 + 2 = 7 pieces
    // would make a third gift due.
    EXPECT_EQ(sale.lines.rowCount(), 2);
    // one more piece makes a third gift due
    sale.lines.setCurrentRow(0);
    ASSERT_TRUE(scan("ABAR"));
    EXPECT_EQ(num(0, "Quantity"), 6);
    ask.goodsCodes.enqueue("GIFT");
    recalc();
    // The cursor stood on A's line when the gift was added, so the gift got a line of its own.
    ASSERT_EQ(sale.lines.rowCount(), 3);
    EXPECT_EQ(num(2, "Quantity"), 1);
    // a gift choice abandoned adds nothing and stays due
    sale.lines.setCurrentRow(2);
    sale.lines.remove();
    // No answer is queued, so the gift choice ends without a goods. What is due is worked out from
    // the lines, 3 earned against 2 given, so the next recalculation offers the gift again.
    recalc();
    EXPECT_EQ(sale.lines.rowCount(), 2);
    ask.goodsCodes.enqueue("GIFT");
    recalc();
    // (merged into the gift line the cursor stands on, like a repeated scan)
    EXPECT_EQ(SumGoodsField("GIFT", "Quantity", sale.lines), 3);
    EXPECT_EQ(SumGoodsField("A", "Quantity", sale.lines), 6);
    recalc();
    EXPECT_EQ(SumGoodsField("GIFT", "Quantity", sale.lines), 3);
}

TEST_P(PromotionsTest, ASchemeWithoutAThresholdGivesNothing) {
    setOnline(false);
    // The third argument of scheme, the threshold, is 0. Any sale would reach that, so such a
    // scheme has to count as giving nothing. The queued GIFT would be taken if a gift list opened,
    // and goodsLists shows that none did.
    for (int mode : {3, 4, 5}) {
        bothExec("DELETE FROM QTCXOrderDetail");
        bothExec("DELETE FROM QTCXOrder");
        scheme("CX0", mode, 0, 1, 0, {"A", "GIFT"});
        sale.newSale("T1");
        ASSERT_TRUE(scan("ABAR", 3));
        ask.goodsCodes.enqueue("GIFT");
        EXPECT_EQ(recalc(), 150) << mode;
        EXPECT_EQ(sale.lines.rowCount(), 1) << mode;
        EXPECT_EQ(num(0, "Discount"), 100) << mode;
        EXPECT_EQ(ask.goodsLists, 0) << mode;
    }
}

TEST_P(PromotionsTest, SpendGetMoneyAddsOneRebateLine) {
    for (bool online : {true, false}) {
        setOnline(online);
        bothExec("DELETE FROM QTCXOrderDetail");
        bothExec("DELETE FROM QTCXOrder");
        // Each full 100 spent gives 10 back, counted over the scheme's goods together: 100 for A
        // and 150 for B make 250, so the rebate is 2 × 10 = 20.
        scheme("CX4", 4, 100, 10, 0, {"A", "B"});
        sale.newSale("T1");
        ASSERT_TRUE(scan("ABAR", 2)); // 100
        ASSERT_TRUE(scan("BBAR", 5)); // 150
        EXPECT_EQ(recalc(), 250 - 20);
        ASSERT_EQ(sale.lines.rowCount(), 3);
        EXPECT_EQ(txt(2, "GoodsCode"), "ZS001");
        // The rebate is a line with quantity -1 at price 20. Its amount of -20 goes into the
        // header like that of an ordinary line.
        EXPECT_EQ(num(2, "Quantity"), -1);
        EXPECT_EQ(num(2, "Price"), 20);
        EXPECT_EQ(num(2, "Amount"), -20);
        EXPECT_EQ(num(2, "CXFlag"), -2);
        EXPECT_EQ(txt(2, "CXORderNo"), "CX4");
        EXPECT_EQ(txt(2, "Memo"), "买满100元 送10元");
        // The rebate already on the sale must be recognised, or another recalculation would add a
        // second one.
        recalc();
        EXPECT_EQ(sale.lines.rowCount(), 3);
        EXPECT_EQ(headerAmount(), 230);
    }
}

TEST_P(PromotionsTest, DiscountSchemesByAmountAndByPieces) {
    setOnline(false);
    // Mode 5 gives 90 % once A reaches 300. Mode 9 gives B 95, 90 or 85 % for one, two or three
    // pieces.
    scheme("CX5", 5, 300, 90, 0, {"A"});
    scheme("CX9", 9, 95, 90, 85, {"B"});
    ASSERT_TRUE(scan("ABAR", 5)); // 250
    ASSERT_TRUE(scan("BBAR"));
    struct Step {
        const char* goods;
        double a5Discount;
        double bDiscount;
        const char* bMemo;
    };
    // The steps build on one another. The first scans nothing and judges the sale as it stands,
    // with A at 250; one more piece brings A to exactly 300, which is enough.
    const Step steps[] = {
        {"", 100, 95, "买1件打95折"},
        {"BBAR", 100, 90, "买2件打90折"},
        {"ABAR", 90, 90, "买2件打90折"}, // A 300
        {"BBAR", 90, 85, "买3件打85折"},
    };
    for (const Step& s : steps) {
        if (*s.goods) {
            // A scan merges into the current line only, so the cursor goes to the goods' own line
            // first; otherwise the sale would grow beyond its two lines.
            sale.lines.setCurrentRow(*s.goods == 'A' ? 0 : 1);
            ASSERT_TRUE(scan(s.goods)) << s.goods;
        }
        recalc();
        ASSERT_EQ(sale.lines.rowCount(), 2);
        // In the last step A still has its 90 although its amount has dropped to 270. The
        // threshold is measured before the scheme's own discount, or the discount would cancel
        // itself at the next recalculation.
        EXPECT_EQ(num(0, "Discount"), s.a5Discount) << s.goods;
        EXPECT_EQ(num(1, "Discount"), s.bDiscount) << s.goods;
        EXPECT_EQ(txt(1, "Memo"), QString::fromUtf8(s.bMemo));
    }
    EXPECT_EQ(txt(0, "Memo"), "买满300元 打90折");
    EXPECT_EQ(num(0, "Amount"), 270);
    // a return line of the scheme's goods counts with its absolute quantity
    EXPECT_EQ(headerAmount(), 270 + 3 * 30 * 0.85);
}

// Each scan recalculates the whole sale: the lines scanned earlier take the
// quantity band their goods reach with the new line, a scheme's discount by
// pieces, a return line's returned quantity and a gift once due, while the
// new line stays the current one.
TEST_P(PromotionsTest, ANewScanRecalculatesTheLinesScannedBefore) {
    setOnline(false);
    goods("C", "C", "丙货", "CBAR", 20);
    scheme("CX9", 9, 95, 90, 85, {"B"});
    scheme("CX3", 3, 2, 1, 0, {"C", "GIFT"});
    both("JBGoodsDiscount", {{"GoodsNo", "A"}, {"Quantity", 3}, {"EndQty", 99}, {"Price", 40}});
    // Every line is compared after each scan, so an unexpected change to an earlier one shows as
    // well. In the last step the amount is 3 × 40 for A, 3 × 25.5 for B, 40 for C and 0 for the
    // gift, together 236.5.
    struct Step {
        const char* barcode;
        double quantity;
        QStringList lines; // goods|price|discount|amount|memo
        double amount;
    } steps[] = {
        {"ABAR", 1, {"A|50|100|50|"}, 50},
        {"BBAR", 1, {"A|50|100|50|", "B|30|95|28.5|买1件打95折"}, 78.5},
        {"ABAR", 1, {"A|50|100|50|", "B|30|95|28.5|买1件打95折", "A|50|100|50|"}, 128.5},
        {"BBAR", 1, {"A|50|100|50|", "B|30|90|27|买2件打90折", "A|50|100|50|", "B|30|90|27|买2件打90折"}, 154},
        // the third piece of A: the band's price for every line of A
        {"ABAR",
         1,
         {"A|40|100|40|", "B|30|90|27|买2件打90折", "A|40|100|40|", "B|30|90|27|买2件打90折", "A|40|100|40|"},
         174},
        // two of C: the gift falls due once, and only once
        {"CBAR",
         2,
         {"A|40|100|40|", "B|30|90|27|买2件打90折", "A|40|100|40|", "B|30|90|27|买2件打90折", "A|40|100|40|",
          "C|20|100|40|", "GIFT|0|100|0|买2件 送1件"},
         214},
        {"BBAR",
         1,
         {"A|40|100|40|", "B|30|85|25.5|买3件打85折", "A|40|100|40|", "B|30|85|25.5|买3件打85折", "A|40|100|40|",
          "C|20|100|40|", "GIFT|0|100|0|买2件 送1件", "B|30|85|25.5|买3件打85折"},
         236.5},
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        ASSERT_TRUE(scan(s.barcode, s.quantity));
        // Noted before the recalculation, which changes other lines and must bring the cursor back
        // to this one.
        const int scanned = sale.lines.currentRow();
        if (QString::fromLatin1(s.barcode) == "CBAR") ask.goodsCodes.enqueue("GIFT");
        EXPECT_EQ(recalc(), s.amount);
        // With CBAR the recalculation adds the gift line, so the current row is not checked in
        // that step.
        if (QString::fromLatin1(s.barcode) != "CBAR") {
            EXPECT_EQ(sale.lines.currentRow(), scanned);
        }
        QStringList lines;
        for (int r = 0; r < sale.lines.rowCount(); ++r)
            lines << txt(r, "GoodsNo") + '|' + QString::number(num(r, "Price")) + '|' +
                         QString::number(num(r, "Discount")) + '|' + QString::number(num(r, "Amount")) + '|' +
                         txt(r, "Memo");
        EXPECT_EQ(lines, s.lines);
        EXPECT_EQ(headerAmount(), linesAmount());
    }
    // A line marked returned: the recalculation keeps its returned quantity
    // with its quantity, whichever line is current.
    sale.lines.setCurrentRow(0);
    // With the hooks suspended the two fields can be set directly, without the line's change rules
    // stepping in. They are resumed after the post, so the recalculation runs under the usual
    // conditions.
    sale.lines.suspendHooks();
    sale.lines.setValue("ReturnFlag", 1);
    sale.lines.setValue("Quantity", -1);
    sale.lines.post();
    sale.lines.resumeHooks();
    // Row 5 is the line of C. The line marked returned is thus not the current one, and the
    // recalculation has to reach it by itself.
    sale.lines.setCurrentRow(5);
    recalc();
    EXPECT_EQ(num(0, "ReturnQuantity"), -1);
    // The same goods on row 2 is not marked returned, so its returned quantity stays 0.
    EXPECT_EQ(num(2, "ReturnQuantity"), 0);
    EXPECT_EQ(sale.lines.currentRow(), 5);
    EXPECT_EQ(sale.lines.rowCount(), 8); // no second gift
}

TEST_P(PromotionsTest, NoPointAmountFollowsPriceFlagsSchemesAndOptions) {
    struct Case {
        int priceFlag, cxFlag;
        bool sp, vip;
        bool noPoints;
    };
    // A line earns no points when it has price flag 1 or 2 or belongs to a scheme such as 3.
    // blnPosSPPoints lifts this for flag 1 and for the scheme, blnPosVIPPoints for flag 2. The
    // gift marks, -2 as cxFlag and 11 as priceFlag, do not count as such.
    const Case cases[] = {{0, -1, false, false, false}, {1, -1, false, false, true}, {1, -1, true, false, false},
                          {2, -1, false, false, true},  {2, -1, false, true, false}, {0, 3, false, false, true},
                          {0, 3, true, false, false},   {0, -2, false, false, false}, {11, -1, false, false, false}};
    for (const Case& c : cases) {
        blnPosSPPoints = c.sp;
        blnPosVIPPoints = c.vip;
        EXPECT_EQ(LineEarnsNoPoints(c.priceFlag, c.cxFlag), c.noPoints) << c.priceFlag << " " << c.cxFlag;
    }
    blnPosSPPoints = blnPosVIPPoints = false;
    setOnline(false);
    scheme("CX2", 2, 0, 0, 0, {"B"}, QDate::currentDate(), QDate::currentDate(), 1, {{"Discount", 50}});
    ASSERT_TRUE(scan("ABAR"));
    ASSERT_TRUE(scan("BBAR", 2));
    recalc();
    // Only B has a scheme: 2 × 30 × 50 % = 30 earns no points. The 50 of A does, which makes 80
    // for the sale and 3 pieces.
    EXPECT_EQ(fltPosNoPointAmount, 30);
    EXPECT_EQ(NoPointAmountOf(sale.lines), 30);
    EXPECT_EQ(fltPosSaleAmount, 80);
    EXPECT_EQ(fltPosSaleQty, 3);
}

TESSALY_BOTH_ENGINES(PromotionsTest);

// A failing read ends the scan or the recalculation with its error: no half
// line is left and the header keeps the totals it had.
class SaleFailureTest : public PromotionsTest {};

TEST_P(SaleFailureTest, AFailingReadLeavesTheSaleAsItWas) {
    // Each fragment picks out one kind of read by a piece of its SQL. As a plain substring, FROM
    // JBGoods would match a FROM JBGoodsDiscount as well.
    const char* const fragments[] = {"JBClothBarcode", "FROM JBGoods", "QTCXOrderDetail", "JBGoodsDiscount"};
    for (bool online : {true, false}) {
        setOnline(online);
        for (const char* fragment : fragments) {
            sale.newSale("T1");
            ASSERT_TRUE(scan("ABAR"));
            recalc();
            const QString failing = QString::fromLatin1(fragment);
            // Set only after ABAR has been scanned and recalculated, so the sale has a finished
            // line and a total of 50 to fall back on. The lambda keeps its own copy of the
            // fragment.
            mode().setStatementHook([failing](const QString& sql) {
                if (sql.contains(failing, Qt::CaseInsensitive)) throw DbError("injected failure");
            });
            bool threw = false;
            try {
                scan("BBAR");
                recalc();
            } catch (const DbError&) {
                threw = true;
            }
            // Taken out before the next fragment's turn, whose first scan has to succeed.
            mode().setStatementHook({});
            EXPECT_TRUE(threw) << fragment << " online=" << online;
            EXPECT_EQ(headerAmount(), 50) << fragment;
            // The band prices are the exception: when that read fails, the line of BBAR may
            // already be complete, so the number of lines is left open.
            if (failing != "JBGoodsDiscount") EXPECT_EQ(sale.lines.rowCount(), 1) << fragment;
            EXPECT_EQ(sale.lines.state(), DataSetState::Browse) << fragment;
        }
    }
}

TESSALY_BOTH_ENGINES(SaleFailureTest);
