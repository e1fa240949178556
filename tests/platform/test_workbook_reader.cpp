// The workbook reader: .xlsx written by our own writer and by hand (shared and
// inline strings, gaps, cells without references), the .xls fixture read
// through FreeXL, and files that are no workbook refused with their name.

#include "platform/excel/WorkbookReader.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

QString fixture(const char* name) {
    return QStringLiteral(TESSALY_PLATFORM_FIXTURES "/") + QString::fromUtf8(name);
}

// A zip package of the given parts, through minizip.
void writeZip(const QString& file, const QVector<QPair<QString, QByteArray>>& parts) {
    zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

QString readError(const QString& file) {
    try {
        WorkbookReader::read(file);
    } catch (const ExcelError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(WorkbookReader, ReadsBackWhatXlsxWorkbookWrote) {
    QTemporaryDir dir;
    const QString file = dir.filePath("back.xlsx");
    {
        XlsxWorkbook book(file);
        XlsxSheet& first = book.addSheet("条码");
        first.writeText(0, 0, "商品编号");
        first.writeText(0, 1, "条形码");
        first.writeText(0, 3, "单价");
        first.writeText(1, 0, "A001 O'Neil");
        first.writeText(1, 1, "6901234567892");
        first.writeDecimal(1, 3, Decimal::fromString("12.5"));
        // Row 3 (index 2) stays empty; row 4 has a gap at column B.
        first.writeInteger(3, 0, 42);
        first.writeBoolean(3, 2, true);
        first.writeNumber(3, 3, 6901234567908.0);
        XlsxSheet& second = book.addSheet("Second");
        second.writeText(2, 27, "AB3");
        book.close();
    }
    const QVector<WorkbookSheet> sheets = WorkbookReader::read(file);
    ASSERT_EQ(sheets.size(), 2);
    const WorkbookSheet& s = sheets[0];
    EXPECT_EQ(s.name, "条码");
    ASSERT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.cell(0, 0).toString(), "商品编号");
    EXPECT_FALSE(s.cell(0, 2).isValid());
    EXPECT_EQ(s.text(1, 0), "A001 O'Neil");
    EXPECT_EQ(s.text(1, 1), "6901234567892");
    EXPECT_DOUBLE_EQ(s.cell(1, 3).toDouble(), 12.5);
    EXPECT_TRUE(s.rows[2].isEmpty());
    EXPECT_EQ(s.cell(3, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(s.cell(3, 0).toLongLong(), 42);
    EXPECT_FALSE(s.cell(3, 1).isValid());
    EXPECT_EQ(s.cell(3, 2), QVariant(true));
    EXPECT_EQ(s.text(3, 3), "6901234567908");
    EXPECT_FALSE(s.cell(9, 9).isValid());
    EXPECT_EQ(sheets[1].name, "Second");
    ASSERT_EQ(sheets[1].rowCount(), 3);
    EXPECT_EQ(sheets[1].text(2, 27), "AB3");
    EXPECT_EQ(WorkbookReader::readFirstSheet(file).name, "条码");
}

TEST(WorkbookReader, ReadsInlineAndRichStringsAndCellsWithoutReferences) {
    QTemporaryDir dir;
    const QString file = dir.filePath("hand.xlsx");
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Zweite" sheetId="2" r:id="rId7"/><sheet name="Erste" sheetId="1" r:id="rId3"/></sheets>
</workbook>)";
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/a.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/b.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)";
    const QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>红色</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">T恤 </t></r><r><t>O'Neil</t></r><rPh sb="0" eb="1"><t>ティー</t></rPh></si>
</sst>)";
    const QByteArray sheetA = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>inline 中文</t></is></c></row>
<row r="3"><c t="s"><v>0</v></c><c><v>7</v></c><c t="str"><f>A3&amp;"x"</f><v>红色x</v></c><c r="E3" s="1"/><c r="F3"><v>0.25</v></c></row>
<row><c><v>1E3</v></c></row>
</sheetData></worksheet>)";
    const QByteArray sheetB = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="2"><c r="B2" t="b"><v>0</v></c></row>
</sheetData></worksheet>)";
    writeZip(file, {{"_rels/.rels", rels},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", workbookRels},
                    {"xl/strings.xml", strings},
                    {"xl/worksheets/a.xml", sheetA},
                    {"xl/worksheets/b.xml", sheetB}});

    const QVector<WorkbookSheet> sheets = WorkbookReader::read(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, "Zweite");
    EXPECT_EQ(sheets[0].cell(1, 1), QVariant(false));
    const WorkbookSheet& a = sheets[1];
    EXPECT_EQ(a.name, "Erste");
    ASSERT_EQ(a.rowCount(), 4);
    EXPECT_EQ(a.text(0, 0), "T恤 O'Neil"); // runs joined, the phonetic guide left out
    EXPECT_FALSE(a.cell(0, 1).isValid());
    EXPECT_EQ(a.text(0, 2), "inline 中文");
    EXPECT_TRUE(a.rows[1].isEmpty());
    EXPECT_EQ(a.text(2, 0), "红色");
    EXPECT_EQ(a.cell(2, 1).toLongLong(), 7);
    EXPECT_EQ(a.text(2, 2), "红色x"); // a formula's last value
    EXPECT_FALSE(a.cell(2, 3).isValid());
    EXPECT_FALSE(a.cell(2, 4).isValid()); // a styled empty cell
    EXPECT_DOUBLE_EQ(a.cell(2, 5).toDouble(), 0.25);
    EXPECT_EQ(a.cell(3, 0).toLongLong(), 1000); // the row after row 3
}

TEST(WorkbookReader, ReadsTheXlsFixtureThroughFreeXl) {
    // tests/platform/fixtures/make_custom_barcodes_xls.py made it (python3-xlwt).
    const QVector<WorkbookSheet> sheets = WorkbookReader::read(fixture("custom_barcodes.xls"));
    ASSERT_EQ(sheets.size(), 2);
    const WorkbookSheet& s = sheets[0];
    EXPECT_EQ(s.name, "条码");
    ASSERT_EQ(s.rowCount(), 5);
    const QStringList titles = {"商品编号", "颜色名称", "尺码名称", "条形码", "商品名称"};
    for (int col = 0; col < titles.size(); ++col)
        EXPECT_EQ(s.text(0, col), titles[col]);
    EXPECT_EQ(s.text(1, 0), "A001");
    EXPECT_EQ(s.text(1, 1), "红色");
    EXPECT_EQ(s.text(1, 3), "6901234567892");
    EXPECT_EQ(s.text(1, 4), "T恤 O'Neil");
    for (int col = 0; col < 5; ++col)
        EXPECT_FALSE(s.cell(2, col).isValid()) << col;
    EXPECT_EQ(s.text(3, 1), "黑");
    EXPECT_FALSE(s.cell(3, 2).isValid());
    EXPECT_EQ(s.text(3, 3), "6901234567908");
    EXPECT_DOUBLE_EQ(s.cell(4, 0).toDouble(), 12.5);
    EXPECT_EQ(s.cell(4, 1).toLongLong(), 42);
    EXPECT_EQ(s.cell(4, 2).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(sheets[1].text(0, 0), "only");
}

TEST(WorkbookReader, AFileThatIsNoWorkbookIsRefusedWithItsName) {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    QFile xls(fixture("custom_barcodes.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();
    const QString zipOnly = dir.filePath("nozip.xlsx");
    writeZip(zipOnly, {{"hello.txt", "hello"}});
    const QString badXml = dir.filePath("badxml.xlsx");
    writeZip(badXml, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\""}});
    const QStringList files = {
        dir.filePath("missing.xlsx"),
        write("text.xlsx", "Goods;Colour\nA001;red\n"),
        write("empty.xls", QByteArray()),
        write("cut.xls", xlsBytes.left(600)),
        write("cut.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(40, 'x')),
        zipOnly,
        badXml,
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString error = readError(file);
        EXPECT_TRUE(error.contains(QFileInfo(file).fileName())) << error.toStdString();
    }
    EXPECT_THROW(WorkbookReader::readFirstSheet(dir.filePath("missing.xls")), ExcelError);
}

TEST(WorkbookReader, ColumnLettersOfACellReference) {
    const struct {
        const char* ref;
        int col;
    } cases[] = {{"A1", 0},       {"Z9", 25}, {"AA3", 26}, {"az10", 51},
                 {"XFD1", 16383}, {"12", -1}, {"", -1},    {"ABCD1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(WorkbookReader::columnOfReference(QString::fromLatin1(c.ref)), c.col) << c.ref;
}
