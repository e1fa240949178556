// The newcomer's first sale through the till itself (RunQTKorvan): the
// demonstration shop, F2 opens a shift, F6 opens the sale screen, a
// demonstration barcode is scanned, F12 pays it in cash, and the sale is on
// the server; Esc leaves the screen and the till closes.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/uConnectToServer.h"
#include "pos/uLoginOptions.h"
#include "pos/uQTSale.h"
#include "pos/uSelectShop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace pos;

using namespace tilldrive;

class SaleRoadTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetPosGlobals();
        ResetGlobals();
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetPosGlobals();
        ResetGlobals();
        DbTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(SaleRoadTest);

TEST_P(SaleRoadTest, ANewcomerRingsUpADemonstrationSale) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    // A demonstration goods with a barcode and stock in the demonstration shop's store.
    QSqlQuery q = conn().query(
        "SELECT g.BarCode FROM JBGoods g JOIN CKCurrStoreCS s ON s.GoodsNo=g.GoodsNo "
        "JOIN QTShop p ON p.StoreNo=s.StoreNo WHERE p.ShopName=? AND s.Quantity>0 AND g.BarCode<>'' "
        "AND COALESCE(g.StopFlag,0)=0 ORDER BY g.GoodsCode",
        {QStringLiteral("演示零售店")});
    ASSERT_TRUE(q.next()) << "the demonstration shop has no goods in stock";
    const QString barcode = q.value(0).toString();
    q.finish();

    QStringList boxes;
    enum Stage { Start, ShiftOpened, SaleOpen, Scanned, Paid, Leaving, Done } stage = Start;
    QString orderNo;
    RoadChoices c;
    c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
    c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    bool mainShown = false;
    // The driver logs in; these steps open a shift, ring up the sale, pay and
    // leave; then the driver closes the main window through its question.
    const TillSteps steps = [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
        if (auto* cash = Visible<TfrmGetBoxMoney>(); cash && !busy(cash)) {
            act(cash, [cash, &stage] {
                cash->suiEdtInput->setText(QStringLiteral("100"));
                cash->btnOK->click();
                stage = ShiftOpened;
            });
            return true;
        }
        // The demonstration goods come in colours and sizes: the first of each.
        if (auto* cs = Visible<TfrmSelectColorSize>(); cs && !busy(cs)) {
            act(cs, [cs] {
                SaveShot(cs, cs->intType == 1 ? "till_road_colour" : "till_road_size");
                QTest::keyClick(cs->dbgColorSize, Qt::Key_Return);
            });
            return true;
        }
        if (auto* goods = Visible<TfrmSelectGoods>(); goods && !busy(goods)) {
            act(goods, [goods] { goods->btnSelect->click(); });
            return true;
        }
        if (auto* pay = Visible<TfrmQTXSPay>(); pay && !busy(pay)) {
            act(pay, [pay, &stage] {
                SaveShot(pay, "till_road_payment");
                pay->suiEdtReciveAmount->setText(QStringLiteral("500"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                stage = Paid;
            });
            return true;
        }
        if (auto* sale = Visible<TfrmQTSale>(); sale && !busy(sale)) {
            if (stage == ShiftOpened) stage = SaleOpen;
            if (stage == SaleOpen) {
                act(sale, [sale, &stage, &orderNo, barcode] {
                    // Marked first: the colour and size lists run inside the scan.
                    stage = Scanned;
                    orderNo = sale->lblOrderNo->text();
                    sale->suiEdtGoods->setText(barcode);
                    QTest::keyClick(sale->suiEdtGoods, Qt::Key_Return);
                    SaveShot(sale, "till_road_sale");
                });
            } else if (stage == Scanned) {
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_F12); });
            } else if (stage == Paid) {
                stage = Leaving;
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_Escape); });
            }
            return true;
        }
        if (auto* main = Visible<TfrmMain>(); main && !busy(main)) {
            if (stage == Start) {
                act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                return true;
            }
            if (stage == ShiftOpened) {
                act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
                return true;
            }
            if (stage == Leaving) stage = Done;
        }
        return false;
    };
    const int rc = RunTill(c, boxes, [](TfrmMain&) {}, mainShown, steps);
    EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
    EXPECT_EQ(stage, Done) << boxes.join(" / ").toStdString();
    ASSERT_FALSE(orderNo.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo}).toInt(), 1)
        << boxes.join(" / ").toStdString();
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SUM(Quantity) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo})),
              Decimal(1));
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT CashAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
              Decimal::fromVariant(conn().scalar("SELECT RealAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})));
}
