/*
 * Exports a small in-memory price list, and once the rows of a database query, to xlsx, HTML and
 * RTF, then reads the written files back and compares them with the expected texts, types and
 * formats. Workbooks are unpacked and parsed as XML, and RTF is reduced to plain text, so the
 * checks see what is on disk. The fixture tests share one dataset and one column list, which a
 * test may adjust before it exports. Tests of the save dialog must arm a timer first, because the
 * export call blocks while the dialog is open.
 */
#include "core/Messages.h"
#include "core/ui/GridExport.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// ---- reading an exported workbook back --------------------------------------------

QString unzipMember(const QString& file, const QString& member) {
    // A failed run, a timeout of 30 seconds or a nonzero exit code gives a null string. The XML
    // readers then stop with an error at once, and their callers get no cells or formats.
    QProcess unzip;
    // With -p the member's bytes go to standard output without file names or messages, so the
    // output can be decoded as it is.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

struct Cell {
    QString type;  // "s" shared text, "n" number, "b" boolean
    QString value; // the text itself for "s"
    // Position in the list that cellNumberFormats returns. A cell without an "s" attribute gets 0,
    // the first style.
    int style = 0;
};

// The cells of the first worksheet by reference ("B2"), shared texts resolved.
QMap<QString, Cell> readSheet(const QString& file) {
    // Has to be filled before the sheet is read: a cell of type "s" holds just an index into this
    // list, counted in document order.
    QStringList shared;
    QXmlStreamReader sst(unzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    // atEnd() also turns true on a parse error, so an empty or broken document ends the loop.
    // IncludeChildElements is needed because the text sits in child elements of <si>, and the
    // default mode treats children as an error.
    while (!sst.atEnd())
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == QLatin1String("si"))
            shared << sst.readElementText(QXmlStreamReader::IncludeChildElements);
    QMap<QString, Cell> cells;
    QXmlStreamReader xml(unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Cell cell;
    // A cell is collected over three events: the start of <c> gives reference, type and style, <v>
    // gives the value, and the end of <c> stores it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            // Starts from a blank cell, or one without <v> would inherit the value of the cell
            // before it.
            cell = Cell();
            cell.type = xml.attributes().value(QLatin1String("t")).toString();
            // In SpreadsheetML a cell without a "t" attribute is a number.
            if (cell.type.isEmpty()) cell.type = QStringLiteral("n");
            cell.style = xml.attributes().value(QLatin1String("s")).toInt();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            cell.value = xml.readElementText();
            // value() gives an empty text for an index outside the list, where operator[] would
            // assert.
            if (cell.type == QLatin1String("s")) cell.value = shared.value(cell.value.toInt());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            // A <c> without a value is stored too. The contains() checks for empty cells therefore
            // demand that no element was written for them at all.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

// The number format of each cell style of the workbook, by style index.
QStringList cellNumberFormats(const QString& file) {
    // Holds the formats that the workbook declares itself. A style that uses a built-in format id
    // finds nothing here and yields an empty string, which still keeps its place in the list.
    QMap<int, QString> custom;
    QStringList formats;
    // One pass is enough because the numFmt declarations stand before cellXfs in a style sheet.
    QXmlStreamReader xml(unzipMember(file, QStringLiteral("xl/styles.xml")));
    // <xf> elements also occur under cellStyleXfs. Counting those would shift the positions, and a
    // cell's style index refers to cellXfs alone.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                          xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf"))
            formats << custom.value(xml.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    return formats;
}

// Plain text of our RTF: \uN? back to characters, \\ \{ \} unescaped, other control words dropped.
QString rtfPlainText(const QByteArray& rtf) {
    QString out;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}') continue;
        if (c != '\\') {
            // A raw line break in RTF source is layout, not text.
            if (c != '\n') out += QLatin1Char(c);
            continue;
        }
        // Steps onto the character after the backslash: either an escaped literal or the first
        // letter of a control word.
        const char n = rtf[++i];
        if (n == '\\' || n == '{' || n == '}') {
            out += QLatin1Char(n);
            continue;
        }
        int j = i;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i, j - i);
        int k = j;
        if (k < rtf.size() && rtf[k] == '-') ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
            ++k;
        const int number = rtf.mid(j, k - j).toInt();
        if (word == "u") {
            // RTF writes code units above 32767 as negative numbers. -30612 wraps to 65536 - 30612
            // = 34924, which is 0x886C.
            out += QChar(ushort(qint16(number)));
            ++k; // the replacement character ends the word; a blank after it is text
        } else {
            // Each table cell ends in a bar, so a whole row can be compared as one string and an
            // empty cell shows as two bars in a row.
            if (word == "cell") out += QLatin1Char('|');
            // One blank after a control word is its delimiter and not part of the text.
            if (k < rtf.size() && rtf[k] == ' ') ++k;
        }
        // k is the first character not yet read, and the loop's own ++i moves onto it.
        i = k - 1;
    }
    return out;
}

// A file that cannot be opened reads as a null string, which compares equal to an empty one.
QString readText(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---- the fixture: a small price list with a masked cost -----------------------------

FieldDef fieldOf(const char* name, FieldType type) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// Cost of both fixture rows. No other fixture value contains these digits, so finding them in an
// export of the masked list means that the mask leaked.
const char kSecretCost[] = "55.75";

// Holds two rows and seven columns, the last one hidden. In a workbook this gives A GoodsName, B
// Qty, C Price, D CostPrice, E BillDate and F Memo, with captions in row 1, data in rows 2 and 3
// and the footer in row 4. The expected cell references in the tests rely on this order.
class GridExportTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so nothing is exported
        // into a folder that was not created.
        ASSERT_TRUE(m_dir.isValid());
        ds.createFields({fieldOf("GoodsName", FieldType::Text), fieldOf("Qty", FieldType::Integer),
                         fieldOf("Price", FieldType::Decimal), fieldOf("CostPrice", FieldType::Decimal),
                         fieldOf("BillDate", FieldType::DateTime), fieldOf("Memo", FieldType::Text),
                         fieldOf("Supplier", FieldType::Text)});
        // The rows differ on purpose. The first has a midnight date and a Null memo; the second
        // has a time of day, a negative quantity, and a name with characters that are special in
        // HTML, XML or RTF.
        addRow(QStringLiteral("衬衫 O'Brien"), 3, "12.3456", QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
               QVariant());
        addRow(QStringLiteral("<b>&{x}\\ 裤"), -2, "0.1", QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10)),
               QStringLiteral("it's"));
        // source points at the fixture's own dataset, so a test that edits ds also changes what
        // source exports.
        source.dataSet = &ds;
        source.columns = {column("GoodsName", "商品名称"), column("Qty", "数量"),
                          column("Price", "单价"),         column("CostPrice", "成本价"),
                          column("BillDate", "日期"),      column("Memo", "备注"),
                          column("Supplier", "供应商")};
        // The footer mixes a fixed text with sums: Qty gives 3 + -2 = 1 and Price gives 12.3456 +
        // 0.1 = 12.4456.
        source.columns[0].footerValue = QStringLiteral("合计");
        source.columns[1].footerSum = true;
        source.columns[2].footerSum = true;
        source.columns[3].masked = true;
        // Masked and summed at once: the total of a hidden cost would give the cost away, so the
        // tests expect the mask in the footer cell as well.
        source.columns[3].footerSum = true;
        source.columns[6].visible = false;
    }
    // The handler is global and some tests install lambdas that refer to their local variables.
    // Left in place, it would point at destroyed objects once the test is over.
    void TearDown() override { SetMessageHandler(nullptr); }

    void addRow(const QString& name, int qty, const char* price, const QDateTime& day, const QVariant& memo) {
        ds.append();
        ds.setValue("GoodsName", name);
        ds.setValue("Qty", qty);
        // Built from text so that 12.3456 or 0.1 never passes through a binary double.
        ds.setValue("Price", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(price))));
        ds.setValue("CostPrice", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(kSecretCost))));
        ds.setValue("BillDate", day);
        ds.setValue("Memo", memo);
        ds.setValue("Supplier", QStringLiteral("HiddenSupplier"));
        ds.post();
    }
    static ExportColumn column(const char* field, const char* caption) {
        ExportColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        return c;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Deletes the folder and all exported files when the fixture is destroyed.
    QTemporaryDir m_dir;
    DataSet ds;
    ExportSource source;
};

// Checks content, cell types, number formats and the mask in one workbook. The slash in the title
// is expected back as a hyphen, since Excel does not allow "/" in a sheet name.
TEST_F(GridExportTest, WorkbookKeepsTextsTypesAndTheMask) {
    const QString file = path(QStringLiteral("list.xlsx"));
    GridToExcel(source, file, QStringLiteral("2024/05 销售"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(
        unzipMember(file, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("2024-05 销售")));
    // Being const matters: operator[] on a const map returns a default Cell for an absent key,
    // while the non-const one would insert it and make the later contains() checks meaningless.
    const QMap<QString, Cell> cells = readSheet(file);
    const QStringList formats = cellNumberFormats(file);

    struct Expected {
        const char* ref;
        const char* type;
        const char* value;
    };
    // Dates are day serials: 2024-01-01 is 45292, and 121 days later 2024-05-01 is 45413.
    const Expected expected[] = {
        {"A1", "s", "商品名称"},     {"D1", "s", "成本价"}, {"F1", "s", "备注"},
        {"A2", "s", "衬衫 O'Brien"}, {"B2", "n", "3"},      {"C2", "n", "12.3456"},
        {"D2", "s", "******"},       {"E2", "n", "45413"},  {"A3", "s", "<b>&{x}\\ 裤"},
        {"B3", "n", "-2"},           {"C3", "n", "0.1"},    {"D3", "s", "******"},
        {"F3", "s", "it's"},         {"A4", "s", "合计"},   {"B4", "n", "1"},
        {"C4", "n", "12.4456"},      {"D4", "s", "******"},
    };
    for (const Expected& e : expected) {
        // Adds the cell reference to each failure in this pass, because the line number is the
        // same for all cells.
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(cells.contains(QString::fromLatin1(e.ref)));
        const Cell& c = cells[QString::fromLatin1(e.ref)];
        EXPECT_EQ(c.type, QString::fromLatin1(e.type));
        // Compared as doubles, since the same number can be written with different digits in the
        // XML.
        if (c.type == QLatin1String("n"))
            EXPECT_DOUBLE_EQ(c.value.toDouble(), QString::fromLatin1(e.value).toDouble());
        else
            EXPECT_EQ(c.value, QString::fromUtf8(e.value));
    }
    // The time of day stays a fraction of the date, under a date-time format.
    EXPECT_NEAR(cells[QStringLiteral("E3")].value.toDouble(), 45413 + (13 * 3600 + 45 * 60 + 10) / 86400.0,
                1e-9);
    // Both cells belong to BillDate, so the format is picked per value: a midnight value shows the
    // date alone, any other time is shown too.
    EXPECT_EQ(formats.value(cells[QStringLiteral("E2")].style), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(formats.value(cells[QStringLiteral("E3")].style), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    EXPECT_FALSE(cells.contains(QStringLiteral("F2"))); // Null stays empty
    EXPECT_FALSE(cells.contains(QStringLiteral("G1"))); // the hidden column is left out
    // Searching the raw XML also covers shared texts that no cell refers to and attributes that
    // readSheet skips.
    for (const QString& member :
         {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml")}) {
        const QString xml = unzipMember(file, member);
        EXPECT_FALSE(xml.contains(QLatin1String(kSecretCost))) << member.toStdString();
        EXPECT_FALSE(xml.contains(QLatin1String("55.75"))) << member.toStdString();
        EXPECT_FALSE(xml.contains(QLatin1String("HiddenSupplier"))) << member.toStdString();
    }
}

// Excel keeps 15 significant digits and 1234567890.123456 has 16. As a number it would lose its
// last digit, so it is expected as text, while 0.1 in the same column stays a number with the
// column's format.
TEST_F(GridExportTest, WorkbookKeepsDecimalsBeyondExcelDigitsAsExactText) {
    // Moves to the first row, so the edit lands in C2 and C3 keeps its 0.1.
    ds.first();
    ds.setValue("Price", QVariant::fromValue(Decimal::fromString(QStringLiteral("1234567890.123456"))));
    ds.post();
    source.columns[2].displayFormat = QStringLiteral("#,##0.00");
    const QString file = path(QStringLiteral("wide.xlsx"));
    GridToExcel(source, file);
    const QMap<QString, Cell> cells = readSheet(file);
    EXPECT_EQ(cells[QStringLiteral("C2")].type, QStringLiteral("s"));
    EXPECT_EQ(cells[QStringLiteral("C2")].value, QStringLiteral("1234567890.123456"));
    EXPECT_EQ(cells[QStringLiteral("C3")].type, QStringLiteral("n"));
    EXPECT_EQ(cellNumberFormats(file).value(cells[QStringLiteral("C3")].style), QStringLiteral("#,##0.00"));
}

// Names, title and markup characters must come out escaped, while the apostrophe, braces and
// backslash stay as they are.
TEST_F(GridExportTest, HtmlEscapesMarkupAndMasksCost) {
    source.columns[2].displayFormat = QStringLiteral("0.00");
    const QString file = path(QStringLiteral("list.html"));
    ExportToFile(source, file, QStringLiteral("销售 <列表>"));
    const QString html = readText(file);
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>销售 &lt;列表&gt;</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">商品名称</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>衬衫 O'Brien</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;&amp;{x}\\ 裤</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">12.35</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">12.45</b>"))); // the footer sum under the column's format
    EXPECT_TRUE(html.contains(QStringLiteral("<td>2024-05-01</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>2024-05-01 13:45:10</td>")));
    // Two data rows and the footer, one mask each.
    EXPECT_EQ(html.count(QStringLiteral("******")), 3);
    EXPECT_FALSE(html.contains(QLatin1String(kSecretCost)));
    EXPECT_FALSE(html.contains(QStringLiteral("HiddenSupplier")));
    // The footer uses a real <b> tag, so the check looks for "<b>&", which just the unescaped
    // goods name could produce.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>&")));
}

TEST_F(GridExportTest, RtfIsAsciiWithEscapesThatReadBack) {
    const QString file = path(QStringLiteral("list.rtf"));
    ExportToFile(source, file, QStringLiteral("销售"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    for (char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        // Skips the character after a backslash, so that escaped braces do not count as groups.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Checked at each step, because a closing brace before its opening one, as in "}{", would
        // still end at depth 0.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(rtf.contains("\\u-30612?")); // 衬 U+886C as a signed 16-bit unit
    const QString text = rtfPlainText(rtf);
    EXPECT_TRUE(text.contains(QStringLiteral("商品名称|数量|单价|成本价|日期|备注|")));
    // The two bars at the end enclose the Null memo. The hidden supplier adds no cell after it.
    EXPECT_TRUE(text.contains(QStringLiteral("衬衫 O'Brien|3|12.3456|******|2024-05-01||")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>&{x}\\ 裤|-2|0.1|******|2024-05-01 13:45:10|it's|")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计|1|12.4456|******|||")));
    EXPECT_FALSE(text.contains(QLatin1String(kSecretCost)));
}

// Each character that Windows forbids in file names becomes a hyphen, and blanks and dots at both
// ends are dropped: "  ../报表.  " ends as "-报表". A title of which nothing remains falls back to
// "export".
TEST(GridExportNames, TitleBecomesAFileNameWithoutAnySeparator) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"2024/01/01/2024/01/31", "2024-01-01-2024-01-31"},
        {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i"},
        {"销售明细 O'Brien", "销售明细 O'Brien"},
        {"  ../报表.  ", "-报表"},
        {" .. ", "export"},
        {"", "export"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}

// A known extension in the typed name beats the chosen filter, so "list.htm" stays as it is under
// Xlsx. Under Xlsx, ".xls" is completed to ".xlsx" in the letter case of the name; under Html it
// is no known extension, and ".html" is appended. The same goes for ".b" in "a.b".
TEST(GridExportNames, ChosenFormatGivesTheExtension) {
    const struct {
        const char* name;
        ExportFormat chosen;
        const char* result;
    } cases[] = {
        {"list", ExportFormat::Xlsx, "list.xlsx"},     {"list.xls", ExportFormat::Xlsx, "list.xlsx"},
        {"LIST.XLS", ExportFormat::Xlsx, "LIST.XLSX"}, {"list.XLSX", ExportFormat::Xlsx, "list.XLSX"},
        {"list", ExportFormat::Html, "list.html"},     {"list.xls", ExportFormat::Html, "list.xls.html"},
        {"list.htm", ExportFormat::Xlsx, "list.htm"},  {"list", ExportFormat::Rtf, "list.rtf"},
        {"a.b", ExportFormat::Rtf, "a.b.rtf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileNameFor(QString::fromLatin1(c.name), c.chosen), QString::fromLatin1(c.result))
            << c.name;
    EXPECT_EQ(ExportFormatOfFile(QStringLiteral("x.HTM")), ExportFormat::Html);
    EXPECT_EQ(ExportFormatOfFile(QStringLiteral("x.xls")), std::nullopt);
}

TEST(GridExportValues, DisplayFormatsAreExact) {
    const struct {
        const char* value;
        FieldType type;
        const char* format;
        const char* text;
    } cases[] = {
        {"12.3456", FieldType::Decimal, "", "12.3456"},
        {"12.3456", FieldType::Decimal, "0.00", "12.35"},
        {"1234567.5", FieldType::Decimal, "#,##0.###", "1,234,567.5"},
        {"3", FieldType::Decimal, "0.###", "3"},
        {"0.5", FieldType::Decimal, "#.##", ".5"},
        {"-0.004", FieldType::Decimal, "0.00", "0.00"},
        {"-1.5", FieldType::Decimal, "0.00;(0.00)", "(1.50)"},
        {"0", FieldType::Decimal, "0.00;-0.00;\"-\"", "-"},
        {"8.125", FieldType::Decimal, "￥0.00元", "￥8.13元"},
        {"55.75", FieldType::Decimal, "******", "******"},
        {"1234", FieldType::Integer, "#,##0", "1,234"},
        {"2024-05-01 13:45:10", FieldType::DateTime, "yyyy-mm-dd hh:nn", "2024-05-01 13:45"},
        {"2024-05-01 13:45:10", FieldType::DateTime, "yyyy年mm月dd日", "2024年05月01日"},
        {"2024-05-01 00:00:00", FieldType::DateTime, "", "2024-05-01"},
        {"2024-05-01T08:05:00.250", FieldType::DateTime, "hh:mm:ss", "08:05:00"},
    };
    for (const auto& c : cases) {
        // Date cases stay text, so they also cover parsing with a blank or a "T" before the time.
        QVariant v = QString::fromUtf8(c.value);
        if (c.type == FieldType::Decimal) v = QVariant::fromValue(Decimal::fromString(v.toString()));
        if (c.type == FieldType::Integer) v = v.toLongLong();
        EXPECT_EQ(FormatExportValue(v, c.type, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
            << c.value << " " << c.format;
    }
    // Null gives an empty text even under "0.00", which would show a zero as 0.00.
    EXPECT_EQ(FormatExportValue(QVariant(), FieldType::Decimal, QStringLiteral("0.00")), QString());
    // Excel has no "nn"; it reads "mm" as minutes when it follows "hh".
    EXPECT_EQ(ExcelNumberFormat(QStringLiteral("yyyy-mm-dd hh:nn"), FieldType::DateTime),
              QStringLiteral("yyyy-mm-dd hh:mm"));
}

// ---- failures -----------------------------------------------------------------------------

TEST_F(GridExportTest, UnwritablePlacesGiveAClearErrorAndLeaveNothing) {
    // A plain file used as the parent folder of the first target makes that path impossible to
    // create.
    QFile plain(path(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A folder that already bears the target's name, so no file can take its place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    const QString targets[] = {path(QStringLiteral("plain.txt/list.xlsx")),
                               path(QStringLiteral("no/such/list.html")),
                               path(QStringLiteral("no/such/list.rtf")), path(QStringLiteral("folder.xlsx"))};
    for (const QString& target : targets) {
        // Caught by hand because EXPECT_THROW would not give access to the message, which must
        // name the target with native separators.
        try {
            ExportToFile(source, target);
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const ExportError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("导出文件"))) << e.what();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target))) << e.what();
        }
    }
    // Hidden files are included so that a leftover temporary file would be counted; the folder is
    // not.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // plain.txt alone
}

TEST_F(GridExportTest, FailedWorkbookKeepsTheOlderFile) {
    const QString file = path(QStringLiteral("old.xlsx"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older export");
    }
    // More columns than a worksheet holds: refused before anything is written.
    ExportSource wide = source;
    // A worksheet holds 16384 columns, so this is one too many.
    wide.columns = QVector<ExportColumn>(16385, source.columns[0]);
    EXPECT_THROW(GridToExcel(wide, file), ExportError);
    EXPECT_EQ(readText(file), QStringLiteral("older export"));
    // The same path then takes a valid export, which shows that existing content is replaced when
    // nothing fails.
    GridToExcel(source, file);
    EXPECT_EQ(readSheet(file).value(QStringLiteral("A2")).value, QStringLiteral("衬衫 O'Brien"));
    // One file in the folder means that neither the refused nor the successful export left a
    // temporary file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(GridExportTest, EmptyDatasetsExportNothing) {
    QStringList shown;
    // Collects the messages in place of a message box, which would wait for a click.
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
        shown << message;
        return 7;
    });
    DataSet empty;
    empty.createFields({fieldOf("GoodsName", FieldType::Text)});
    ExportSource none = source;
    none.dataSet = &empty;
    EXPECT_FALSE(DataSetToExcel(empty, path(QStringLiteral("a.xlsx"))));
    EXPECT_FALSE(ExportGridEhToXls(none, path(QStringLiteral("b.xlsx"))));
    // Two refused exports but one message: just one of the two functions tells the user, the other
    // reports through its result alone.
    EXPECT_EQ(shown, QStringList{QStringLiteral("没有可导出的数据。")});
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // A write failure is a quiet false there.
    shown.clear();
    EXPECT_FALSE(ExportGridEhToXls(source, path(QStringLiteral("no/such/c.xlsx"))));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ExportGridEhToXls(source, path(QStringLiteral("c.xlsx"))));
    EXPECT_TRUE(DataSetToExcel(ds, path(QStringLiteral("d.xlsx"))));
    // Every field, under its name, the cost included: a plain dataset carries no mask.
    const QMap<QString, Cell> cells = readSheet(path(QStringLiteral("d.xlsx")));
    EXPECT_EQ(cells[QStringLiteral("G1")].value, QStringLiteral("Supplier"));
    EXPECT_DOUBLE_EQ(cells[QStringLiteral("D2")].value.toDouble(), 55.75);
}

// ---- the save dialog ------------------------------------------------------------------------

// Answers the next save dialog: picks a filter and a name, or cancels (empty name).
void answerSaveDialog(const QString& fileName, int filter, QString* suggested) {
    // Repeats every 20 ms because the dialog does not exist yet when this returns. The ticks are
    // delivered by the event loop that the modal dialog runs.
    QTimer* timer = new QTimer;
    // Captures by value, since the lambda runs after this function has returned. The target of
    // suggested must live until the dialog is answered.
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // No dialog yet, or some other modal widget: wait for the next tick.
        if (!dialog) return;
        // Stopped before the dialog is closed, so that this answer cannot also be given to a
        // dialog opened afterwards. deleteLater is needed because the timer is still emitting its
        // signal.
        timer->stop();
        timer->deleteLater();
        // Read before the name is changed, so it holds the name the export proposed.
        if (suggested) *suggested = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName); // as typed
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the QFileDialog version.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the name
    });
    timer->start(20);
}

// Filter 0 is the workbook and filter 1 is HTML. A name typed without an extension gets the one of
// the filter, and the proposed name is the title with its slashes turned into hyphens.
TEST_F(GridExportTest, ExportGridWritesTheFormatOfTheChosenFilter) {
    QString suggested;
    answerSaveDialog(path(QStringLiteral("sales")), 1, &suggested);
    ASSERT_TRUE(ExportGrid(source, QStringLiteral("2024/05/01/2024/05/31 销售")));
    EXPECT_EQ(suggested, QStringLiteral("2024-05-01-2024-05-31 销售.xlsx"));
    const QString html = readText(path(QStringLiteral("sales.html")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>衬衫 O'Brien</td>")));

    answerSaveDialog(path(QStringLiteral("sales")), 0, nullptr);
    ASSERT_TRUE(ExportGrid(source, QStringLiteral("销售")));
    EXPECT_EQ(readSheet(path(QStringLiteral("sales.xlsx"))).value(QStringLiteral("A1")).value,
              QStringLiteral("商品名称"));

    answerSaveDialog(path(QStringLiteral("sales.rtf")), 0, nullptr); // the typed extension wins
    ASSERT_TRUE(ExportGrid(source, QStringLiteral("销售")));
    EXPECT_TRUE(readText(path(QStringLiteral("sales.rtf"))).startsWith(QStringLiteral("{\\rtf1")));
}

TEST_F(GridExportTest, CancelledOrRefusedOverwriteWritesNothing) {
    answerSaveDialog(QString(), 0, nullptr);
    EXPECT_FALSE(ExportGrid(source, QStringLiteral("销售")));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // An existing file (after the extension is completed) is replaced only when the user agrees.
    const QString file = path(QStringLiteral("old.html"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older export");
    }
    // Records each overwrite question. The answers are 7 for No and 6 for Yes.
    QStringList asked;
    SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
        asked << message;
        // After No the save dialog opens again, so its cancel must be armed here, before the
        // handler returns; otherwise the export would wait forever.
        if (asked.size() == 1) answerSaveDialog(QString(), 0, nullptr); // No, then cancel
        return 7;
    });
    // "old" does not exist under that name. The question can come up just because the filter first
    // completes it to "old.html".
    answerSaveDialog(path(QStringLiteral("old")), 1, nullptr);
    EXPECT_FALSE(ExportGrid(source, QStringLiteral("销售")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    EXPECT_EQ(readText(file), QStringLiteral("older export"));

    // Agrees this time, so the same name and filter now replace the older content.
    SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 6; });
    answerSaveDialog(path(QStringLiteral("old")), 1, nullptr);
    EXPECT_TRUE(ExportGrid(source, QStringLiteral("销售")));
    EXPECT_TRUE(readText(file).contains(QStringLiteral("衬衫 O'Brien")));
}

// ---- from a query, on both engines ------------------------------------------------------------

class GridExportDbTest : public DbTest {};
TESSALY_BOTH_ENGINES(GridExportDbTest);

// Column types come from the query result here instead of from createFields, and DataSetToExcel
// must still tell codes, numbers, dates and Null apart.
TEST_P(GridExportDbTest, QueriedValuesKeepTheirTypes) {
    conn().exec("CREATE TABLE ExportProbe (GoodsNo VARCHAR(20), GoodsName VARCHAR(60), Qty INTEGER, "
                "Price NUMERIC(18,4), BillDate TIMESTAMP)");
    conn().exec("INSERT INTO ExportProbe VALUES (?, ?, ?, ?, ?)",
                {"0012", QStringLiteral("衬衫 O'Brien"), 7, "12.3456", "2024-05-01 13:45:10"});
    // Second row with the edge values: Null name and quantity, a price of zero and a date without
    // a time.
    conn().exec("INSERT INTO ExportProbe VALUES (?, ?, ?, ?, ?)",
                {"0013", QVariant(), QVariant(), "0", "2024-05-02"});
    DataSet queried;
    // The ORDER BY fixes which record lands in sheet row 2 and which in row 3.
    queried.open(conn(), "SELECT GoodsNo, GoodsName, Qty, Price, BillDate FROM ExportProbe ORDER BY GoodsNo");
    const QString file = QDir(dataFolder()).filePath(QStringLiteral("probe.xlsx"));
    ASSERT_TRUE(DataSetToExcel(queried, file));
    const QMap<QString, Cell> cells = readSheet(file);
    EXPECT_EQ(cells[QStringLiteral("A2")].type, QStringLiteral("s"));
    EXPECT_EQ(cells[QStringLiteral("A2")].value, QStringLiteral("0012")); // a code keeps its zeros
    EXPECT_EQ(cells[QStringLiteral("B2")].value, QStringLiteral("衬衫 O'Brien"));
    EXPECT_EQ(cells[QStringLiteral("C2")].type, QStringLiteral("n"));
    EXPECT_EQ(cells[QStringLiteral("C2")].value, QStringLiteral("7"));
    EXPECT_EQ(cells[QStringLiteral("D2")].type, QStringLiteral("n"));
    EXPECT_EQ(cells[QStringLiteral("D2")].value, QStringLiteral("12.3456"));
    EXPECT_EQ(cells[QStringLiteral("E2")].type, QStringLiteral("n"));
    EXPECT_NEAR(cells[QStringLiteral("E2")].value.toDouble(), 45413 + (13 * 3600 + 45 * 60 + 10) / 86400.0,
                1e-9);
    // One day after 45413, with no fraction because the time is midnight.
    EXPECT_EQ(cells[QStringLiteral("E3")].value, QStringLiteral("45414"));
    EXPECT_FALSE(cells.contains(QStringLiteral("B3")));
    // Zero is a value and is written, unlike the Null quantity in C3's row. The four decimals of
    // the NUMERIC(18,4) column do not show up as "0.0000".
    EXPECT_EQ(cells[QStringLiteral("D3")].value, QStringLiteral("0"));
}

} // namespace
