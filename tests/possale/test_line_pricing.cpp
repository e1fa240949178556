// What a line costs: amounts and their places, store price levels, member
// and unit prices, the goods' own promotion price (read, never written by a
// scan), quantity bands, the change rules and the discount entries.

#include "SaleTestSupport.h"

using namespace pos;

// P1 has a different value in each price field set here, so the price a test gets back tells which
// field it came from. P2 has a member price of 0, which counts as having none.
class LinePricingTest : public SaleTest {
  protected:
    void SetUp() override {
        SaleTest::SetUp();
        goods("P1", "P1", "计价品", "P1BAR", 10,
              {{"SPriceLevel2", 8}, {"SPriceLevel3", 0}, {"MemberPrice", 7}, {"SUSRefPrice", 3},
               {"BUSRefPrice", 30}, {"SUMemberPrice", 2}, {"BMemberPrice", 24}});
        goods("P2", "P2", "无会员价", "P2BAR", 12, {{"MemberPrice", 0}});
    }
    // A goods row of the look-up for the price routine.
    double price(const QString& goodsNo, double unitRate, int& flag, double quantity = 1) {
        // PriceSaleLine is called directly, without a scan, so this one-field row stands in for
        // the result of the look-up. The price comes back as the return value and its mark in
        // flag.
        DataSet row;
        row.createFields({{"UnitRate", FieldType::Decimal, 0, false, {}, 4}});
        row.append();
        row.setValue("UnitRate", unitRate);
        row.post();
        return PriceSaleLine(ask, goodsNo, sale.header, sale.lines, flag, quantity, row);
    }
    // Writes the promotion to both databases, because the tests read it online and offline. A
    // missing day has to be passed as an empty QVariant so that it is stored as NULL.
    void promotion(const QString& goodsNo, int type, QVariant begin, QVariant end, double qty, double finished,
                   double promoPrice) {
        for (Connection* c : {&srv(), &cli()})
            c->exec("UPDATE JBGoods SET SalesType=?, SBeginDate=?, SEndDate=?, SalesQty=?, FinishSaleQty=?, "
                    "SalesPrice=? WHERE GoodsNo=?",
                    {type, begin, end, qty, finished, promoPrice, goodsNo});
    }
};

TEST_P(LinePricingTest, AmountsRoundToTheTillsPlaces) {
    struct Case {
        double price, quantity, discount;
        int places;
        double amount;
    };
    // 9.99 × 3 × 85 % is 25.4745, which gives 25.47, 25.475 or 25 with 2, 3 or 0 places. Halves
    // are rounded away from zero, so a return mirrors its sale: 0.125 becomes 0.13 and -0.125
    // becomes -0.13.
    const Case cases[] = {{9.99, 3, 85, 2, 25.47}, {9.99, 3, 85, 3, 25.475}, {9.99, 3, 85, 0, 25},
                          {10.3, -1, 100, 2, -10.3}, {0.125, 1, 100, 2, 0.13}, {-0.125, 1, 100, 2, -0.13}};
    for (const Case& c : cases) {
        intPosAmountPoint = c.places;
        sale.lines.append();
        sale.lines.setValue("Price", c.price);
        sale.lines.setValue("Quantity", c.quantity);
        sale.lines.setValue("Discount", c.discount);
        sale.lines.setValue("CKPrice", 2);
        ComputeLineAmount(sale.lines);
        sale.lines.post();
        EXPECT_DOUBLE_EQ(Decimal::fromVariant(sale.lines.value("Amount")).toDouble(), c.amount) << c.price;
        // CKAmount leaves the discount out: three pieces give 2 × 3 = 6 even on a line sold at 85
        // %.
        EXPECT_DOUBLE_EQ(Decimal::fromVariant(sale.lines.value("CKAmount")).toDouble(), 2 * c.quantity);
    }
}

TEST_P(LinePricingTest, PriceLevelsMemberPricesAndUnits) {
    struct Case {
        int level;
        const char* cardType; // "" = no card
        const char* goods;
        double unitRate;
        double price;
        int flag;
    };
    // Level 2 takes 8; level 3 holds 0 and level 5 has no price set, so both fall back to 10. For
    // another unit the unit's price is divided by the rate: 3 / 0.5 = 6 and 30 / 2 = 15, or for
    // members 2 / 0.5 = 4 and 24 / 2 = 12. A member price that was used sets the flag to 2. An
    // unknown goods costs 0.
    const Case cases[] = {
        {0, "", "P1", 1, 10, 0},        {2, "", "P1", 1, 8, 0},        {3, "", "P1", 1, 10, 0},
        {5, "", "P1", 1, 10, 0},        {0, "", "P1", 0.5, 6, 0},      {0, "", "P1", 2, 15, 0},
        {0, "会员价消费", "P1", 1, 7, 2}, {0, "会员价消费", "P1", 0.5, 4, 2}, {0, "会员价消费", "P1", 2, 12, 2},
        {0, "会员价消费", "P2", 1, 12, 0}, {0, "固定折扣", "P1", 1, 10, 0}, {0, "", "NOPE", 1, 0, 0},
    };
    for (bool online : {true, false}) {
        setOnline(online);
        for (const Case& c : cases) {
            mode().exec("UPDATE JBStore SET PriceLevel=? WHERE StoreNo=?", {c.level, storeNo});
            // The card lives in two places, the globals and the header's CardCode. Both are
            // emptied first, or the card of the case before would still count.
            ClearSaleCard();
            sale.header.setValue("CardCode", QString());
            if (*c.cardType) {
                strPosCardSalesType = QString::fromUtf8(c.cardType);
                sale.header.setValue("CardCode", "M001");
            }
            sale.header.post();
            // No case expects -1, so a flag the routine fails to set would show.
            int flag = -1;
            EXPECT_DOUBLE_EQ(price(c.goods, c.unitRate, flag), c.price)
                << c.level << c.cardType << c.goods << c.unitRate << " online=" << online;
            EXPECT_EQ(flag, c.flag) << c.level << c.cardType << c.goods << c.unitRate;
        }
    }
}

TEST_P(LinePricingTest, TheGoodsOwnPromotionIsReadAndNeverWrittenByAScan) {
    const QDate today = QDate::currentDate();
    struct Case {
        int type;
        QDate begin, end;
        double qty, finished, onSale, request;
        double price;
        int flag;
        bool overLimit;
    };
    // Type 1 is bound by its days, type 2 by its quantity and type 3 by both. What is left is qty
    // less finished less the pieces already on the sale: with 10, 7 and 2 that is 1, so a request
    // for 1 costs 6 and a request for 2 costs the ordinary 10. A request that does not fit is not
    // split between the two prices.
    const Case cases[] = {
        {1, today.addDays(-1), today.addDays(1), 0, 0, 0, 1, 6, 1, false},
        {1, today, today, 0, 0, 0, 1, 6, 1, false},                  // the last day counts whole
        {1, today.addDays(1), today.addDays(3), 0, 0, 0, 1, 10, 0, false}, // not begun
        {1, today.addDays(-3), today.addDays(-1), 0, 0, 0, 1, 10, 0, false},
        {1, QDate(), today, 0, 0, 0, 1, 10, 0, false},
        {2, QDate(), QDate(), 10, 7, 0, 5, 10, 0, true},            // 3 left, 5 asked
        {2, QDate(), QDate(), 10, 7, 0, 3, 6, 1, false},
        {2, QDate(), QDate(), 10, 7, 2, 2, 10, 0, true},            // 2 already on the sale
        {3, today, today.addDays(2), 10, 7, 2, 1, 6, 1, false},
        {3, today, today.addDays(2), 10, 7, 2, 2, 10, 0, true},
        {3, today.addDays(1), today.addDays(2), 10, 0, 0, 1, 10, 0, false},
    };
    for (bool online : {true, false}) {
        setOnline(online);
        for (const Case& c : cases) {
            promotion("P1", c.type, c.begin.isValid() ? QVariant(c.begin) : QVariant(),
                      c.end.isValid() ? QVariant(c.end) : QVariant(), c.qty, c.finished, 6);
            sale.newSale("T1");
            // Pieces already on the sale are put in by hand, with just their goods number and
            // quantity.
            if (c.onSale != 0) {
                sale.lines.append();
                sale.lines.setValue("GoodsNo", "P1");
                sale.lines.setValue("Quantity", c.onSale);
                sale.lines.post();
            }
            ask = ScriptedSaleAsk();
            int flag = -1;
            EXPECT_DOUBLE_EQ(price("P1", 1, flag, c.request), c.price) << c.type << " " << c.request;
            EXPECT_EQ(flag, c.flag) << c.type << " " << c.request;
            // The message states 10 - 7 = 3 even when 2 pieces are already on the sale; the open
            // sale counts for the decision but not for the number shown.
            const QString over = PromotionOverLimitMessage(c.qty - c.finished);
            EXPECT_EQ(ask.saw(over), c.overLimit) << c.type << ask.messages.join("/").toStdString();
            if (c.overLimit) EXPECT_EQ(over, QString::fromUtf8("该商品当前销售量超出了促销限量。\r\n可促销量:3"));
            // the promotion stays as the back office wrote it
            QSqlQuery q = mode().query("SELECT SalesType, FinishSaleQty, SalesQty FROM JBGoods WHERE GoodsNo='P1'");
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), c.type);
            EXPECT_DOUBLE_EQ(Decimal::fromVariant(q.value(1)).toDouble(), c.finished);
            EXPECT_DOUBLE_EQ(Decimal::fromVariant(q.value(2)).toDouble(), c.qty);
        }
    }
}

TEST_P(LinePricingTest, QuantityBandsPriceEveryLineOfTheGoodsAndRound) {
    intPosAmountPoint = 2;
    // The bands run from 2 to 4 pieces at 8.333 and from 5 to 9 at 7. The upper end belongs to the
    // band, so 9 still gives 7, and a fraction such as 2.5 finds its band too. Below the first
    // band the answer is 0, meaning no band price.
    both("JBGoodsDiscount", {{"GoodsNo", "P1"}, {"Quantity", 2}, {"EndQty", 4}, {"Price", 8.333}});
    both("JBGoodsDiscount", {{"GoodsNo", "P1"}, {"Quantity", 5}, {"EndQty", 9}, {"Price", 7}});
    for (bool online : {true, false}) {
        setOnline(online);
        double q = 1;
        EXPECT_EQ(GetQuantityDiscountPrice("P1", "Quantity", q), 0);
        q = 2.5;
        EXPECT_DOUBLE_EQ(GetQuantityDiscountPrice("P1", "Quantity", q), 8.333);
        q = 9;
        EXPECT_DOUBLE_EQ(GetQuantityDiscountPrice("P1", "Quantity", q), 7);
        sale.newSale("T1");
        ASSERT_TRUE(scan("P1BAR"));
        ASSERT_TRUE(scan("P2BAR"));
        // P2 was scanned in between, so this opens a third line instead of adding to the first. P1
        // now has 1 + 2 = 3 pieces on rows 0 and 2; row 0 alone, with 1 piece, would not reach the
        // band.
        ASSERT_TRUE(scan("P1BAR", 2, 90));
        // two lines of P1 (3 pieces) take the band price; each amount rounds
        EXPECT_DOUBLE_EQ(recalc(), 8.33 + 12 + 15);
        EXPECT_DOUBLE_EQ(num(0, "Price"), 8.333);
        EXPECT_DOUBLE_EQ(num(0, "Amount"), 8.33);
        EXPECT_DOUBLE_EQ(num(2, "Price"), 8.333);
        EXPECT_DOUBLE_EQ(num(2, "Amount"), 15); // 2 × 8.333 × 90 % = 14.9994
        EXPECT_DOUBLE_EQ(num(1, "Price"), 12);
        EXPECT_DOUBLE_EQ(Decimal::fromVariant(sale.header.value("Amount")).toDouble(), 35.33);
    }
}

TEST_P(LinePricingTest, ChangeRulesAndDiscountEntries) {
    setOnline(false);
    goods("SP", "SP", "特价品", "SPBAR", 20, {{"DiscountFlag", 1}});
    ASSERT_TRUE(scan("SPBAR"));
    ASSERT_TRUE(scan("P1BAR"));
    EXPECT_EQ(txt(0, "Memo"), "【特价】");
    // a special-price line refuses a discount
    sale.lines.setCurrentRow(0);
    // setValue works on the current row, which the scans left on P1's line, so the cursor had to
    // go back to row 0 first. The check runs from the change itself; the test calls no rule.
    sale.lines.setValue("Discount", 90);
    sale.lines.post();
    EXPECT_EQ(num(0, "Discount"), 100);
    EXPECT_EQ(num(0, "Amount"), 20);
    EXPECT_TRUE(ask.saw("不可以对特价商品打折。"));
    // the cashier's lowest discount
    fltPosPremiumRate = 80;
    sale.lines.setCurrentRow(1);
    // 70 is below the allowed 80, so the line gets 80 and does not return to its former 100: 10 ×
    // 80 % = 8.
    sale.lines.setValue("Discount", 70);
    sale.lines.post();
    EXPECT_EQ(num(1, "Discount"), 80);
    EXPECT_EQ(num(1, "Amount"), 8);
    EXPECT_TRUE(ask.saw(QString::fromUtf8("对不起，您的折扣率权限不够。\r\n最低折扣:80%")));

    // stands is the answer of the check, shown the text left in the box afterwards.
    struct Box {
        const char* typed;
        bool marked;
        bool stands;
        const char* shown;
        double lineDiscount; // of the ordinary line afterwards
        int priceMode;
    };
    // The unusable entries abc, 0 and 101 turn into 100, and 70 is raised to the cashier's 80;
    // none of them touches the lines. Unmarked, 95 is accepted but not applied. Once 90 has been
    // applied and the mode is 1, 85 is accepted while the line keeps 90. The rows build on one
    // another, so their order matters.
    const Box boxes[] = {{"abc", true, false, "100", 80, 0},  {"0", true, false, "100", 80, 0},
                         {"101", true, false, "100", 80, 0},  {"70", true, false, "80", 80, 0},
                         {"95", false, true, "95", 80, 0},    {"90", true, true, "90", 90, 1},
                         {"85", true, true, "85", 90, 1}};
    for (const Box& b : boxes) {
        QString text = QString::fromUtf8(b.typed);
        EXPECT_EQ(CheckDiscountBox(ask, sale.lines, text, b.marked), b.stands) << b.typed;
        EXPECT_EQ(text, QString::fromUtf8(b.shown)) << b.typed;
        EXPECT_EQ(num(1, "Discount"), b.lineDiscount) << b.typed;
        EXPECT_EQ(num(0, "Discount"), 100) << b.typed; // the special price stays
        EXPECT_EQ(intPosCardPriceMode, b.priceMode) << b.typed;
    }
    // the whole-sale discount
    intPosCardPriceMode = 0;
    // Unlike the box, which raises 70 to 80, this entry refuses a rate below the lowest one
    // outright, and the line keeps the 90 it had.
    EXPECT_FALSE(ApplyWholeSaleDiscount(ask, sale.lines, 75));
    EXPECT_EQ(num(1, "Discount"), 90);
    EXPECT_TRUE(ApplyWholeSaleDiscount(ask, sale.lines, 85));
    EXPECT_EQ(num(1, "Discount"), 85);
    EXPECT_EQ(num(1, "Amount"), 8.5);
    EXPECT_EQ(num(0, "Discount"), 100);
    EXPECT_EQ(intPosCardPriceMode, 1);
}

TESSALY_BOTH_ENGINES(LinePricingTest);
