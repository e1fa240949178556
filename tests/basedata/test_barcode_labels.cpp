// Barcode labels without a window: label rows from a goods item and from a
// document's colour-size lines (on a test-only pair of document tables), and
// the four outputs of a label list with counts 2, 0 and 1: print rows,
// workbook, the five GBK text files and the direct print through m.btw with
// barcode.mdb under each language's column names.

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BarcodeLabels.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The build supplies this path as a narrow string; the tests read it as UTF-8 before handing it
// on.
const char* const kShippedTemplate = TESSALY_LABEL_TEMPLATE;

// A label list of three rows with counts 2, 0 and 1, the second row's
// barcode sorting first so the print rows' order shows.
void fillThreeRows(DataSet& labels) {
    // The columns must exist before the first append. The counts add up to 2 + 0 + 1 = 3 labels,
    // the total most tests below expect, and the name O'Neil carries a quote through every output.
    CreateLabelFields(labels);
    const struct {
        const char *code, *name, *barcode, *color, *size;
        int num;
        const char *buy, *sale;
    } rows[] = {{"A001", "T恤 O'Neil", "6901234567892", "红色", "M", 2, "45.5", "120"},
                {"A002", "衬衫", "1000000000001", "黑色", "L", 0, "30", "88.8"},
                {"B007", "皮鞋", "2000000000002", "棕色", "42", 1, "200", "399.99"}};
    for (const auto& r : rows) {
        labels.append();
        labels.setValue("GoodsCode", r.code);
        labels.setValue("GoodsName", r.name);
        labels.setValue("GoodsTypeName", "上衣");
        labels.setValue("BrandName", "用中");
        labels.setValue("PL", "头层牛皮");
        labels.setValue("BarCode", r.barcode);
        labels.setValue("ColorName", r.color);
        labels.setValue("SizeName", r.size);
        labels.setValue("Num", r.num);
        // The price goes from text to Decimal without passing through a double, so 399.99 is not
        // rounded to a binary fraction on the way in.
        labels.setValue("BRefPrice", Decimal::fromString(r.buy).toVariant());
        labels.setValue("SRefPrice", Decimal::fromString(r.sale).toVariant());
        labels.post();
    }
}

// Reads an exported file as the list of its lines. A file that cannot be opened gives the single
// line "<missing>", so the caller's comparison fails with a readable difference instead of an
// empty list.
QStringList gbkLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << file.toStdString();
    // Every line ends CR LF: no bare LF anywhere.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << file.toStdString();
    bool valid = false;
    QStringList lines = FromGbk(bytes, &valid).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(valid);
    // Splitting "M\r\nL\r\n" gives M, L and an empty piece after the last line end. Just that one
    // piece is dropped, so a last label with an empty text would still show as a line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The prepared labels of a direct print, kept instead of printed.
struct KeptLabels {
    QVector<PreparedReport> prints;
    KeptLabels() {
        // The lambda holds this object's address, so the object must stay where it was built and
        // must outlive every print. The destructor takes the lambda out again for that reason.
        SetLabelPrinter([this](const PreparedReport& r) { prints.append(r); });
    }
    ~KeptLabels() { SetLabelPrinter(nullptr); }
};

// Works on a label list in memory, without an account. Data folder, template and printer lookup
// are process-wide settings, so SetUp points them at this test's own values and TearDown clears
// them even when a test stops at a failed assertion.
class LabelOutputs : public testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        // barcode.mdb is placed in the data folder. A new temporary folder per test means no test
        // finds the file of the one before.
        SetDataFolder(m_data.path());
        SetLabelTemplateFile(QString::fromUtf8(kShippedTemplate));
        fillThreeRows(labels);
    }
    void TearDown() override {
        SetLabelTemplateFile(QString());
        SetDefaultPrinterLookup(nullptr);
        SetDataFolder(QString());
        ResetGlobals();
    }
    QTemporaryDir m_data;
    DataSet labels;
};

} // namespace

// LabelCount adds up Num, while BuildLabelPrintRows writes one row of Num 1 per label. The rows
// are sorted by barcode, smallest first: 2000000000002 comes before the two copies of
// 6901234567892 although it stands last in the list. The barcode 1000000000001 would come first of
// all, but its count is 0.
TEST_F(LabelOutputs, CountsTwoZeroOneGiveThreePrintRowsSortedByBarcode) {
    EXPECT_EQ(LabelCount(labels), 3);
    DataSet print;
    ASSERT_EQ(BuildLabelPrintRows(labels, print), 3);
    QStringList barcodes;
    for (int row = 0; row < print.rowCount(); ++row) {
        barcodes << print.valueAt(row, "BarCode").toString();
        EXPECT_EQ(print.valueAt(row, "Num").toInt(), 1);
    }
    EXPECT_EQ(barcodes, QStringList({"2000000000002", "6901234567892", "6901234567892"}));
    EXPECT_EQ(print.valueAt(1, "GoodsName").toString(), "T恤 O'Neil");
    EXPECT_EQ(Decimal::fromVariant(print.valueAt(0, "SRefPrice")), Decimal::fromString("399.99"));
    // An empty list gives no rows.
    DataSet none;
    CreateLabelFields(none);
    EXPECT_EQ(BuildLabelPrintRows(none, print), 0);
}

// The workbook keeps the order of the label list, unlike the print rows: the two copies of
// 6901234567892 come first. The title order differs by language, with the goods name in column 5
// for language 0 and in column 2 for language 1, so the columns are looked up by title instead of
// by a fixed index.
TEST_F(LabelOutputs, TheWorkbookHoldsOneRowPerLabelUnderTheLanguagesTitles) {
    // The extension is added when it is missing and is recognised in either case, so "labels.XLSX"
    // does not become "labels.XLSX.xlsx".
    EXPECT_EQ(LabelWorkbookFileName("/tmp/labels"), "/tmp/labels.xlsx");
    EXPECT_EQ(LabelWorkbookFileName("/tmp/labels.XLSX"), "/tmp/labels.XLSX");
    const struct {
        int language;
        QStringList titles;
    } cases[] = {
        {0,
         {"条形码", "商品编号", "类别", "品牌", "皮料", "商品名称", "颜色", "尺码", "参考进价", "参考销价"}},
        {1,
         {"Bar Code", "Goods Code", "Goods Name", "Type", "Leather", "Brand", "Color", "Size",
          "Purchase price", "Selling Price"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString file =
            LabelWorkbookFileName(m_data.filePath(QStringLiteral("labels%1").arg(c.language)));
        EXPECT_EQ(ExportLabelWorkbook(labels, file, c.language), 3);
        const WorkbookSheet sheet = WorkbookReader::readFirstSheet(file);
        // Fatal on purpose: the cell checks below rely on these four rows.
        ASSERT_EQ(sheet.rowCount(), 4); // titles and three labels
        for (int col = 0; col < c.titles.size(); ++col)
            EXPECT_EQ(sheet.text(0, col), c.titles[col]);
        const int barcode = c.titles.indexOf(c.language ? "Bar Code" : "条形码");
        const int name = c.titles.indexOf(c.language ? "Goods Name" : "商品名称");
        const int sale = c.titles.indexOf(c.language ? "Selling Price" : "参考销价");
        EXPECT_EQ(sheet.text(1, barcode), "6901234567892");
        EXPECT_EQ(sheet.text(2, barcode), "6901234567892");
        EXPECT_EQ(sheet.text(3, barcode), "2000000000002");
        EXPECT_EQ(sheet.text(1, name), "T恤 O'Neil");
        // Prices are numbers in the workbook.
        EXPECT_EQ(sheet.cell(1, sale).typeId(), QMetaType::LongLong);
        // 120 has no fraction and is read back as a whole number, which is why the check above
        // expects LongLong; 399.99 comes back as a double.
        EXPECT_DOUBLE_EQ(sheet.cell(3, sale).toDouble(), 399.99);
    }
}

TEST_F(LabelOutputs, TheTextExportSaysWhichLabelLostCharactersGbkCannotHold) {
    // A colour GBK cannot write on a printed row, a size it cannot write on a
    // row that prints no label (count 0), and GBK's own Roman numeral.
    labels.setCurrentRow(2);
    labels.edit();
    labels.setValue("ColorName", QString::fromUtf8("棕色\xF0\x9F\x98\x80"));
    labels.setValue("SizeName", QString::fromUtf8("Ⅻ"));
    labels.post();
    // This row has count 0, so its size is not written to any file and its won sign must not
    // appear in the lost list.
    labels.setCurrentRow(1);
    labels.edit();
    labels.setValue("SizeName", QString::fromUtf8("L\xE2\x82\xA9"));
    labels.post();
    QTemporaryDir out;
    QStringList lost;
    EXPECT_EQ(ExportLabelTexts(labels, out.path(), &lost), 3);
    // The entry names goods code, colour, size and barcode, then the column that lost something.
    // It shows the text as it was before the replacement, so the user can find the row.
    const QString label = QString::fromUtf8("【B007 棕色\xF0\x9F\x98\x80 Ⅻ 2000000000002】颜色");
    EXPECT_EQ(lost, QStringList({label}));
    EXPECT_TRUE(gbkLines(out.filePath("Color.txt")).value(2).startsWith("棕色?"));
    EXPECT_EQ(gbkLines(out.filePath("Size.txt")).value(2), "Ⅻ");
    EXPECT_EQ(LabelTextExportMessage(3, lost),
              QString::fromUtf8("已导出的数量：3\n以下标签含有GBK编码不能保存的字符，已用“?”代替：\n") +
                  label);
    EXPECT_EQ(LabelTextExportMessage(3, {}), "已导出的数量：3");
}

TEST_F(LabelOutputs, FiveGbkTextFilesOfThreeAlignedLines) {
    QTemporaryDir out;
    // An older file of the same name is overwritten, not appended to.
    QFile old(out.filePath("Style.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Four old lines take 40 bytes and the three new ones 18, so a file rewritten without being
    // cut first would keep an old tail and fail the comparison.
    old.write("old line\r\nold line\r\nold line\r\nold line\r\n");
    old.close();
    EXPECT_EQ(ExportLabelTexts(labels, out.path()), 3);
    EXPECT_EQ(LabelTextExportMessage(3), "已导出的数量：3");
    // Line n of each file belongs to the same label, in list order, with A002 absent because its
    // count is 0. Prices are written with two decimals, so 120 becomes 120.00.
    const struct {
        const char* file;
        QStringList lines;
    } cases[] = {{"Style.txt", {"A001", "A001", "B007"}},
                 {"Price.txt", {"120.00", "120.00", "399.99"}},
                 {"Color.txt", {"红色", "红色", "棕色"}},
                 {"Size.txt", {"M", "M", "42"}},
                 {"BarCode.txt", {"6901234567892", "6901234567892", "2000000000002"}}};
    EXPECT_EQ(LabelTextFileNames(),
              QStringList({"Style.txt", "Price.txt", "Color.txt", "Size.txt", "BarCode.txt"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(gbkLines(out.filePath(c.file)), c.lines);
    }
    // The colour file is GBK: 红色 is the bytes BA EC C9 AB.
    QFile colors(out.filePath("Color.txt"));
    ASSERT_TRUE(colors.open(QIODevice::ReadOnly));
    // The last two bytes, 0D 0A, are the line end. Checking from the start of the file also rules
    // out a byte order mark.
    EXPECT_TRUE(colors.readAll().startsWith(QByteArray::fromHex("baecc9ab0d0a")));

    // A folder that cannot be written stops the export with the file's name.
    try {
        // Style.txt is the first of the five names, so it is the file on which the export stops.
        ExportLabelTexts(labels, out.filePath("no/such/folder"));
        ADD_FAILURE() << "no error";
    } catch (const LabelError& e) {
        EXPECT_TRUE(e.message().contains("Style.txt")) << e.message().toStdString();
    }
}

TEST_F(LabelOutputs, BarcodeMdbHoldsTheRowsUnderEachLanguagesColumnNames) {
    const QString path = BarcodeMdbPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(m_data.path()).absolutePath());
    EXPECT_EQ(QFileInfo(path).fileName(), "barcode.mdb");
    // Twice each, so a full table is replaced, and across the languages, so
    // the table changes its column names.
    for (int language : {0, 0, 1, 0}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(FillBarcodeMdb(labels, path, language), 3);
        // A connection of its own per round, which goes out of scope before the next round fills
        // the file again.
        Connection mdb;
        ASSERT_TRUE(mdb.openFile(path, false));
        const QStringList columns = BarcodeMdbColumns(language);
        EXPECT_EQ(mdb.columns("barcode"), columns);
        // The languages are the other way round than in the workbook: here 0 has the English names
        // and 1 the Chinese ones. The direct print below reads the column 条形码 under language 1
        // accordingly.
        EXPECT_EQ(columns.first(), language ? "条形码" : "Bar Code");
        EXPECT_EQ(columns.last(), language ? "参考销价" : "Selling Price");
        // %4 stands for the price column both in the list and in the sort, so 399.99 precedes 120;
        // the final 1 sorts equal prices by the first selected column, the barcode. The names are
        // quoted because some contain a space, such as "Bar Code".
        QSqlQuery q = mdb.query(
            QStringLiteral(
                "SELECT \"%1\", \"%2\", \"%3\", \"%4\", \"%5\" FROM barcode ORDER BY \"%4\" DESC, 1")
                .arg(columns[0], columns[2], columns[6], columns[9], columns[3]));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toString());
        EXPECT_EQ(rows, QStringList({"2000000000002|皮鞋|棕色|399.99|头层牛皮",
                                     "6901234567892|T恤 O'Neil|红色|120|头层牛皮",
                                     "6901234567892|T恤 O'Neil|红色|120|头层牛皮"}));
    }
}

TEST_F(LabelOutputs, DirectPrintFillsBarcodeMdbAndPrintsEveryLabelThroughTheShippedTemplate) {
    KeptLabels kept;
    intLanguage = 1;
    EXPECT_EQ(PrintLabelsDirect(labels, intLanguage), 3);
    // The three labels go out as one print job; their number shows in the pages, not in the number
    // of jobs.
    ASSERT_EQ(kept.prints.size(), 1);
    const QStringList pages = RenderedPages(kept.prints.first());
    ASSERT_EQ(pages.size(), 3); // one label per page
    EXPECT_TRUE(pages[0].contains("2000000000002")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("皮鞋"));
    EXPECT_TRUE(pages[0].contains("399.99"));
    EXPECT_TRUE(pages[1].contains("6901234567892"));
    EXPECT_TRUE(pages[2].contains("6901234567892"));
    EXPECT_TRUE(pages[2].contains("红色"));

    Connection mdb;
    ASSERT_TRUE(mdb.openFile(BarcodeMdbPath(), false));
    // The rows are written out per label: A001 with count 2 stands in the table twice.
    EXPECT_EQ(mdb.scalar("SELECT COUNT(*) FROM barcode WHERE \"条形码\" = ?", {"6901234567892"}).toInt(), 2);
}

TEST_F(LabelOutputs, AMissingTemplateOrPrinterIsSaidAndNothingIsWritten) {
    // The data folder is new, so there is no m.btw in it yet.
    SetLabelTemplateFile(m_data.filePath("m.btw"));
    try {
        PrintLabelsDirect(labels, 0);
        ADD_FAILURE() << "no error";
    } catch (const LabelError& e) {
        EXPECT_TRUE(e.message().contains("文件不存在")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("m.btw"));
    }
    // A template file that is no template.
    QFile broken(m_data.filePath("m.btw"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BarTender format\n");
    broken.close();
    EXPECT_THROW(PrintLabelsDirect(labels, 0), LabelError);

    // No default printer: the report engine's own message.
    SetLabelTemplateFile(QString::fromUtf8(kShippedTemplate));
    // An empty name is how the lookup reports that there is no default printer.
    SetDefaultPrinterLookup([] { return QString(); });
    intLanguage = 1;
    try {
        PrintLabelsDirect(labels, 1);
        ADD_FAILURE() << "no error";
    } catch (const LabelError& e) {
        EXPECT_EQ(e.message(), TranslateText(QString::fromUtf8(kNoDefaultPrinterText)));
    }
    // One check covers the three failed attempts above: template and printer are looked at before
    // barcode.mdb is written, so a refused print leaves no file behind.
    EXPECT_FALSE(QFile::exists(BarcodeMdbPath()));

    // An empty list prints nothing and needs nothing.
    DataSet none;
    CreateLabelFields(none);
    // The lookup still reports no printer here, yet the call returns 0 without an error.
    EXPECT_EQ(PrintLabelsDirect(none, 0), 0);
}

// ---- label rows from the database ------------------------------------------------

namespace {

class LabelRowsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        conn().exec(
            "INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName) VALUES('9001','91','上衣')");
        conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('9001','B91','用中')");
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('9101','R','红色'), "
                    "('9102','K','黑色')");
        conn().exec(
            "INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('9201','M','M'), ('9202','L','L')");
        // A002 has neither brand nor leather. Its label must still appear, with these two texts
        // empty, so the query may not drop goods that lack a brand.
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, GoodsTypeNo, BrandNo, Clolor, "
                    "BRefPrice, SRefPrice)"
                    " VALUES('9301','A001','T恤 O''Neil','9001','9001','头层牛皮',45.5,120), "
                    "('9302','A002','衬衫','9001',NULL,NULL,30,88.8)");
        // A001 red M: a generated and a custom barcode; A001 black M: one;
        // A001 red L: none. A002 black L: one.
        conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) VALUES"
                    " ('9301','A001RM','9101','9201',NULL), ('9301','6901234567892','9101','9201',42),"
                    " ('9301','A001KM','9102','9201',NULL), ('9302','A002KL','9102','9202',NULL)");
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    // Prices are left out and compared as Decimal in the tests. All nine texts go into one arg
    // call, which replaces them in a single pass, so a percent sign in a value is not taken for a
    // place marker.
    static QStringList rowsOf(const DataSet& labels) {
        QStringList out;
        for (int row = 0; row < labels.rowCount(); ++row)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(labels.valueAt(row, "GoodsCode").toString(),
                            labels.valueAt(row, "GoodsName").toString(),
                            labels.valueAt(row, "GoodsTypeName").toString(),
                            labels.valueAt(row, "BrandName").toString(), labels.valueAt(row, "PL").toString(),
                            labels.valueAt(row, "BarCode").toString(),
                            labels.valueAt(row, "ColorName").toString(),
                            labels.valueAt(row, "SizeName").toString(),
                            labels.valueAt(row, "Num").toString());
        return out;
    }
};
TESSALY_BOTH_ENGINES(LabelRowsTest);

} // namespace

// Each barcode gives a row with Num 1. The rows do not follow the order of insertion:
// 6901234567892 was inserted after A001RM but comes before it, and red (colour key 9101) comes
// before black (9102).
TEST_P(LabelRowsTest, AGoodsItemGivesOneLabelPerBarcodeAndTwiceWhenChosenTwice) {
    DataSet labels;
    CreateLabelFields(labels);
    EXPECT_EQ(AppendGoodsLabels(conn(), labels, "9301"), 3);
    const QStringList once = {"A001|T恤 O'Neil|上衣|用中|头层牛皮|6901234567892|红色|M|1",
                              "A001|T恤 O'Neil|上衣|用中|头层牛皮|A001RM|红色|M|1",
                              "A001|T恤 O'Neil|上衣|用中|头层牛皮|A001KM|黑色|M|1"};
    EXPECT_EQ(rowsOf(labels), once);
    EXPECT_EQ(Decimal::fromVariant(labels.valueAt(0, "SRefPrice")), Decimal::fromString("120"));
    EXPECT_EQ(Decimal::fromVariant(labels.valueAt(0, "BRefPrice")), Decimal::fromString("45.5"));
    // Appending neither clears the list nor merges equal rows, so the same goods chosen again turn
    // 3 rows into 6.
    EXPECT_EQ(AppendGoodsLabels(conn(), labels, "9301"), 3);
    EXPECT_EQ(rowsOf(labels), once + once);
    // The goods number no goods has: nothing (the list from the main menu starts empty).
    EXPECT_EQ(AppendGoodsLabels(conn(), labels, "01"), 0);
    // The whole text is compared as one goods number and matches nothing. Pasted into the
    // statement, it would make the condition true for every goods row.
    EXPECT_EQ(AppendGoodsLabels(conn(), labels, "9301' OR '1'='1"), 0);
}

TEST_P(LabelRowsTest, ADocumentsColourSizeLinesJoinTheirBarcodesOnTheThreeKeyColumns) {
    // A test-only document kind: its lines and colour-size rows.
    conn().exec("CREATE TABLE LabelTestDetail (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL,"
                " GoodsNo VARCHAR(20), PRIMARY KEY (OrderNo, SerialNo))");
    conn().exec("CREATE TABLE LabelTestDetailCS (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL,"
                " ColorNo VARCHAR(20) NOT NULL, SizeNo VARCHAR(20) NOT NULL, Quantity NUMERIC(18,4))");
    // The quote in the order number would break a statement that was put together from text.
    const QString order = "JH'2026-0001";
    // The lines of OTHER share goods 9301 with the order asked for; they must not come along.
    conn().exec("INSERT INTO LabelTestDetail VALUES (?, 1, '9301'), (?, 2, '9302'), ('OTHER', 1, '9301')",
                {order, order});
    conn().exec("INSERT INTO LabelTestDetailCS VALUES (?, 1, '9101', '9201', 3), (?, 1, '9101', '9202', 2),"
                " (?, 2, '9102', '9202', 1), ('OTHER', 1, '9102', '9201', 5)",
                {order, order, order});
    // AppendDocumentLabels takes table names from its caller and accepts registered pairs alone,
    // so the test's pair has to be registered first.
    RegisterLabelDocument("LabelTestDetail", "LabelTestDetailCS");

    DataSet labels;
    CreateLabelFields(labels);
    // Three colour-size lines give four rows, because red M of A001 has two barcodes and the line
    // is repeated for each.
    EXPECT_EQ(AppendDocumentLabels(conn(), labels, "LabelTestDetail", "LabelTestDetailCS", order), 4);
    EXPECT_EQ(
        rowsOf(labels),
        QStringList({// A generated and a custom barcode of red M: two rows of 3.
                     "A001|T恤 O'Neil|上衣|用中|头层牛皮|6901234567892|红色|M|3",
                     "A001|T恤 O'Neil|上衣|用中|头层牛皮|A001RM|红色|M|3",
                     // Red L has no barcode: the row still says what it is.
                     "A001|T恤 O'Neil|上衣|用中|头层牛皮||红色|L|2", "A002|衬衫|上衣|||A002KL|黑色|L|1"}));
    // 3 + 3 + 2 + 1 = 9. The quantity of red M counts once per barcode, and the row without a
    // barcode counts too.
    EXPECT_EQ(LabelCount(labels), 9);

    // Only document kinds of the list name tables.
    const QStringList documents = [] {
        QStringList out;
        for (const LabelDocumentTables& d : LabelDocuments())
            out << d.detail + "/" + d.detailCS;
        return out;
    }();
    EXPECT_TRUE(documents.contains("CKJHCheckDetail/CKJHCheckDetailCS"));
    EXPECT_TRUE(documents.contains("CKMoveDetail/CKMoveDetailCS"));
    // Both tables exist, but they are no registered pair. The refusal rests on the list of
    // documents, not on whether the tables can be found.
    EXPECT_THROW(AppendDocumentLabels(conn(), labels, "JBGoods", "JBClothBarcode", order), LabelError);
    EXPECT_THROW(AppendDocumentLabels(conn(), labels, "LabelTestDetail; DROP TABLE JBGoods",
                                      "LabelTestDetailCS", order),
                 LabelError);
    EXPECT_THROW(RegisterLabelDocument("Bad Name", "LabelTestDetailCS"), LabelError);
    // The refused calls left the four rows of the successful one untouched.
    EXPECT_EQ(labels.rowCount(), 4);
}

TEST_P(LabelRowsTest, TheSystemLabelTemplatePrintsTheBarcodeText) {
    const QVariant text = conn().scalar("SELECT Report FROM XTReport WHERE ModuleNo = ? AND IsDefault = 1",
                                        {QString::fromLatin1(kLabelModule)});
    ASSERT_TRUE(text.isValid());
    DataSet labels;
    CreateLabelFields(labels);
    AppendGoodsLabels(conn(), labels, "9301");
    DataSet print;
    ASSERT_EQ(BuildLabelPrintRows(labels, print), 3);
    Report report;
    report.loadFromBytes(text.toByteArray());
    ASSERT_EQ(report.layout.bands.size(), 1);
    // The data is added under the dataset name that the template's fields refer to, and before
    // prepare(), which fills the pages from it.
    report.data.addDataset(QString::fromLatin1(kLabelPrintDataset), print);
    const QStringList pages = RenderedPages(report.prepare());
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("6901234567892")) << pages[0].toStdString();
    // The pages follow the barcode order of the print rows, so A001KM precedes A001RM although the
    // label list has them the other way round.
    EXPECT_TRUE(pages[1].contains("A001KM")) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].contains("A001RM")) << pages[2].toStdString();
    EXPECT_TRUE(pages[0].contains("T恤 O'Neil"));
    EXPECT_TRUE(pages[0].contains("120.00"));

    // The shipped m.btw is the same label.
    QFile shipped(QString::fromUtf8(kShippedTemplate));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    Report fromFile;
    fromFile.loadFromBytes(shipped.readAll());
    // The layouts are compared as text after loading, so differences in the raw bytes that do not
    // change the layout do not matter.
    EXPECT_EQ(fromFile.layout.toText(), report.layout.toText());
}
