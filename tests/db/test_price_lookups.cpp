/*
 * Runs the price, stock and goods-flag lookups against a small fixed data set. SetUp writes two
 * goods, two stores and their stock before each test, and the tests only read, so every expected
 * value can be worked out from those rows. Most of the cases probe edges: unset columns, unknown
 * numbers, negative stock and a goods number containing a quote.
 */
#include "tests/support/TestDb.h"

#include "core/PriceDate.h"

#include <vector>

class PriceLookupTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion only leaves the function it fires in, so a failed base SetUp must be
        // detected here before the inserts run.
        if (HasFatalFailure()) return;
        // NewFlag is NULL on purpose: GoodsFlags expects it to read as off, just like 0.
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, CostPrice, MaxBPrice, StopFlag, DiscountFlag, "
                    "StoreFlag, "
                    "CombineFlag, NewFlag) VALUES('G1','A-1',12.3456,20.5,1,0,1,0,NULL)");
        // The doubled quote stores G'2. Prices and flags are left out, so this row covers goods
        // that exist without values.
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode) VALUES('G''2','B-2')");
        for (const char* store : {"S1", "S2"})
            conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {store, store, store});
        const char* stock[][3] = {{"G1", "S1", "10.5"}, {"G1", "S2", "-3"}, {"G'2", "S1", "7"}};
        for (const auto& r : stock)
            conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES(?,?,?)",
                        {r[0], r[1], r[2]});
        // The M and L rows of G1 in S1 add up to its CKCurrStore quantity: 4 + 6.5 = 10.5.
        const char* cs[][5] = {
            {"G1", "S1", "001", "M", "4"}, {"G1", "S1", "001", "L", "6.5"}, {"G1", "S2", "001", "M", "-3"}};
        for (const auto& r : cs)
            conn().exec(
                "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)",
                {r[0], r[1], r[2], r[3], r[4]});
    }
    // Expected values start as text, so a figure such as 12.3456 never passes through a binary
    // double.
    static Decimal d(const char* text) { return Decimal::fromString(text); }
};

TESSALY_BOTH_ENGINES(PriceLookupTest);

TEST_P(PriceLookupTest, PricesByMethod) {
    EXPECT_EQ(GetPriceByMethod(conn(), "", "G1", pmCostPrice), d("12.3456"));
    EXPECT_EQ(GetPriceByMethod(conn(), "", "G1", pmMaxBuyPrice), d("20.5"));
    // Goods without a price and unknown goods both give zero, so a caller cannot tell them apart
    // by the result.
    EXPECT_EQ(GetPriceByMethod(conn(), "", "G'2", pmCostPrice), d("0"));
    EXPECT_EQ(GetPriceByMethod(conn(), "", "nobody", pmCostPrice), d("0"));
    EXPECT_EQ(GetPriceByMethod(conn(), "", "G1", 3), d("0"));
}

// An empty store or goods number means no restriction on that side. Nothing given sums all rows,
// 10.5 - 3 + 7 = 14.5; S1 alone gives 10.5 + 7 = 17.5; G1 alone gives 10.5 - 3 = 7.5.
TEST_P(PriceLookupTest, StockSumsByWhatIsGiven) {
    struct Case {
        const char* store;
        const char* goods;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"", "", "14.5"},
                                           {"S1", "", "17.5"},
                                           {"", "G1", "7.5"},
                                           {"S2", "G1", "-3"},
                                           {"S1", "G'2", "7"},
                                           {"S9", "G1", "0"}})
        EXPECT_EQ(GetStoreQty(conn(), c.store, c.goods), d(c.expected)) << c.store << "/" << c.goods;
}

TEST_P(PriceLookupTest, ColourSizeStock) {
    EXPECT_EQ(GetStoreQtyCS(conn(), "S1", "G1", "001", "L"), d("6.5"));
    EXPECT_EQ(GetStoreQtyCS(conn(), "S2", "G1", "001", "M"), d("-3"));
    EXPECT_EQ(GetStoreQtyCS(conn(), "S1", "G1", "002", "M"), d("0"));
}

TEST_P(PriceLookupTest, GoodsFlags) {
    struct Case {
        const char* goods;
        int kind;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"G1", gfStop, true},
                                           {"G1", gfDiscount, false},
                                           {"G1", gfStore, true},
                                           {"G1", gfCombine, false},
                                           {"G1", gfNew, false},
                                           {"G'2", gfStop, false},
                                           {"nobody", gfStop, false}})
        EXPECT_EQ(IsGoodsFlagOn(conn(), c.goods, c.kind), c.expected) << c.goods << " kind " << c.kind;
    // Kinds just outside the accepted range throw, whereas unknown goods simply answer false.
    EXPECT_THROW(IsGoodsFlagOn(conn(), "G1", 0), DbError);
    EXPECT_THROW(IsGoodsFlagOn(conn(), "G1", 6), DbError);
}
