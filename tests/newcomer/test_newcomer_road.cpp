// The way into the till a newcomer reads in the README: start the back office
// once on an empty data folder (it makes the default account with the
// demonstration shop, its goods and cards), then the till on the same folder:
// online, the server as offered, the shop "演示零售店", cashier "001" with an
// empty password; F2 opens a shift, F6 the sale screen, the T-shirt's barcode
// is scanned (a colour and a size picked), F12 pays, and the sale is on the
// server.

#include "tests/pos/TillDriver.h"
#include "tests/shell/ProgramTestSupport.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/Globals.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/sale/ui/uSelectGoods.h"
#include "pos/shift/uGetBoxMoney.h"
#include "pos/uQTSale.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class NewcomerRoadTest : public EmptyDataFolderTest {
  protected:
    void TearDown() override {
        pos::TDMFM::instance().closeAll();
        pos::ResetPosGlobals();
        EmptyDataFolderTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(NewcomerRoadTest);

TEST_P(NewcomerRoadTest, TheBackOfficeOnceThenTheTillAtTheDemonstrationShop) {
    QStringList boxes;
    ASSERT_EQ(RunLoggedIn(0, boxes, [](TfrmMain&) { return true; }), 0) << boxes.join(" / ").toStdString();
    TDMFM::instance().closeAll();
    ResetGlobals();
    pos::ResetPosGlobals();

    tilldrive::RoadChoices c;
    // The server page offers "." (this computer's database); on the server
    // engine the newcomer types the server's address and its administrator.
    if (GetParam() == Engine::PostgreSQL) {
        c.server = TestServerFor(GetParam());
        c.login = QStringLiteral("postgres");
    } else {
        c.server = QStringLiteral(".");
        c.login = QStringLiteral("sa");
    }
    QStringList tillBoxes;
    bool mainShown = false;
    QString cashier;
    bool onDutyOffered = false;
    enum Stage { Start, ShiftOpened, SaleOpen, Scanned, Paid, Leaving, Done } stage = Start;
    QString orderNo;
    int savedLines = -1;
    Decimal savedCash;
    using tilldrive::Visible;
    // The README's steps after the log-in, as the newcomer presses them.
    const tilldrive::TillSteps steps = [&](const tilldrive::TillAct& act,
                                           const std::function<bool(QWidget*)>& busy) {
        if (auto* cash = Visible<pos::TfrmGetBoxMoney>(); cash && !busy(cash)) {
            act(cash, [cash, &stage] {
                cash->suiEdtInput->setText(QStringLiteral("0"));
                cash->btnOK->click();
                stage = ShiftOpened;
            });
            return true;
        }
        if (auto* cs = Visible<pos::TfrmSelectColorSize>(); cs && !busy(cs)) {
            act(cs, [cs] { QTest::keyClick(cs->dbgColorSize, Qt::Key_Return); });
            return true;
        }
        if (auto* pay = Visible<pos::TfrmQTXSPay>(); pay && !busy(pay)) {
            act(pay, [pay, &stage] {
                pay->suiEdtReciveAmount->setText(QStringLiteral("100"));
                QTest::keyClick(pay->suiEdtReciveAmount, Qt::Key_F12);
                stage = Paid;
            });
            return true;
        }
        if (auto* sale = Visible<pos::TfrmQTSale>(); sale && !busy(sale)) {
            if (stage == ShiftOpened) stage = SaleOpen;
            if (stage == SaleOpen) {
                act(sale, [sale, &stage, &orderNo] {
                    stage = Scanned;
                    orderNo = sale->lblOrderNo->text();
                    sale->suiEdtGoods->setText(QStringLiteral("6920000000011"));
                    QTest::keyClick(sale->suiEdtGoods, Qt::Key_Return);
                });
            } else if (stage == Scanned) {
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_F12); });
            } else if (stage == Paid) {
                stage = Leaving;
                act(sale, [sale] { QTest::keyClick(sale->suiEdtGoods, Qt::Key_Escape); });
            }
            return true;
        }
        if (auto* main = Visible<pos::TfrmMain>(); main && !busy(main) && mainShown) {
            if (stage == Start) {
                act(main, [main] { QTest::keyClick(main, Qt::Key_F2); });
                return true;
            }
            if (stage == ShiftOpened) {
                act(main, [main] { QTest::keyClick(main, Qt::Key_F6); });
                return true;
            }
            if (stage == Leaving) {
                stage = Done;
                // The sale as the default account holds it, read through the till's own connection.
                Connection& account = pos::TDMFM::instance().conServer;
                savedLines = account
                                 .scalar("SELECT COUNT(*) FROM QTSaleOrderDetail WHERE OrderNo=? "
                                         "AND GoodsNo='1111000011'",
                                         {orderNo})
                                 .toInt();
                savedCash = Decimal::fromVariant(
                    account.scalar("SELECT CashAmount FROM QTSaleOrder WHERE OrderNo=?", {orderNo}));
            }
        }
        return false;
    };
    const int rc = tilldrive::RunTill(
        c, tillBoxes,
        [&](pos::TfrmMain& main) {
            cashier = pos::strPosCashierName;
            onDutyOffered = main.spbtOnClass->isEnabled();
        },
        mainShown, steps);
    EXPECT_EQ(rc, 0) << tillBoxes.join(" / ").toStdString();
    ASSERT_TRUE(mainShown) << tillBoxes.join(" / ").toStdString();
    EXPECT_EQ(cashier, QStringLiteral("张三"));
    EXPECT_TRUE(onDutyOffered);
    EXPECT_EQ(stage, Done) << tillBoxes.join(" / ").toStdString();
    ASSERT_FALSE(orderNo.isEmpty());
    // The sale is on the default account: one T-shirt, paid in cash.
    EXPECT_EQ(savedLines, 1) << tillBoxes.join(" / ").toStdString();
    EXPECT_EQ(savedCash, Decimal(59));
}

// The demonstration stock on the newcomer's first day, in the back office's
// reports from the main menu: "库存数量明细表" and "仓库出入库汇总表" show the
// same pieces of each goods, and the in/out total shows them coming in.
TEST_P(NewcomerRoadTest, TheDemonstrationStockIsTheSameInEveryReport) {
    QStringList boxes;
    enum { OpenStock, ReadStock, ReadTotal, Done } state = OpenStock;
    QStringList stock, total;
    const auto quantity = [](const QVariant& v) { return Decimal::fromVariant(v).toString(); };
    const auto shown = [](TfrmMain& main, const char* form) -> TfrmRootReport* {
        QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
        if (!sub || !sub->widget() || sub->widget()->objectName() != QLatin1String(form)) return nullptr;
        return qobject_cast<TfrmRootReport*>(sub->widget());
    };
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        switch (state) {
        case OpenStock: {
            QAction* item = main.menuItem(QStringLiteral("NCKQryCurrStore"));
            EXPECT_TRUE(item);
            if (!item) return true;
            item->trigger();
            state = ReadStock;
            return false;
        }
        case ReadStock: {
            TfrmRootReport* report = shown(main, "frmQryCKCurrStoreDetail");
            if (!report) return false;
            report->suiBtQuery->click();
            DataSet* rows = report->dtsReport;
            for (int r = 0; r < rows->rowCount(); ++r)
                if (rows->valueAt(r, "GoodsCode").toString().startsWith("T2"))
                    stock << rows->valueAt(r, "GoodsCode").toString() + " " +
                                 quantity(rows->valueAt(r, "Quantity"));
            QAction* item = main.menuItem(QStringLiteral("N199"));
            EXPECT_TRUE(item);
            if (!item) return true;
            item->trigger();
            state = ReadTotal;
            return false;
        }
        case ReadTotal: {
            TfrmRootReport* report = shown(main, "frmQryCKTotal");
            if (!report) return false;
            report->suiBtQuery->click();
            DataSet* rows = report->dtsReport;
            for (int r = 0; r < rows->rowCount(); ++r)
                if (rows->valueAt(r, "GoodsCode").toString().startsWith("T2"))
                    total << rows->valueAt(r, "GoodsCode").toString() + " " +
                                 quantity(rows->valueAt(r, "EndQuantity"));
            state = Done;
            return true;
        }
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
    EXPECT_EQ(state, Done);
    EXPECT_EQ(stock, QStringList({"T2001 87", "T2002 87"}));
    EXPECT_EQ(total, stock);
}

} // namespace
