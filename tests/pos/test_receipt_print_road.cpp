// The template receipt ("自定义打印模式") of a sale rung up through the till
// itself (RunQTKorvan): the demonstration shop, F2 opens a shift, F6 the sale
// screen, a goods item priced 12,345.67 is scanned, F12 pays it, and the
// receipt goes to the default printer (a PDF printer filing in a folder).
// Read back from that PDF as it is drawn, every figure of the receipt stands
// whole, with two places, inside the column the template gives it, and no
// word runs off the paper.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"

#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/uQTSale.h"
#include "platform/report/Report.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pos;
using namespace tilldrive;

namespace {

// Rings up one sale with a scripted till and then measures the receipt it printed. The fixture
// points the template folder and the default printer at test values, so the print job ends as a
// PDF in the temporary folder `printed`. A stage variable, advanced by the step callbacks, tells
// apart windows that come to the front more than once. After the till has closed, pdftotext gives
// the word positions in points; they are turned into millimetres and compared with the column
// edges parsed from the same template the till printed with.
class ReceiptPrintRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
        // A fatal failure here leaves SetUp before the printer is redirected, and GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_TRUE(printed.isValid());
        SetTemplateFolder(QStringLiteral(POS_SYSFILE_DIR));
        SetDefaultPrinterLookup([] { return QStringLiteral("Receipts"); });
        SetDefaultPrinterPdfFolder(printed.path());
    }
    void TearDown() override {
        // These setters outlive the fixture object, and `printed` deletes its folder on
        // destruction, so a later test would otherwise inherit a path that is gone.
        SetDefaultPrinterPdfFolder(QString());
        SetDefaultPrinterLookup(nullptr);
        SetTemplateFolder(QString());
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
    QTemporaryDir printed;
};
TESSALY_BOTH_ENGINES(ReceiptPrintRoadTest);

struct Word {
    QString text;
    double left, right; // mm from the paper's left edge
};

// The words of a PDF's first page with their horizontal extent as drawn.
QVector<Word> DrawnWords(const QString& pdf) {
    // "-bbox" makes pdftotext write word boxes and the last "-" sends them to standard output. If
    // the program cannot start, the output is empty and so is the result, which the caller's check
    // for words reports.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
             QStringLiteral("1"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures xMin, xMax and the text; the vertical positions are matched but dropped. Static, so
    // the pattern is built once.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QVector<Word> out;
    // An inch is 25.4 mm or 72 points: an xMin of 144 becomes 50.8 mm.
    constexpr double kMmPerPt = 25.4 / 72;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(3), m.captured(1).toDouble() * kMmPerPt, m.captured(2).toDouble() * kMmPerPt});
    }
    return out;
}

} // namespace

TEST_P(ReceiptPrintRoadTest, TheTemplateReceiptOfATillSaleDrawsEveryFigureWholeInItsColumn) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    QSqlQuery q = conn().query(
        "SELECT g.BarCode, g.GoodsNo FROM JBGoods g JOIN CKCurrStoreCS s ON s.GoodsNo=g.GoodsNo "
        "JOIN QTShop p ON p.StoreNo=s.StoreNo WHERE p.ShopName=? AND s.Quantity>0 AND g.BarCode<>'' "
        "AND COALESCE(g.StopFlag,0)=0 ORDER BY g.GoodsCode",
        {QStringLiteral("演示零售店")});
    ASSERT_TRUE(q.next()) << "the demonstration shop has no goods in stock";
    const QString barcode = q.value(0).toString(), goodsNo = q.value(1).toString();
    // Both values have been copied out, so the statement can be released before the same
    // connection runs the UPDATE.
    q.finish();
    conn().exec("UPDATE JBGoods SET SRefPrice=12345.67 WHERE GoodsNo=?", {goodsNo});

    QStringList boxes;
    QString orderNo;
    enum Stage { Start, ShiftOpened, SaleOpen, Scanned, Paid, Leaving, Done } stage = Start;
    RoadChoices c;
    c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
    c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    bool mainShown = false;
    // Returns true when a till window was dealt with or must be waited for, false to leave the
    // tick to the driver. Dialogs are tested before the sale screen and the main window, which can
    // still be visible underneath them.
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* cash = Visible<TfrmGetBoxMoney>(); cash && !busy(cash)) {
            act(cash, [cash, &stage] {
                cash->suiEdtInput->setText(QStringLiteral("100"));
                cash->btnOK->click();
                stage = ShiftOpened;
            });
            return true;
        }
        if (auto* cs = Visible<TfrmSelectColorSize>(); cs && !busy(cs)) {
            act(cs, [cs] { QTest::keyClick(cs->dbgColorSize, Qt::Key_Return); });
            return true;
        }
        if (auto* goods = Visible<TfrmSelectGoods>(); goods && !busy(goods)) {
            act(goods, [goods] { goods->btnSelect->click(); });
            return true;
        }
        if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
            act(pay, [pay, &stage] {
                // More than the price, so the payment is covered: 20000 - 12345.67 leaves 7654.33
                // in change.
                pay->suiEdtReciveAmount->setText(QStringLiteral("20000"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                stage = Paid;
            });
            return true;
        }
        if (auto* sale = Visible<TfrmQTSale>(); sale && !busy(sale)) {
            if (stage == ShiftOpened) stage = SaleOpen;
            if (stage == SaleOpen) {
                act(sale, [sale, &stage, &orderNo, barcode] {
                    // Set before Return is sent, because the colour and size lists can open inside
                    // that key press. The order number is also read now, while the label still
                    // shows this sale.
                    stage = Scanned;
                    orderNo = sale->lblOrderNo->text();
                    sale->suiEdtGoods->setText(barcode);
                    QTest::keyClick(sale->suiEdtGoods, Qt::Key_Return);
                });
            } else if (stage == Scanned) {
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_F12); });
            } else if (stage == Paid) {
                // Moved on before the key is handed over, so a later call finds Leaving and sends
                // no second Escape.
                stage = Leaving;
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_Escape); });
            }
            return true;
        }
        if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
            if (stage == Start) {
                // The receipt printer, in the custom print mode.
                WriteIniString(strPosIniFile, "HardWareSet", "HavePrinter", "Y");
                WriteIniString(strPosIniFile, "HardWareSet", "PrintModel", "1");
                act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                return true;
            }
            if (stage == ShiftOpened) {
                act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
                return true;
            }
            // The main window is in front again after the sale screen; false is returned so that
            // the driver can close the till.
            if (stage == Leaving) stage = Done;
        }
        return false;
    };
    const int rc = RunTill(
        c, boxes, [](TfrmMain&) {}, mainShown, steps);
    EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
    ASSERT_EQ(stage, Done) << boxes.join(" / ").toStdString();
    ASSERT_FALSE(orderNo.isEmpty());
    // Checks the stored price first, so a wrong figure on paper can be told from a wrong figure in
    // the sale.
    EXPECT_EQ(
        Decimal::fromVariant(conn().scalar("SELECT Price FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo})),
        Decimal::fromString(QStringLiteral("12345.67")));

    const QStringList pdfs =
        QDir(printed.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString() << " " << boxes.join(" / ").toStdString();
    const QVector<Word> words = DrawnWords(QDir(printed.path()).filePath(pdfs.first()));
    ASSERT_FALSE(words.isEmpty());

    // The columns the receipt template gives its figures.
    QFile f(QDir(QStringLiteral(POS_SYSFILE_DIR)).filePath(QStringLiteral("QTPrint.frf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ReportLayout layout = ReportLayout::fromBytes(f.readAll());
    QVector<QPair<double, double>> columns;
    // Object positions count from the left margin, so the margin is added: margin 3, x 40 and
    // width 20 give a column from 43 to 63.
    for (const ReportBand& b : layout.bands)
        for (const ReportObject& o : b.objects)
            if (o.text == QLatin1String("Lines.Price") || o.text == QLatin1String("Lines.Amount") ||
                o.text == QLatin1String("SUM(Lines.Amount)"))
                columns.append({layout.marginLeft + o.x, layout.marginLeft + o.x + o.width});
    ASSERT_EQ(columns.size(), 3);

    // Price, amount and the total each print 12345.67 whole inside its column.
    int inColumn = 0;
    for (const Word& w : words) {
        // The bounds are the template's margins, which is stricter than the paper's edge; 0.01 mm
        // absorbs rounding.
        EXPECT_LE(w.right, layout.pageWidth - layout.marginRight + 0.01)
            << w.text.toStdString() << " runs off the paper";
        EXPECT_GE(w.left, layout.marginLeft - 0.01) << w.text.toStdString() << " runs off the paper";
        // Needs the exact word, so a cut figure does not count, nor does the total that is joined
        // to its label.
        if (w.text != QLatin1String("12345.67")) continue;
        for (const auto& [left, right] : columns)
            if (w.left >= left - 0.01 && w.right <= right + 0.01) {
                ++inColumn;
                break;
            }
    }
    EXPECT_EQ(inColumn, 3);
    QStringList texts;
    for (const Word& w : words)
        texts << w.text;
    // Together with the count above, this shows that no separate 12345.67 stands outside the
    // columns.
    EXPECT_EQ(texts.count(QStringLiteral("12345.67")), 3) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("应收额：12345.67")))
        << texts.join(' ').toStdString();
}
