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

// The path is joined at compile time: TESSALY_PLATFORM_FIXTURES has to be a string literal, since
// QStringLiteral pastes it to the "/" beside it. Nothing here looks whether the file exists; a
// wrong name shows up only when the result is opened or read.
QString fixture(const char* name) {
    return QStringLiteral(TESSALY_PLATFORM_FIXTURES "/") + QString::fromUtf8(name);
}

// A zip package of the given parts, through minizip.
void writeZip(const QString& file, const QVector<QPair<QString, QByteArray>>& parts) {
    // An ASSERT leaves only this function, and works here because it returns void; the calling
    // test records the failure but runs on. APPEND_STATUS_CREATE starts a new archive instead of
    // adding to one.
    zipFile zip = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        // The braces zero the structure, so no stray date or attribute bytes reach the entry's
        // header.
        zip_fileinfo info{};
        // minizip holds one open entry at a time, so each part is opened, written and closed
        // before the next one.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the zip's central directory; without it the parts could not be found again by
    // name.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// An empty result means the read succeeded. A test that looks for words in the message therefore
// also fails when a bad file is accepted. Only ExcelError is caught; another exception type goes
// on to the test itself.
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
        // The inner block ends the writer's life before the reader opens the same file. Rows and
        // columns count from 0, so (1, 3) is cell D2.
        XlsxWorkbook book(file);
        XlsxSheet& first = book.addSheet("条码");
        first.writeText(0, 0, "商品编号");
        first.writeText(0, 1, "条形码");
        // Column index 2 is skipped on purpose: C1 is the gap checked further down.
        first.writeText(0, 3, "单价");
        first.writeText(1, 0, "A001 O'Neil");
        first.writeText(1, 1, "6901234567892");
        first.writeDecimal(1, 3, Decimal::fromString("12.5"));
        // Row 3 (index 2) stays empty; row 4 has a gap at column B.
        first.writeInteger(3, 0, 42);
        first.writeBoolean(3, 2, true);
        // A thirteen-digit barcode stored as a number. It is below 2^53, so a double holds it
        // exactly, and its text must come back with neither exponent nor decimal point.
        first.writeNumber(3, 3, 6901234567908.0);
        XlsxSheet& second = book.addSheet("Second");
        // Index 27 is the second two-letter column: Z is 25, AA 26, AB 27. With row index 2 that
        // gives AB3, the text written.
        second.writeText(2, 27, "AB3");
        book.close();
    }
    const QVector<WorkbookSheet> sheets = WorkbookReader::read(file);
    // ASSERT rather than EXPECT, because the lines below index the sheets and would run past the
    // end of a shorter list.
    ASSERT_EQ(sheets.size(), 2);
    const WorkbookSheet& s = sheets[0];
    EXPECT_EQ(s.name, "条码");
    // The count runs to the last written row, index 3, so the empty row between still counts.
    ASSERT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.cell(0, 0).toString(), "商品编号");
    // A cell never written is an invalid QVariant, which callers can tell apart from an empty
    // text.
    EXPECT_FALSE(s.cell(0, 2).isValid());
    EXPECT_EQ(s.text(1, 0), "A001 O'Neil");
    EXPECT_EQ(s.text(1, 1), "6901234567892");
    EXPECT_DOUBLE_EQ(s.cell(1, 3).toDouble(), 12.5);
    EXPECT_TRUE(s.rows[2].isEmpty());
    // A whole number comes back as a 64-bit integer, not as a double; the type itself is part of
    // what is checked.
    EXPECT_EQ(s.cell(3, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(s.cell(3, 0).toLongLong(), 42);
    EXPECT_FALSE(s.cell(3, 1).isValid());
    EXPECT_EQ(s.cell(3, 2), QVariant(true));
    EXPECT_EQ(s.text(3, 3), "6901234567908");
    // Asking past the last row and column gives an invalid value too, so callers need no bounds
    // check of their own.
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
    // The order of the sheet elements decides the order of the result. "Zweite" stands first
    // although its sheetId and its relationship id are the higher ones, so sorting by either would
    // swap the two sheets.
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Zweite" sheetId="2" r:id="rId7"/><sheet name="Erste" sheetId="1" r:id="rId3"/></sheets>
</workbook>)";
    // The two worksheet targets differ in form: one is relative to the workbook's folder xl/, the
    // other starts with "/" and counts from the package root. The shared strings lie under a name
    // other than the customary sharedStrings.xml, so the relationship has to lead to them.
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/a.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/b.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)";
    // Cells refer to these items by position from 0. Item 1 consists of two runs, "T恤 " with its
    // trailing blank and "O'Neil", followed by a phonetic guide that is not part of the text.
    const QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>红色</t></si>
<si><r><rPr><b/></rPr><t xml:space="preserve">T恤 </t></r><r><t>O'Neil</t></r><rPh sb="0" eb="1"><t>ティー</t></rPh></si>
</sst>)";
    // A cell without a reference takes the column after the one before it, and a row without a
    // number the row after the last. In row 3 the first three cells thus land in A, B and C; E3
    // then jumps over D. The last row becomes row 4, index 3.
    const QByteArray sheetA = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>inline 中文</t></is></c></row>
<row r="3"><c t="s"><v>0</v></c><c><v>7</v></c><c t="str"><f>A3&amp;"x"</f><v>红色x</v></c><c r="E3" s="1"/><c r="F3"><v>0.25</v></c></row>
<row><c><v>1E3</v></c></row>
</sheetData></worksheet>)";
    // Only B2 exists, so both the row above it and the cell to its left are gaps.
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
    // A stored false must come back as a value, not be taken for an empty cell.
    EXPECT_EQ(sheets[0].cell(1, 1), QVariant(false));
    const WorkbookSheet& a = sheets[1];
    EXPECT_EQ(a.name, "Erste");
    // Rows 1 and 3 are numbered, row 2 is the gap and the unnumbered row is the fourth.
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
    // The blank third row counts in rowCount, yet each of its five cells is invalid.
    for (int col = 0; col < 5; ++col)
        EXPECT_FALSE(s.cell(2, col).isValid()) << col;
    EXPECT_EQ(s.text(3, 1), "黑");
    EXPECT_FALSE(s.cell(3, 2).isValid());
    EXPECT_EQ(s.text(3, 3), "6901234567908");
    EXPECT_DOUBLE_EQ(s.cell(4, 0).toDouble(), 12.5);
    EXPECT_EQ(s.cell(4, 1).toLongLong(), 42);
    // The .xls path also has to turn a date cell into a QDate, not hand over its serial number.
    EXPECT_EQ(s.cell(4, 2).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(sheets[1].text(0, 0), "only");
}

TEST(WorkbookReader, AFileThatIsNoWorkbookIsRefusedWithItsName) {
    QTemporaryDir dir;
    // Returns the full path for use in the list below. The file is flushed and closed when f goes
    // out of scope, before the reader sees it. EXPECT is used because ASSERT cannot return from a
    // lambda that yields a value.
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
    // A sound zip archive that has no workbook part.
    writeZip(zipOnly, {{"hello.txt", "hello"}});
    const QString badXml = dir.filePath("badxml.xlsx");
    // The XML breaks off inside a tag, so the package opens but its workbook cannot be parsed.
    writeZip(badXml, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\""}});
    // Each file fails for its own reason: absent, plain text, no bytes at all, a real .xls cut
    // after 600 bytes, a zip signature followed by filler, and the two packages above.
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
        // An empty message contains no file name, so this also fails if the file was read without
        // an error.
        EXPECT_TRUE(error.contains(QFileInfo(file).fileName())) << error.toStdString();
    }
    EXPECT_THROW(WorkbookReader::readFirstSheet(dir.filePath("missing.xls")), ExcelError);
}

TEST(WorkbookReader, ColumnLettersOfACellReference) {
    // The letters are a base-26 number with A as 1, less one at the end: AA is 26 + 1 - 1 = 26,
    // and XFD is 24*676 + 6*26 + 4 - 1 = 16383. Lower case counts the same. No letters, or more
    // than three, give -1.
    const struct {
        const char* ref;
        int col;
    } cases[] = {{"A1", 0},       {"Z9", 25}, {"AA3", 26}, {"az10", 51},
                 {"XFD1", 16383}, {"12", -1}, {"", -1},    {"ABCD1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(WorkbookReader::columnOfReference(QString::fromLatin1(c.ref)), c.col) << c.ref;
}

// ---- dates and limits in .xlsx --------------------------------------------------------------------

namespace {

// A one-sheet package; styles and the workbook's properties when given.
void writeOneSheet(const QString& file, const QByteArray& sheetData, const QByteArray& styles = {},
                   const QByteArray& workbookPr = {}) {
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
                                workbookPr +
                                R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)";
    // The relationship and the part appended below depend on the same condition; one without the
    // other would leave a dangling target or an unreachable part.
    if (!styles.isEmpty())
        workbookRels +=
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
    workbookRels += "</Relationships>";
    // The rows go in as raw XML, so the caller must pass well-formed row elements.
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                             sheetData + "</sheetData></worksheet>";
    QVector<QPair<QString, QByteArray>> parts = {{"_rels/.rels", rels},
                                                 {"xl/workbook.xml", workbook},
                                                 {"xl/_rels/workbook.xml.rels", workbookRels},
                                                 {"xl/worksheets/sheet1.xml", sheet}};
    if (!styles.isEmpty()) parts.append({"xl/styles.xml", styles});
    writeZip(file, parts);
}

} // namespace

TEST(WorkbookReader, ReadsTheDatesLibreOfficeWrote) {
    // fixtures/make_dates_xlsx.sh made it: LibreOffice Calc converted a flat
    // spreadsheet with a birthday, a send time, a time of day and numbers.
    const WorkbookSheet s = WorkbookReader::readFirstSheet(fixture("dates_libreoffice.xlsx"));
    ASSERT_GE(s.rowCount(), 2);
    EXPECT_EQ(s.text(0, 0), "生日");
    EXPECT_EQ(s.cell(1, 0), QVariant(QDate(1990, 3, 2)));
    EXPECT_EQ(s.text(1, 0), "1990-03-02");
    EXPECT_EQ(s.cell(1, 1), QVariant(QDateTime(QDate(2030, 1, 2), QTime(8, 30))));
    EXPECT_EQ(s.cell(1, 2), QVariant(QTime(17, 45, 10)));
    // The same serial number as the birthday in column A; only the cell's format makes one a date
    // and the other a number.
    EXPECT_EQ(s.cell(1, 3).toLongLong(), 32934); // a plain number stays a number
    EXPECT_DOUBLE_EQ(s.cell(1, 4).toDouble(), 12.5);
    EXPECT_EQ(s.cell(1, 5), QVariant(QDate(2024, 2, 29)));
}

TEST(WorkbookReader, ADateIsKnownByItsCellsNumberFormat) {
    QTemporaryDir dir;
    // A cell's s attribute is a position in cellXfs, not a format id: s="3" picks the fourth xf,
    // which names format 164. The xf under cellStyleXfs must not be counted, or each style would
    // shift by one.
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="6">
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="[$-804]hh:mm:ss;@"/>
<numFmt numFmtId="166" formatCode="&quot;day&quot;\ 0.00"/>
<numFmt numFmtId="167" formatCode="[h]:mm"/>
<numFmt numFmtId="168" formatCode="[Red]0.00;[Blue]\-0.00"/>
<numFmt numFmtId="169" formatCode="mm:ss"/>
</numFmts>
<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>
<cellXfs count="9">
<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="164"/><xf numFmtId="165"/>
<xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="168"/><xf numFmtId="169"/>
</cellXfs></styleSheet>)";
    // Whole days stand before the point, the time of day after it: .354166 of a day is 8:30, 0.5
    // is noon, and 0.01 is 864 seconds, or 0:14:24. Serials 59 and 61 lie on either side of 60,
    // the 29 February 1900 that the format counts but the calendar lacks.
    const QByteArray data = R"(<row r="1">
<c r="A1"><v>32934</v></c><c r="B1" s="1"><v>32934</v></c><c r="C1" s="2"><v>47120.354166666664</v></c>
<c r="D1" s="3"><v>45351</v></c><c r="E1" s="4"><v>0.5</v></c><c r="F1" s="5"><v>3</v></c>
<c r="G1" s="6"><v>1.25</v></c><c r="H1" s="7"><v>-2</v></c><c r="I1" s="8"><v>0.01</v></c>
<c r="J1" s="1"><v>59</v></c><c r="K1" s="1"><v>61</v></c><c r="L1" s="99"><v>5</v></c>
<c r="M1" t="d"><v>2031-05-06</v></c><c r="N1" t="d"><v>2031-05-06T07:08:09</v></c></row>)";
    const QString file = dir.filePath("dates.xlsx");
    writeOneSheet(file, data, styles);
    const WorkbookSheet s = WorkbookReader::readFirstSheet(file);
    const struct {
        int col;
        QVariant expected;
    } cases[] = {
        {0, qlonglong(32934)},                              // no style: a number
        {1, QDate(1990, 3, 2)},                             // built-in date format 14
        {2, QDateTime(QDate(2029, 1, 2), QTime(8, 30))},    // built-in date and time 22
        {3, QDate(2024, 2, 29)},                            // a custom Chinese date
        {4, QTime(12, 0)},                                  // a time of day with a locale
        {5, qlonglong(3)},                                  // quoted "day" is no date
        {6, 1.25},                                          // elapsed hours: a duration
        {7, qlonglong(-2)},                                 // colours are no date
        {8, QTime(0, 14, 24)},                              // minutes beside seconds
        {9, QDate(1900, 2, 28)},                            // before the day that never was
        {10, QDate(1900, 3, 1)},                            // after it
        {11, qlonglong(5)},                                 // a style the file lacks
        {12, QDate(2031, 5, 6)},                            // ISO date text
        {13, QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9))}, // ISO date and time text
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.cell(0, c.col), c.expected) << c.col;

    // Old Mac workbooks count from 1904.
    const QString mac = dir.filePath("mac.xlsx");
    // The 1904 count starts 1462 days later, so 31472 here is the same day as 32934 above.
    writeOneSheet(mac, R"(<row r="1"><c r="A1" s="1"><v>31472</v></c></row>)", styles,
                  R"(<workbookPr date1904="1"/>)");
    EXPECT_EQ(WorkbookReader::readFirstSheet(mac).cell(0, 0), QVariant(QDate(1990, 3, 2)));
}

TEST(WorkbookReader, AReferencePastTheSheetsLimitsIsRefusedWithoutReadingOn) {
    QTemporaryDir dir;
    // The row limit is tried through the row's own number and through a cell's reference, each far
    // past the end; 1048577 and XFE are the first row and column outside.
    const struct {
        const char* what;
        const char* data;
    } cases[] = {
        {"a row a thousand million down", R"(<row r="1000000000"><c r="A1000000000"><v>1</v></c></row>)"},
        {"a cell a thousand million down", R"(<row><c r="B1000000000"><v>1</v></c></row>)"},
        {"a row number past a 32-bit integer", R"(<row r="99999999999"><c><v>1</v></c></row>)"},
        {"a row one past the last", R"(<row r="1048577"><c><v>1</v></c></row>)"},
        {"a column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"},
        {"four column letters", R"(<row r="1"><c r="ABCD1"><v>1</v></c></row>)"},
        {"a row number that is no number", R"(<row r="x"><c><v>1</v></c></row>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath("crafted.xlsx");
        // The cases share one file name, so the package of the case before is removed first.
        QFile::remove(file);
        writeOneSheet(file, c.data);
        const QString error = readError(file);
        EXPECT_TRUE(error.contains("crafted.xlsx")) << error.toStdString();
        // Naming the limits shows that the range check refused the file, not some other failure
        // that also mentions its name.
        EXPECT_TRUE(error.contains("not within the sheet's limits (1048576 rows, 16384 columns)"))
            << error.toStdString();
    }
    // The last row and column themselves still read.
    const QString edge = dir.filePath("edge.xlsx");
    writeOneSheet(edge, R"(<row r="1048576"><c r="XFD1048576"><v>9</v></c></row>)");
    const WorkbookSheet s = WorkbookReader::readFirstSheet(edge);
    // One cell in the last row makes the sheet its full height; the rows above it are counted
    // though the file does not contain them.
    EXPECT_EQ(s.rowCount(), 1048576);
    EXPECT_EQ(s.cell(1048575, 16383).toLongLong(), 9);
}
