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
#include <memory>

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

  public:
    struct Road {
        QStringList boxes;
        QString orderNo;
        int rc = -1;
        bool done = false;
    };
    // The newcomer's demonstration sale through the till. The server undoes
    // the sale's first `undone` saves as if it met another workstation's
    // work at that moment (a deadlock); a payment that failed is made again.
    Road ringDemoSale(int undone) {
        AddDemoRows(conn());
        registerAccount(QStringLiteral("零售帐套"), 1);
        // A demonstration goods with a barcode and stock in the demonstration shop's store.
        QSqlQuery q = conn().query(
            "SELECT g.BarCode FROM JBGoods g JOIN CKCurrStoreCS s ON s.GoodsNo=g.GoodsNo "
            "JOIN QTShop p ON p.StoreNo=s.StoreNo WHERE p.ShopName=? AND s.Quantity>0 AND g.BarCode<>'' "
            "AND COALESCE(g.StopFlag,0)=0 ORDER BY g.GoodsCode",
            {QStringLiteral("演示零售店")});
        EXPECT_TRUE(q.next()) << "the demonstration shop has no goods in stock";
        if (!q.isValid()) return {};
        const QString barcode = q.value(0).toString();
        q.finish();

        Road road;
        QStringList& boxes = road.boxes;
        QString& orderNo = road.orderNo;
        enum Stage { Start, ShiftOpened, SaleOpen, Scanned, Paid, Leaving, Done } stage = Start;
        auto left = std::make_shared<int>(undone);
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
                act(pay, [pay, &stage, left] {
                    SaveShot(pay, "till_road_payment");
                    // The server undoes the sale's saves while `left` runs
                    // down; a payment that failed leaves this window open, to
                    // be paid again.
                    TDMFM::instance().conServer.setStatementHook([left](const QString& sql) {
                        if (*left == 0 || !sql.startsWith(QLatin1String("INSERT INTO QTSaleOrder("))) return;
                        --*left;
                        throw DbError(QStringLiteral("ERROR:  deadlock detected"), QStringLiteral("40P01"),
                                      DbFailure::Conflict);
                    });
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
        road.rc = RunTill(
            c, boxes, [](TfrmMain&) {}, mainShown, steps);
        TDMFM::instance().conServer.setStatementHook({});
        road.done = stage == Done;
        return road;
    }
};
TESSALY_BOTH_ENGINES(SaleRoadTest);

TEST_P(SaleRoadTest, ANewcomerRingsUpADemonstrationSale) {
    const Road road = ringDemoSale(0);
    const QStringList& boxes = road.boxes;
    const QString& orderNo = road.orderNo;
    EXPECT_EQ(road.rc, 0) << boxes.join(" / ").toStdString();
    EXPECT_TRUE(road.done) << boxes.join(" / ").toStdString();
    ASSERT_FALSE(orderNo.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo}).toInt(), 1)
        << boxes.join(" / ").toStdString();
    EXPECT_EQ(Decimal::fromVariant(
                  conn().scalar("SELECT SUM(Quantity) FROM QTSaleOrderDetail WHERE OrderNo=?", {orderNo})),
              Decimal(1));
    EXPECT_EQ(
        Decimal::fromVariant(conn().scalar("SELECT CashAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})),
        Decimal::fromVariant(conn().scalar("SELECT RealAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo})));
}

// The server undoes the sale at F12 twice, as if it met another
// workstation's work both times (a deadlock): the cashier reads the
// program's sentence, never the engine's text, pays again, and the sale is
// saved once.
TEST_P(SaleRoadTest, ASaleTheServerUndoesTwiceIsToldInTheProgramsWordsAndPaidAgain) {
    const Road road = ringDemoSale(2);
    const QString shown = road.boxes.join(" / ");
    EXPECT_EQ(road.rc, 0) << shown.toStdString();
    EXPECT_TRUE(road.done) << shown.toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM QTSaleOrder").toInt(), 1) << shown.toStdString();
    EXPECT_TRUE(shown.contains(
        QStringLiteral("3|保存失败！\n其他工作站正在过帐相同的数据，本次操作没有保存，请重试！")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("deadlock"))) << shown.toStdString();
}
