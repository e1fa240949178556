// In English the logic's messages and the marks after goods names carry no
// Chinese (the house's 【 】 brackets aside).

#include "SaleTestSupport.h"

using namespace pos;

namespace {
// Runs one sale through scans, a discount limit and the discount box while the POS language is 1,
// then searches the collected messages for characters from U+4E00 to U+9FFF. The language outlives
// a single test, so the fixture sets it back to 0 before the base teardown.
bool hasChinese(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}
} // namespace

class SaleEnglishTest : public SaleTest {
  protected:
    void TearDown() override {
        SetPosLanguage(0);
        SaleTest::TearDown();
    }
};

TEST_P(SaleEnglishTest, MessagesAndMarksAreEnglish) {
    setOnline(false);
    goods("A", "A", "Shirt", "ABAR", 10, {{"DiscountFlag", 1}});
    goods("P", "P", "Socks", "PBAR", 0);
    goods("C", "C", "Cap", "CBAR", 5, {{"CSOptions", 1}, {"CGroupNo", "001"}});
    goods("L", "L", "Limited", "LBAR", 5, {{"SalesType", 2}, {"SalesQty", 1}, {"SalesPrice", 4}});
    SetPosLanguage(1);
    fltPosPremiumRate = 80;
    scan("nothing");
    scan("ABAR");
    scan("PBAR");
    scan("CBAR");
    scan("LBAR", 2);
    CheckLowestDiscount(ask, 50);
    QString box = "x";
    CheckDiscountBox(ask, sale.lines, box, true);
    box = "200";
    CheckDiscountBox(ask, sale.lines, box, true);
    sale.lines.setCurrentRow(0);
    sale.lines.setValue("Discount", 90);
    sale.lines.post();
    // The loop below would pass on an empty list, so this bound proves that the steps above did
    // raise messages; ASSERT ends the test here if they did not.
    ASSERT_GE(ask.messages.size(), 8);
    for (const QString& m : ask.messages)
        EXPECT_FALSE(hasChinese(m)) << m.toStdString();
    EXPECT_EQ(txt(0, "GoodsNAme"), "Shirt[Special price]");
}

TESSALY_BOTH_ENGINES(SaleEnglishTest);
