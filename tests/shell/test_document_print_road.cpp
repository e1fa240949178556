// Every document window prints out of the box: the program started from an
// empty data folder, a purchase receipt and a sales delivery entered and
// saved from the main menu, each printed through its print menu's system
// template, the preview's "save as PDF" and the file dialog; the PDF read
// back with pdftotext shows the kind's caption, the master's fields, the
// line with its colour and size, the totals in figures and in words and the
// signatures.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/shell/PrintRoad.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

struct Kind {
    const char* menuItem;
    const char* form;
    const char* partnerCode;
    const char* caption;
    const char* partnerName;
};
const Kind kKinds[] = {
    {"NCKBuyOrder", "frmCKJHOrder", "PS01", "采购入库单", "华联纺织"},
    {"NCKSaleORder", "frmCKXSOrder", "PC01", "销售出库单", "百货商场"},
};

class DocumentPrintRoadTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(DocumentPrintRoadTest);

} // namespace

TEST_P(DocumentPrintRoadTest, AReceiptAndADeliveryPrintTheirSystemTemplateToPdf) {
    enum { Open, Enter, Save, Printing, Next, Done } step = Open;
    PdfPrintSteps printing;
    int kind = 0;
    QString number;
    QStringList pdfs, numbers, failures;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        Connection& c = MainConnection();
        const Kind& k = kKinds[kind];
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        auto* w = sub ? qobject_cast<TfrmInOutOrder*>(sub->widget()) : nullptr;
        if (w && w->objectName() != QLatin1String(k.form)) w = nullptr;
        switch (step) {
        case Open:
            if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"PG1"})) {
                c.exec(
                    "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('PS1','PS01',?)",
                    {QStringLiteral("华联纺织")});
                c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('PC1','PC01',?)",
                       {QStringLiteral("百货商场")});
                c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('PW1','PW',?,0)",
                       {QStringLiteral("总仓")});
                c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, "
                       "SRefPrice) VALUES('PG1','P100',?,?,0,12,20)",
                       {QStringLiteral("衬衫"), QStringLiteral("件")});
            }
            EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(k.menuItem)));
            step = Enter;
            return false;
        case Enter:
            if (!w) return false;
            QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
            TypeAndEnter(w->suidbPartner, QString::fromLatin1(k.partnerCode));
            TypeAndEnter(w->suidbStoreName, QStringLiteral("PW"));
            w->dtsDetail->first();
            w->lineEntry().WMGoodsChosen(QStringLiteral("PG1"));
            w->dtsDetail->first();
            w->dtsDetail->setValue(QStringLiteral("Quantity"), 10);
            w->dtsDetail->post();
            Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
            step = Save;
            return false;
        case Save:
            if (!w) return false;
            if (w->bSave->isEnabled()) {
                failures << QStringLiteral("%1 not saved").arg(k.form);
                return true;
            }
            number = w->dtsMain->text(QStringLiteral("OrderNo"));
            numbers << number;
            printing.start(w->suitbPrint, m_dir.path() + QStringLiteral("/%1.pdf").arg(k.form));
            step = Printing;
            return false;
        case Printing:
            if (!printing.tick()) return false;
            if (!printing.failure().isEmpty()) {
                failures << QStringLiteral("%1: %2").arg(k.form, printing.failure());
                return true;
            }
            pdfs << printing.pdf();
            step = Next;
            return false;
        case Next:
            if (++kind < int(std::size(kKinds))) {
                step = Open;
                return false;
            }
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(pdfs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kKinds[i].form);
        const QString text = PdfPlainText(pdfs[i]);
        // 10 at the goods' reference price: 120 buying, 200 selling.
        const QString amount = i == 0 ? QStringLiteral("120.00") : QStringLiteral("200.00");
        const QString words = i == 0 ? QStringLiteral("壹佰贰拾元") : QStringLiteral("贰佰元");
        for (const QString& expected :
             {QString::fromUtf8(kKinds[i].caption), numbers.value(i),
              QString::fromUtf8(kKinds[i].partnerName), QStringLiteral("总仓"), QStringLiteral("单据日期"),
              QStringLiteral("P100"), QStringLiteral("衬衫"), QStringLiteral("颜色"), QStringLiteral("尺码"),
              QStringLiteral("合计"), amount, words, QStringLiteral("制单人"),
              QStringLiteral("Administrator"), QStringLiteral("审核人"), QStringLiteral("第1页")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                 << text.toStdString();
    }
    // No message but the exit question: nothing failed on the way.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
}
