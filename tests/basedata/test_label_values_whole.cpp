// A barcode label keeps every value on the label, whole: the dialog driven as
// the operator drives it (the goods typed by its code, Enter), then the
// labels printed through the print menu's system template (previewed) and
// through "直接打印" (the shipped m.btw), in Chinese and in English, for a
// goods item of ordinary values and one whose name, code, barcode and price
// fill their declared sizes. The name wraps within the label, every
// text fits its box inside the label, the price prints with two places, and
// the English label carries no Chinese caption.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/report/LaidOutPage.h"
#include "tests/report/ReportTestSupport.h"

#include "backoffice/basedata/BarcodeLabels.h"
#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

QString Repeat(const QString& base, int n) {
    QString s;
    while (s.size() < n)
        s += base;
    return s.left(n);
}

struct LabelGoods {
    const char* name;
    QString goodsCode, goodsName, colorName, sizeName, barcode;
    const char* price; // SRefPrice, NUMERIC(18,4)
};

QVector<LabelGoods> Goods() {
    return {
        {"ordinary", QStringLiteral("A2026-XL-0012"),
         QStringLiteral("男式纯棉加厚长袖休闲格衬衫加长款春秋季"), QStringLiteral("藏青色"),
         QStringLiteral("XL"), QStringLiteral("A2026XL0012R1"), "12345.67"},
        // The declared sizes of the code (40), the name (100) and the barcode
        // (40); colour and size names as long as real ones run.
        {"declared size", Repeat(QStringLiteral("A2026-XL-0012-"), 40),
         Repeat(QStringLiteral("男式纯棉加厚长袖休闲格衬衫华联纺织服装进出口有限公司"), 100),
         QStringLiteral("藏青色深灰色浅米色"), QStringLiteral("特大号加长款"),
         Repeat(QStringLiteral("6901234567892"), 40), "1234567890123.4567"},
    };
}

class LabelValuesTest : public PartnerWindowTest {
  protected:
    void TearDown() override {
        blnPrintPreview = false;
        intLanguage = 0;
        SetLabelTemplateFile(QString());
        SetLabelPrinter(nullptr);
        PartnerWindowTest::TearDown();
    }
    void addGoods(const LabelGoods& g, int n) {
        const QString no = QStringLiteral("9911%1").arg(n, 8, 10, QLatin1Char('0'));
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                    {no, QStringLiteral("C%1").arg(n), g.colorName});
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
                    {no, QStringLiteral("S%1").arg(n), g.sizeName});
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
            "BarcodeType, SRefPrice) VALUES(?,?,?,?,'001','001',0,1,?)",
            {no, g.goodsCode, g.goodsName, g.goodsCode, QString::fromLatin1(g.price)});
        conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES(?,?,?,?)",
                    {no, g.barcode, no, no});
    }
    std::unique_ptr<TfrmPrintBarcode> openDialog() {
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == QLatin1String("frmPrintBarcode")) {
                std::unique_ptr<TfrmPrintBarcode> d(qobject_cast<TfrmPrintBarcode*>(w.factory(nullptr)));
                if (d) d->show();
                QCoreApplication::processEvents();
                return d;
            }
        return nullptr;
    }

    // Faults of one printed label of the goods.
    static QStringList check(const PreparedReport& r, const LabelGoods& g, bool english) {
        QStringList faults;
        if (r.pages.size() != 1) faults << QStringLiteral("%1 pages for one label").arg(r.pages.size());
        faults << LaidOutCuts(r);
        const QMultiHash<QString, QString> printed = LaidOutValues(r);
        if (printed.values(QStringLiteral("dtsPrint.GoodsName")) != QStringList({g.goodsName}))
            faults << QStringLiteral("the name prints as ") + printed.values("dtsPrint.GoodsName").join('|');
        const QString texts = LaidOutTexts(r).join('\n');
        const QString price = Decimal::fromString(QString::fromLatin1(g.price)).toString(2);
        for (const QString& whole : {g.goodsCode, g.colorName, g.sizeName, price})
            if (!texts.contains(whole))
                faults << QStringLiteral("\"%1\" is not whole in: %2").arg(whole, texts);
        const QString priceCaption = english ? QStringLiteral("Retail Price") : QStringLiteral("售价");
        if (!texts.contains(priceCaption + (english ? QStringLiteral(": ") : QStringLiteral("：")) + price))
            faults << QStringLiteral("no \"%1\" before the price in: %2").arg(priceCaption, texts);
        if (english) {
            const QStringList chinese = LaidOutChinese(r, {g.goodsName, g.colorName, g.sizeName});
            if (!chinese.isEmpty()) faults << QStringLiteral("Chinese captions: ") + chinese.join(" | ");
        }
        return faults;
    }
};
TESSALY_BOTH_ENGINES(LabelValuesTest);

} // namespace

TEST_P(LabelValuesTest, TheTemplateAndTheDirectPrintKeepEveryValueOnTheLabelInBothLanguages) {
    const QVector<LabelGoods> goods = Goods();
    for (int i = 0; i < goods.size(); ++i)
        addGoods(goods[i], i);
    InstallTemplatePrinting();
    SetLabelTemplateFile(QStringLiteral(TESSALY_LABEL_TEMPLATE));
    QVector<PreparedReport> direct;
    SetLabelPrinter([&direct](const PreparedReport& r) { direct.append(r); });
    for (const int language : {0, 1})
        for (const LabelGoods& g : goods) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(language ? "en" : "zh", QString::fromLatin1(g.name))
                             .toStdString());
            intLanguage = language;
            std::unique_ptr<TfrmPrintBarcode> d = openDialog();
            ASSERT_TRUE(d);
            retype(d->edtGoods, g.goodsCode);
            d->edtGoods->setFocus();
            QTest::keyClick(d->edtGoods, Qt::Key_Return);
            ASSERT_EQ(d->dtsBarCode->rowCount(), 1);

            // The print menu's system label template, previewed.
            blnPrintPreview = true;
            QAction* label = nullptr;
            for (QAction* a : d->suiPrintMenu->actions())
                if (a->objectName() == QLatin1String("Pm30")) label = a;
            ASSERT_TRUE(label);
            PreparedReport previewed;
            WhenShown<ReportPreviewDialog>([&](ReportPreviewDialog& preview) {
                previewed = preview.report();
                preview.accept();
            });
            label->trigger();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            messages.clear();
            ASSERT_TRUE(previewed.layout);
            QStringList faults = check(previewed, g, language == 1);
            EXPECT_TRUE(faults.isEmpty()) << "template: " << faults.join('\n').toStdString();

            // "直接打印" through the shipped m.btw.
            direct.clear();
            QTest::mouseClick(d->btDirectPrint, Qt::LeftButton);
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            messages.clear();
            ASSERT_EQ(direct.size(), 1);
            faults = check(direct.first(), g, language == 1);
            EXPECT_TRUE(faults.isEmpty()) << "direct: " << faults.join('\n').toStdString();
        }
}
