/*
 * Checks how record serials, bill numbers and till codes are drawn when tills share one account
 * database. The server connection stands for that shared account, while `local` and the file from
 * `secondTill` each stand for one till, so a test can let two tills compete for shops and codes.
 * Bill numbers are drawn from the local file alone but need a till code there first, which a test
 * either sets directly or obtains by claiming a shop on the server. Refused calls are checked
 * twice: for the error they raise and for having left the tables as they were.
 */
#include "PosDataTestSupport.h"

#include "pos/data/TillNumbering.h"

class TillNumberingTest : public PosDataTest {
  protected:
    // The store row ST1 is inserted only when it is missing, so one test can add several shops.
    // `ClaimShop` takes the ShopNo ("SH1"), while bill numbers carry the ShopCode ("S01").
    void addShop(const QString& shopNo, const QString& code, int isRegist = 0) {
        if (count(server(), "JBStore", "StoreNo='ST1'") == 0)
            insert(server(), "JBStore", {"StoreNo", "StoreCode", "StoreName"}, {"ST1", "01", "Store"});
        insert(server(), "QTShop", {"ShopNo", "ShopCode", "ShopNAme", "StoreNo", "IsRegist"},
               {shopNo, code, "Shop " + code, "ST1", isRegist});
    }
    // The caller owns the connection, and the folder name keeps this till's file apart from that
    // of `local`.
    std::unique_ptr<Connection> secondTill(const QString& name) {
        auto c = std::make_unique<Connection>();
        pos::OpenLocalFile(*c, dataFolder() + "/" + name + "/Korvan.mdb");
        return c;
    }
};

// The till's record keys take the back office's form: the account's
// organisation code ("1111" while JBOrgan has none) and a serial of the width,
// continuing the largest key of that form; keys of another form are passed over.
TEST_P(TillNumberingTest, NextTableSerialContinuesTheLargestNumber) {
    // An empty `organCode` leaves JBOrgan without a row, and an empty `expected` means the call
    // has to throw.
    struct Case {
        QStringList keys;
        int width;
        QString expected;
        QString organCode;
    };
    // "11110041" splits into 1111 and 0041, so 0042 follows. Beside "11110010" the keys "9" and
    // "10" don't count, and at width 6 "41" is no key of the form, so counting starts at 000001.
    // With code 1234 the key "11110041" is passed over and 0001 comes first.
    const Case cases[] = {{{}, 4, "11110001", {}},
                          {{"11110041"}, 4, "11110042", {}},
                          {{"9", "10", "11110010"}, 4, "11110011", {}},
                          {{"41"}, 6, "1111000001", {}},
                          {{"11110041"}, 4, "12340001", "1234"},
                          {{"41"}, 7, "", {}}};
    for (const Case& c : cases) {
        server().exec("DELETE FROM JBOrgan");
        if (!c.organCode.isEmpty())
            insert(server(), "JBOrgan", {"OrganNO", "OrganCode", "OrganName"},
                   {"001", c.organCode, "Korvan"});
        // All cases run in one database, so a key left from the case before would raise the next
        // serial.
        server().exec("DELETE FROM QTCardDiscount");
        for (const QString& k : c.keys)
            insert(server(), "QTCardDiscount", {"IntegralNo"}, {k});
        // Six digits is the widest serial taken. ADD_FAILURE is reached only if width 7 returns
        // normally, which would otherwise pass unnoticed.
        if (c.expected.isEmpty()) {
            try {
                pos::NextTableSerial(server(), "QTCardDiscount", "IntegralNo", c.width);
                ADD_FAILURE() << "width 7 was taken";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("表序号超过6位。"));
            }
            continue;
        }
        EXPECT_EQ(pos::NextTableSerial(server(), "QTCardDiscount", "IntegralNo", c.width), c.expected)
            << c.keys.join(',').toStdString();
    }
}

TEST_P(TillNumberingTest, WithoutATillCodeNoNumberIsDrawn) {
    try {
        pos::NextBillNo(local, "SaleOrder", "S01", QDate(2026, 12, 13));
        ADD_FAILURE() << "a number without a till code";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法生成新的单据编号！"));
    }
    // The refused draw must not leave a counter behind for this kind of bill.
    EXPECT_EQ(value(local, "SELECT BillLine FROM QTBill WHERE BillName='SaleOrder'"), QString());
}

TEST_P(TillNumberingTest, NumbersCarryShopTillDayAndSerial) {
    pos::SetTillCode(local, "007");
    const QDate day(2026, 12, 13);
    // The number reads LS, shop S01, till 007, day 20261213, then the five-digit serial 00001.
    EXPECT_EQ(pos::NextBillNo(local, "SaleOrder", "S01", day), QStringLiteral("LSS0100720261213"
                                                                              "00001"));
    EXPECT_EQ(pos::NextBillNo(local, "SaleOrder", "S01", day), QStringLiteral("LSS0100720261213"
                                                                              "00002"));
    // Each kind of bill counts for itself: two sale numbers are already drawn, yet this one starts
    // at 00001.
    EXPECT_EQ(pos::NextBillNo(local, "OnOverOrder", "S01", day), QStringLiteral("JBS0100720261213"
                                                                                "00001"));
    // A new day starts again at 1.
    EXPECT_EQ(pos::NextBillNo(local, "SaleOrder", "S01", day.addDays(1)), QStringLiteral("LSS0100720261214"
                                                                                         "00001"));
    // An unknown kind gives an empty string instead of an exception, unlike a missing till code.
    EXPECT_EQ(pos::NextBillNo(local, "NoSuchKind", "S01", day), QString());
}

TEST_P(TillNumberingTest, TwoTillsClaimingTheLastShopOneGetsIt) {
    addShop("SH1", "S01");
    auto tillB = secondTill("b");
    auto serverB = openAccount();
    const pos::ShopClaim a = pos::ClaimShop(server(), local, "SH1");
    // The second claim comes over its own server connection, so it can lose only by what the first
    // one left in the database.
    const pos::ShopClaim b = pos::ClaimShop(*serverB, *tillB, "SH1");
    EXPECT_TRUE(a.claimed);
    EXPECT_FALSE(b.claimed);
    EXPECT_EQ(a.storeNo, QStringLiteral("ST1"));
    EXPECT_EQ(a.shopCode, QStringLiteral("S01"));
    EXPECT_EQ(pos::TillCode(local), QStringLiteral("001"));
    EXPECT_EQ(pos::TillCode(*tillB), QString()); // the loser drew nothing
    EXPECT_EQ(value(server(), "SELECT IsRegist FROM QTShop WHERE ShopNo='SH1'"), QStringLiteral("1"));
}

TEST_P(TillNumberingTest, TwoClaimsGiveTwoTillCodes) {
    addShop("SH1", "S01");
    addShop("SH2", "S02");
    auto tillB = secondTill("b");
    ASSERT_TRUE(pos::ClaimShop(server(), local, "SH1").claimed);
    ASSERT_TRUE(pos::ClaimShop(server(), *tillB, "SH2").claimed);
    EXPECT_EQ(pos::TillCode(local), QStringLiteral("001"));
    EXPECT_EQ(pos::TillCode(*tillB), QStringLiteral("002"));
    // Two tills of one shop number alike no more.
    const QDate day(2026, 12, 13);
    // Shop, day and serial 00001 are equal on both tills, so only the till codes 001 and 002 keep
    // the numbers apart.
    EXPECT_NE(pos::NextBillNo(local, "SaleOrder", "S01", day),
              pos::NextBillNo(*tillB, "SaleOrder", "S01", day));
    // A till that has a code keeps it when it claims again.
    addShop("SH3", "S03");
    EXPECT_EQ(pos::ClaimShop(server(), local, "SH3").tillCode, QStringLiteral("001"));
}

TEST_P(TillNumberingTest, TheThousandthTillIsRefusedAndClaimsNothing) {
    addShop("SH1", "S01");
    // With the counter at 998 the next draw gives 999, the last code that fits three digits. Till
    // B takes it, so the claim below would need a thousandth.
    server().exec("UPDATE JBBill SET OrderNo=998 WHERE BillName='QTTill'");
    auto tillB = secondTill("b");
    EXPECT_EQ(pos::EnsureTillCode(server(), *tillB), QStringLiteral("999"));
    try {
        pos::ClaimShop(server(), local, "SH1");
        ADD_FAILURE() << "a 1000th till got a code";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("999 tills")) << e.message().toStdString();
    }
    // The refusal leaves the shop unregistered as well as the till without a code, so no shop is
    // held by a till that can't number its bills.
    EXPECT_EQ(value(server(), "SELECT IsRegist FROM QTShop WHERE ShopNo='SH1'"), QStringLiteral("0"));
    EXPECT_EQ(pos::TillCode(local), QString());
}

TESSALY_BOTH_ENGINES(TillNumberingTest);
