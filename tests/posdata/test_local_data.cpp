/*
 * Checks the emptying of a till's local file together with its settings file, and the clearing of
 * suspended sales. fillTill gives tables, change numbers, till code and settings recognizable
 * values, ClearLocalData runs on them, and the tests read back what went and what stayed. Clearing
 * is refused while sales or closed shifts wait, and a database error in the middle must leave both
 * the file and the settings as they were.
 */
#include "PosDataTestSupport.h"

#include "core/ProAndFunc.h"
#include "pos/data/LocalData.h"
#include "pos/data/TillNumbering.h"

class LocalDataTest : public PosDataTest {
  protected:
    QString ini() const { return dataFolder() + "/SysFile/QTSet.ini"; }
    // Inserts rows with fixed keys and removes nothing first, so a test that calls it again has to
    // delete the earlier rows itself.
    void fillTill() {
        local.exec("UPDATE DownLog SET DownLogNo=5");
        insert(local, "JBGoods", {"GoodsNo"}, {"G1"});
        insert(local, "QTCards", {"CardNo", "CardsCode"}, {"C1", "0001"});
        insert(local, "JBOrgan", {"OrganNo"}, {"O1"});
        insert(local, "QTHalSaleOrder", {"OrderNo"}, {"H1"});
        // A shift with OverFlag 0 is still open. It does not hold up the clearing and is deleted
        // with the rest.
        insert(local, "QTOnOverOrder", {"OrderNo", "OverFlag"}, {"SHIFT-OPEN", 0});
        pos::SetTillCode(local, "004");
        WriteIniString(ini(), "ConnectSet", "ServerName", "srv");
        WriteIniString(ini(), "ConnectSet", "DBAName", "sa");
        WriteIniString(ini(), "SysSet", "ShopNo", "SH1");
        WriteIniString(ini(), "SysSet", "OverFlag", "0");
    }
};

TEST_P(LocalDataTest, ClearingEmptiesTheCopiesAndForgetsTheShopAfterCommitting) {
    fillTill();
    const pos::ClearLocalResult r = pos::ClearLocalData(local, ini());
    ASSERT_TRUE(r.cleared) << r.message.toStdString();
    for (const char* t : {"JBGoods", "QTCards", "QTHalSaleOrder", "QTOnOverOrder"})
        EXPECT_EQ(count(local, t), 0) << t;
    // With the numbers back at 0, the next incremental download starts from the beginning and
    // fills the emptied tables again.
    EXPECT_EQ(count(local, "DownLog", "DownLogNo<>0"), 0);
    // Not everything is emptied: the organisation row, the two numbering rows of QTBill and the
    // function keys stay.
    EXPECT_EQ(count(local, "JBOrgan"), 1);
    EXPECT_EQ(count(local, "QTBill"), 2);
    EXPECT_GT(count(local, "FuncKeySet"), 0);
    EXPECT_EQ(pos::TillCode(local), QString());
    EXPECT_EQ(ReadIniString(ini(), "ConnectSet", "ServerName"), QString());
    // Only the server's name is forgotten; the login name beside it is kept.
    EXPECT_EQ(ReadIniString(ini(), "ConnectSet", "DBAName"), QStringLiteral("sa"));
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "ShopNo"), QString());
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OverFlag"), QStringLiteral("1"));
    // fillTill writes neither this key nor HavePrinter, so these values come from the clearing
    // itself.
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "OnverBoxAmount"), QStringLiteral("0"));
    EXPECT_EQ(ReadIniString(ini(), "HardWareSet", "HavePrinter"), QStringLiteral("N"));
}

TEST_P(LocalDataTest, ClearingRefusesWhileSalesOrClosedShiftsWait) {
    struct Case {
        int sales;
        int closedShifts;
    };
    // Sales alone, closed shifts alone, and both together: either kind is enough to refuse.
    for (const Case c : {Case{1, 0}, Case{0, 2}, Case{2, 1}}) {
        local.exec("DELETE FROM QTSaleOrder");
        // This also removes the open shift of the round before, which fillTill is about to insert
        // again under the same number.
        local.exec("DELETE FROM QTOnOverOrder");
        fillTill();
        for (int i = 0; i < c.sales; ++i)
            insert(local, "QTSaleOrder", {"OrderNo"}, {QStringLiteral("S%1").arg(i)});
        for (int i = 0; i < c.closedShifts; ++i)
            insert(local, "QTOnOverOrder", {"OrderNo", "OverFlag"}, {QStringLiteral("B%1").arg(i), 1});
        const pos::ClearLocalResult r = pos::ClearLocalData(local, ini());
        EXPECT_FALSE(r.cleared);
        EXPECT_EQ(r.waitingSales, c.sales);
        // The open shift from fillTill is not counted: the case {1, 0} expects 0 although
        // SHIFT-OPEN is in the table.
        EXPECT_EQ(r.waitingShifts, c.closedShifts);
        EXPECT_EQ(r.message,
                  QStringLiteral("【清空数据】:\r\n无法完成此项操作。\r\n销售记录:(%1), 交接班记录:(%2)")
                      .arg(c.sales)
                      .arg(c.closedShifts));
        EXPECT_EQ(count(local, "JBGoods"), 1);
        // Both counts are equal only if each DownLog row still holds 5.
        EXPECT_EQ(count(local, "DownLog", "DownLogNo=5"), count(local, "DownLog"));
        EXPECT_EQ(pos::TillCode(local), QStringLiteral("004"));
        EXPECT_EQ(ReadIniString(ini(), "SysSet", "ShopNo"), QStringLiteral("SH1"));
        // The refusal left these rows in place, so they are removed by hand before the next
        // fillTill inserts the same keys.
        local.exec("DELETE FROM JBGoods");
        local.exec("DELETE FROM QTCards");
        local.exec("DELETE FROM JBOrgan");
        local.exec("DELETE FROM QTHalSaleOrder");
    }
}

TEST_P(LocalDataTest, AFailedClearingLeavesFileAndSettingsAlone) {
    fillTill();
    // The failure comes at the eighth statement, so what the earlier ones changed has to be rolled
    // back.
    FailStatementAt(local, 8);
    const pos::ClearLocalResult r = pos::ClearLocalData(local, ini());
    local.setStatementHook({});
    EXPECT_FALSE(r.cleared);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("【清空数据】:\r\n无法完成此项操作。\r\n")));
    EXPECT_EQ(count(local, "JBGoods"), 1);
    EXPECT_EQ(count(local, "DownLog", "DownLogNo=5"), count(local, "DownLog"));
    // The settings file takes no part in the transaction. It may be written only after the commit,
    // or a failed clearing would leave a full file without its shop.
    EXPECT_EQ(ReadIniString(ini(), "SysSet", "ShopNo"), QStringLiteral("SH1"));
    EXPECT_EQ(ReadIniString(ini(), "ConnectSet", "ServerName"), QStringLiteral("srv"));
}

TEST_P(LocalDataTest, SuspendedSalesAreFoundAndClearedTogether) {
    EXPECT_FALSE(pos::HasSuspendedSales(local));
    insert(local, "QTHalSaleOrder", {"OrderNo"}, {"H1"});
    insert(local, "QTHalSaleOrderDetail", {"OrderNo", "SerialNo"}, {"H1", 1});
    EXPECT_TRUE(pos::HasSuspendedSales(local));
    EXPECT_EQ(pos::ClearSuspendedSales(local), QString());
    EXPECT_FALSE(pos::HasSuspendedSales(local));
    // Counted separately, so that lines left behind without their sale would show.
    EXPECT_EQ(count(local, "QTHalSaleOrderDetail"), 0);
}

TESSALY_BOTH_ENGINES(LocalDataTest);
