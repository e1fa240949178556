/*
 * Runs the choice of a points gift three times on one sale, online and then offline. With 100
 * points on the card, a gift of 60 fits, one of 40 lands exactly on the limit, and a further 40 is
 * turned down with a message. The points taken so far add up in the global fltPosGiftAmount, which
 * is why it is zeroed before the first choice.
 */
#include "SaleTestSupport.h"

#include "pos/sale/Cards.h"

// Gifts taken for card points: up to the card's points exactly, the gifts
// already taken counted.
class GiftByPointsTest : public SaleTest {};

TEST_P(GiftByPointsTest, AGiftFitsThePointsLeftOrIsRefused) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        setOnline(online);
        sale.newSale(QStringLiteral("T0002"));
        // The second pass inserts the same goods numbers again, so the rows of the first pass have
        // to go.
        bothExec(QStringLiteral("DELETE FROM JBGoods WHERE GoodsNo LIKE 'GF%'"));
        goods("GF1", "GF01", "雨伞", "690001", 60, {{"IsGift", 1}});
        goods("GF2", "GF02", "水杯", "690002", 40, {{"IsGift", 1}});
        pos::strPosCardCode = QStringLiteral("M1");
        pos::fltPosCardPoints = 100;
        pos::fltPosGiftAmount = 0;
        ask.goodsCodes.enqueue(QStringLiteral("GF01"));
        pos::ChooseGiftByPoints(ask, sale.header, sale.lines, sale.intSerialNo);
        ASSERT_EQ(sale.lines.rowCount(), 1);
        EXPECT_EQ(sale.lines.asInt("PriceFlag"), 11);
        EXPECT_EQ(sale.lines.asDecimal("Price"), Decimal());
        EXPECT_EQ(pos::fltPosGiftAmount, 60.0);
        // 60 + 40 = 100: exactly the points.
        ask.goodsCodes.enqueue(QStringLiteral("GF02"));
        pos::ChooseGiftByPoints(ask, sale.header, sale.lines, sale.intSerialNo);
        EXPECT_EQ(sale.lines.rowCount(), 2);
        EXPECT_EQ(pos::fltPosGiftAmount, 100.0);
        // Nothing more fits.
        ask.goodsCodes.enqueue(QStringLiteral("GF02"));
        pos::ChooseGiftByPoints(ask, sale.header, sale.lines, sale.intSerialNo);
        EXPECT_EQ(sale.lines.rowCount(), 2);
        EXPECT_TRUE(ask.saw(QStringLiteral("没有足够的积分。")));
    }
}

TESSALY_BOTH_ENGINES(GiftByPointsTest);
