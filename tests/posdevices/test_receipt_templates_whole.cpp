// The till's template printouts keep every value whole: the receipt (as
// "自定义打印模式" loads it), the sale reprint and the shift hand-over slip,
// each laid out by the engine in Chinese and in English over a sale of
// ordinary figures (12,345.67, 123,456.78) and one whose texts and figures
// fill their columns' declared sizes (a 100-character goods name, thirteen
// digits before the point, as many as the program's exact decimals hold). Every text fits its box on the
// page, every figure prints with every digit, money with two places. And the text receipt keeps a figure
// wider than its column apart from the next one.

#include "core/Gbk.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/report/Report.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "tests/pos/PosTestSupport.h"
#include "tests/report/LaidOutPage.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pos;

namespace {

// A text of n characters: Chinese, or a code's letters and digits.
QString Chinese(int n) {
    // The base has 37 characters and is repeated until it reaches n, then cut: for 100 that is
    // three rounds, 111 characters, less the last 11.
    const QString base =
        QStringLiteral("男式纯棉加厚长袖休闲格衬衫华联纺织服装进出口有限公司上海浦东新区第一分公司");
    QString s;
    while (s.size() < n)
        s += base;
    return s.left(n);
}
// Works like Chinese() with a 14-character group: 40 takes three rounds, 42 characters, cut to 40,
// so the code ends in the middle of a group.
QString Code(int n) {
    QString s;
    while (s.size() < n)
        s += QStringLiteral("A2026-XL-0012-");
    return s.left(n);
}

// Text is the default type, so the field lists below name a type just for dates and decimals.
FieldDef Def(const char* name, FieldType type = FieldType::Text) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// The figures are kept as text and turned into Decimal where they are used. A double is good for
// about 15 significant digits, while 1234567890123.4567 has 17, so a double here would spoil the
// expected value before anything was printed.
struct Sale {
    const char* name;
    QString goods;      // goods name (declared 100 characters)
    const char* price;  // NUMERIC(18,4)
    const char* qty;    // NUMERIC(18,4)
    const char* amount; // NUMERIC(18,4)
    const char* real;   // the sale's amount due
    const char* back;   // change
    QString text;       // shop, cashier, assistant, card holder (declared 50 to 100)
    QString orderNo;    // declared 40
};

// The ordinary sale has to stay first, since the text receipt test takes it with first() and
// relies on its 13-character name. In both sales the amount due differs from the sum of the two
// lines (162378.92 against 246913.56, and 2469135780246.99 against 2469135780246.90), so finding
// the amount due on a page can't be the total found by mistake. The negative quantity adds a sign
// to the longest figure.
QVector<Sale> Sales() {
    return {
        {"ordinary", QStringLiteral("男式纯棉加厚长袖休闲格衬衫"), "12345.67", "10", "123456.78", "162378.92",
         "0.5", QStringLiteral("华联纺织公司"), QStringLiteral("0010000123")},
        // Thirteen digits before the point: as many as the program's exact decimals hold.
        {"declared size", Chinese(100), "1234567890123.4567", "-1234567890123.4567", "1234567890123.45",
         "2469135780246.99", "1234567890123.45", Chinese(50), Code(40)},
    };
}

// Builds the two tables a receipt is made from: a header of one row and two lines. Both must be
// empty datasets, because their fields are created here. The card code is empty and the card
// amount zero, so the whole amount due counts as cash.
void FillSale(const Sale& s, DataSet& header, DataSet& lines) {
    header.createFields({Def("OrderNo"), Def("OrderDate", FieldType::DateTime),
                         Def("RealAmount", FieldType::Decimal), Def("BackAmount", FieldType::Decimal),
                         Def("CardCode"), Def("CashAmount", FieldType::Decimal),
                         Def("CardAmount", FieldType::Decimal)});
    header.append();
    header.setValue("OrderNo", s.orderNo);
    header.setValue("OrderDate", QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    // Figures travel from text to Decimal to variant with no double in between, which keeps all 17
    // digits.
    header.setValue("RealAmount", Decimal::fromString(QString::fromLatin1(s.real)).toVariant());
    header.setValue("BackAmount", Decimal::fromString(QString::fromLatin1(s.back)).toVariant());
    header.setValue("CardCode", QString());
    header.setValue("CashAmount", Decimal::fromString(QString::fromLatin1(s.real)).toVariant());
    header.setValue("CardAmount", Decimal().toVariant());
    header.post();
    // Leaves the header on its one row, from which the report takes the sale's fields.
    header.first();
    lines.createFields({Def("GoodsCode"), Def("BarCode"), Def("GoodsName"), Def("Price", FieldType::Decimal),
                        Def("Quantity", FieldType::Decimal), Def("Amount", FieldType::Decimal),
                        Def("Discount", FieldType::Decimal)});
    // Two equal lines make the sum differ from a single line's amount, and let the tests see that
    // a value is printed once for each line.
    for (int i = 0; i < 2; ++i) {
        lines.append();
        lines.setValue("GoodsCode", Code(40));
        lines.setValue("BarCode", Code(40));
        lines.setValue("GoodsName", s.goods);
        lines.setValue("Price", Decimal::fromString(QString::fromLatin1(s.price)).toVariant());
        lines.setValue("Quantity", Decimal::fromString(QString::fromLatin1(s.qty)).toVariant());
        lines.setValue("Amount", Decimal::fromString(QString::fromLatin1(s.amount)).toVariant());
        lines.setValue("Discount", Decimal(100).toVariant());
        lines.post();
    }
}

// FillSale parses the same texts without asking whether that worked. Here a mistyped figure fails
// the test and is named, instead of quietly becoming a wrong expectation.
Decimal Exact(const char* v) {
    bool ok = false;
    const Decimal d = Decimal::fromString(QString::fromLatin1(v), &ok);
    EXPECT_TRUE(ok) << v;
    return d;
}
// Money is expected with two places even where the source has fewer: "0.5" becomes "0.50".
QString Money(const char* v) {
    return Exact(v).toString(2);
}
// Quantities and the text receipt's figures are expected with the places they came with: "10"
// stays "10" and "12.3456" keeps all four.
QString Figure(const char* v) {
    return Exact(v).toString();
}

// The till keeps its settings in globals and an ini file. The fixture points them at a temporary
// folder for each test and takes the templates from the program's own folder.
class ReceiptTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPosGlobals();
        // Comes before the paths below, which are all built inside this folder.
        ASSERT_TRUE(dir.isValid());
        strPosIniFile = dir.filePath("QTSet.ini");
        // A template saved in the data folder would be preferred to the program's own, so the
        // tests use a data folder with nothing saved in it.
        SetDataFolder(dir.filePath("data"));
        SetTemplateFolder(QStringLiteral(POS_SYSFILE_DIR));
        // Reports no default printer, whatever the machine running the test has installed.
        SetDefaultPrinterLookup([] { return QString(); });
    }
    // These settings outlive the fixture, so they are put back for the tests that run after it in
    // the same process.
    void TearDown() override {
        SetDataFolder(QString());
        SetTemplateFolder(QString());
        SetDefaultPrinterLookup(nullptr);
        SetPosLanguage(0);
    }
    // Must run before the report's variables are set, because they are read from these globals and
    // the ini file. The greeting added to the header and footer tells those two texts apart from
    // the shop's name, which is otherwise the same string.
    void setTexts(const Sale& s) {
        WriteIniString(strPosIniFile, "Options", "Header", s.text + QStringLiteral("欢迎光临"));
        WriteIniString(strPosIniFile, "Options", "HeaderExplain", s.text);
        WriteIniString(strPosIniFile, "Options", "Footer", s.text + QStringLiteral("谢谢惠顾"));
        WriteIniString(strPosIniFile, "Options", "FooterExplain", s.text);
        strPosShopCode = Code(20);
        strPosShopName = s.text;
        strPosStoreName = s.text;
        strPosCashierCode = Code(20);
        strPosCashierName = s.text;
        strPosEmployeeCode = Code(20);
        strPosEmployeeName = s.text;
        strPosCardCode = Code(20);
        strPosCardHolder = s.text;
        fltPosCardPoints = 12345.5;
    }
    QTemporaryDir dir;
};

} // namespace

// Two languages, two sales and two printouts make eight runs, each with fresh datasets and a fresh
// report so that nothing carries over.
TEST_F(ReceiptTemplatesTest, TheReceiptAndTheReprintKeepEveryFigureWholeInBothLanguages) {
    for (const int language : {0, 1})
        for (const Sale& s : Sales())
            for (const bool reprint : {false, true}) {
                // Names the run in a failure message, for example "en declared size reprint".
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(language ? "en" : "zh", QString::fromLatin1(s.name),
                                      reprint ? "reprint" : "receipt")
                                 .toStdString());
                SetPosLanguage(language);
                setTexts(s);
                DataSet header, lines;
                FillSale(s, header, lines);
                Report report;
                if (reprint) {
                    // The sales query's reprint: its own template, the same data and variables.
                    QFile f(QDir(QStringLiteral(POS_SYSFILE_DIR))
                                .filePath(language ? QStringLiteral("QTSalePrintE.frf")
                                                   : QStringLiteral("QTSalePrint.frf")));
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    report.loadFromBytes(f.readAll());
                    // The names given here are the prefixes by which the template addresses the
                    // fields, as in "Lines.Price" below; under another name the fields would not
                    // be found.
                    report.data.addDataset(QStringLiteral("Lines"), lines);
                    report.data.addDataset(QStringLiteral("Sale"), header);
                    SetReceiptVariables(report);
                } else {
                    // Picks the template for the current language itself, so SetPosLanguage has to
                    // come first.
                    LoadReceiptReport(report, header, lines);
                }
                const PreparedReport prepared = report.prepare();
                // With no pages there would be no cut texts either, and the next check would pass
                // without having looked at anything.
                ASSERT_FALSE(prepared.pages.isEmpty());
                const QStringList cut = LaidOutCuts(prepared);
                EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

                // Maps an object of the template to what it printed. A field of the lines is
                // printed once for each line, so its key holds two values.
                const QMultiHash<QString, QString> printed = LaidOutValues(prepared);
                // A QMultiHash returns the values of one key newest first. Sorting them keeps the
                // comparison free of the order of printing.
                const auto values = [&](const char* object) {
                    QStringList v = printed.values(QString::fromLatin1(object));
                    v.sort();
                    return v;
                };
                EXPECT_EQ(values("Lines.Price"), QStringList({Money(s.price), Money(s.price)}));
                EXPECT_EQ(values("Lines.Amount"), QStringList({Money(s.amount), Money(s.amount)}));
                EXPECT_EQ(values("Lines.Quantity"), QStringList({Figure(s.qty), Figure(s.qty)}));
                EXPECT_EQ(values("Lines.GoodsName"), QStringList({s.goods, s.goods}));
                // For the ordinary sale 123456.78 twice gives 246913.56. The sum is made in
                // Decimal, so it is exact at thirteen digits too.
                const Decimal amount = Decimal::fromString(QString::fromLatin1(s.amount));
                EXPECT_EQ(values("SUM(Lines.Amount)"), QStringList({(amount + amount).toString(2)}));
                // The amount due, the change and the order number are looked for anywhere on the
                // page, so it doesn't matter which object carries them or what label shares their
                // line.
                const QString texts = LaidOutTexts(prepared).join('\n');
                EXPECT_TRUE(texts.contains(Money(s.real))) << texts.toStdString();
                EXPECT_TRUE(texts.contains(Money(s.back))) << texts.toStdString();
                EXPECT_TRUE(texts.contains(s.orderNo)) << texts.toStdString();
                EXPECT_TRUE(texts.contains(s.text + QStringLiteral("欢迎光临"))) << texts.toStdString();
                EXPECT_TRUE(texts.contains(s.text + QStringLiteral("谢谢惠顾"))) << texts.toStdString();
                // On the English page the shop's own texts and the goods name may be Chinese, and
                // they are passed as the exceptions. Whatever else is found is a label that was
                // not translated.
                if (language == 1) {
                    const QStringList chinese =
                        LaidOutChinese(prepared, {s.text + QStringLiteral("欢迎光临"),
                                                  s.text + QStringLiteral("谢谢惠顾"), s.text, s.goods});
                    EXPECT_TRUE(chinese.isEmpty()) << chinese.join('\n').toStdString();
                }
            }
}

// Reuses the sale's figures as the shift's amounts. In the ordinary sale all four differ (0.50,
// 162378.92, 123456.78 and 12345.67), so a slip that swapped two fields would fail.
TEST_F(ReceiptTemplatesTest, TheHandOverSlipKeepsEveryFigureAndNameWholeInBothLanguages) {
    for (const int language : {0, 1})
        for (const Sale& s : Sales()) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(language ? "en" : "zh", QString::fromLatin1(s.name))
                             .toStdString());
            SetPosLanguage(language);
            setTexts(s);
            // The shift as the hand-over reads it from QTOnOverOrder.
            DataSet shift;
            shift.createFields({Def("OrderNo"), Def("OnBoxAmount", FieldType::Decimal),
                                Def("SaleAmount", FieldType::Decimal), Def("GetAmount", FieldType::Decimal),
                                Def("OverAmount", FieldType::Decimal), Def("OverTime", FieldType::DateTime)});
            shift.append();
            shift.setValue("OrderNo", s.orderNo);
            shift.setValue("OnBoxAmount", Decimal::fromString(QString::fromLatin1(s.back)).toVariant());
            shift.setValue("SaleAmount", Decimal::fromString(QString::fromLatin1(s.real)).toVariant());
            shift.setValue("GetAmount", Decimal::fromString(QString::fromLatin1(s.amount)).toVariant());
            shift.setValue("OverAmount", Decimal::fromString(QString::fromLatin1(s.price)).toVariant());
            shift.setValue("OverTime", QDateTime(QDate(2026, 12, 13), QTime(21, 5, 7)));
            shift.post();
            QFile f(QDir(QStringLiteral(POS_SYSFILE_DIR))
                        .filePath(language ? QStringLiteral("QTOverE.frf") : QStringLiteral("QTOver.frf")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            Report report;
            report.loadFromBytes(f.readAll());
            // The template and the lookups below use this name letter for letter.
            report.data.addDataset(QStringLiteral("dtsOVerMsg"), shift);
            SetReceiptVariables(report);
            // The time worked is no field of the shift dataset, so it is handed over as a variable
            // beside the common ones.
            report.setVariable(QStringLiteral("TimeTotal"), QStringLiteral("12小时5分钟"));
            const PreparedReport prepared = report.prepare();
            const QStringList cut = LaidOutCuts(prepared);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            const QMultiHash<QString, QString> printed = LaidOutValues(prepared);
            // The shift has one row, so each key holds exactly one value and there is nothing to
            // sort. A price of 12345.67 prints as it stands.
            EXPECT_EQ(printed.values("dtsOVerMsg.OnBoxAmount"), QStringList({Money(s.back)}));
            EXPECT_EQ(printed.values("dtsOVerMsg.SaleAmount"), QStringList({Money(s.real)}));
            EXPECT_EQ(printed.values("dtsOVerMsg.GetAmount"), QStringList({Money(s.amount)}));
            EXPECT_EQ(printed.values("dtsOVerMsg.OverAmount"), QStringList({Money(s.price)}));
            const QString texts = LaidOutTexts(prepared).join('\n');
            EXPECT_TRUE(texts.contains(s.orderNo)) << texts.toStdString();
            EXPECT_TRUE(texts.contains(s.text + QStringLiteral("欢迎光临"))) << texts.toStdString();
            EXPECT_TRUE(texts.contains(s.text)) << texts.toStdString();
        }
}

// A figure wider than its column keeps every digit and stays apart from its
// neighbours, on both papers, with and without the discount column.
TEST_F(ReceiptTemplatesTest, TheTextReceiptKeepsAWideFigureApartFromTheNext) {
    // On 40 columns 17 are left to the right of the name. The fourth case is the tight one: 1234,
    // 123456 and 1234567 are 4, 6 and 7 digits, exactly 17, which leaves no room for a space
    // unless the line grows.
    const struct {
        int width;
        bool discount;
        const char *qty, *price, *discount_, *amount;
    } cases[] = {
        {40, false, "1", "1000123.46", "100", "123456.78"},
        {30, false, "1", "1000123.46", "100", "123456.78"},
        {40, true, "12345", "123456.7", "95.5", "1234567.89"},
        {40, false, "1234", "123456", "100", "1234567"},
        {30, true, "-1500.5", "1234567890123.99", "12.3456", "-1234567890123.45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.width).arg(c.price, c.amount).toStdString());
        WriteIniString(strPosIniFile, "Options", "PrintDiscount", c.discount ? "1" : "0");
        DataSet header, lines;
        // The ordinary name is 13 Chinese characters, 26 printer columns, more than the name's 23,
        // so it is printed on a line of its own.
        Sale s = Sales().first();
        s.price = c.price;
        s.qty = c.qty;
        s.amount = c.amount;
        FillSale(s, header, lines);
        // Changes the discount of the first line alone; the second keeps 100. That is enough,
        // since indexOf below finds the first line's name.
        lines.first();
        lines.setValue("Discount", Decimal::fromString(QString::fromLatin1(c.discount_)).toVariant());
        lines.post();
        QStringList want = {Figure(c.qty), Figure(c.price)};
        // The discount stands between price and amount, and is expected just when its option is
        // on.
        if (c.discount) want << Figure(c.discount_);
        want << Figure(c.amount);
        const QStringList out = TextReceiptLines(c.width, header, lines);
        // The numbers follow the goods name on its own line (the name fills its column).
        const int at = out.indexOf(s.goods);
        // Stops here when the name is missing: with at = -1 the next check would read the first
        // line of the receipt instead.
        ASSERT_GE(at, 0) << out.join('\n').toStdString();
        // Dropping the empty parts ignores how wide the padding is but still demands a space
        // between figures. Two that ran together would give one part fewer than wanted.
        EXPECT_EQ(out.at(at + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts), want)
            << out.at(at + 1).toStdString();
    }
}
