// The stock in/out total on the operator's road: the program started as main
// starts it (RunTessaly) from an empty data folder, the administrator logged
// in, first in Chinese, then in English; "仓库出入库汇总表" chosen in the
// warehouse reports of the main menu opens on the current month, "查 询" lists
// the goods that moved this month and the goods only held since before it,
// and with "只显示本期发生过业务的商品" ticked only the first.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <functional>
#include <utility>

namespace {

class ReportRoadStockInOutTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(ReportRoadStockInOutTest);

// Two goods taken in as opening stock two months ago, one of them issued
// today: approved documents and the stock their postings leave.
void StockMovedThisMonth(Connection& c) {
    // Called once per language on the same data folder. Finding RIO1 means an earlier pass has
    // been here, and a second set of rows would upset the expected quantities.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"RIO1"})) return;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Two months back falls outside the current month whatever the day, even where the date is cut
    // to a shorter month: 30 April gives 28 or 29 February. The report must therefore count this
    // stock as the opening quantity, not as a movement of the period.
    const QDateTime earlier(QDate::currentDate().addMonths(-2), QTime(0, 0));
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('RIS','RIS',?)",
           {QStringLiteral("门店仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES('RIO1','R2001',?,'件')",
           {QStringLiteral("羊毛围巾")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES('RIO2','R2002',?,'件')",
           {QStringLiteral("棉袜")});
    c.exec("INSERT INTO CKInitStore(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES('QCROAD1',?,'RIS',1)",
           {earlier});
    // Opening stock of 10 for RIO1 here and 6 for RIO2 next; the issue of 3 further down leaves 7
    // of RIO1 and does not touch RIO2.
    c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
           "VALUES('QCROAD1',1,'RIO1',10,4,40)");
    c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
           "VALUES('QCROAD1',2,'RIO2',6,2,12)");
    c.exec("INSERT INTO CKOtherInOut(OrderNo, OrderDate, StoreNo, InOutFlag, CheckFlag) "
           "VALUES('SFROAD1',?,'RIS',1,1)",
           {today});
    c.exec("INSERT INTO CKOtherInOutDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
           "VALUES('SFROAD1',1,'RIO1',3,4,12)");
    // The documents are inserted as finished rows, with no posting run, so the stock they lead to
    // is written by hand: 10 - 3 = 7 for RIO1 and 6 for RIO2. These numbers must follow any change
    // to the quantities above, or the closing quantities and the current stock no longer agree.
    for (const auto& [goods, qty] : {std::pair<const char*, int>{"RIO1", 7}, {"RIO2", 6}}) {
        c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) VALUES(?,'RIS',?,4,?)",
               {goods, qty, qty * 4});
        c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
               "VALUES(?,'RIS','001','001',?)",
               {goods, qty});
    }
}

// A quantity as the dataset holds it (a Decimal read from PostgreSQL, a
// number or text from SQLite), exact.
QString QuantityText(const QVariant& v) { return Decimal::fromVariant(v).toString(); }

} // namespace

TEST_P(ReportRoadStockInOutTest, TheInOutTotalKeepsOnlyMovedGoodsWhenTicked) {
    const struct {
        int language;
        QString caption, tick;
    } cases[] = {{0, QStringLiteral("仓库出入库汇总表"), QStringLiteral("只显示本期发生过业务的商品")},
                 {1, QStringLiteral("Warehouse In/Out Summary"),
                  QStringLiteral("Only goods with activity in this period")}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.language);
        // The path leads through three windows: the total, the movements behind one row, the
        // current stock. After Open, each working state waits for its window by object name,
        // returning false to be called again, and moves on only once it has read what it needs. An
        // early return true leaves the state short of Done and fails the check after the run.
        enum { Open, Query, Detail, Stock, Done } state = Open;
        QString title, tickText;
        QStringList all, moved, detail, stock;
        const int rc = RunLoggedIn(tc.language, boxes, [&](TfrmMain& main) -> bool {
            switch (state) {
            case Open: {
                StockMovedThisMonth(MainConnection());
                QAction* item = main.menuItem(QStringLiteral("N199"));
                EXPECT_TRUE(item && item->isEnabled());
                if (!item) return true;
                item->trigger();
                state = Query;
                return false;
            }
            case Query: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmQryCKTotal") return false;
                auto* report = qobject_cast<TfrmRootReport*>(sub->widget());
                EXPECT_TRUE(report);
                if (!report) return true;
                title = report->windowTitle();
                // The goods of this test; the newcomer's shop has its own.
                auto listed = [&] {
                    // Each line is code, opening quantity, issued quantity and closing quantity,
                    // as in "R2001 10 3 7". It reads the rows as they stand at the call, so it has
                    // to be called after one query and before the next.
                    QStringList out;
                    DataSet* rows = report->dtsReport;
                    for (int r = 0; r < rows->rowCount(); ++r)
                        if (rows->valueAt(r, "GoodsCode").toString().startsWith("R2"))
                            out << rows->valueAt(r, "GoodsCode").toString() + " " +
                                       QuantityText(rows->valueAt(r, "BeginQuantity")) + " " +
                                       QuantityText(rows->valueAt(r, "TNotSaleQuantity")) + " " +
                                       QuantityText(rows->valueAt(r, "EndQuantity"));
                    return out;
                };
                // Queried first with the box still unticked, so goods without a movement must
                // appear too. The rows are read straight after the click, which relies on the
                // query being finished by then.
                report->suiBtQuery->click();
                all = listed();
                auto* tick = qobject_cast<QCheckBox*>(report->QueryInput("suiCheckBox1"));
                EXPECT_TRUE(tick);
                if (!tick) return true;
                tickText = tick->text();
                tick->click();
                // The query is run again after the tick, so that moved holds the narrowed list
                // while all keeps the earlier one.
                report->suiBtQuery->click();
                moved = listed();
                main.resize(1200, 650);
                QApplication::processEvents();
                SaveShot(&main, tc.language ? "road-stock-inout-en" : "road-stock-inout-zh");
                // A double click on the row opens its movements.
                report->dtsReport->first();
                // The drill-down is called directly, with the dataset placed on its first row. The
                // expected detail is that of R2001, so this goods must lead the ticked list;
                // another moved goods sorted before it would change the result.
                report->OpenDrillDown(report->intViewFormType);
                state = Detail;
                return false;
            }
            case Detail: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmQryCKDetail") return false;
                auto* report = qobject_cast<TfrmRootReport*>(sub->widget());
                // No failure is recorded here, but the state stays at Detail and the check for
                // Done reports it.
                if (!report) return true;
                DataSet* rows = report->dtsReport;
                // There is no filter on the goods code here, since the window was opened from one
                // row. The opening document QCROAD1 is dated two months back and is not expected
                // in the list, only today's issue of 3.
                for (int r = 0; r < rows->rowCount(); ++r)
                    detail << rows->valueAt(r, "OrderNo").toString() + " " +
                                  rows->valueAt(r, "Type").toString() + " " +
                                  QuantityText(rows->valueAt(r, "OutQuantity"));
                QApplication::processEvents();
                SaveShot(&main, tc.language ? "road-stock-inout-detail-en" : "road-stock-inout-detail-zh");
                QAction* item = main.menuItem(QStringLiteral("NCKQryCurrStore"));
                EXPECT_TRUE(item);
                if (!item) return true;
                item->trigger();
                state = Stock;
                return false;
            }
            case Stock: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmQryCKCurrStoreDetail")
                    return false;
                auto* report = qobject_cast<TfrmRootReport*>(sub->widget());
                if (!report) return true;
                DataSet* rows = report->dtsReport;
                // The account may hold other goods, so only codes starting with R2 are compared,
                // as in the first report.
                for (int r = 0; r < rows->rowCount(); ++r)
                    if (rows->valueAt(r, "GoodsCode").toString().startsWith("R2"))
                        stock << rows->valueAt(r, "GoodsCode").toString() + " " +
                                 QuantityText(rows->valueAt(r, "Quantity"));
                QApplication::processEvents();
                SaveShot(&main, tc.language ? "road-stock-current-en" : "road-stock-current-zh");
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(state, Done);
        EXPECT_EQ(title, tc.caption);
        EXPECT_EQ(tickText, tc.tick);
        // The lists are compared in order as well as in content: 10 at the start, 3 issued, 7
        // left, then 6 at the start, none issued, 6 left.
        EXPECT_EQ(all, QStringList({"R2001 10 3 7", "R2002 6 0 6"}));
        // R2002 drops out because nothing of it moved this month, though 6 pieces are in stock.
        EXPECT_EQ(moved, QStringList({"R2001 10 3 7"}));
        EXPECT_EQ(detail,
                  QStringList({"SFROAD1 " + QString(tc.language ? "Other Stock Out" : "其他出库") + " 3"}));
        // The current stock must equal the last number of each line in all: 7 and 6.
        EXPECT_EQ(stock, QStringList({"R2001 7", "R2002 6"}));
    }
}
