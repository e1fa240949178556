/*
 * Checks how changed rows get from the server's tables into the till's local file by their change
 * number. A test plants server rows with chosen DownLogNo values, sets the number the till
 * remembers, downloads one table with DownloadChangedRows or the whole base data with
 * DownloadBaseData, and reads the local rows and the remembered number back. Two tests throw from
 * a statement hook on the local connection to show that a table's rows and its number change
 * together or not at all.
 */
#include "PosDataTestSupport.h"

#include "pos/data/Download.h"

class DownloadTest : public PosDataTest {
  protected:
    // The number is the row's own change number. What the till remembers is kept apart from the
    // rows, per table, through SetDownLogNo, so local rows can be planted with 0.
    void store(Connection& c, const QString& no, const QString& name, qint64 number) {
        insert(c, "JBStore", {"StoreNo", "StoreCode", "StoreName", "DownLogNo"}, {no, no, name, number});
    }
    // The group row goes in before its details, and the colours must exist already wherever the
    // table has foreign keys.
    void group(Connection& c, const QString& group, const QStringList& colors) {
        insert(c, "JBCGroup", {"CGroupNo", "CGroupName"}, {group, group});
        for (const QString& col : colors)
            insert(c, "JBCGroupDetail", {"CGroupNo", "ColorNo"}, {group, col});
    }
    void color(Connection& c, const QString& no) {
        insert(c, "JBColor", {"ColorNo", "ColorCode", "ColorName"}, {no, no, "colour " + no});
    }
    void goods(Connection& c, const QString& no, const QString& group, qint64 number) {
        insert(c, "JBGoods", {"GoodsNo", "GoodsCode", "GoodsName", "CGroupNo", "DownLogNo"},
               {no, no, "goods " + no, group, number});
    }
    QString storeName(const QString& no) {
        return value(local, "SELECT StoreName FROM JBStore WHERE StoreNo=?", {no});
    }
};

TEST_P(DownloadTest, IncrementalCopiesFromTheRememberedNumberOn) {
    for (const auto& [no, n] : {std::pair{"S5", 5}, {"S6", 6}, {"S7", 7}})
        store(server(), no, QStringLiteral("new ") + no, n);
    for (const char* no : {"S5", "S6"})
        store(local, no, QStringLiteral("old ") + no, 0);
    // With 6 remembered, S5 (5) stays behind while S6 (6) and S7 (7) come, which makes 2 rows. The
    // remembered number itself is included, so a row that got the same number after the last
    // download is not missed.
    pos::SetDownLogNo(local, "JBStore", 6);
    EXPECT_EQ(pos::DownloadChangedRows(server(), local, "JBStore", "StoreNo", pos::DownloadMode::Incremental),
              2);
    EXPECT_EQ(storeName("S5"), QStringLiteral("old S5"));
    EXPECT_EQ(storeName("S6"), QStringLiteral("new S6"));
    EXPECT_EQ(storeName("S7"), QStringLiteral("new S7"));
    // S6 was there before; a count of 2 shows that it was replaced and not added a second time.
    EXPECT_EQ(count(local, "JBStore", "StoreNo IN ('S6','S7')"), 2);
    // The highest number copied becomes the starting point of the next download.
    EXPECT_EQ(pos::GetDownLogNo(local, "JBStore"), 7);
    // Again: only the rows of the last number come again.
    EXPECT_EQ(pos::DownloadChangedRows(server(), local, "JBStore", "StoreNo", pos::DownloadMode::Incremental),
              1);
    EXPECT_EQ(count(local, "JBStore"), 3);
    // A full download takes everything.
    EXPECT_EQ(pos::DownloadChangedRows(server(), local, "JBStore", "StoreNo", pos::DownloadMode::Full),
              count(server(), "JBStore"));
    // S5 has number 5, below the remembered 7, so only the full download could refresh it.
    EXPECT_EQ(storeName("S5"), QStringLiteral("new S5"));
}

TEST_P(DownloadTest, AGoodsItemMovedToAnotherColourGroupBringsItsNewGroup) {
    for (Connection* c : {&server(), &local}) {
        if (c == &local) color(*c, "001");
        for (const char* col : {"C1", "C2", "C3"})
            color(*c, col);
        // Both sides start with the same group GA of C1 and C2; GB will exist on the server only.
        group(*c, "GA", {"C1", "C2"});
    }
    group(server(), "GB", {"C3"});
    goods(server(), "G1", "GB", 8); // moved from GA to GB
    goods(server(), "G2", "GA", 2);
    goods(local, "G1", "GA", 2);
    goods(local, "G2", "GA", 2);
    // G1 with number 8 is at or above 3 and comes; G2 with 2 does not. GB must come along with G1,
    // or the local G1 would point to a group the till does not have.
    pos::SetDownLogNo(local, "JBGoods", 3);
    const pos::DownloadResult r =
        pos::DownloadBaseData(server(), local, pos::DownloadMode::Incremental, true);
    ASSERT_TRUE(r.ok()) << pos::DownloadFailureText(r.failures.value(0)).toStdString();
    EXPECT_EQ(value(local, "SELECT CGroupNo FROM JBGoods WHERE GoodsNo='G1'"), QStringLiteral("GB"));
    EXPECT_EQ(count(local, "JBCGroupDetail", "CGroupNo='GB' AND ColorNo='C3'"), 1);
    EXPECT_EQ(count(local, "JBCGroup", "CGroupNo='GB'"), 1);
    // The goods that still use the old group keep it whole.
    EXPECT_EQ(count(local, "JBCGroupDetail", "CGroupNo='GA'"), 2);
    EXPECT_EQ(pos::GetDownLogNo(local, "JBGoods"), 8);
}

TEST_P(DownloadTest, AFailingTableStaysAsItWasAndTheRestGoesOn) {
    for (const char* col : {"C1", "C2"})
        color(server(), col);
    color(local, "OLD");
    store(server(), "S1", "new S1", 4);
    // The hook fails the inserts into JBColor only, so the statements before them and the other
    // tables run normally.
    local.setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBColor", Qt::CaseInsensitive)) throw DbError("injected failure");
    });
    const pos::DownloadResult r =
        pos::DownloadBaseData(server(), local, pos::DownloadMode::Incremental, true);
    local.setStatementHook({});
    // One failure in the list means that the error was caught for its table and did not end the
    // download.
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.failures[0].table, QStringLiteral("JBColor"));
    EXPECT_EQ(pos::DownloadFailureText(r.failures[0]),
              QStringLiteral("下载【JBColor】:无法完成此项操作。\r\ninjected failure"));
    EXPECT_EQ(count(local, "JBColor"), 1);
    // OLD is not on the server, so its survival shows that the failed table was put back whole and
    // not left empty or half filled.
    EXPECT_EQ(count(local, "JBColor", "ColorNo='OLD'"), 1);
    EXPECT_EQ(storeName("S1"), QStringLiteral("new S1"));
    EXPECT_EQ(pos::GetDownLogNo(local, "JBStore"), 4);
    EXPECT_EQ(count(local, "JBSize"), count(server(), "JBSize"));
}

TEST_P(DownloadTest, AFailedCopyOfChangedRowsKeepsRowsAndNumber) {
    store(server(), "S6", "new S6", 6);
    store(local, "S6", "old S6", 0);
    pos::SetDownLogNo(local, "JBStore", 5);
    local.setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBStore", Qt::CaseInsensitive)) throw DbError("injected failure");
    });
    // Called directly, the copy of one table lets the DbError out; DownloadBaseData is what turns
    // it into an entry of failures.
    EXPECT_THROW(
        pos::DownloadChangedRows(server(), local, "JBStore", "StoreNo", pos::DownloadMode::Incremental),
        DbError);
    local.setStatementHook({});
    EXPECT_EQ(storeName("S6"), QStringLiteral("old S6"));
    // Had the number moved on to 6 or beyond without the row, a later download could pass S6 by.
    // With 5 kept, the next one fetches it again.
    EXPECT_EQ(pos::GetDownLogNo(local, "JBStore"), 5);
}

TESSALY_BOTH_ENGINES(DownloadTest);
