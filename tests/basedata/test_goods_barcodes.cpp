// Custom barcodes without a window, on both engines: new rows numbered after
// the largest BarNo, the same numbers kept on a re-save, generated rows
// (BarNo Null) never touched, the checks before the save, a failed save that
// leaves the rows and the table as they were, and the delete by number.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "platform/excel/WorkbookReader.h"

#include <functional>

namespace {

// Calls the custom barcode routines directly with vectors of rows and compares the table
// afterwards through stored(). A row's barNo is its identity: empty means new, and a successful
// save writes the given number back into the caller's vector, so later steps can save, move or
// delete the same row. Generated rows have a null BarNo and must come through each operation
// untouched. Failures are injected with a statement hook on the connection, which has to be taken
// off again before normal work goes on. The last case matches workbook rows to goods, colours and
// sizes by name.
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
        // The two generated rows leave BarNo out, so it is null, which marks them as not custom.
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('1111000002', 'G2', "
            "'001', '001')");
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES('1111000002', "
            "'OLD', 'C01', 'S1', 41)");
    }
    QStringList stored() {
        // One text for each row, such as 42:1111000001:6900001, with a dash where BarNo is null.
        // The order by goods and barcode keeps the comparison independent of the order of storage.
        return column("SELECT COALESCE(CAST(BarNo AS VARCHAR(20)), '-') || ':' || GoodsNo || ':' || BarCode "
                      "FROM JBClothBarcode ORDER BY GoodsNo, BarCode");
    }
};

TEST_P(GoodsBarcodesTest, NewRowsFollowTheLargestNumberAndKeepItOnResave) {
    // The second row uses colour and size 001, the same pair as the generated G1 row: a custom
    // barcode may stand beside a generated one for the same variant.
    QVector<CustomBarcodeRow> rows = {
        {"1111000001", "G1", "C01", "S1", "6900001", {}},
        {"1111000001", "G1", "001", "001", "6900002", {}},
    };
    ASSERT_TRUE(CheckCustomBarcodes(rows).isEmpty());
    SaveCustomBarcodes(conn(), rows);
    // The largest stored number is 41, so the two new rows take 42 and 43 in vector order.
    EXPECT_EQ(rows[0].barNo.toLongLong(), 42);
    EXPECT_EQ(rows[1].barNo.toLongLong(), 43);
    const QStringList after = {"42:1111000001:6900001", "43:1111000001:6900002", "-:1111000001:G1",
                               "-:1111000002:G2", "41:1111000002:OLD"};
    EXPECT_EQ(stored(), after);

    // Saved again unchanged: the same rows under the same numbers.
    SaveCustomBarcodes(conn(), rows);
    // The rows now carry their numbers, so the second save must recognise them instead of handing
    // out 44 and 45.
    EXPECT_EQ(rows[0].barNo.toLongLong(), 42);
    EXPECT_EQ(stored(), after);

    // A changed barcode replaces its stored row; a row deleted from the grid stays stored.
    rows[1].barCode = "6900009";
    // Row 43 is changed first, then row 42 leaves the vector. The save works on the rows it is
    // given and does not clear the others, so 42 stays stored until it is deleted by number.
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
    // A barcode of one blank counts as empty. A missing colour and a missing size give the same
    // text, and an empty text means that the row passes.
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
    // Takes out the first row, which names no goods, so below rows[0] is the new barcode A and
    // rows[1] is B with number 41.
    DropRowsWithoutGoods(rows);
    ASSERT_EQ(rows.size(), 2);
    const QStringList before = stored();
    // Fails at the insert, so whatever the save ran before it has to be rolled back for the table
    // to equal its earlier state.
    conn().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBClothBarcode")) throw DbError("injected failure");
    });
    EXPECT_THROW(SaveCustomBarcodes(conn(), rows), DbError);
    conn().setStatementHook({});
    EXPECT_EQ(stored(), before);
    // The new row must not keep a number that was never stored; without one, the next save still
    // treats it as new.
    EXPECT_FALSE(rows[0].barNo.isValid());
    EXPECT_EQ(rows[1].barNo.toLongLong(), 41);
}

TEST_P(GoodsBarcodesTest, DeleteByNumberOnly) {
    // Neither a null nor an empty number may match anything: the generated rows have a null BarNo,
    // and a loose comparison would delete them.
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
    // Puts all goods on one known number, so that any goods above the largest number seen before a
    // step was raised by that step.
    conn().exec("UPDATE JBGoods SET DownLogNo=5");
    auto changedSince = [&](qint64 seen) {
        return column(
            QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE DownLogNo>%1 AND GoodsNo LIKE '11110000%' "
                           "ORDER BY GoodsNo")
                .arg(seen));
    };
    auto largest = [&] { return conn().scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong(); };
    // The same content as stored row 41, so saving it along with a new row must not count as a
    // change to goods 1111000002.
    QVector<CustomBarcodeRow> rows = {{"1111000002", "G2", "C01", "S1", "OLD", 41}};

    // The steps share rows and run in this order: the delete, for example, needs the number that
    // the first step's save wrote into rows[1].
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
             // Moving a barcode changes two goods, the one that loses it and the one that gains
             // it, so both have to be raised.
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
        // Must be read before the step acts; afterwards it would already include the raise and
        // nothing would be found above it.
        const qint64 seen = largest();
        s.act();
        EXPECT_EQ(changedSince(seen), s.changed);
    }
}

// The routine the import calls per batch: one new number for every goods
// named, inside the caller's transaction only.
TEST_P(GoodsBarcodesTest, ABatchOfGoodsTakesOneNewChangeNumber) {
    conn().exec("UPDATE JBGoods SET DownLogNo=5");
    // No transaction is open here, so the call must refuse rather than raise the numbers on its
    // own.
    EXPECT_THROW(RaiseGoodsChangeNo(conn(), {"1111000001"}), DbError);
    {
        TransactionGuard guard(conn());
        // The list has a leading blank, a repeat and an empty entry. Both goods still end on 6,
        // one above the 5 set before, so the repeat does not raise twice.
        RaiseGoodsChangeNo(conn(), {"1111000001", " 1111000002", "1111000001", ""});
        guard.commit();
    }
    EXPECT_EQ(column("SELECT GoodsNo || ':' || CAST(DownLogNo AS VARCHAR(20)) FROM JBGoods "
                     "WHERE GoodsNo LIKE '11110000%' ORDER BY GoodsNo"),
              QStringList({"1111000001:6", "1111000002:6"}));
}

// GoogleTest joins cases and parameters when the program starts, so the cases written below this
// line run on the engines too.
TESSALY_BOTH_ENGINES(GoodsBarcodesTest);

TEST_P(GoodsBarcodesTest, AThousandRowsGoInBatchesAndAFailureInTheLastLeavesNothing) {
    QVector<CustomBarcodeRow> rows;
    // Odd rows go to 1111000001 and even ones to 1111000002, with barcodes B0000 to B0999.
    for (int i = 0; i < 1000; ++i)
        rows.append({i % 2 ? "1111000001" : "1111000002",
                     "G",
                     "C01",
                     "S1",
                     QStringLiteral("B%1").arg(i, 4, 10, QChar('0')),
                     {}});
    // The stored row 41 of G2 moves to G1, in the middle of the rows.
    rows[500] = {"1111000001", "G1", "C01", "S1", "MOVED", 41};
    const QStringList before = stored();
    int inserts = 0;
    conn().setStatementHook([&](const QString& sql) {
        // Counts just the insert statements, thanks to the short circuit. 1000 rows in batches of
        // 200 make five, so the fifth is the last one.
        if (sql.startsWith("INSERT INTO JBClothBarcode") && ++inserts == 5) throw DbError("injected failure");
    });
    EXPECT_THROW(SaveCustomBarcodes(conn(), rows), DbError);
    conn().setStatementHook({});
    EXPECT_EQ(inserts, 5); // the fifth batch statement failed, four had run
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(rows[0].barNo.isValid());

    QVector<int> reports;
    // The same vector is saved again after the failure. The callback hears the rows done after
    // each batch, and its true lets the save go on.
    SaveCustomBarcodes(conn(), rows, [&](int done, int total) {
        EXPECT_EQ(total, 1000);
        reports << done;
        return true;
    });
    EXPECT_EQ(reports, QVector<int>({200, 400, 600, 800, 1000}));
    // New rows take numbers in order and the numbered one is passed over: rows 0 to 499 get 42 to
    // 541, row 500 keeps 41, and rows 501 to 999 get 542 to 1040.
    EXPECT_EQ(rows[0].barNo.toLongLong(), 42);
    EXPECT_EQ(rows[499].barNo.toLongLong(), 541);
    EXPECT_EQ(rows[500].barNo.toLongLong(), 41);
    EXPECT_EQ(rows[501].barNo.toLongLong(), 542);
    EXPECT_EQ(rows[999].barNo.toLongLong(), 1040);
    // 999 new rows and the moved one make 1000; the old form of row 41 must not remain beside its
    // new one.
    EXPECT_EQ(
        column("SELECT CAST(COUNT(*) AS VARCHAR(10)) || ':' || CAST(MIN(BarNo) AS VARCHAR(10)) || ':' || "
               "CAST(MAX(BarNo) AS VARCHAR(10)) FROM JBClothBarcode WHERE BarNo IS NOT NULL"),
        QStringList({"1000:41:1040"}));
    EXPECT_EQ(column("SELECT GoodsNo || ':' || BarCode FROM JBClothBarcode WHERE BarNo = 41"),
              QStringList({"1111000001:MOVED"}));
    // Beyond row 500 the number is the index plus 41, so 700 belongs to index 659.
    EXPECT_EQ(column("SELECT BarCode FROM JBClothBarcode WHERE BarNo = 700"), QStringList({"B0659"}));
}

// ---- the workbook import's matching ---------------------------------------------------------------

WorkbookSheet sheetOf(const QVector<QVector<QVariant>>& rows) {
    WorkbookSheet s;
    s.rows = rows;
    return s;
}

TEST_P(GoodsBarcodesTest, TheImportMatchesNamesReadOnceAndRefusesASheetWithoutATitle) {
    addColour("C02", "02", "白");
    addColour("C03", "03", "蓝");
    // The fixture added C01 without a colour name, and the sheet refers to colours by name.
    conn().exec("UPDATE JBColor SET ColorName = '红' WHERE ColorNo = 'C01'");
    addSize("S2", "M");
    // C03 is left out of the group on purpose: the colour exists, yet goods with this group may
    // not take it.
    addColourGroup("CG", "两色", {"C01", "C02"});
    addSizeGroup("SG", "两码", {"S1", "S2"});
    // 700 goods with the groups: more codes than one statement asks for.
    conn().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<700) "
        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
        "BarcodeType) SELECT '2222' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), "
        "'K' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6), 'K', 'K' || i, 'CG', 'SG', 3, 1 FROM n");
    // The titles are in an unusual order and include the goods name, which is not among the
    // required four, so columns have to be found by title and not by position.
    QVector<QVector<QVariant>> rows = {{"条形码", "尺码名称", "商品编号", "颜色名称", "商品名称"}};
    // Row 3 gives K000003, size S because 3 is odd, and 白 because 3 divides by 3. Row 700 gives
    // size M and 红.
    for (int i = 1; i <= 700; ++i)
        rows.append({QStringLiteral("X%1").arg(i), i % 2 ? "S" : "M",
                     QStringLiteral("K%1").arg(i, 6, 10, QChar('0')), i % 3 ? "红" : "白", "名"});
    rows.append({"Y1", "S", "K000001", "蓝", ""});  // blue is not of the group
    rows.append({"Y2", "XL", "K000001", "红", ""}); // no such size
    rows.append({"Y3", "S", "K999999", "红", ""});  // no such goods
    rows.append({"", "S", "K000001", "红", ""});    // no barcode
    QVector<int> reports;
    const QVector<CustomBarcodeImportRow> got =
        MatchCustomBarcodeSheet(conn(), sheetOf(rows), [&](int done, int total) {
            // The total counts the data rows without the title row: 700 that match and 4 that do
            // not.
            EXPECT_EQ(total, 704);
            reports << done;
            return true;
        });
    // The four bad rows are left out without an error, and the good ones keep the order of the
    // sheet.
    ASSERT_EQ(got.size(), 700);
    EXPECT_EQ(reports.last(), 704);
    const CustomBarcodeImportRow& r = got[2]; // K000003: white, size S
    EXPECT_EQ(r.goodsNo, "2222000003");
    EXPECT_EQ(r.colorNo, "C02");
    EXPECT_EQ(r.sizeNo, "S1");
    EXPECT_EQ(r.barCode, "X3");
    // The goods table holds K as the name, so this text was taken from the sheet.
    EXPECT_EQ(r.goodsName, "名");
    EXPECT_EQ(got[699].goodsNo, "2222000700");
    EXPECT_EQ(got[699].sizeNo, "S2");
    EXPECT_EQ(got[699].colorNo, "C01");

    // Stopped through its progress: no rows.
    EXPECT_TRUE(MatchCustomBarcodeSheet(conn(), sheetOf(rows), [](int, int) { return false; }).isEmpty());

    // Each of the four titles missing: refused naming it, before any row is read.
    for (const char* title : {"商品编号", "颜色名称", "尺码名称", "条形码"}) {
        SCOPED_TRACE(title);
        // Works on a copy, so each pass lacks exactly one title.
        QVector<QVector<QVariant>> without = rows;
        for (QVariant& head : without[0])
            if (head.toString() == QString::fromUtf8(title)) head = QStringLiteral("备注");
        try {
            MatchCustomBarcodeSheet(conn(), sheetOf(without));
            ADD_FAILURE() << "not refused";
        } catch (const ExcelError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("工作表的第一行缺少这一列：“") + QString::fromUtf8(title) +
                                       QStringLiteral("”"));
        }
    }
    // A sheet without rows has no title row either and is refused with the same kind of error.
    EXPECT_THROW(MatchCustomBarcodeSheet(conn(), WorkbookSheet()), ExcelError);
}

} // namespace
