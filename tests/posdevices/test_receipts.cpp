// Receipts: the text receipt byte for byte against golden files (GBK, CR LF,
// widths in printer columns), the print model's choice and its messages, and
// the template receipts written to PDF and read back with pdftotext.

#include "core/Gbk.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/device/DevicePort.h"
#include "platform/report/Report.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/devices/ReceiptDesigner.h"
#include "tests/support/Screenshot.h"
#include "tests/pos/PosTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pos;

namespace {

// Builds a small sale in memory and sends it down the till's receipt paths: text lines, text
// written to a port that is mapped to a file, and a report template exported to PDF. The fixture
// moves the ini file and data folder into a temporary folder and fills the global names that
// receipts draw on, so a test sets just the options it is about and then prints. Port output is
// compared as bytes. PDFs are read back through the external program pdftotext, which has to be
// installed.
struct Line {
    const char* code;
    const char* bar;
    const char* name;
    double price, qty, amount, discount;
};

// The amounts are fixed to suit kLines: 179.1 + 100 - 10.6 gives the 268.5 due. With the change of
// 31.5 that means 300 was paid. Other rows would need other header figures.
void FillSale(DataSet& header, DataSet& lines, const QString& cardCode, const QList<Line>& rows) {
    header.createFields({{"OrderNo"}, {"OrderDate", FieldType::DateTime}, {"RealAmount", FieldType::Decimal},
                         {"BackAmount", FieldType::Decimal}, {"CardCode"}, {"CashAmount", FieldType::Decimal},
                         {"CardAmount", FieldType::Decimal}});
    header.append();
    header.setValue("OrderNo", "0010000123");
    header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    header.setValue("RealAmount", 268.5);
    header.setValue("BackAmount", 31.5);
    header.setValue("CardCode", cardCode);
    // A card code splits the payment into 100 in cash and 168.5 from the card, again 268.5
    // together. Without one it is all cash.
    header.setValue("CashAmount", cardCode.isEmpty() ? 268.5 : 100.0);
    header.setValue("CardAmount", cardCode.isEmpty() ? 0.0 : 168.5);
    header.post();
    lines.createFields({{"GoodsCode"}, {"BarCode"}, {"GoodsName"}, {"Price", FieldType::Decimal},
                        {"Quantity", FieldType::Decimal}, {"Amount", FieldType::Decimal},
                        {"Discount", FieldType::Decimal}});
    for (const Line& l : rows) {
        lines.append();
        lines.setValue("GoodsCode", QString::fromUtf8(l.code));
        lines.setValue("BarCode", QString::fromUtf8(l.bar));
        lines.setValue("GoodsName", QString::fromUtf8(l.name));
        lines.setValue("Price", l.price);
        lines.setValue("Quantity", l.qty);
        lines.setValue("Amount", l.amount);
        lines.setValue("Discount", l.discount);
        lines.post();
    }
}

// Starts each test from the same cashier, shop and store, with no assistant and no card. The
// globals are reset because they would otherwise keep what an earlier test put there.
class ReceiptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPosGlobals();
        SetPosLanguage(0);
        ASSERT_TRUE(dir.isValid());
        strPosIniFile = dir.filePath("QTSet.ini");
        SetDataFolder(dir.filePath("data"));
        SetTemplateFolder(QStringLiteral(POS_SYSFILE_DIR));
        // Gives no default printer on whatever machine this runs; the print model test counts on
        // the message that follows from it.
        SetDefaultPrinterLookup([] { return QString(); });
        strPosCashierName = QStringLiteral("张三");
        strPosCashierCode = QStringLiteral("001");
        strPosShopCode = QStringLiteral("01");
        strPosShopName = QStringLiteral("一号店");
        strPosStoreName = QStringLiteral("总仓");
        strPosEmployeeCode = QString();
        strPosEmployeeName = QString();
        strPosCardCode = QString();
        strPosCardHolder = QString();
        fltPosCardPoints = 0;
    }
    void TearDown() override {
        SetDataFolder(QString());
        SetTemplateFolder(QString());
        SetDefaultPrinterLookup(nullptr);
        SetPosLanguage(0);
    }
    // Writes straight to the ini file, so an option stays in force for the rest of the test until
    // it is overwritten or the file is removed.
    void opt(const char* key, const QString& v) { WriteIniString(strPosIniFile, "Options", key, v); }
    void hw(const char* key, const QString& v) { WriteIniString(strPosIniFile, "HardWareSet", key, v); }
    QTemporaryDir dir;
};

// Two lines whose names fill exactly N columns or fewer; one of them Chinese.
const QList<Line> kLines = {
    {"G001", "6901", "纯棉衬衫", 99.5, 2, 179.1, 90},
    {"G002", "6902", "加厚羊毛混纺长款大衣黑色", 100, 1, 100, 100}, // 24 columns
    {"G003", "6903", "Wool scarf long navy 23", 0, -1, -10.6, 100},  // 23 columns
};

} // namespace

// Each case is a paper width, a language and a set of options, with one golden file holding the
// exact bytes expected.
TEST_F(ReceiptTest, TextReceiptsMatchTheirGoldenBytes) {
    struct Case {
        const char* golden;
        int width;
        int language;
        QList<QPair<const char*, const char*>> options;
        const char* card;
    } cases[] = {
        {"receipt40_plain.bin", 40, 0,
         {{"Header", "柯凡服装店"}, {"HeaderExplain", " "}, {"Footer", "谢谢惠顾，欢迎再次光临本店！货物售出七天内凭小票可以退换。"},
          {"FooterExplain", "Tel 0571-88888888"}},
         ""},
        {"receipt40_discount_card.bin", 40, 0,
         {{"Header", "柯凡服装店"}, {"HeaderExplain", "西湖分店"}, {"PrintDiscount", "1"}, {"PrintCardNo", "1"},
          {"PrintOrderNo", "1"}, {"PrintDisAmount", "1"}, {"PrintPOSEmployee", "1"}, {"PrintContent", "条码+数量+单价+金额"}},
         "VIP0001"},
        {"receipt30_empty_header.bin", 30, 0,
         {{"PrintContent", "代码+数量+单价+金额"}, {"Footer", "Thank you, see you again soon at our shop"}},
         ""},
        {"receipt30_english_discount.bin", 30, 1,
         {{"Header", "KORVAN"}, {"PrintDiscount", "1"}, {"PrintCardNo", "1"}, {"PrintPOSEmployee", "1"}}, "VIP0002"},
    };
    // With this variable set, each golden file is overwritten with the current output before it is
    // compared, so the comparison then proves nothing. Look through the changed files before
    // keeping them.
    const bool write = qEnvironmentVariableIsSet("TESSALY_WRITE_GOLDEN");
    for (const Case& c : cases) {
        // Clears the options of the case before, which would otherwise print in this one. The port
        // mapping goes with them and is written again below.
        QFile::remove(strPosIniFile);
        for (const auto& [k, v] : c.options) opt(k, QString::fromUtf8(v));
        SetPosLanguage(c.language);
        strPosCardCode = QString::fromUtf8(c.card);
        strPosCardHolder = QString(); // an empty holder still prints its line
        strPosEmployeeName = c.language ? QStringLiteral("Mary") : QStringLiteral("李四");
        DataSet header, lines;
        FillSale(header, lines, strPosCardCode, kLines);
        // The middle of three rows is neither where a walk over the lines begins nor where it
        // ends, so a walk that failed to restore the row would be noticed.
        lines.setCurrentRow(1);
        const QString device = dir.filePath(c.golden);
        WriteIniString(strPosIniFile, "PortMap", "LPT1", device);
        WriteTextReceipt("LPT1", c.width, header, lines);
        EXPECT_EQ(lines.currentRow(), 1) << "the walk leaves the caller's row";
        QFile got(device);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        const QByteArray bytes = got.readAll();
        const QString goldenPath = QStringLiteral(POS_GOLDEN_DIR "/") + c.golden;
        if (write) {
            QFile g(goldenPath);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(bytes);
        }
        QFile golden(goldenPath);
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << c.golden;
        // The bytes decide. The message shows the receipt decoded from GBK so that a difference
        // can be read.
        EXPECT_EQ(bytes, golden.readAll()) << c.golden << "\n" << FromGbk(bytes).toStdString();
    }
}

TEST_F(ReceiptTest, ChineseColumnsLineUpWithTheNumbers) {
    DataSet header, lines;
    FillSale(header, lines, "", kLines);
    // Columns are counted in GBK bytes, two for a Chinese character. The four characters of the
    // first name take 8 columns and 15 spaces follow; counted in QString characters its figures
    // would start at 19, not 23.
    const QStringList out = TextReceiptLines(40, header, lines);
    // The title line is searched for, as the number of lines above it depends on the options.
    int titles = -1;
    for (int i = 0; i < out.size() && titles < 0; ++i)
        if (out[i].startsWith(QStringLiteral("商品名称"))) titles = i;
    ASSERT_GE(titles, 0) << out.join("\n").toStdString();
    // The numbers of a short Chinese name start at column N (23), as under the English name.
    EXPECT_EQ(ToGbk(out[titles + 1]).indexOf("2 "), 23) << out[titles + 1].toStdString();
    // Twelve Chinese characters take 24 columns, one too many for the name's 23, so the figures
    // move to the next line behind 23 spaces. They take 17 columns there, which ends the amount at
    // column 40.
    EXPECT_EQ(out[titles + 2], QStringLiteral("加厚羊毛混纺长款大衣黑色"));
    EXPECT_EQ(out[titles + 3], QString(23, ' ') + "1      100    100");
    // A name of exactly 23 columns gets its own line too, since no space would be left before the
    // quantity.
    EXPECT_EQ(out[titles + 4], QStringLiteral("Wool scarf long navy 23"));
}

// HavePrinter is decided first: with "N" nothing is written and nothing is said, though model "0"
// would print. Model "1" goes to the default printer, and the fixture's lookup finds none.
TEST_F(ReceiptTest, ThePrintModelChoosesAndUnknownOnesAreTold) {
    DataSet header, lines;
    FillSale(header, lines, "", kLines);
    const QString device = dir.filePath("lp");
    WriteIniString(strPosIniFile, "PortMap", "LPT1", device);
    hw("PrintPort", "LPT1");
    hw("PaperType", "1");
    struct Case {
        const char* havePrinter;
        const char* model;
        bool written;
        QString message;
    } cases[] = {{"N", "0", false, ""},
                 {"Y", "0", true, ""},
                 {"Y", "2", false, "0|未知打印方式，不能打印。"},
                 {"Y", "1", false, "3|没有安装默认打印机，不能打印！"}};
    for (const Case& c : cases) {
        // Without this the receipt of the second case would still be there for the third and count
        // as written.
        QFile::remove(device);
        hw("HavePrinter", c.havePrinter);
        hw("PrintModel", c.model);
        // A new recorder for each case, so that an earlier message is not counted again.
        MessageRecorder boxes;
        PrintReceipt(header, lines);
        EXPECT_EQ(QFile::exists(device), c.written) << c.model;
        EXPECT_EQ(boxes.joined(), c.message) << c.model;
    }
    // Written on 30 columns (PaperType other than "0").
    hw("PrintModel", "0");
    // HavePrinter is still "Y" from the last case, so setting the model back is enough to print.
    QFile::remove(device);
    PrintReceipt(header, lines);
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), DeviceTextBytes(TextReceiptLines(30, header, lines)));
    // No port: the cashier is told.
    hw("PrintPort", "");
    MessageRecorder boxes;
    PrintReceipt(header, lines);
    EXPECT_EQ(boxes.joined(), "0|未设置票据打印机连接端口！");
}

namespace {
// Here -layout keeps texts that share a printed line together, and the final dash sends the result
// to standard output. If the program can't be started the text is empty, and the checks that look
// for words in it fail.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Both kinds of quote appear in the values, so a value read as part of an expression instead of
// plain text would come out changed or fail.
TEST_F(ReceiptTest, TemplateReceiptsPrintTheSaleAndTheVariablesAsTyped) {
    opt("Header", "柯凡'服装\"店");
    opt("Footer", "谢谢惠顾");
    strPosCashierName = QStringLiteral("O'Brien");
    strPosCardHolder = QStringLiteral("王'五");
    fltPosCardPoints = 12.5;
    // Amounts are expected with two places, 179.1 as "179.10" and -10.6 as "-10.60".
    struct Case {
        int language;
        QStringList expected;
    } cases[] = {
        {0, {"柯凡'服装\"店", "O'Brien", "纯棉衬衫", "179.10", "268.5", "王'五", "12.5", "谢谢惠顾", "0010000123"}},
        {1, {"Goods", "Cashier: O'Brien", "Wool scarf long navy 23", "-10.60", "Card holder: 王'五"}},
    };
    for (const Case& c : cases) {
        SetPosLanguage(c.language);
        DataSet header, lines;
        FillSale(header, lines, "", kLines);
        // FillSale here ends with post(), so the test itself puts the header on its row before the
        // report is loaded.
        header.first();
        Report report;
        LoadReceiptReport(report, header, lines);
        const QString pdf = dir.filePath(QStringLiteral("r%1.pdf").arg(c.language));
        QString error;
        ASSERT_TRUE(report.exportPdf(pdf, &error)) << error.toStdString();
        const QString text = PdfText(pdf);
        for (const QString& e : c.expected) EXPECT_TRUE(text.contains(e)) << e.toStdString();
    }
}

TEST_F(ReceiptTest, ATemplateSavedInTheDataFolderWins) {
    DataSet header, lines;
    FillSale(header, lines, "", kLines);
    header.first();
    // Runs while nothing is saved yet, so these paths lead to the program's own templates. All
    // four must be readable as layouts.
    for (const char* name : {"QTPrint.frf", "QTPrintE.frf", "QTSalePrint.frf", "QTSalePrintE.frf"}) {
        QFile f(TillTemplatePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_NO_THROW(ReportLayout::fromBytes(f.readAll())) << name;
    }
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(SavedTemplatePath("QTPrint.frf")).absolutePath());
    QFile saved(SavedTemplatePath("QTPrint.frf"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    // A template of one band and one text. Its fixed words show that the saved file was used, and
    // the bracketed name, replaced by the shop's, shows that variables still reach it.
    saved.write("TessalyReport 1\nReport Name=\"mine\" Width=75 Height=100\nBand Kind=ReportTitle Height=10\n"
                "Text X=0 Y=0 W=60 H=6 Text=\"MY OWN [店名称]\"\nEnd\n");
    // Closing flushes the text to disk before the report loads the same file.
    saved.close();
    EXPECT_EQ(TillTemplatePath("QTPrint.frf"), SavedTemplatePath("QTPrint.frf"));
    Report report;
    LoadReceiptReport(report, header, lines);
    const QString pdf = dir.filePath("mine.pdf");
    ASSERT_TRUE(report.exportPdf(pdf));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("MY OWN 一号店")));
}

TEST_F(ReceiptTest, TheDesignerSavesIntoTheDataFolder) {
    DataSet header, lines;
    FillSale(header, lines, "", kLines);
    header.first();
    Report report;
    LoadReceiptReport(report, header, lines);
    TfrmReceiptDesigner dialog;
    // The designer is told where to save; with language 0 the template name is QTPrint.frf, the
    // one checked below.
    dialog.setReport(report, SavedTemplatePath(ReceiptTemplateName()));
    dialog.show();
    // Loading and showing a report must not write the file; just save() does. Otherwise a look at
    // the designer would already replace the program's template.
    EXPECT_FALSE(QFile::exists(SavedTemplatePath("QTPrint.frf")));
    ASSERT_TRUE(dialog.save());
    EXPECT_EQ(TillTemplatePath("QTPrint.frf"), SavedTemplatePath("QTPrint.frf"));
    QFile f(SavedTemplatePath("QTPrint.frf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The saved file is parsed and written out as text again, so this checks that the layout
    // survives saving and loading.
    EXPECT_EQ(ReportLayout::fromBytes(f.readAll()).toText(), report.layout.toText());
    SaveShot(&dialog, "till_receipt_designer");
}
