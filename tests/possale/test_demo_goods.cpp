// The demonstration shop sells its two goods at once: by a colour-size
// barcode online, and offline after the download, with stock in its store.

#include "SaleTestSupport.h"

#include "db/AccountDatabase.h"
#include "pos/data/Download.h"

using namespace pos;

class DemoGoodsTest : public SaleTest {};

TEST_P(DemoGoodsTest, TheDemonstrationShopSellsItsGoodsOnlineAndOffline) {
    // The demonstration store (the newcomer's shop brings it) and the goods.
    srv().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('1111000001', 'D01', '演示仓库')");
    RunScriptText(srv(), ReadScriptResource(":/db/newcomer/20_till_goods.sql"));
    PostNewcomerOpeningStock(srv());
    strPosStoreNo = QStringLiteral("1111000001");
    strPosShopNo = QStringLiteral("1111000001");
    EXPECT_EQ(GetStockQty("1111000011", "1111000001", "1111000002"), 12);
    EXPECT_EQ(srv().scalar("SELECT COUNT(*) FROM JBClothBarcode WHERE GoodsNo IN ('1111000011','1111000012')").toInt(), 12);
    for (bool online : {true, false}) {
        if (!online) {
            ASSERT_TRUE(DownloadBaseData(srv(), cli(), DownloadMode::Incremental, true).ok());
        }
        setOnline(online);
        sale.newSale("D1");
        ask = ScriptedSaleAsk();
        ASSERT_TRUE(scan("6920000000010102")) << ask.messages.join("/").toStdString();
        EXPECT_EQ(txt(0, "GoodsCode"), "T2001");
        EXPECT_EQ(txt(0, "ColorName"), "白色");
        EXPECT_EQ(txt(0, "SizeName"), "M");
        EXPECT_EQ(num(0, "Price"), 59);
        ask.colorSizes.enqueue("1111000002");
        ask.colorSizes.enqueue("1111000003");
        ASSERT_TRUE(scan("T2002"));
        EXPECT_EQ(txt(1, "ColorName"), "黑色");
        EXPECT_EQ(txt(1, "SizeName"), "L");
        EXPECT_EQ(recalc(), 59 + 89);
    }
}

TESSALY_BOTH_ENGINES(DemoGoodsTest);
