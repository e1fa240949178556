/*
 * Builds fresh account databases on the test server and checks what each way of making one puts
 * into it. The creating tests open an admin connection, let CreateAccountDatabase fill a new name
 * and read the result through a second connection opened on that name. Where a till takes part, it
 * claims the shop, downloads into the local file, and the rows are counted there. The clone test
 * goes through registerAccountClone instead and looks the database up in AccountInfo.
 */
#include "PosDataTestSupport.h"

#include "core/Password.h"
#include "db/AccountDatabase.h"
#include "pos/data/Download.h"
#include "pos/data/TillNumbering.h"

class DemoShopTest : public PosDataTest {};

TEST_P(DemoShopTest, ADemonstrationAccountHoldsANewcomersShop) {
    auto admin = openServer();
    const QString name = newDatabaseName();
    CreateAccountDatabase(*admin, name, true);
    Connection demo;
    ASSERT_TRUE(demo.open(TestServerFor(engine()), "postgres", QString(), name));
    EXPECT_EQ(value(demo, "SELECT IsRegist FROM QTShop WHERE ShopNAme=?", {QStringLiteral("演示零售店")}),
              QStringLiteral("0"));
    EXPECT_EQ(
        value(demo, "SELECT CashierName FROM QTCashier WHERE CashierNo='1111000001' AND CashierCode='001'"),
        QStringLiteral("张三"));
    // The stored password goes through VerifyPassword and is not compared as text, so the test
    // does not depend on the form it is stored in.
    EXPECT_TRUE(VerifyPassword(QString(),
                               value(demo, "SELECT Password FROM QTCashier WHERE CashierNo='1111000001'")));
    EXPECT_EQ(count(demo, "QTCashierRight", "CashierNo='1111000001'"), 18);
    EXPECT_EQ(count(demo, "QTSysSet"), 1);
    // A till takes the shop and everything it sells from.
    const pos::ShopClaim claim = pos::ClaimShop(demo, local, "1111000001");
    EXPECT_TRUE(claim.claimed);
    EXPECT_EQ(claim.tillCode, QStringLiteral("001"));
    EXPECT_TRUE(pos::DownloadBaseData(demo, local, pos::DownloadMode::Incremental, true).ok());
    // The same 18 as on the server above, so the cashier's rights arrived complete.
    EXPECT_EQ(count(local, "QTCashierRight"), 18);
    EXPECT_EQ(count(local, "QTShop", "ShopNAme=?", {QStringLiteral("演示零售店")}), 1);
    demo.close();
    // An ordinary account has none of it.
    EXPECT_EQ(count(server(), "QTShop"), 0);
    // server() is an account made without the demonstration data, so a row here would mean that
    // the demonstration filling also runs for ordinary accounts.
    EXPECT_EQ(count(server(), "QTSysSet"), 0);
}

// The first account a back office makes: the newcomer's shop with the
// demonstration goods and cards it sells (the demonstration account's very
// rows), and nothing else of the demonstration (its company and clients).
TEST_P(DemoShopTest, ANewcomersAccountHoldsTheShopWithTheDemonstrationGoodsAndCards) {
    auto admin = openServer();
    const QString name = newDatabaseName();
    // The third argument, which asks for the demonstration account, stays false; the last one asks
    // for the newcomer's shop.
    CreateAccountDatabase(*admin, name, false, false, true);
    const QString demoName = newDatabaseName();
    CreateAccountDatabase(*admin, demoName, true);
    Connection first, demo;
    ASSERT_TRUE(first.open(TestServerFor(engine()), "postgres", QString(), name));
    ASSERT_TRUE(demo.open(TestServerFor(engine()), "postgres", QString(), demoName));
    EXPECT_EQ(count(first, "QTShop", "ShopNAme=?", {QStringLiteral("演示零售店")}), 1);
    EXPECT_EQ(count(first, "QTCashierRight", "CashierNo='1111000001'"), 18);
    // The condition is tied to the JBGoods row being counted: stock above 0 in store 1111000001
    // and a barcode. Goods with stock 0 or without a barcode do not count as sellable.
    const char* sellable = "EXISTS (SELECT 1 FROM CKCurrStoreCS s WHERE s.GoodsNo=JBGoods.GoodsNo "
                           "AND s.StoreNo='1111000001' AND s.Quantity>0) AND BarCode<>''";
    EXPECT_EQ(count(first, "JBGoods", sellable), 2);
    // Measured against a demonstration account made in the same test and not against fixed
    // numbers, so the demonstration data may grow as long as both accounts get the same rows.
    EXPECT_EQ(count(first, "JBClothBarcode"), count(demo, "JBClothBarcode"));
    EXPECT_EQ(count(first, "CKCurrStoreCS"), count(demo, "CKCurrStoreCS"));
    // Compared as numbers, so a different number of decimals in the text does not matter.
    EXPECT_EQ(value(first, "SELECT Amount FROM QTCards WHERE CardsCode='CZK0001'").toDouble(),
              value(demo, "SELECT Amount FROM QTCards WHERE CardsCode='CZK0001'").toDouble());
    EXPECT_EQ(count(first, "QTCards"), 2);
    EXPECT_EQ(count(first, "JBClient"), 0);
    first.close();
    demo.close();
}

TEST_P(DemoShopTest, ATemplateCloneIsRegisteredUnderTheNameGiven) {
    const QString dbName = uniqueDatabaseName("Demo");
    const int no = registerAccountClone("演示", dbName);
    // The number returned by registerAccountClone is the key of the AccountInfo row, which must
    // hold the very database name passed in.
    EXPECT_EQ(value(msdb(), "SELECT DBName FROM AccountInfo WHERE AccountNo=?", {no}), dbName);
    EXPECT_TRUE(dbName.startsWith("Demo"));
    Connection c;
    ASSERT_TRUE(c.open(TestServerFor(engine()), "postgres", QString(), dbName));
    EXPECT_TRUE(c.hasTable("QTSaleOrder"));
}

// Without an instantiation the TEST_P bodies of this suite would not run.
TESSALY_BOTH_ENGINES(DemoShopTest);

// The demonstration shop's two cards: a member card and a stored-value card
// whose balance is the sum of its top-ups; a till reads both.
class DemoCardsTest : public PosDataTest {};

TEST_P(DemoCardsTest, TheDemonstrationCardsAreReadyToSell) {
    auto admin = openServer();
    const QString name = newDatabaseName();
    CreateAccountDatabase(*admin, name, true);
    Connection demo;
    ASSERT_TRUE(demo.open(TestServerFor(engine()), "postgres", QString(), name));
    EXPECT_EQ(value(demo, "SELECT CardType FROM QTCards WHERE CardsCode='VIP0001'"), QStringLiteral("普通会员卡"));
    EXPECT_EQ(value(demo, "SELECT CardType FROM QTCards WHERE CardsCode='CZK0001'"), QStringLiteral("储值卡"));
    // The sum of the top-ups minus the card's balance, taken in one query; the two agree when the
    // difference is 0.
    EXPECT_EQ(value(demo, "SELECT (SELECT SUM(Amount) FROM QTADDCardAmount WHERE CardsCode='CZK0001') - Amount "
                          "FROM QTCards WHERE CardsCode='CZK0001'")
                  .toDouble(),
              0.0);
    ASSERT_TRUE(pos::ClaimShop(demo, local, "1111000001").claimed);
    EXPECT_TRUE(pos::DownloadBaseData(demo, local, pos::DownloadMode::Incremental, true).ok());
    EXPECT_EQ(count(local, "QTCards", "CardsCode IN ('VIP0001','CZK0001')"), 2);
    demo.close();
}

TESSALY_BOTH_ENGINES(DemoCardsTest);
