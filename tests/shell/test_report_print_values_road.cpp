// A report printed on the operator's road keeps every value whole: RunTessaly
// from an empty data folder, the administrator logged in, once in Chinese and
// once in English; two purchase orders of December with amounts of six
// figures, a long goods name and a long supplier; "采购订单明细表" opened from
// the main menu, queried over December and printed through its print menu's
// system template to PDF. Every text the pages draw fits its box (a long one
// wraps and its row grows), each amount prints with every digit and two
// places, the total line its sums so, and the English page carries no
// Chinese text of the template's own.

#include "tests/report/ReportTestSupport.h"
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/PrintRoad.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

// A namespace of its own: the shell tests are built in unity batches.
namespace report_print_values_road {

class ReportPrintValuesRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(ReportPrintValuesRoadTest);

const QString kGoodsName = QStringLiteral("男式纯棉加厚长袖休闲格衬衫");
const QString kSupplier = QStringLiteral("华联纺织服装进出口有限公司上海浦东分公司");

// Two December orders: 1,000 at 123.46 (123,456.78 and 20,987.65 of tax,
// 144,444.43 in all) and 1,200 at 98.5 (118,200, no tax).
void WriteOrders(Connection& c) {
    if (c.exists("SELECT 1 FROM JHOrder WHERE OrderNo=?", {"JH20261215-000001"})) return;
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('PS1','A2026-SUP-0007',?)",
           {kSupplier});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('PW1','PW01',?,0)",
           {QStringLiteral("总仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('PG1','A2026-XL-0012',?,?,0,98.5,199)",
           {kGoodsName, QStringLiteral("件")});
    const struct {
        const char *no, *quantity, *price, *buy, *tax, *amount;
    } orders[] = {
        {"JH20261215-000001", "1000", "123.46", "123456.78", "20987.65", "144444.43"},
        {"JH20261216-000002", "1200", "98.5", "118200", "0", "118200"},
    };
    int day = 15;
    for (const auto& o : orders) {
        c.exec("INSERT INTO JHOrder(OrderNo, OrderDate, SupplierNo, StoreNo, CheckFlag, Operator, Amount) "
               "VALUES(?,?,?,?,1,?,?)",
               {QString::fromLatin1(o.no), QStringLiteral("2026-12-%1 00:00:00").arg(day++), "PS1", "PW1",
                QStringLiteral("Administrator"), QString::fromLatin1(o.amount)});
        c.exec("INSERT INTO JHOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity, Price, BuyAmount, TaxAmount, "
               "Amount, InStoreQty) VALUES(?,1,'PG1',?,?,?,?,?,0)",
               {QString::fromLatin1(o.no), QString::fromLatin1(o.quantity), QString::fromLatin1(o.price),
                QString::fromLatin1(o.buy), QString::fromLatin1(o.tax), QString::fromLatin1(o.amount)});
    }
}

// The texts drawn outside their boxes, measured at a printer's resolution
// (the renderer keeps half a millimetre off each side of a box).
QStringList CutTexts(const PreparedReport& report) {
    constexpr double kDpi = 1200, kPxPerMm = kDpi / 25.4;
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    device.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    QStringList cut;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items) {
            const ReportObject* o = item.object;
            if (item.text.isEmpty() || (o->kind != ObjectKind::Text && o->kind != ObjectKind::Field &&
                                        o->kind != ObjectKind::Expression))
                continue;
            QFont font(o->fontFamily);
            font.setPointSizeF(o->fontSize);
            font.setBold(o->bold);
            const QFontMetricsF metrics(font, &device);
            const QStringList lines = item.text.split(QLatin1Char('\n'));
            double wide = 0;
            for (const QString& line : lines)
                wide = std::max(wide, metrics.horizontalAdvance(line.trimmed()));
            if (wide > (item.rect.width() - 1.0) * kPxPerMm + 0.5 ||
                metrics.height() * lines.size() > item.rect.height() * kPxPerMm + 0.5)
                cut << QStringLiteral("\"%1\" in %2 x %3 mm")
                           .arg(item.text)
                           .arg(item.rect.width())
                           .arg(item.rect.height());
        }
    return cut;
}

// What each object of the rows and the total line printed, its line breaks
// taken out, by the object's text ("dtsReport.BuyAmount").
QMultiHash<QString, QString> PrintedValues(const PreparedReport& report) {
    QMultiHash<QString, QString> out;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.object->kind == ObjectKind::Field || item.object->kind == ObjectKind::Expression)
                out.insert(item.object->text, QString(item.text).remove(QLatin1Char('\n')));
    return out;
}

TEST_P(ReportPrintValuesRoadTest, APurchaseOrderDetailPrintsEveryFigureWholeInBothLanguages) {
    const QRegularExpression han(
        QStringLiteral("[\\x{3400}-\\x{9FFF}]")); // Chinese characters, not the full-width brackets
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { Open, Query, Printing, Done } step = Open;
        PdfPrintSteps printing;
        QStringList failures;
        const bool previewBefore = blnPrintPreview;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            switch (step) {
            case Open:
                WriteOrders(MainConnection());
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N91")));
                step = Query;
                return false;
            case Query: {
                TfrmRootReport* r = nullptr;
                for (auto* w : main.findChildren<TfrmRootReport*>())
                    if (w->objectName() == QLatin1String("frmQryJHOrderDetail") && w->isVisible()) r = w;
                if (!r) return false;
                qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtBeginDate")))->setText("2026-12-01");
                qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtEndDate")))->setText("2026-12-31");
                QTest::mouseClick(r->suiBtQuery, Qt::LeftButton);
                if (r->dtsReport->rowCount() != 2) {
                    failures << QStringLiteral("the report lists %1 rows").arg(r->dtsReport->rowCount());
                    return true;
                }
                blnPrintPreview = true;
                printing.start(r->suitbPrint,
                               QDir(m_dir.path()).filePath(QStringLiteral("order-detail-%1.pdf").arg(lang)));
                step = Printing;
                return false;
            }
            case Printing:
                if (!printing.tick()) return false;
                if (!printing.failure().isEmpty()) failures << QStringLiteral("print: ") + printing.failure();
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        blnPrintPreview = previewBefore;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        const PreparedReport& report = printing.prepared();
        ASSERT_FALSE(report.pages.isEmpty());

        // Every figure with every digit, money with two places; the names whole.
        const QMultiHash<QString, QString> printed = PrintedValues(report);
        const auto values = [&](const char* object) {
            QStringList v = printed.values(QString::fromLatin1(object));
            v.sort();
            return v;
        };
        EXPECT_EQ(values("dtsReport.BuyAmount"), QStringList({"118200.00", "123456.78"}));
        EXPECT_EQ(values("dtsReport.TaxAmount"), QStringList({"0.00", "20987.65"}));
        EXPECT_EQ(values("dtsReport.Amount"), QStringList({"118200.00", "144444.43"}));
        EXPECT_EQ(values("dtsReport.Price"), QStringList({"123.46", "98.50"}));
        EXPECT_EQ(values("dtsReport.Quantity"), QStringList({"1000", "1200"}));
        EXPECT_EQ(values("SUM(dtsReport.BuyAmount)"), QStringList({"241656.78"}));
        EXPECT_EQ(values("SUM(dtsReport.Amount)"), QStringList({"262644.43"}));
        EXPECT_EQ(values("dtsReport.OrderNo"), QStringList({"JH20261215-000001", "JH20261216-000002"}));
        EXPECT_EQ(values("dtsReport.GoodsName"), QStringList({kGoodsName, kGoodsName}));
        EXPECT_EQ(values("dtsReport.SupplierName"), QStringList({kSupplier, kSupplier}));
        const QStringList cut = CutTexts(report);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

        // The page's own texts in the language of the log-in.
        QStringList chinese;
        for (const PreparedPage& page : report.pages)
            for (const PreparedItem& item : page.items)
                if (item.object->kind == ObjectKind::Text && item.text.contains(han)) chinese << item.text;
        if (language == 1) {
            EXPECT_TRUE(chinese.isEmpty()) << chinese.join(" / ").toStdString();
        }
        const QString pdf = PdfText(printing.pdf());
        EXPECT_TRUE(pdf.contains(QStringLiteral("123456.78"))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(language ? QStringLiteral("Printed on") : QStringLiteral("打印日期")))
            << pdf.toStdString();
    }
}

} // namespace report_print_values_road
