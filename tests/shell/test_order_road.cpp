// The purchase order on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// From the main menu "采购订单" an order paying "预付" from a settlement
// account, through the boxes the window shows, is typed and saved (in
// Chinese printed through its system template to PDF, read back with
// pdftotext), approved, un-approved, approved again and reversed in red
// through the toolbar, the supplier's advance and the account followed at
// each step; the payment its approval generated then opens by its number as
// a report's drill-down opens it.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/PrintRoad.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootSelectOrder.h"
#include "core/ui/DataGrid.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/TradeOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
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

class OrderRoadTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(OrderRoadTest);

} // namespace

TEST_P(OrderRoadTest, AnAdvancePayingPurchaseOrderGoesThroughItsLifeFromTheMenu) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            Open,
            Enter,
            Saved,
            Printing,
            Approve,
            Approved,
            Unapproved,
            Reapproved,
            Reversed,
            ByNumber,
            Done
        };
        Step step = Open;
        QString number, payment, title, pdf;
        PdfPrintSteps printing;
        QStringList failures, chinese;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("%1: %2").arg(number, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* w = sub ? qobject_cast<TfrmTradeOrder*>(sub->widget()) : nullptr;
            if (w && (w->objectName() != QLatin1String("frmBuyOrder") || !w->isVisible())) w = nullptr;
            const auto flag = [&](const char* field) {
                return c.scalar(QStringLiteral("SELECT %1 FROM JHOrder WHERE OrderNo=?").arg(field), {number})
                    .toInt();
            };
            // The payments the order (or its red copy) generated.
            const auto payments = [&](const QString& order) {
                return c
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM JHPay WHERE BillOrderNo=? AND CheckFlag=1"),
                            {order})
                    .toInt();
            };
            // The supplier's advance and the account's balance, as "advance/account".
            const auto money = [&] {
                return Decimal::fromVariant(
                           c.scalar("SELECT AdvanceAmount FROM JBSupplier WHERE SupplierNo='OS1'"))
                           .toString() +
                       "/" +
                       Decimal::fromVariant(
                           c.scalar("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='OA1'"))
                           .toString();
            };
            // An advance moves no goods.
            const auto stock = [&] {
                return Decimal::fromVariant(
                           c.scalar("SELECT SUM(Quantity) FROM CKCurrStore WHERE StoreNo='OW1'"))
                    .toString();
            };
            switch (step) {
            case Open:
                if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"OG1"})) {
                    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) "
                           "VALUES('OS1','OS01',?)",
                           {QStringLiteral("华联纺织")});
                    c.exec(
                        "INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('OW1','OW',?,0)",
                        {QStringLiteral("总仓")});
                    c.exec(
                        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, "
                        "SRefPrice) VALUES('OG1','O100',?,?,0,12,20)",
                        {QStringLiteral("衬衫"), QStringLiteral("件")});
                    c.exec(
                        "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, Amount) "
                        "VALUES('OA1','OA',?,1000)",
                        {QStringLiteral("现金")});
                }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJHORder")));
                step = Enter;
                return false;
            case Enter:
                if (!w) return false;
                title = w->windowTitle();
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("OS01"));
                TypeAndEnter(w->suidbStoreName, QStringLiteral("OW"));
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("OG1"));
                w->dtsDetail->first();
                w->dtsDetail->setValue(QStringLiteral("Quantity"), 10);
                w->dtsDetail->post();
                // Of the three settle boxes an order shows "预付" alone; ticked,
                // it opens the advance and its account.
                check(w->chkSelectPay->isVisible() && !w->chkSelectStore->isVisible() &&
                          !w->chkSelectPayNStore->isVisible(),
                      QStringLiteral("only 预付 shown"));
                QTest::mouseClick(w->chkSelectPay, Qt::LeftButton, {},
                                  QPoint(6, w->chkSelectPay->height() / 2));
                check(w->dtsMain->asInt(QStringLiteral("SettleTypeFlag")) == 2,
                      QStringLiteral("预付 chosen"));
                check(w->suidbPreAmount->isEnabled() && w->suidbRePayType->isEnabled(),
                      QStringLiteral("advance and account open"));
                TypeAndEnter(w->suidbPreAmount, QStringLiteral("50"));
                TypeAndEnter(w->suidbRePayType, QStringLiteral("OA"));
                check(w->dtsMain->text(QStringLiteral("RePayType")) == QLatin1String("OA1"),
                      QStringLiteral("account typed"));
                SaveShot(&main, QStringLiteral("road-frmBuyOrder-new-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            case Saved:
                if (!w || w->bSave->isEnabled()) {
                    check(false, QStringLiteral("not saved"));
                    return true;
                }
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                check(number.startsWith(QStringLiteral("PO")), QStringLiteral("numbered PO"));
                check(flag("SettleTypeFlag") == 2 && flag("CheckFlag") == 0 &&
                          Decimal::fromVariant(c.scalar("SELECT PreAmount FROM JHOrder WHERE OrderNo=?",
                                                        {number})) == Decimal(50),
                      QStringLiteral("stored 预付 50, unapproved"));
                if (language == 0) {
                    pdf = m_dir.path() + QStringLiteral("/frmBuyOrder.pdf");
                    printing.start(w->suitbPrint, pdf);
                    step = Printing;
                } else {
                    step = Approve;
                }
                return false;
            case Printing:
                if (!printing.tick()) return false;
                if (!printing.failure().isEmpty()) {
                    failures << printing.failure();
                    return true;
                }
                step = Approve;
                return false;
            case Approve:
                if (!w) return false;
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved"));
                check(payments(number) == 1, QStringLiteral("its payment made"));
                check(money() == "50/950", QStringLiteral("advance paid: ") + money());
                check(stock() == "0", QStringLiteral("no goods moved"));
                Later(w, [w] { QTest::mouseClick(w->ToolButton1, Qt::LeftButton); });
                step = Unapproved;
                return false;
            case Unapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 0, QStringLiteral("un-approved"));
                check(payments(number) == 0, QStringLiteral("its payment removed"));
                check(money() == "0/1000", QStringLiteral("advance back: ") + money());
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Reapproved;
                return false;
            case Reapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved again"));
                check(money() == "50/950", QStringLiteral("advance paid again: ") + money());
                payment = c.scalar("SELECT JHPayOrderNO FROM JHOrder WHERE OrderNo=?", {number}).toString();
                check(!payment.isEmpty(), QStringLiteral("linked to its payment"));
                SaveShot(&main, QStringLiteral("road-frmBuyOrder-approved-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbRed, Qt::LeftButton); });
                step = Reversed;
                return false;
            case Reversed:
                if (!w) return false;
                if (w->dtsMain->text(QStringLiteral("OrderNo")) == number) return false; // still asking
                check(flag("HasRed") == 1, QStringLiteral("reversed"));
                check(w->dtsMain->asInt(QStringLiteral("RedFlag")) == 1, QStringLiteral("red copy shown"));
                check(money() == "0/1000", QStringLiteral("advance reversed: ") + money());
                check(payments(w->dtsMain->text(QStringLiteral("OrderNo"))) == 1,
                      QStringLiteral("a red payment"));
                SaveShot(&main, QStringLiteral("road-frmBuyOrder-red-%1").arg(lang));
                if (language == 1) {
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (l->isVisibleTo(w) && l->text().contains(han)) chinese << l->text();
                    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                        if (b->isVisibleTo(w) && b->text().contains(han)) chinese << b->text();
                }
                Later(&main, [&main, no = payment] {
                    OpenDocumentWindow(QStringLiteral("frmJHPay"), QString(), no, &main);
                });
                step = ByNumber;
                return false;
            case ByNumber: {
                TfrmJHPay* shown = nullptr;
                for (TfrmJHPay* d : main.findChildren<TfrmJHPay*>())
                    if (d->objectName() == QLatin1String("frmJHPay") && d->isVisible()) shown = d;
                if (!shown) return false;
                check(shown->dtsMain->text(QStringLiteral("OrderNo")) == payment,
                      QStringLiteral("payment by number"));
                check(shown->dtsMain->text(QStringLiteral("BillOrderNo")) == number,
                      QStringLiteral("names its order"));
                check(shown->dtsMain->asInt(QStringLiteral("PayType")) == 2 &&
                          shown->dtsMain->asDecimal(QStringLiteral("Amount")) == Decimal(50),
                      QStringLiteral("an advance of 50"));
                SaveShot(&main, QStringLiteral("road-frmBuyOrder-payment-%1").arg(lang));
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(title, language == 0 ? QStringLiteral("采购订单") : QStringLiteral("Purchase Order"));
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        if (language == 0) {
            const QString text = PdfPlainText(pdf);
            for (const QString& expected :
                 {QStringLiteral("采购订单"), number, QStringLiteral("华联纺织"), QStringLiteral("总仓"),
                  QStringLiteral("O100"), QStringLiteral("衬衫"), QStringLiteral("合计"),
                  QStringLiteral("120.00"), QStringLiteral("壹佰贰拾元"), QStringLiteral("制单人"),
                  QStringLiteral("第1页")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                     << text.toStdString();
        }
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
        boxes.clear();
    }
}

// "销售退回单" run by name, as the hidden menu item runs: a new return
// loaded from an approved, delivered sales order through its order button
// and the picker, ticked "清货", saved and approved: the goods come back and
// the order line's ReturnQty counts them once.
TEST_P(OrderRoadTest, ASalesReturnIsLoadedFromItsOrderSavedAndApproved) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        const QString order = language ? QStringLiteral("XDR2") : QStringLiteral("XDR1");
        enum Step { Open, Enter, Pick, Loaded, Saved, Approved, Done };
        Step step = Open;
        QString number;
        QStringList failures;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("%1: %2").arg(number, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* w = sub ? qobject_cast<TfrmTradeOrder*>(sub->widget()) : nullptr;
            if (w && (w->objectName() != QLatin1String("frmSaleReturnOrder") || !w->isVisible())) w = nullptr;
            switch (step) {
            case Open:
                if (!c.exists("SELECT 1 FROM JBClient WHERE ClientNo=?", {"RC1"})) {
                    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('RC1','RC01',?)",
                           {QStringLiteral("百货商场")});
                    c.exec(
                        "INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('RW1','RW',?,0)",
                        {QStringLiteral("总仓")});
                    c.exec(
                        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, "
                        "SRefPrice) VALUES('RG1','R100',?,?,0,12,20)",
                        {QStringLiteral("衬衫"), QStringLiteral("件")});
                }
                // An approved sales order of 10, 6 of them delivered.
                c.exec("INSERT INTO XSOrder(OrderNo, OrderDate, ClientNo, StoreNo, CheckFlag, "
                       "SettleTypeFlag, Amount, "
                       "SaleAmount) VALUES(?, ?, 'RC1', 'RW1', 1, 0, 200, 200)",
                       {order, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
                c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, "
                       "SaleAmount, "
                       "Amount, OutStoreQty, ReturnQty, Unit, UnitRate, UnitQuantity) "
                       "VALUES(?, 1, 'RG1', 0, 10, 20, 200, 200, 6, 0, ?, 1, 10)",
                       {order, QStringLiteral("件")});
                c.exec(
                    "INSERT INTO XSOrderDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, OutStoreQty) "
                    "VALUES(?, 1, '001', '001', 10, 6)",
                    {order});
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NXSReOrder")));
                step = Enter;
                return false;
            case Enter:
                if (!w) return false;
                check(w->chkSelectStore->isVisible() && w->chkSelectPayNStore->isVisible(),
                      "all three boxes");
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("RC01"));
                Later(w, [w] { QTest::mouseClick(w->bt, Qt::LeftButton); }); // the picker runs modally
                step = Pick;
                return false;
            case Pick: {
                TfrmRootSelectOrder* picker = nullptr;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<TfrmRootSelectOrder*>(t); p && p->isVisible()) picker = p;
                if (!picker) return false;
                if (!picker->dbgMain->dataSet() || !picker->dbgMain->dataSet()->locate("OrderNo", order))
                    return false; // its list is still being read
                SaveShot(picker, QStringLiteral("road-frmSelectSOrder-%1").arg(lang));
                Later(picker, [picker] { QTest::mouseClick(picker->btSelect, Qt::LeftButton); });
                step = Loaded;
                return false;
            }
            case Loaded:
                if (!w || w->dtsMain->text(QStringLiteral("ReturnOrderNo")) != order) return false;
                w->dtsDetail->first();
                check(w->dtsDetail->asDecimal(QStringLiteral("Quantity")) == Decimal(6),
                      "the delivered 6 loaded");
                check(w->dtsMain->text(QStringLiteral("StoreNo")) == QLatin1String("RW1"),
                      "the order's store");
                QTest::mouseClick(w->chkSelectStore, Qt::LeftButton, {},
                                  QPoint(6, w->chkSelectStore->height() / 2));
                check(w->dtsMain->asInt(QStringLiteral("SettleTypeFlag")) == 1, "清货 ticked");
                SaveShot(&main, QStringLiteral("road-frmSaleReturnOrder-loaded-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            case Saved:
                if (!w || w->bSave->isEnabled()) {
                    check(false, "not saved");
                    return true;
                }
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                check(number.startsWith(QStringLiteral("XT")), "numbered XT");
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                check(c.scalar("SELECT CheckFlag FROM XSReOrder WHERE OrderNo=?", {number}).toInt() == 1,
                      "approved");
                check(Decimal::fromVariant(c.scalar("SELECT ReturnQty FROM XSOrderDetail WHERE OrderNo=?",
                                                    {order})) == Decimal(6),
                      "returned once");
                check(Decimal::fromVariant(
                          c.scalar("SELECT SUM(Quantity) FROM CKCurrStoreCS WHERE StoreNo='RW1'")) ==
                          Decimal(6 * (language + 1)),
                      "the goods back in stock");
                SaveShot(&main, QStringLiteral("road-frmSaleReturnOrder-approved-%1").arg(lang));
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
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
        boxes.clear();
    }
}
