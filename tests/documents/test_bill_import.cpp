// The Excel import of bills: reading both layouts from .xlsx and .xls, the
// checks before anything is written, and on both engines what the import
// creates (colours, sizes, the goods' own groups, goods, barcodes), what it
// leaves alone, the lines it hands to the bill, and that a refused, unreadable
// or failing import leaves the base data exactly as it was.

#include "tests/basedata/GoodsTestSupport.h"

#include "backoffice/basedata/GoodsData.h"
#include "backoffice/documents/BillImport.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// tests/documents/fixtures/make_bill_import_xls.py made the .xls fixture (python3-xlwt).
QString fixture(const char* name) {
    return QStringLiteral(TESSALY_DOCUMENTS_FIXTURES "/") + QString::fromUtf8(name);
}

using Cells = QVector<QVector<QVariant>>;

// A one-sheet workbook: texts as text cells, numbers as number cells, invalid as empty.
void writeBook(const QString& path, const Cells& rows) {
    XlsxWorkbook book(path);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col) {
            const QVariant& v = rows[r][col];
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString)
                sheet.writeText(r, col, v.toString());
            else
                sheet.writeNumber(r, col, v.toDouble());
        }
    book.close();
}

const QVector<QVariant> kRowHeadings = {"商品编号", "商品名称", "基本单位", "参考进价",
                                        "参考销价", "颜色",     "尺码",     "数量"};

QString rowText(const BillImportRow& r) {
    return QStringList{
        r.goodsCode, r.goodsName, r.baseUnit,           r.bRefPrice.toString(), r.sRefPrice.toString(),
        r.colorName, r.sizeName,  r.quantity.toString()}
        .join('|');
}

QStringList rowTexts(const QVector<BillImportRow>& rows) {
    QStringList out;
    for (const BillImportRow& r : rows)
        out << rowText(r);
    return out;
}

BillImportRow row(const QString& code, const QString& name, const QString& colour, const QString& size,
                  double price = 10, double quantity = 1) {
    BillImportRow r;
    r.goodsCode = code;
    r.goodsName = name;
    r.baseUnit = QStringLiteral("件");
    r.bRefPrice = Decimal::fromDouble(price);
    r.sRefPrice = Decimal::fromDouble(price * 2);
    r.colorName = colour;
    r.sizeName = size;
    r.quantity = Decimal::fromDouble(quantity);
    return r;
}

// ---- reading and checking (no database) ---------------------------------------------------------

TEST(BillImportReading, SizeColumnHeadings) {
    const struct {
        const char* heading;
        const char* size;
        bool column;
    } cases[] = {
        {"尺码-XL", "XL", true},      {"尺码_38", "38", true}, {" 尺码-M ", "M", true},
        {"通用码", "Non-Size", true}, {"颜色", "", false},     {"数量", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(BillImportSizeName(QString::fromUtf8(c.heading)), QString::fromUtf8(c.size));
        EXPECT_EQ(IsBillImportSizeColumn(QString::fromUtf8(c.heading)), c.column);
    }
}

TEST(BillImportReading, BothLayoutsFromXlsx) {
    QTemporaryDir dir;
    // One row per size: texts trimmed, totals and empty rows passed over,
    // a price that is no number 0, columns in any order.
    const QString perSize = dir.filePath("per-size.xlsx");
    writeBook(perSize, {{"数量", "商品编号", "商品名称", "基本单位", "参考进价", "参考销价", "颜色", "尺码"},
                        {2, " A01 ", "T恤 ", "件", 30, 59.9, " 红色", "M"},
                        {},
                        {"abc", "A01", "T恤", "件", 30, 59.9, "红色", "L"},
                        {5, "合计", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                        {1, "B01", "帽子", "顶", "n/a", 15, "Non-Color", "Non-Size"}});
    EXPECT_EQ(
        rowTexts(ReadBillImportSheet(WorkbookReader::readFirstSheet(perSize), BillImportLayout::RowPerSize)),
        (QStringList{"A01|T恤|件|30|59.9|红色|M|2", "A01|T恤|件|30|59.9|红色|L|0",
                     "B01|帽子|顶|0|15|Non-Color|Non-Size|1"}));

    // Sizes across: one row per size column in column order, empty cells 0.
    const QString across = dir.filePath("across.xlsx");
    writeBook(across, {{"商品编号", "商品名称", "基本单位", "参考进价", "参考销价", "颜色", "尺码-S", "备注",
                        "尺码-XL", "通用码"},
                       {"A01", "T恤", "件", 30, 60, "红色", 2, "x", QVariant(), 4}});
    EXPECT_EQ(
        rowTexts(ReadBillImportSheet(WorkbookReader::readFirstSheet(across), BillImportLayout::SizesAcross)),
        (QStringList{"A01|T恤|件|30|60|红色|S|2", "A01|T恤|件|30|60|红色|XL|0",
                     "A01|T恤|件|30|60|红色|Non-Size|4"}));

    // The row-per-size layout needs its 尺码 and 数量 columns.
    EXPECT_THROW(ReadBillImportSheet(WorkbookReader::readFirstSheet(across), BillImportLayout::RowPerSize),
                 DbError);
}

TEST(BillImportReading, OnlyTheFirstSheetIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("two-sheets.xlsx");
    {
        XlsxWorkbook book(path);
        for (const char* code : {"FIRST", "SECOND"}) {
            XlsxSheet& sheet = book.addSheet(QString::fromLatin1(code));
            int col = 0;
            for (const QVariant& h : kRowHeadings)
                sheet.writeText(0, col++, h.toString());
            for (int c = 0; c < 7; ++c)
                sheet.writeText(1, c, c == 0 ? QString::fromLatin1(code) : QStringLiteral("x"));
            sheet.writeNumber(1, 7, 1);
        }
        book.close();
    }
    const QVector<BillImportRow> rows =
        ReadBillImportSheet(WorkbookReader::readFirstSheet(path), BillImportLayout::RowPerSize);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].goodsCode, "FIRST");
}

TEST(BillImportReading, SizesAcrossFromXls) {
    EXPECT_EQ(rowTexts(ReadBillImportSheet(WorkbookReader::readFirstSheet(fixture("bill_import.xls")),
                                           BillImportLayout::SizesAcross)),
              (QStringList{"X001|衬衫|件|50|99.5|红色|S|2", "X001|衬衫|件|50|99.5|红色|XL|3",
                           "X001|衬衫|件|50|99.5|红色|Non-Size|0", "X001|衬衫|件|50|99.5|白色|S|0",
                           "X001|衬衫|件|50|99.5|白色|XL|1", "X001|衬衫|件|50|99.5|白色|Non-Size|0"}));
}

TEST(BillImportChecks, RefusedRowsAndTheirLists) {
    const QString repeated =
        QStringLiteral("以下款号可能存在重复数据，请认真检查（款号相同名称、单位、价格等不同）");
    const QString empty = QStringLiteral("以下商品可能存在空值，请认真检查（款号名称、颜色、尺码是否为空）");
    const struct {
        const char* what;
        QVector<BillImportRow> rows;
        QStringList text;
    } cases[] = {
        {"clean",
         {row("A", "衣", "红", "M"), row("A", "衣", "蓝", "L"), row("B", "裤", "Non-Color", "Non-Size")},
         {}},
        {"same code, other price",
         {row("B", "裤", "红", "M", 10), row("A", "衣", "红", "M"), row("B", "裤", "红", "L", 12)},
         {repeated, "B"}},
        {"same code, other name", {row("A", "衣", "红", "M"), row("A", "衫", "红", "L")}, {repeated, "A"}},
        {"empty colour and size",
         {row("A", "衣", "", "M"), row("A", "衣", "红", "M"), row("C", "", "红", "M"),
          row("D", "袜", "红", "")},
         {empty, "A衣", "C", "D袜"}},
        {"both", {row("A", "衣", "红", "M", 1), row("A", "衣", "", "M", 2)}, {repeated, "A", empty, "A衣"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckBillImportRows(c.rows), c.text.join('\n'));
    }
}

// ---- the import on both engines ----------------------------------------------------------------

class BillImportTest : public GoodsDbTest {
  protected:
    void SetUp() override {
        GoodsDbTest::SetUp();
        if (HasFatalFailure()) return;
        addColour("C01", "01", "红色");
        addSize("S01", "M", "M");
        addSize("S02", "L", "L");
    }

    QString book(const Cells& rows, const char* name = "bill.xlsx") {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        writeBook(path, rows);
        return path;
    }
    BillImportResult import(const QString& path, BillImportLayout layout = BillImportLayout::RowPerSize) {
        return ImportBillWorkbook(conn(), path, layout);
    }

    // Everything the import may write, as one text.
    QString baseData() {
        QStringList out;
        for (const char* sql :
             {"SELECT ColorNo, ColorCode, ColorName FROM JBColor ORDER BY ColorNo",
              "SELECT SizeNo, SizeCode, SizeName FROM JBSize ORDER BY SizeNo",
              "SELECT CGroupNo, CGroupName FROM JBCGroup ORDER BY CGroupNo",
              "SELECT CGroupNo, ColorNo FROM JBCGroupDetail ORDER BY CGroupNo, ColorNo",
              "SELECT SGroupNo, SGroupName FROM JBSGroup ORDER BY SGroupNo",
              "SELECT SGroupNo, SizeNo FROM JBSGroupDetail ORDER BY SGroupNo, SizeNo",
              "SELECT GoodsNo, GoodsCode, GoodsName, CSOptions, CGroupNo, SGroupNo, DownLogNo, BarCode, "
              "BaseUnit, BRefPrice, SRefPrice, SalesType, StopFlag, DiscountFlag, CombineFlag, StoreFlag, "
              "BarcodeType FROM JBGoods ORDER BY GoodsNo",
              "SELECT GoodsNo, BarCode, ColorNo, SizeNo, BarNo FROM JBClothBarcode "
              "ORDER BY GoodsNo, BarCode"}) {
            QSqlQuery q = conn().query(QString::fromUtf8(sql));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                out << cells.join('|');
            }
            out << "--";
        }
        return out.join('\n');
    }
    // The number of colours, sizes, groups with their members, and goods.
    QStringList counts() {
        QStringList out;
        for (const char* table :
             {"JBColor", "JBSize", "JBCGroup", "JBCGroupDetail", "JBSGroup", "JBSGroupDetail", "JBGoods"})
            out << scalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table)));
        return out;
    }
    QString scalarText(const QString& sql, const QVariantList& values = {}) {
        return conn().scalar(sql, values).toString();
    }
    QStringList lineTexts(const QVector<BillImportLine>& lines) {
        QStringList out;
        for (const BillImportLine& l : lines)
            out << l.barCode + "|" + l.quantity.toString();
        return out;
    }
    // Sorted here: the engines' text orders differ.
    QStringList barcodes(const QString& goodsCode) {
        QStringList out =
            column("SELECT b.BarCode FROM JBClothBarcode b JOIN JBGoods g ON g.GoodsNo=b.GoodsNo "
                   "WHERE g.GoodsCode=? ORDER BY b.BarCode",
                   {goodsCode});
        out.sort();
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_P(BillImportTest, NewGoodsGetColoursSizesOwnGroupsAndBarcodes) {
    const QString path = book({kRowHeadings,
                               {"T01", "T恤", "件", 30, 59, "红色", "M", 2},
                               {"T01", "T恤", "件", 30, 59, "蓝色", "XL", 1},
                               {"T01", "T恤", "件", 30, 59, "红色", "XL", 0},
                               {"H01", "帽子", "顶", 5, 9, "Non-Color", "Non-Size", 3}});
    const BillImportResult r = import(path);
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();

    // The new colour and size: keys after the organisation code, codes "C"/"S" + key.
    const QString blue = scalarText("SELECT ColorNo FROM JBColor WHERE ColorName='蓝色'");
    EXPECT_EQ(blue, "1111000001");
    EXPECT_EQ(scalarText("SELECT ColorCode FROM JBColor WHERE ColorNo=?", {blue}), "C1111000001");
    const QString xl = scalarText("SELECT SizeNo FROM JBSize WHERE SizeName='XL'");
    EXPECT_EQ(scalarText("SELECT SizeCode FROM JBSize WHERE SizeNo=?", {xl}), "S" + xl);

    // T01: own groups named after its code, option 3, prices and unit.
    const QString t01 = scalarText("SELECT GoodsNo FROM JBGoods WHERE GoodsCode='T01'");
    const QString cg = scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsNo=?", {t01});
    const QString sg = scalarText("SELECT SGroupNo FROM JBGoods WHERE GoodsNo=?", {t01});
    EXPECT_EQ(scalarText("SELECT CGroupName FROM JBCGroup WHERE CGroupNo=?", {cg}), "T01");
    EXPECT_EQ(scalarText("SELECT SGroupName FROM JBSGroup WHERE SGroupNo=?", {sg}), "T01");
    EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo=? ORDER BY ColorNo", {cg}),
              (QStringList{blue, "C01"}));
    EXPECT_EQ(column("SELECT SizeNo FROM JBSGroupDetail WHERE SGroupNo=? ORDER BY SizeNo", {sg}),
              (QStringList{xl, "S01"}));
    EXPECT_EQ(scalarText("SELECT CSOptions FROM JBGoods WHERE GoodsNo=?", {t01}), "3");
    EXPECT_EQ(scalarText("SELECT BarCode FROM JBGoods WHERE GoodsNo=?", {t01}), "T01");
    EXPECT_EQ(scalarText("SELECT BaseUnit FROM JBGoods WHERE GoodsNo=?", {t01}), "件");
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SRefPrice FROM JBGoods WHERE GoodsNo=?", {t01}))
                  .toString(),
              "59");
    EXPECT_EQ(barcodes("T01"),
              (QStringList{"T0101M", "T0101S" + xl, "T01C" + blue + "M", "T01C" + blue + "S" + xl}));

    // H01, only without colour and size: groups "001", option 0, one barcode.
    EXPECT_EQ(scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsCode='H01'"), "001");
    EXPECT_EQ(scalarText("SELECT SGroupNo FROM JBGoods WHERE GoodsCode='H01'"), "001");
    EXPECT_EQ(scalarText("SELECT CSOptions FROM JBGoods WHERE GoodsCode='H01'"), "0");
    EXPECT_EQ(barcodes("H01"), QStringList{"H01"});

    // The lines in sheet order; quantity 0 is a line too.
    EXPECT_EQ(lineTexts(r.lines),
              (QStringList{"T0101M|2", "T01C" + blue + "S" + xl + "|1", "T0101S" + xl + "|0", "H01|3"}));
    EXPECT_TRUE(r.notices.isEmpty());
}

TEST_P(BillImportTest, AllExistingCreatesNothingButRebuildsBarcodes) {
    addColourGroup("CG1", "红", {"C01"});
    addSizeGroup("SG1", "ML", {"S01", "S02"});
    addGoods("G1", "A01", "外套", "CG1", "SG1", 3);
    conn().exec(
        "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('G1', 'STALE', 'C01', 'S01')");
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                "VALUES('G1', 'MINE', 'C01', 'S02', 7)");
    const QStringList before = counts();
    const QString path =
        book({kRowHeadings,
              {"A01", "外套", "件", 1, 2, "红色", "L", 4},
              {"合计", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 4},
              {"A01", "外套", "件", 1, 2, "红色", "M", 1}});
    const BillImportResult r = import(path);
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    // No colour, size, group or goods is new; the stale barcode is replaced,
    // the custom one stays.
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(barcodes("A01"), (QStringList{"A0101L", "A0101M", "MINE"}));
    EXPECT_EQ(lineTexts(r.lines), (QStringList{"A0101L|4", "A0101M|1"}));
    // A second import of the same workbook leaves everything as the first did.
    const QString after = baseData();
    ASSERT_EQ(import(path).status, BillImportStatus::Imported);
    EXPECT_EQ(baseData(), after);
}

TEST_P(BillImportTest, ExistingGoodsGainColoursAndSizesWithoutTouchingSharedGroups) {
    // G1 and G2 share the colour group; G3 has none.
    addColourGroup("CG1", "红", {"C01"});
    addSizeGroup("SG1", "M", {"S01"});
    addGoods("G1", "A01", "外套", "CG1", "SG1", 3);
    addGoods("G2", "A02", "夹克", "CG1", "SG1", 3);
    addGoods("G3", "A03", "围巾", "001", "001", 0);
    const BillImportResult r = import(book({kRowHeadings,
                                            {"A01", "外套", "件", 1, 2, "黑色", "M", 1},
                                            {"A03", "围巾", "条", 1, 2, "Non-Color", "Non-Size", 1},
                                            {"A03", "围巾", "条", 1, 2, "红色", "Non-Size", 1}}));
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    const QString black = scalarText("SELECT ColorNo FROM JBColor WHERE ColorName='黑色'");
    // The shared group is untouched; A01 has an own group with both colours.
    EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo='CG1'"), QStringList{"C01"});
    EXPECT_EQ(scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsNo='G2'"), "CG1");
    const QString own = scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsNo='G1'");
    EXPECT_EQ(scalarText("SELECT CGroupName FROM JBCGroup WHERE CGroupNo=?", {own}), "A01");
    EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo=? ORDER BY ColorNo", {own}),
              (QStringList{black, "C01"}));
    // A03 had no colours: its own group holds "001" (listed without colour) and 红色; option 1.
    const QString a03 = scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsNo='G3'");
    EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo=? ORDER BY ColorNo", {a03}),
              (QStringList{"001", "C01"}));
    EXPECT_EQ(scalarText("SELECT CSOptions FROM JBGoods WHERE GoodsNo='G3'"), "1");
    EXPECT_EQ(barcodes("A03"), (QStringList{"A0300", "A0301"}));
    EXPECT_EQ(lineTexts(r.lines), (QStringList{"A01C" + black + "M|1", "A0300|1", "A0301|1"}));
}

// Goods without colours (sizes) meeting colours (sizes): the own group keeps
// "001" exactly when the workbook lists the goods without colour (size) too,
// for new goods and existing ones, on either side.
TEST_P(BillImportTest, NoColourAndNoSizeStayInTheOwnGroupOnlyWhenListed) {
    addGoods("G5", "E01", "旧款", "001", "001", 0);
    const struct {
        const char* what;
        const char* code;
        QVector<QVector<QVariant>> rows; // colour, size
        QStringList colours;             // the goods' colour group afterwards ("" for "001" itself)
        QStringList sizes;
        int option;
    } cases[] = {
        {"new, sizes with Non-Size", "N1", {{"Non-Color", "M"}, {"Non-Color", "Non-Size"}}, {}, {"001", "S01"}, 2},
        {"new, sizes only", "N2", {{"Non-Color", "M"}, {"Non-Color", "L"}}, {}, {"S01", "S02"}, 2},
        {"new, colours with Non-Color", "N3", {{"红色", "Non-Size"}, {"Non-Color", "Non-Size"}}, {"001", "C01"}, {}, 1},
        {"existing, sizes with Non-Size", "E01", {{"Non-Color", "Non-Size"}, {"Non-Color", "L"}}, {}, {"001", "S02"},
         2},
        {"existing again, a size more", "E01", {{"Non-Color", "M"}}, {}, {"001", "S01", "S02"}, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Cells cells = {kRowHeadings};
        for (const auto& r : k.rows)
            cells.push_back({k.code, "名", "件", 1, 2, r[0], r[1], 1});
        const BillImportResult r = import(book(cells));
        ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
        const QString cg = scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsCode=?", {k.code});
        const QString sg = scalarText("SELECT SGroupNo FROM JBGoods WHERE GoodsCode=?", {k.code});
        if (k.colours.isEmpty())
            EXPECT_EQ(cg, "001");
        else
            EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo=? ORDER BY ColorNo", {cg}),
                      k.colours);
        if (k.sizes.isEmpty())
            EXPECT_EQ(sg, "001");
        else
            EXPECT_EQ(column("SELECT SizeNo FROM JBSGroupDetail WHERE SGroupNo=? ORDER BY SizeNo", {sg}), k.sizes);
        EXPECT_EQ(scalarText("SELECT CSOptions FROM JBGoods WHERE GoodsCode=?", {k.code}), QString::number(k.option));
        // Every row found its barcode.
        for (const BillImportLine& l : r.lines)
            EXPECT_FALSE(l.barCode.isEmpty()) << l.colorName.toStdString() << l.sizeName.toStdString();
    }
}

// The barcodes are the goods save's own rule: the goods' barcode as stem,
// its format (size before colour for type 2), generated rows without BarNo;
// new goods take keys and change numbers from the locked counters.
TEST_P(BillImportTest, BarcodesFollowTheGoodsRuleAndNewGoodsTakeCountedNumbers) {
    addColourGroup("CG1", "红", {"C01"});
    addSizeGroup("SG1", "M", {"S01"});
    addGoods("1111000007", "B01", "外套", "CG1", "SG1", 3);
    conn().exec("UPDATE JBGoods SET BarcodeType=2, BarCode='690B01', DownLogNo=41 WHERE GoodsNo='1111000007'");
    const BillImportResult r = import(book({kRowHeadings,
                                            {"B01", "外套", "件", 1, 2, "红色", "L", 1},
                                            {"N01", "新一", "件", 1, 2, "红色", "M", 1},
                                            {"N02", "新二", "件", 1, 2, "红色", "M", 1}}));
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    EXPECT_EQ(barcodes("B01"), (QStringList{"690B01L01", "690B01M01"}));
    const QString b01 = "1111000007";
    const QVector<ClothBarcode> rule =
        GoodsBarcodes(conn(), "690B01", 3, 2, scalarText("SELECT CGroupNo FROM JBGoods WHERE GoodsNo=?", {b01}),
                      scalarText("SELECT SGroupNo FROM JBGoods WHERE GoodsNo=?", {b01}));
    QStringList ruled;
    for (const ClothBarcode& b : rule)
        ruled << b.barCode;
    ruled.sort();
    EXPECT_EQ(barcodes("B01"), ruled);
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM JBClothBarcode WHERE BarNo IS NOT NULL"), "0");
    // Keys after the largest key of the organisation, change numbers after the largest.
    EXPECT_EQ(column("SELECT GoodsNo FROM JBGoods WHERE GoodsCode IN ('N01','N02') ORDER BY GoodsCode"),
              (QStringList{"1111000008", "1111000009"}));
    EXPECT_EQ(column("SELECT DownLogNo FROM JBGoods WHERE GoodsCode IN ('N01','N02') ORDER BY GoodsCode"),
              (QStringList{"42", "43"}));
}

// A new goods' own group takes the goods' key only while no group has it:
// one made before the import, or one the import itself just gave an earlier
// goods from the group table's counter.
TEST_P(BillImportTest, NewGoodsGroupsPassOverKeysAlreadyTaken) {
    addColourGroup("1111000001", "旧组", {"C01"});
    const BillImportResult r = import(book({kRowHeadings,
                                            {"N01", "新一", "件", 1, 2, "红色", "M", 1},
                                            {"N02", "新二", "件", 1, 2, "红色", "M", 1},
                                            {"N03", "新三", "件", 1, 2, "红色", "M", 1}}));
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    const char* goods = "SELECT %1 FROM JBGoods WHERE GoodsCode IN ('N01','N02','N03') ORDER BY GoodsCode";
    EXPECT_EQ(column(QString::fromLatin1(goods).arg("GoodsNo")),
              (QStringList{"1111000001", "1111000002", "1111000003"}));
    EXPECT_EQ(column(QString::fromLatin1(goods).arg("CGroupNo")),
              (QStringList{"1111000002", "1111000003", "1111000004"}));
    EXPECT_EQ(column(QString::fromLatin1(goods).arg("SGroupNo")),
              (QStringList{"1111000001", "1111000002", "1111000003"}));
    EXPECT_EQ(column("SELECT CGroupName FROM JBCGroup WHERE CGroupNo LIKE '1111%' ORDER BY CGroupNo"),
              (QStringList{"旧组", "N01", "N02", "N03"}));
    EXPECT_EQ(column("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo='1111000001'"), QStringList{"C01"});
}

// One workbook of goods of every kind writes what the same goods imported a
// workbook each, in the same order, write: new goods with colours and sizes
// (written together, many rows to a statement), one whose own group's key
// another group holds, new goods with sizes only and with neither, and an
// existing goods between them.
TEST_P(BillImportTest, OneWorkbookWritesWhatAWorkbookPerGoodsWrites) {
    addColourGroup("CG1", "红", {"C01"});
    addSizeGroup("SG1", "M", {"S01"});
    addGoods("1111000007", "E01", "旧款", "CG1", "SG1", 3);
    addColourGroup("1111000010", "占用", {"C01"}); // the key the third new goods takes
    const QVector<QPair<QString, QVector<QPair<QString, QString>>>> goods = {
        {"N01", {{"红色", "M"}, {"蓝色", "L"}, {"红色", "L"}}},
        {"N02", {{"Non-Color", "M"}, {"Non-Color", "L"}}},
        {"N03", {{"蓝色", "M"}, {"红色", "M"}}},
        {"E01", {{"红色", "L"}}},
        {"N04", {{"红色", "M"}}},
        {"N05", {{"Non-Color", "Non-Size"}}},
        {"N06", {{"黑色", "XL"}, {"红色", "M"}}},
        {"N07", {{"红色", "L"}}},
    };
    const auto cellsOf = [](const QString& code, const QVector<QPair<QString, QString>>& variants) {
        Cells cells;
        for (const auto& [colour, size] : variants)
            cells.push_back({code, "名" + code, "件", 3, 7, colour, size, 2});
        return cells;
    };
    Cells whole = {kRowHeadings};
    for (const auto& [code, variants] : goods)
        whole += cellsOf(code, variants);

    conn().begin();
    QStringList oneByOneLines;
    for (const auto& [code, variants] : goods) {
        const BillImportResult r = import(book(Cells{kRowHeadings} + cellsOf(code, variants), "one.xlsx"));
        ASSERT_EQ(r.status, BillImportStatus::Imported) << code.toStdString() << r.message.toStdString();
        oneByOneLines += lineTexts(r.lines);
    }
    const QString oneByOne = baseData();
    conn().rollback();

    const BillImportResult r = import(book(whole));
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    EXPECT_EQ(baseData(), oneByOne);
    EXPECT_EQ(lineTexts(r.lines), oneByOneLines);
    // The goods went every way: a group of its own keyed like the goods, one
    // from the counter past a taken key, and none.
    EXPECT_EQ(column("SELECT CGroupNo FROM JBGoods WHERE GoodsCode IN ('N01','N02','N03','N05') "
                     "ORDER BY GoodsCode"),
              (QStringList{"1111000008", "001", "1111000011", "001"}));
    // Whichever way, a new goods takes the same fixed values.
    for (const char* code : {"N01", "N02", "N03", "N05", "N06"}) {
        QSqlQuery q =
            conn().query("SELECT SalesType, StopFlag, DiscountFlag, CombineFlag, StoreFlag, BarcodeType "
                         "FROM JBGoods WHERE GoodsCode=?",
                         {QString::fromLatin1(code)});
        ASSERT_TRUE(q.next()) << code;
        QStringList values;
        for (int i = 0; i < 6; ++i)
            values << q.value(i).toString();
        EXPECT_EQ(values.join('|').toStdString(), "1|0|0|0|0|1") << code;
    }
}

TEST_P(BillImportTest, SizesAcrossXlsGivesNamedSizesAndNonSize) {
    const BillImportResult r = import(fixture("bill_import.xls"), BillImportLayout::SizesAcross);
    ASSERT_EQ(r.status, BillImportStatus::Imported) << r.message.toStdString();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM JBSize WHERE SizeName='XL'"), "1");
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM JBSize WHERE SizeName='S'"), "1");
    const QString sg = scalarText("SELECT SGroupNo FROM JBGoods WHERE GoodsCode='X001'");
    EXPECT_EQ(column("SELECT s.SizeName FROM JBSGroupDetail d JOIN JBSize s ON s.SizeNo=d.SizeNo "
                     "WHERE d.SGroupNo=? ORDER BY s.SizeName",
                     {sg}),
              (QStringList{"Non-Size", "S", "XL"}));
    ASSERT_EQ(r.lines.size(), 6);
    EXPECT_EQ(r.lines[1].sizeName, "XL");
    EXPECT_EQ(r.lines[1].quantity.toString(), "3");
    EXPECT_EQ(r.lines[2].sizeNo, "001");
    for (const BillImportLine& l : r.lines)
        EXPECT_FALSE(l.barCode.isEmpty());
}

// Every import that does not get through leaves the base data as it was.
TEST_P(BillImportTest, RefusedUnreadableOrFailingImportChangesNothing) {
    const QString good = book({kRowHeadings,
                               {"N01", "新品", "件", 1, 2, "紫色", "XXL", 1},
                               {"N02", "新品2", "件", 1, 2, "Non-Color", "Non-Size", 1}},
                              "good.xlsx");
    const QString garbage = m_dir.filePath("broken.xls");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no workbook");
    }
    const struct {
        const char* what;
        QString path;
        BillImportStatus status;
        QString messageStart;
    } cases[] = {
        {"no file", m_dir.filePath("missing.xls"), BillImportStatus::NoFile, QString()},
        {"no name", QString(), BillImportStatus::NoFile, QString()},
        {"unreadable", garbage, BillImportStatus::Failed, QStringLiteral("导入失败！原因：")},
        {"same code, other price",
         book({kRowHeadings,
               {"N01", "新品", "件", 1, 2, "紫色", "M", 1},
               {"N01", "新品", "件", 1, 3, "紫色", "L", 1}},
              "dup.xlsx"),
         BillImportStatus::Refused, QStringLiteral("以下款号可能存在重复数据")},
        {"empty colour", book({kRowHeadings, {"N01", "新品", "件", 1, 2, "", "M", 1}}, "empty.xlsx"),
         BillImportStatus::Refused, QStringLiteral("以下商品可能存在空值")},
        // Numbers past what an amount holds never wrap round to another.
        {"a quantity of 1e300",
         book({kRowHeadings, {"N01", "新品", "件", 1, 2, "紫色", "M", 1e300}}, "huge.xlsx"),
         BillImportStatus::Failed, QStringLiteral("导入失败！原因：第2行：【数量】数值超出范围：1e+300")},
        {"a price as text past the range",
         book({kRowHeadings, {"N01", "新品", "件", "99999999999999", 2, "紫色", "M", 1}}, "hugetext.xlsx"),
         BillImportStatus::Failed,
         QStringLiteral("导入失败！原因：第2行：【参考进价】数值超出范围：99999999999999")},
        {"a negative quantity past the range",
         book({kRowHeadings, {"N01", "新品", "件", 1, 2, "紫色", "M", -1e19}}, "negative.xlsx"),
         BillImportStatus::Failed, QStringLiteral("导入失败！原因：第2行：【数量】数值超出范围：-1e+19")},
        // A text longer than its column is refused naming the sheet row and
        // the heading, before anything is written, alike on both engines.
        {"a code past its column",
         book({kRowHeadings,
               {"N01", "新品", "件", 1, 2, "紫色", "M", 1},
               {QString(41, QChar('7')), "新品", "件", 1, 2, "紫色", "M", 1}},
              "longcode.xlsx"),
         BillImportStatus::Refused, QStringLiteral("第3行：【商品编号】不能超过40个字符。")},
        {"a name past its column",
         book({kRowHeadings, {"N01", QString(101, QChar('n')), "件", 1, 2, "紫色", "M", 1}}, "longname.xlsx"),
         BillImportStatus::Refused, QStringLiteral("第2行：【商品名称】不能超过100个字符。")},
        {"a colour past its column",
         book({kRowHeadings, {"N01", "新品", "件", 1, 2, QString(51, QChar('c')), "M", 1}},
              "longcolour.xlsx"),
         BillImportStatus::Refused, QStringLiteral("第2行：【颜色】不能超过50个字符。")},
    };
    const QString before = baseData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BillImportResult r = import(c.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.message.startsWith(c.messageStart)) << r.message.toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_EQ(baseData(), before);
    }
    EXPECT_EQ(import(book({kRowHeadings, {"N01", "新品", "件", 1, 2, "", "M", 1}}, "e2.xlsx")).message,
              QStringLiteral("以下商品可能存在空值，请认真检查（款号名称、颜色、尺码是否为空）\nN01新品"));

    // A statement failing anywhere in the writing rolls all of it back: the
    // first, one in the middle, the last.
    auto counter = FailStatementAt(conn(), 1000000);
    ASSERT_EQ(import(good).status, BillImportStatus::Imported);
    const int statements = *counter;
    conn().setStatementHook({});
    ASSERT_GT(statements, 3);
    // Back to the state before (a fresh account would do; dropping what it wrote is shorter).
    const QString written = baseData();
    EXPECT_NE(written, before);
    conn().exec("DELETE FROM JBClothBarcode WHERE GoodsNo IN (SELECT GoodsNo FROM JBGoods WHERE GoodsCode "
                "LIKE 'N0%')");
    conn().exec("DELETE FROM JBGoods WHERE GoodsCode LIKE 'N0%'");
    conn().exec("DELETE FROM JBCGroupDetail WHERE CGroupNo IN (SELECT CGroupNo FROM JBCGroup WHERE "
                "CGroupName='N01')");
    conn().exec("DELETE FROM JBCGroup WHERE CGroupName='N01'");
    conn().exec("DELETE FROM JBSGroupDetail WHERE SGroupNo IN (SELECT SGroupNo FROM JBSGroup WHERE "
                "SGroupName='N01')");
    conn().exec("DELETE FROM JBSGroup WHERE SGroupName='N01'");
    conn().exec("DELETE FROM JBColor WHERE ColorName='紫色'");
    conn().exec("DELETE FROM JBSize WHERE SizeName='XXL'");
    ASSERT_EQ(baseData(), before);
    for (int k : {1, statements / 2, statements - 1}) {
        SCOPED_TRACE(k);
        FailStatementAt(conn(), k);
        const BillImportResult r = import(good);
        conn().setStatementHook({});
        EXPECT_EQ(r.status, BillImportStatus::Failed);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("导入失败！原因："))) << r.message.toStdString();
        EXPECT_EQ(baseData(), before);
    }
    // And then it goes through as before.
    ASSERT_EQ(import(good).status, BillImportStatus::Imported);
    EXPECT_EQ(baseData(), written);
}

// Two operators importing at once: each import keeps its rows to itself (no
// shared work table), so each gets exactly its own workbook's lines.
TEST_P(BillImportTest, TwoImportsKeepTheirOwnRows) {
    const QString first = book({kRowHeadings, {"P01", "裙", "件", 1, 2, "红色", "M", 5}}, "first.xlsx");
    const QString second = book(
        {kRowHeadings, {"P02", "裤", "条", 1, 2, "红色", "L", 7}, {"P02", "裤", "条", 1, 2, "红色", "M", 8}},
        "second.xlsx");
    std::unique_ptr<Connection> other = openAccount();
    const BillImportResult a = import(first);
    const BillImportResult b = ImportBillWorkbook(*other, second, BillImportLayout::RowPerSize);
    ASSERT_EQ(a.status, BillImportStatus::Imported) << a.message.toStdString();
    ASSERT_EQ(b.status, BillImportStatus::Imported) << b.message.toStdString();
    EXPECT_EQ(lineTexts(a.lines), QStringList{"P0101M|5"});
    EXPECT_EQ(lineTexts(b.lines), (QStringList{"P0201L|7", "P0201M|8"}));
    EXPECT_THROW(conn().exec("SELECT COUNT(*) FROM cc"), DbError);
}

TESSALY_BOTH_ENGINES(BillImportTest);

} // namespace
