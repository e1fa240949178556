// Custom barcodes without a window, on both engines: new rows numbered after
// the largest BarNo, the same numbers kept on a re-save, generated rows
// (BarNo Null) never touched, the checks before the save, a failed save that
// leaves the rows and the table as they were, and the delete by number.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/GoodsBarcodes.h"

#include <functional>

namespace {

class GoodsBarcodesTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        addColour("C01", "01");
        addSize("S1", "S");
        addGoods("1111000001", "G1", "衬衫");
        addGoods("1111000002", "G2", "裤");
        // Generated rows of both goods, and a custom one numbered 41.
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('1111000001', 'G1', "
            "'001', '001')");
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('1111000002', 'G2', "
            "'001', '001')");
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES('1111000002', "
            "'OLD', 'C01', 'S1', 41)");
    }
    QStringList stored() {
        return column("SELECT COALESCE(CAST(BarNo AS VARCHAR(20)), '-') || ':' || GoodsNo || ':' || BarCode "
                      "FROM JBClothBarcode ORDER BY GoodsNo, BarCode");
    }
};

TEST_P(GoodsBarcodesTest, NewRowsFollowTheLargestNumberAndKeepItOnResave) {
    QVector<CustomBarcodeRow> rows = {
        {"1111000001", "G1", "C01", "S1", "6900001", {}},
        {"1111000001", "G1", "001", "001", "6900002", {}},
    };
    ASSERT_TRUE(CheckCustomBarcodes(rows).isEmpty());
    SaveCustomBarcodes(conn(), rows);
    EXPECT_EQ(rows[0].barNo.toLongLong(), 42);
    EXPECT_EQ(rows[1].barNo.toLongLong(), 43);
    const QStringList after = {"42:1111000001:6900001", "43:1111000001:6900002", "-:1111000001:G1",
                               "-:1111000002:G2", "41:1111000002:OLD"};
    EXPECT_EQ(stored(), after);

    // Saved again unchanged: the same rows under the same numbers.
    SaveCustomBarcodes(conn(), rows);
    EXPECT_EQ(rows[0].barNo.toLongLong(), 42);
    EXPECT_EQ(stored(), after);

    // A changed barcode replaces its stored row; a row deleted from the grid stays stored.
    rows[1].barCode = "6900009";
    rows.removeFirst();
    SaveCustomBarcodes(conn(), rows);
    EXPECT_EQ(stored(), QStringList({"42:1111000001:6900001", "43:1111000001:6900009", "-:1111000001:G1",
                                     "-:1111000002:G2", "41:1111000002:OLD"}));
}

TEST_P(GoodsBarcodesTest, ChecksAndAFailedSaveChangeNothing) {
    struct Case {
        CustomBarcodeRow row;
        QString text;
    };
    const QVector<Case> cases = {
        {{"1111000001", "G1", "C01", "S1", " ", {}}, "【G1】:【条码】不能为空。"},
        {{"1111000001", "G1", "", "S1", "X", {}}, "【G1】:【颜色, 尺码】不能为空。"},
        {{"1111000001", "G1", "C01", "", "X", {}}, "【G1】:【颜色, 尺码】不能为空。"},
        {{"1111000001", "G1", "C01", "S1", "X", {}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCustomBarcodes({c.row}), c.text);

    QVector<CustomBarcodeRow> rows = {{"", "", "C01", "S1", "X", {}},
                                      {"1111000001", "G1", "C01", "S1", "A", {}},
                                      {"1111000002", "G2", "C01", "S1", "B", 41}};
    DropRowsWithoutGoods(rows);
    ASSERT_EQ(rows.size(), 2);
    const QStringList before = stored();
    conn().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBClothBarcode")) throw DbError("injected failure");
    });
    EXPECT_THROW(SaveCustomBarcodes(conn(), rows), DbError);
    conn().setStatementHook({});
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(rows[0].barNo.isValid());
    EXPECT_EQ(rows[1].barNo.toLongLong(), 41);
}

TEST_P(GoodsBarcodesTest, DeleteByNumberOnly) {
    EXPECT_EQ(DeleteCustomBarcode(conn(), QVariant()), 0);
    EXPECT_EQ(DeleteCustomBarcode(conn(), QString()), 0);
    EXPECT_EQ(DeleteCustomBarcode(conn(), 41), 1);
    EXPECT_EQ(stored(), QStringList({"-:1111000001:G1", "-:1111000002:G2"}));
}

// What the tills download by change number: after each save or delete, the
// goods whose custom barcodes changed, and only those, are past the number
// the tills saw before it.
TEST_P(GoodsBarcodesTest, SavesAndDeletesRaiseTheChangeNumberOfEachGoodsWhoseBarcodesChanged) {
    addGoods("1111000003", "G3", "裙");
    conn().exec("UPDATE JBGoods SET DownLogNo=5");
    auto changedSince = [&](qint64 seen) {
        return column(
            QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE DownLogNo>%1 AND GoodsNo LIKE '11110000%' "
                           "ORDER BY GoodsNo")
                .arg(seen));
    };
    auto largest = [&] { return conn().scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong(); };
    QVector<CustomBarcodeRow> rows = {{"1111000002", "G2", "C01", "S1", "OLD", 41}};

    const struct {
        const char* step;
        std::function<void()> act;
        QStringList changed;
    } steps[] = {
        {"a new row",
         [&] {
             rows.append({"1111000001", "G1", "C01", "S1", "6900001", {}});
             SaveCustomBarcodes(conn(), rows);
         },
         {"1111000001"}},
        {"saved again unchanged", [&] { SaveCustomBarcodes(conn(), rows); }, {}},
        {"a row moved to another goods",
         [&] {
             rows[0].goodsNo = "1111000003";
             SaveCustomBarcodes(conn(), rows);
         },
         {"1111000002", "1111000003"}},
        {"a barcode changed",
         [&] {
             rows[1].barCode = "6900009";
             SaveCustomBarcodes(conn(), rows);
         },
         {"1111000001"}},
        {"a row deleted", [&] { EXPECT_EQ(DeleteCustomBarcode(conn(), rows[1].barNo), 1); }, {"1111000001"}},
        {"nothing deleted", [&] { EXPECT_EQ(DeleteCustomBarcode(conn(), 999), 0); }, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const qint64 seen = largest();
        s.act();
        EXPECT_EQ(changedSince(seen), s.changed);
    }
}

// The routine the import calls per batch: one new number for every goods
// named, inside the caller's transaction only.
TEST_P(GoodsBarcodesTest, ABatchOfGoodsTakesOneNewChangeNumber) {
    conn().exec("UPDATE JBGoods SET DownLogNo=5");
    EXPECT_THROW(RaiseGoodsChangeNo(conn(), {"1111000001"}), DbError);
    {
        TransactionGuard guard(conn());
        RaiseGoodsChangeNo(conn(), {"1111000001", " 1111000002", "1111000001", ""});
        guard.commit();
    }
    EXPECT_EQ(column("SELECT GoodsNo || ':' || CAST(DownLogNo AS VARCHAR(20)) FROM JBGoods "
                     "WHERE GoodsNo LIKE '11110000%' ORDER BY GoodsNo"),
              QStringList({"1111000001:6", "1111000002:6"}));
}

TESSALY_BOTH_ENGINES(GoodsBarcodesTest);

} // namespace
