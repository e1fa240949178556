// Barcode entry into a bill on both engines: a scanned code cut by the
// account's prefix and suffix lengths finds its goods, colour and size; the
// quantity lands on the goods' one line and its colour-size row; unknown and
// stopped goods are said and change nothing; count files add up and stop at a
// quantity that is no number; the stock-take form counts against the book stock.

#include "tests/support/TestDb.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// A field of a test dataset.
FieldDef F(const QString& name, FieldType type = FieldType::Text, int scale = -1) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.scale = scale;
    return f;
}

// One scan with a whole quantity; fractions such as 2.5 are tried through the count files instead.
struct Scan {
    const char* code;
    int quantity;
};

// The bill lives in the three datasets, as a window would hold it, while goods, barcodes and stock
// come from the database. BarcodeEntry works on these same datasets, so the tests read its results
// straight from them.
class BarcodeEntryTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // The prefix and suffix lengths are globals; values left by an earlier test would cut the
        // codes scanned here.
        ResetGlobals();
        // Messages are collected in place of dialogs, with E: for errors and I: for every other
        // type, so a test can check kind and wording together. The handler holds this fixture's
        // address and must be removed before the fixture goes.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << (type == mdtError ? QStringLiteral("E:") : QStringLiteral("I:")) + message;
            return 7;
        });
        Connection& c = conn();
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','01',?)",
               {QStringLiteral("红")});
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C2','02',?)",
               {QStringLiteral("蓝")});
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('S1','S','S')");
        c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('S2','M','M')");
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('ST1','01',?)",
               {QStringLiteral("总仓")});
        // The last two columns are CSOptions and StopFlag, held as text to fit the array and
        // turned into numbers at the insert. G3 is the one stopped article.
        const char* goods[][5] = {{"G1", "A100", "衬衫", "3", "0"},
                                  {"G2", "A200", "长裤", "3", "0"},
                                  {"G3", "A300", "停售外套", "3", "1"}};
        for (const auto& g : goods)
            c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, StopFlag) "
                   "VALUES(?,?,?,?,?,?)",
                   {g[0], g[1], QString::fromUtf8(g[2]), QStringLiteral("件"),
                    QString::fromLatin1(g[3]).toInt(), QString::fromLatin1(g[4]).toInt()});
        // G1 has three barcodes, so different codes can meet on one line. G3 has one as well, so
        // its scan fails because of StopFlag and not for want of a barcode.
        const char* barcodes[][4] = {{"G1", "6900000000011", "C1", "S1"},
                                     {"G1", "6900000000012", "C1", "S2"},
                                     {"G1", "6900000000021", "C2", "S1"},
                                     {"G2", "6900000000111", "C1", "S1"},
                                     {"G3", "6900000000211", "C1", "S1"}};
        for (const auto& b : barcodes)
            c.exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)",
                   {b[0], b[1], b[2], b[3]});
        // This is the one stock row: any other colour and size of G1 has a book quantity of 0 in
        // the stock-take test.
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES('G1','ST1','C2','S1',4)");

        // OrderNo is what the colour-size rows must take over, and StoreNo names the store whose
        // stock was entered above.
        master.createFields({F("OrderNo"), F("StoreNo")});
        master.append();
        master.setValue("OrderNo", "PK0001");
        master.setValue("StoreNo", "ST1");
        master.post();
        const QVector<FieldDef> quantities = {F("Quantity", FieldType::Decimal, 4),
                                              F("RealQuantity", FieldType::Decimal, 4),
                                              F("AccountQuantity", FieldType::Decimal, 4)};
        QVector<FieldDef> lineFields = {F("OrderNo"),   F("SerialNo", FieldType::Integer),
                                        F("GoodsNo"),   F("GoodsCode"),
                                        F("GoodsName"), F("CSOptions", FieldType::Integer)};
        lines.createFields(lineFields + quantities);
        // SerialNo ties a colour-size row to its goods' line: 2/C1/S1 belongs to the second line.
        QVector<FieldDef> csFields = {F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"),
                                      F("ColorNo"), F("SizeNo")};
        csRows.createFields(csFields + quantities);
    }
    void TearDown() override {
        // The handler goes first, so that no message raised during the rest of the teardown
        // reaches this fixture.
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Each line as "GoodsNo:Quantity" (lines with goods only), in order.
    QStringList lineTexts() const {
        // As texts, the goods, their order and their quantities are compared in one step, and a
        // failure prints them readably.
        QStringList out;
        for (int i = 0; i < lines.rowCount(); ++i)
            if (!lines.valueAt(i, "GoodsNo").toString().isEmpty())
                out << lines.valueAt(i, "GoodsNo").toString() + ":" +
                           Decimal::fromVariant(lines.valueAt(i, "Quantity")).toString();
        return out;
    }
    // Each colour-size row as "SerialNo/ColorNo/SizeNo:Quantity".
    QStringList csTexts() const {
        QStringList out;
        for (int i = 0; i < csRows.rowCount(); ++i)
            out << QStringLiteral("%1/%2/%3:%4")
                       .arg(csRows.valueAt(i, "SerialNo").toString(), csRows.valueAt(i, "ColorNo").toString(),
                            csRows.valueAt(i, "SizeNo").toString(),
                            Decimal::fromVariant(csRows.valueAt(i, "Quantity")).toString());
        return out;
    }

    DataSet master, lines, csRows;
    // Filled by the message handler; a test with several cases clears it before each, or earlier
    // messages would count again.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(BarcodeEntryTest);

// AB6900000000011X has 16 characters; 2 cut in front and 1 behind leave the 13 of the barcode.
// Where the lengths use up the text or exceed it, as 3 does for AB, nothing is left and there is
// no error.
TEST(CutBarcode, CutsThePrefixAndSuffixLengths) {
    const struct {
        const char* scanned;
        int first, last;
        const char* code;
    } cases[] = {
        {"AB6900000000011X", 2, 1, "6900000000011"},
        {"6900000000011", 0, 0, "6900000000011"},
        {"6900000000011", 0, 2, "69000000000"},
        {"ABC", 2, 1, ""}, // nothing left
        {"AB", 3, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutBarcode(QString::fromLatin1(c.scanned), c.first, c.last), QString::fromLatin1(c.code))
            << c.scanned;
}

// In the case of the second colour, G1 gets 2 in C1 and 3 in C2 with a scan of G2 between them.
// The line of G1 shows 2 + 3 = 5, and the last colour-size row goes back to serial 1, in the order
// of scanning.
TEST_P(BarcodeEntryTest, ScansFindTheirGoodsLineAndColourSizeRow) {
    const struct {
        const char* name;
        int first, last;
        std::vector<Scan> scans;
        QStringList lines, rows, messages;
    } cases[] = {
        {"prefix and suffix are cut", 2, 1, {{"AB6900000000011X", 1}}, {"G1:1"}, {"1/C1/S1:1"}, {}},
        {"the same barcode twice adds up",
         0,
         0,
         {{"6900000000011", 1}, {"6900000000011", 1}},
         {"G1:2"},
         {"1/C1/S1:2"},
         {}},
        {"a second colour joins the goods' line",
         0,
         0,
         {{"6900000000011", 2}, {"6900000000111", 1}, {"6900000000021", 3}},
         {"G1:5", "G2:1"},
         {"1/C1/S1:2", "2/C1/S1:1", "1/C2/S1:3"},
         {}},
        {"an unknown barcode changes nothing",
         0,
         0,
         {{"6900000000011", 1}, {"6999999999999", 5}},
         {"G1:1"},
         {"1/C1/S1:1"},
         {"I:没有找到该条形码！"}},
        {"stopped goods are not found", 0, 0, {{"6900000000211", 1}}, {}, {}, {"I:没有找到该条形码！"}},
        {"the uncut code is not found under a prefix",
         2,
         1,
         {{"6900000000011", 1}},
         {},
         {},
         {"I:没有找到该条形码！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the case before are unsaved changes, so cancelling them empties the bill
        // without touching the database.
        lines.cancelAll();
        csRows.cancelAll();
        messages.clear();
        // The lengths are set before the entry is built. In the last case they cut 6900000000011
        // down to 0000000001, which is no known barcode.
        intBarFirstLen = c.first;
        intBarLastLen = c.last;
        BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
        for (const Scan& s : c.scans)
            entry.AddBarcodeToFreeLine(QString::fromLatin1(s.code), Decimal(s.quantity));
        EXPECT_EQ(lineTexts(), c.lines);
        EXPECT_EQ(csTexts(), c.rows);
        EXPECT_EQ(messages, c.messages);
    }
    // The lines carry the goods and the rows the bill's number.
    lines.cancelAll();
    csRows.cancelAll();
    // The last case left 2 and 1 behind, and with those the scan below would find nothing.
    intBarFirstLen = intBarLastLen = 0;
    BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
    ASSERT_TRUE(entry.AddBarcodeToFreeLine("6900000000011", Decimal(1)));
    lines.first();
    EXPECT_EQ(lines.text("GoodsName"), QStringLiteral("衬衫"));
    EXPECT_EQ(lines.asInt("CSOptions"), 3);
    EXPECT_EQ(csRows.valueAt(0, "OrderNo").toString(), "PK0001");
}

// Two kinds of trouble are kept apart. A record that cannot be read refuses the file before
// anything is entered, so even a good first record leaves no line. A barcode that is merely
// unknown is reported, the other records are entered, and the import still returns true. In the
// first case 12 + 3 + 2.5 make 17.5 on the line of G1.
TEST_P(BarcodeEntryTest, CountFilesAddUpAndAreRefusedWholeAtALineThatCannotBeTaken) {
    const struct {
        const char* name;
        // The record with the NUL is joined from parts because a backslash and 0 followed by 11 in
        // one literal would be read as the octal escape for a tab.
        QStringList records;
        bool completes;
        QStringList lines, messages;
    } cases[] = {
        {"repeated barcodes add up, a line ending with its comma is skipped",
         {"6900000000011,12", "6900000000011,3", "6900000000111,", "", "6900000000021,2.5"},
         true,
         {"G1:17.5"},
         {}},
        {"an unknown barcode is said and the import goes on",
         {"6999,1", "6900000000111,4"},
         true,
         {"G2:4"},
         {"I:没有找到该条形码！"}},
        {"letters without a comma refuse the whole file before any line, naming the line",
         {"6900000000011,2", "zz", "6900000000111,4"},
         false,
         {},
         {"E:导入数据失败！原因：第2行：【数量】必须是数字。"}},
        {"a quantity with two points refuses it too",
         {"6900000000011,1.2.3"},
         false,
         {},
         {"E:导入数据失败！原因：第1行：【数量】必须是数字。"}},
        {"a quantity past the range refuses it naming the line and the quantity",
         {"6900000000011,2", "6900000000011,99999999999999"},
         false,
         {},
         {"E:导入数据失败！原因：第2行：【数量】数值超出范围：99999999999999"}},
        {"a NUL character anywhere refuses the whole file before any line",
         {"6900000000011,2", QStringLiteral("69000000000") + QChar(u'\0') + QStringLiteral("11,1")},
         false,
         {},
         {"E:导入数据失败！原因：第2行：【条码】含有空字符（NUL），请删除后重试。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.cancelAll();
        csRows.cancelAll();
        messages.clear();
        BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
        EXPECT_EQ(entry.ImportCheckLines(c.records), c.completes);
        EXPECT_EQ(lineTexts(), c.lines);
        EXPECT_EQ(messages, c.messages);
    }
}

// The bytes are decoded first, apart from any import, then a file goes the whole way. A closing
// line end adds no record, and a byte-order mark must go, or it would become part of the first
// barcode.
TEST_P(BarcodeEntryTest, CountFilesAreReadAsUtf8OrElseGbk) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("6900000000011,2\r\n6900000000011,3\r\n");
    const QString withChinese = QStringLiteral("条码,1");
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList records;
    } cases[] = {
        {"UTF-8 with Windows line ends", text.toUtf8(), {"6900000000011,2", "6900000000011,3"}},
        {"GBK", ToGbk(withChinese), {withChinese}},
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + withChinese.toUtf8(), {withChinese}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCountFile(c.bytes), c.records);
    }
    const QString path = dir.filePath("count.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Digits, commas and line ends have the same bytes in GBK and UTF-8, so this file checks the
    // path from disk to bill; the Chinese record above is what tells the encodings apart.
    f.write(ToGbk(text));
    // Closing writes out the buffered bytes; before that the import could find the file empty.
    f.close();
    BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
    EXPECT_TRUE(entry.ImportCheckFile(path));
    EXPECT_EQ(lineTexts(), QStringList{"G1:5"});
    EXPECT_FALSE(entry.ImportCheckFile(dir.filePath("missing.txt")));
    ASSERT_EQ(messages.size(), 1);
    // The fixed beginning is compared and the reason after it is left open.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("E:导入数据失败！原因：")))
        << messages[0].toStdString();
}

// With the form name frmCKCheck a scan adds to RealQuantity, and Quantity becomes the difference
// from the book. C2/S1 is scanned twice for 1, so 2 - 4 = -2; C1/S1 has no stock row, so 2 - 0 =
// 2. The rows keep the order of their first scan.
TEST_P(BarcodeEntryTest, TheStockTakeCountsAgainstTheBookStock) {
    BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKCheck"));
    // C2/S1 has 4 in the book, C1/S1 none.
    ASSERT_TRUE(entry.AddBarcodeToFreeLine("6900000000021", Decimal(1)));
    ASSERT_TRUE(entry.AddBarcodeToFreeLine("6900000000011", Decimal(2)));
    ASSERT_TRUE(entry.AddBarcodeToFreeLine("6900000000021", Decimal(1)));
    QStringList rows;
    for (int i = 0; i < csRows.rowCount(); ++i)
        rows << QStringLiteral("%1/%2 book %3 counted %4 difference %5")
                    .arg(csRows.valueAt(i, "ColorNo").toString(), csRows.valueAt(i, "SizeNo").toString(),
                         Decimal::fromVariant(csRows.valueAt(i, "AccountQuantity")).toString(),
                         Decimal::fromVariant(csRows.valueAt(i, "RealQuantity")).toString(),
                         Decimal::fromVariant(csRows.valueAt(i, "Quantity")).toString());
    EXPECT_EQ(rows,
              (QStringList{"C2/S1 book 4 counted 2 difference -2", "C1/S1 book 0 counted 2 difference 2"}));
    lines.first();
    // The line gathers the counts of both colours, 1 + 2 + 1 = 4. Its Quantity is not the sum of
    // the rows' differences, which would be -2 + 2 = 0.
    EXPECT_EQ(lines.asDecimal("RealQuantity"), Decimal(4));
    EXPECT_EQ(lines.asDecimal("Quantity"), Decimal(4)); // no book quantity on the line yet
}

// BarcodePanelEnter returns the step at which it stopped. The code 6999 passes the text checks and
// fails at the look-up, while the last barcode is found in spite of the blanks around it.
TEST_P(BarcodeEntryTest, ThePanelChecksItsTextsInOrder) {
    BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
    const struct {
        const char *barcode, *quantity;
        bool editing;
        BarcodePanelStep step;
        const char* message;
    } cases[] = {
        {"  ", "1", true, BarcodePanelStep::FocusBarcode, "I:请输入条形码！"},
        {"6900000000011", " ", true, BarcodePanelStep::FocusQuantity, "I:请输入数量！"},
        {"6900000000011", "1", false, BarcodePanelStep::NotEditing, "I:单据不是在编辑状态，不能输入货品！"},
        {"6900000000011", "1..", true, BarcodePanelStep::FocusQuantity, "E:【1..】不是数字。"},
        {"6999", "1", true, BarcodePanelStep::NotFound, "I:没有找到该条形码！"},
        {" 6900000000011 ", "2", true, BarcodePanelStep::Added, ""},
    };
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_EQ(BarcodePanelEnter(entry, QString::fromLatin1(c.barcode), QString::fromLatin1(c.quantity),
                                    c.editing),
                  c.step)
            << c.barcode << "|" << c.quantity;
        EXPECT_EQ(messages.join(""), QString::fromUtf8(c.message)) << c.barcode << "|" << c.quantity;
    }
    // The bill is not cleared between the cases, so this also shows that the five refused entries
    // added nothing.
    EXPECT_EQ(lineTexts(), QStringList{"G1:2"});
}

// The cases run on from one another, as the current line is carried over. A2 is the beginning of
// two goods codes but equals none, so nothing is found and the position must stay on G1, where the
// search by name left it.
TEST_P(BarcodeEntryTest, FindGoodsMovesToTheLineOfACodeThenOfAName) {
    BarcodeEntry entry(conn(), master, lines, csRows, QStringLiteral("frmCKJHOrder"));
    for (const char* code : {"6900000000011", "6900000000111"})
        entry.AddBarcodeToFreeLine(QString::fromLatin1(code), Decimal(1));
    const struct {
        QString text;
        bool found;
        QString goods; // the current line's goods afterwards
    } cases[] = {
        {"A200", true, "G2"},
        {QStringLiteral("衬衫"), true, "G1"},
        {"A2", false, "G1"},
        {"", false, "G1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindGoodsLine(lines, c.text), c.found) << c.text.toStdString();
        EXPECT_EQ(lines.text("GoodsNo"), c.goods) << c.text.toStdString();
    }
}

} // namespace
