/*
 * Checks the structure of the till's local file: tables mirrored from the server, tables only the
 * till has, and the rows these start with. The first tests read the file the fixture has already
 * prepared. The upgrade test builds an old file by hand, makes PrepareLocalFile fail halfway, and
 * then lets OpenLocalFile bring the same file up to date.
 */
#include "PosDataTestSupport.h"

#include "pos/data/LocalFile.h"

#include <QFile>

namespace {
// The names are lowered so that the letter case an engine reports does not matter. The order is
// kept, so comparing two lists also compares the column order.
QStringList lowerColumns(Connection& c, const QString& table) {
    QStringList out;
    for (const QString& col : c.columns(table))
        out << col.toLower();
    return out;
}
} // namespace

class LocalFileTest : public PosDataTest {};

TEST_P(LocalFileTest, MirroredTablesCarryTheServersColumnsAndNoForeignKeys) {
    for (const QString& t : pos::MirroredTables()) {
        ASSERT_TRUE(local.hasTable(t)) << t.toStdString();
        EXPECT_EQ(lowerColumns(local, t), lowerColumns(server(), t)) << t.toStdString();
    }
    for (const QString& t : local.tables()) {
        EXPECT_FALSE(local.exists(QStringLiteral("SELECT 1 FROM pragma_foreign_key_list('%1')").arg(t)))
            << t.toStdString();
    }
    // Barcodes may arrive before their goods.
    insert(local, "JBClothBarcode", {"GoodsNo", "BarCode", "ColorNo", "SizeNo"}, {"G9", "B9", "001", "001"});
    // Decimals keep the server's scale.
    insert(local, "QTCardDiscount", {"IntegralNo", "Discount"}, {"1", QStringLiteral("87.5")});
    EXPECT_EQ(value(local, "SELECT Discount FROM QTCardDiscount"), QStringLiteral("87.5"));
}

TEST_P(LocalFileTest, LocalTablesComeWithTheirRows) {
    for (const QString& t : pos::LocalOnlyTables())
        EXPECT_TRUE(local.hasTable(t)) << t.toStdString();
    EXPECT_EQ(value(local, "SELECT PreNo FROM QTBill WHERE BillName='SaleOrder'"), QStringLiteral("LS"));
    EXPECT_EQ(count(local, "QTBill", "BillName='OnOverOrder'"), 1);
    // One row for each table with change numbers, all starting at 0, so that the first download
    // takes everything.
    EXPECT_EQ(count(local, "DownLog"), pos::ChangeNumberedTables().size());
    EXPECT_EQ(count(local, "DownLog", "DownLogNo<>0"), 0);
    EXPECT_EQ(count(local, "FuncKeySet", "FunName='btGet' AND KeyString='F12'"), 1);
    // Opening again changes nothing.
    EXPECT_FALSE(pos::PrepareLocalFile(local));
}

TEST_P(LocalFileTest, AnOlderFileIsUpgradedWholeOrNotAtAll) {
    // The fixture's connection is released here because it is opened again below on the old file.
    local.close();
    const QString path = dataFolder() + "/old/Korvan.mdb";
    {
        Connection old;
        ASSERT_TRUE(old.openFile(path, true));
        // This QTBill lacks two columns and the shift row, and DownLog below knows a single table.
        old.exec("CREATE TABLE QTBill (BillName VARCHAR(40) NOT NULL PRIMARY KEY, PreNo VARCHAR(10))");
        // XX differs from the LS of a new file, so an overwritten row would be noticed.
        old.exec("INSERT INTO QTBill(BillName, PreNo) VALUES('SaleOrder', 'XX')");
        old.exec("CREATE TABLE DownLog (DownTable VARCHAR(40), DownLogNo BIGINT)");
        old.exec("INSERT INTO DownLog VALUES('JBGoods', 9)");
        // A failure in the middle leaves the file as it was.
        FailStatementAt(old, 12);
        EXPECT_THROW(pos::PrepareLocalFile(old), DbError);
        old.setStatementHook({});
        // Still the two old tables: those created before the failure were rolled back with the
        // rest.
        EXPECT_EQ(old.tables().size(), 2);
        EXPECT_EQ(lowerColumns(old, "QTBill"), (QStringList{"billname", "preno"}));
    }
    pos::OpenLocalFile(local, path);
    EXPECT_EQ(lowerColumns(local, "QTBill"), (QStringList{"billname", "preno", "billdate", "billline"}));
    EXPECT_EQ(value(local, "SELECT PreNo FROM QTBill WHERE BillName='SaleOrder'"), QStringLiteral("XX"));
    // The missing shift row was added beside the kept SaleOrder row.
    EXPECT_EQ(count(local, "QTBill"), 2);
    EXPECT_EQ(value(local, "SELECT DownLogNo FROM DownLog WHERE DownTable='JBGoods'"), QStringLiteral("9"));
    // Rows were added for the tables DownLog did not know, while JBGoods keeps its 9 and need not
    // be downloaded from the start.
    EXPECT_EQ(count(local, "DownLog"), pos::ChangeNumberedTables().size());
    for (const QString& t : pos::MirroredTables())
        EXPECT_TRUE(local.hasTable(t)) << t.toStdString();
}

TESSALY_BOTH_ENGINES(LocalFileTest);
