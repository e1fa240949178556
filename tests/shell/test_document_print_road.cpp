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
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/trade/MoneyForms.h"
#include "core/Language.h"
#include "core/Numbering.h"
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
#include <QRegularExpression>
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

// A receipt of money, opened by its number as a report's drill-down opens it
// and printed through its print menu, once logged in Chinese and once in
// English: its full document numbers, the operator, the type by the name the
// window shows, and in English every caption, the amount in words and the
// page numbers in English, the template listed by its English name.
TEST_P(DocumentPrintRoadTest, AReceiptOfMoneyPrintsWholeInTheLanguageOfTheLogIn) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        enum { Open, Print, Printing, Done } step = Open;
        PdfPrintSteps printing;
        QString receipt, delivery, failure;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmXSPay* w = nullptr;
            for (TfrmXSPay* d : main.findChildren<TfrmXSPay*>())
                if (d->isVisible() && !receipt.isEmpty() && d->dtsMain->text("OrderNo") == receipt) w = d;
            switch (step) {
            case Open: {
                // A delivery and the receipt settling it, numbered as the program numbers them.
                TransactionGuard tx(c);
                delivery = GetBillNo(c, QStringLiteral("CKXSCheck"), 1);
                receipt = GetBillNo(c, QStringLiteral("XSReceive"), 1);
                if (!c.exists("SELECT 1 FROM JBClient WHERE ClientNo='RC1'"))
                    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) "
                           "VALUES('RC1','RC01','Harbour Mall')");
                c.exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, ClientNo, InOutTypeNo, Operator, Amount, "
                       "CheckFlag, CheckMan) VALUES(?,'2026-12-14 00:00:00','RC1',1,'Administrator',1234.5,1,"
                       "'Administrator')",
                       {delivery});
                c.exec("INSERT INTO XSReceive(OrderNo, OrderDate, Operator, ClientNo, PayType, Amount, "
                       "CheckMan) "
                       "VALUES(?,'2026-12-15 00:00:00','Administrator','RC1',1,1234.5,'Administrator')",
                       {receipt});
                c.exec(
                    "INSERT INTO XSReceiveDetail(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount) "
                    "VALUES(?,1,?,1234.5,0,1234.5)",
                    {receipt, delivery});
                tx.commit();
                Later(&main, [&main, this_receipt = receipt] {
                    OpenDocumentWindow(QStringLiteral("frmXSPay"), QString(), this_receipt, &main);
                });
                step = Print;
                return false;
            }
            case Print:
                if (!w) return false;
                printing.start(w->suitbPrint,
                               m_dir.path() + QStringLiteral("/frmXSPay-%1.pdf").arg(language ? "en" : "zh"));
                step = Printing;
                return false;
            case Printing:
                if (!printing.tick()) return false;
                failure = printing.failure();
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        ASSERT_EQ(step, Done);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QString text = PdfPlainText(printing.pdf());
        const QString simple =
            QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        // Whole numbers and names, and the type as the window names it.
        for (const QString& expected :
             {receipt, delivery, QStringLiteral("Administrator"), QStringLiteral("Harbour Mall"),
              TranslateText(QStringLiteral("应收款"))})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                 << text.toStdString();
        EXPECT_FALSE(simple.contains(QRegularExpression(QStringLiteral("(类型|Type)\\s*[：:]\\s*1\\b"))))
            << text.toStdString();
        if (language == 0) {
            EXPECT_EQ(printing.templateName(), QStringLiteral("销售收款单"));
            for (const QString& expected :
                 {QStringLiteral("本次结算金额"), QStringLiteral("壹仟贰佰叁拾肆元伍角"),
                  QStringLiteral("第1页 共1页"), QStringLiteral("制单人")})
                EXPECT_TRUE(simple.contains(expected)) << expected.toStdString() << " not in:\n"
                                                       << text.toStdString();
        } else {
            EXPECT_EQ(printing.templateName(), TranslateText(QStringLiteral("销售收款单")));
            // Nothing Chinese on the page: the data is Latin, the captions English.
            const QRegularExpression han(QStringLiteral("\\p{Han}+"));
            QStringList chinese;
            for (auto it = han.globalMatch(text); it.hasNext();)
                chinese << it.next().captured();
            EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString() << " in:\n"
                                           << text.toStdString();
            for (const QString& expected :
                 {TranslateText(QStringLiteral("销售收款单")), TranslateText(QStringLiteral("本次结算金额")),
                  QStringLiteral("One Thousand Two Hundred Thirty-Four and 50/100"),
                  QStringLiteral("Page 1 of 1")})
                EXPECT_TRUE(simple.contains(expected)) << expected.toStdString() << " not in:\n"
                                                       << text.toStdString();
        }
        for (const QString& box : boxes)
            EXPECT_FALSE(box.contains(QStringLiteral("失败")) || box.contains("fail", Qt::CaseInsensitive))
                << box.toStdString();
        boxes.clear();
    }
}
