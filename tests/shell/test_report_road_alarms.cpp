// The stock shortage alarm on the operator's road: the program started as
// main starts it (RunTessaly) from an empty data folder, the administrator
// logged in, first in Chinese, then in English; "库存不足报警表" chosen in the
// warehouse reports of the main menu opens in the MDI area on its dictionary
// statement and lists the variant below its minimum, with its footer.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/TessalyProgram.h"
#include "backoffice/shell/uUseAccount.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

class ReportRoadAlarmsTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler is set through a free function, so it is cleared before the base fixture
        // tears down; one left in place would still be installed when the next test starts.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }

    int run(int language, const std::function<bool(TfrmMain&)>& step) {
        return RunLoggedIn(language, boxes, step);
    }

    QStringList boxes;
};
TESSALY_BOTH_ENGINES(ReportRoadAlarmsTest);

// A variant 2 in stock under a minimum of 5, written into the account the
// program made.
void StockUnderItsMinimum(Connection& c) {
    // SetUp runs once for both languages, so the second pass may meet the rows of the first and
    // must not insert them again. The JBWarnQty row is written last, so finding it means the
    // inserts before it were reached.
    if (c.exists("SELECT 1 FROM JBWarnQty WHERE GoodsNo=?", {"RG1"})) return;
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('RS1','R1',?)",
           {QStringLiteral("门店仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('RG1','R1001',?)",
           {QStringLiteral("羊毛围巾")});
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('RC1','RC',?)",
           {QStringLiteral("墨绿")});
    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('RZ1','RZ','XL')");
    // The quantities behind the expected result: 2 pieces held here against a MinStorage of 5
    // below, so the report must show NowQuantity 2 and LackQuantity 5 - 2 = 3. Changing either
    // number means changing the last two expected texts in the test.
    c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
           "VALUES('RG1','RS1','RC1','RZ1',2)");
    c.exec("INSERT INTO JBWarnQty(GoodsNo, StoreNo, ColorNo, SizeNo, MinStorage, MaxStorage) "
           "VALUES('RG1','RS1','RC1','RZ1',5,0)");
}

} // namespace

TEST_P(ReportRoadAlarmsTest, TheShortageAlarmOpensFromTheWarehouseReportsMenu) {
    const struct {
        int language;
        QString caption, total;
    } cases[] = {{0, QStringLiteral("库存不足报警表"), QStringLiteral("合计")},
                 {1, QStringLiteral("Low Stock Alarm"), QString()}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.language);
        // The step is called again and again while the program runs, so progress is kept out here
        // and captured by reference. Returning false asks for another call, returning true ends
        // the run.
        enum { Open, Check, Done } state = Open;
        QString itemText, title, footerLabel, numbersTitle;
        bool numbered = false;
        QStringList row;
        const int rc = run(tc.language, [&](TfrmMain& main) -> bool {
            switch (state) {
            case Open: {
                StockUnderItsMinimum(MainConnection());
                QAction* item = main.menuItem(QStringLiteral("N214"));
                EXPECT_TRUE(item && item->isEnabled());
                // EXPECT_TRUE records the failure but goes on, and an ASSERT cannot be used in a
                // lambda that returns bool, so the null item needs its own way out. The state
                // stays Open, which fails the check for Done as well.
                if (!item) return true;
                itemText = item->text();
                item->trigger();
                state = Check;
                return false;
            }
            case Check: {
                QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
                // The window may not be active yet on this call; returning false leaves the state
                // at Check and looks again on the next one.
                if (!sub || !sub->widget() || sub->widget()->objectName() != "frmQryCKGoodsLack")
                    return false;
                auto* report = qobject_cast<TfrmRootReport*>(sub->widget());
                EXPECT_TRUE(report);
                if (!report) return true;
                title = report->windowTitle();
                DataSet* rows = report->dtsReport;
                // Row 0 is read only when the report has exactly one row. With none or several,
                // row stays empty and the comparison after the run fails, with no read past the
                // end.
                if (rows->rowCount() == 1)
                    for (const char* f : {"GoodsCode", "GoodsName", "ColorName", "SizeName", "StoreName"})
                        row << rows->valueAt(0, f).toString();
                // A quantity may arrive as a Decimal or as another type, depending on the engine.
                // Both ways end in Decimal::toString(0), so the same expected texts "2" and "3"
                // serve both.
                auto exact = [](const QVariant& v) {
                    return v.metaType() == QMetaType::fromType<Decimal>()
                               ? v.value<Decimal>().toString(0)
                               : Decimal::fromString(v.toString()).toString(0);
                };
                if (rows->rowCount() == 1)
                    row << exact(rows->valueAt(0, "NowQuantity")) << exact(rows->valueAt(0, "LackQuantity"));
                footerLabel = report->dbgReport->footerText(report->dbgReport->columnOfField("GoodsCode"));
                // The rows are numbered under the title "No".
                numbered = report->dbgReport->hasRowNumbers() &&
                           report->dbgReport->model()->headerData(0, Qt::Vertical).toString() == "1";
                // A missing or hidden corner button leaves numbersTitle empty, so the comparison
                // with "No" also checks that the title is visible.
                if (auto* corner = report->dbgReport->view()->findChild<QAbstractButton*>("rowNumbersTitle"))
                    numbersTitle = corner->isVisible() ? corner->text() : QString();
                main.resize(1100, 650);
                QApplication::processEvents();
                SaveShot(&main, tc.language ? "road-stock-shortage-en" : "road-stock-shortage-zh");
                state = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // A step that returns true early also ends the run, so it is the state that shows whether
        // the report was reached and read.
        EXPECT_EQ(state, Done);
        EXPECT_EQ(itemText, tc.caption);
        EXPECT_EQ(title, tc.caption);
        EXPECT_TRUE(numbered);
        EXPECT_EQ(numbersTitle, QStringLiteral("No"));
        EXPECT_EQ(row, QStringList({"R1001", QStringLiteral("羊毛围巾"), QStringLiteral("墨绿"), "XL",
                                    QStringLiteral("门店仓"), "2", "3"}));
        if (!tc.total.isEmpty())
            EXPECT_EQ(footerLabel, tc.total);
        else
            EXPECT_FALSE(footerLabel.isEmpty());
        // Only the exit question.
        ASSERT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    }
}
