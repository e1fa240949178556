// Stock limits without a window, on both engines: the query's orphan removal
// and default rows, the listing statement (every variant x active store, a
// stopped store's stored rows), the save of the edited rows only, and a
// cleared default that stays cleared.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/StockLimits.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"

namespace {

class StockLimitsTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 3; ++i)
            addColour(QStringLiteral("C%1").arg(i), QStringLiteral("0%1").arg(i));
        for (int i = 1; i <= 4; ++i)
            addSize(QStringLiteral("S%1").arg(i), QStringLiteral("Z%1").arg(i));
        addColourGroup("CG3", "3色", {"C1", "C2", "C3"});
        addSizeGroup("SG4", "4码", {"S1", "S2", "S3", "S4"});
        addStore("1111000001", "001");
        addStore("1111000002", "002");
        addGoods("1111000001", "LIM", "有上下限", "CG3", "SG4", 3);
        conn().exec("UPDATE JBGoods SET MinStorage=2, MaxStorage=20 WHERE GoodsNo='1111000001'");
        addGoods("1111000002", "FREE", "无上下限", "CG3", "SG4", 3);
    }
    int rows(const QString& where = "1=1", const QVariantList& values = {}) {
        return count("SELECT COUNT(*) FROM JBWarnQty WHERE " + where, values);
    }
    // The window's grid: the listing statement with a condition.
    void openGrid(DataSet& grid, const Condition& where) {
        const QString sql = OpenModuleSQL(conn(), "SqlSetWarn");
        ASSERT_FALSE(sql.isEmpty());
        grid.open(conn(), sql, where);
    }
};

TEST_P(StockLimitsTest, DefaultLimitsGiveOneRowPerVariantAndActiveStoreOnce) {
    addStore("1111000003", "003", 1); // stopped
    const StockLimitSync first = SyncStockLimits(conn());
    EXPECT_EQ(first.added, 24);
    EXPECT_EQ(rows("GoodsNo='1111000001' AND MinStorage=2 AND MaxStorage=20"), 24);
    EXPECT_EQ(rows("GoodsNo='1111000002'"), 0);
    EXPECT_EQ(rows("StoreNo='1111000003'"), 0);
    const StockLimitSync second = SyncStockLimits(conn());
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.removed, 0);
    EXPECT_EQ(rows(), 24);
}

TEST_P(StockLimitsTest, GoodsWithoutDefaultsListsItsVariantsAndStoresOnlyATypedLimit) {
    SyncStockLimits(conn());
    DataSet grid;
    openGrid(grid, Condition("v.GoodsCode=?", {"FREE"}));
    EXPECT_EQ(grid.rowCount(), 24);
    StockLimitEdits edits;
    edits.attach(grid);
    ASSERT_TRUE(grid.setCurrentRow(5));
    const QString store = grid.text("StoreNo"), colour = grid.text("ColorNo"), size = grid.text("SizeNo");
    grid.setValue("MinStorage", 3);
    grid.setValue("MaxStorage", 30);
    grid.post();
    const QVector<StockLimit> edited = edits.rows();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].storeNo + "/" + edited[0].colorNo + "/" + edited[0].sizeNo,
              store + "/" + colour + "/" + size);
    SaveStockLimits(conn(), edited);
    EXPECT_EQ(rows("GoodsNo='1111000002'"), 1);
    EXPECT_EQ(rows("GoodsNo='1111000002' AND StoreNo=? AND ColorNo=? AND SizeNo=? AND MinStorage=3 AND "
                   "MaxStorage=30",
                   {store, colour, size}),
              1);
    // The listing shows it, the other variants still without limits.
    grid.reopen();
    EXPECT_EQ(grid.rowCount(), 24);
    int withLimits = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (!grid.valueAt(r, "MaxStorage").isNull()) ++withLimits;
    EXPECT_EQ(withLimits, 1);
}

TEST_P(StockLimitsTest, AClearedDefaultStaysZero) {
    SyncStockLimits(conn());
    SaveStockLimits(conn(), {{"1111000001", "1111000001", "C1", "S1", QVariant(), QVariant()},
                             {"1111000001", "1111000002", "C2", "S3", 5, QVariant()}});
    SyncStockLimits(conn());
    EXPECT_EQ(rows(), 24);
    EXPECT_EQ(rows("StoreNo='1111000001' AND ColorNo='C1' AND SizeNo='S1' AND MinStorage=0 AND MaxStorage=0"),
              1);
    EXPECT_EQ(rows("StoreNo='1111000002' AND ColorNo='C2' AND SizeNo='S3' AND MinStorage=5 AND MaxStorage=0"),
              1);
}

TEST_P(StockLimitsTest, ADeletedStoresRowsGoAStoppedStoresStay) {
    SyncStockLimits(conn());
    // Store 002 stopped, with a typed limit for the goods without defaults.
    SaveStockLimits(conn(), {{"1111000002", "1111000002", "C1", "S1", 1, 9}});
    conn().exec("UPDATE JBStore SET StopFlag=1 WHERE StoreNo='1111000002'");
    EXPECT_EQ(SyncStockLimits(conn()).removed, 0);
    EXPECT_EQ(rows("StoreNo='1111000002'"), 13);
    // The listing keeps the stopped store's stored rows, and no other of its variants.
    DataSet grid;
    openGrid(grid, Condition::all());
    EXPECT_EQ(grid.rowCount(), 24 + 13);
    // A deleted store, goods, colour: their rows go at the next query.
    conn().exec("DELETE FROM JBWarnQty WHERE 1=0");
    conn().exec("DELETE FROM JBStore WHERE StoreNo='1111000002'");
    conn().exec("DELETE FROM JBSGroupDetail WHERE SizeNo='S4'");
    conn().exec("DELETE FROM JBSize WHERE SizeNo='S4'");
    const StockLimitSync s = SyncStockLimits(conn());
    EXPECT_EQ(s.removed, 13 + 3);
    EXPECT_EQ(s.added, 0);
    EXPECT_EQ(rows(), 9);
}

TESSALY_BOTH_ENGINES(StockLimitsTest);

} // namespace
