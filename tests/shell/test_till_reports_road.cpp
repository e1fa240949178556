// The till sales reports on the operator's road: RunTessaly from an empty
// data folder, the administrator logged in, once in Chinese and once in
// English. Till sales of this month (saved by the till's routine, some of
// them closed by the day closing) are in the account; from the main menu
// "前台收银员收银汇总表" and "查 询" list both cashiers, cashier C with cash 50
// and card 30 making 80; a double click opens "前台收银员收银明细表" with C's two
// sales, and a double click on a sale opens it in "前台零售单".

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReportRoadSteps.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixtureTill.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/RootOrder.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Follows a total down to a single sale by double clicks, with a callback that RunLoggedIn calls
// again until it returns true. Each step checks the rows of its window before double clicking one
// by index, so the row order found there decides what the next window must show. The language loop
// starts the program twice on the same account, and the sales are written only in the first round.
// Failed checks gather as texts and are reported together after the run, followed by a search of
// the message boxes for failure words.
class TillReportsRoadTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(TillReportsRoadTest);

} // namespace

TEST_P(TillReportsRoadTest, TheCashierTotalLeadsToItsSalesAndToTheTillSale) {
    bool written = false; // once: the second run finds the sales in the account
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { OpenTotal, Query, Detail, Sale, Done };
        Step step = OpenTotal;
        QStringList failures;
        // Notes a failure and lets the road go on, so one run can report several failures, each
        // with the values found.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        // The fixture's list outlives one round; without this the Chinese round's messages would
        // be judged again under the English one.
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            switch (step) {
            case OpenTotal:
                if (!written) try {
                        // This month's: the window opens on the server's month.
                        const QDate today = QDate::currentDate();
                        // The fixture gets the first day of the current month: on the 17th of May
                        // it is given the 1st of May.
                        BuildTillReportFixture(c, QDate(today.year(), today.month(), 1));
                        // Set only after the fixture was built. An exception ends the run with the
                        // step still at OpenTotal, so the check for Done fails as well.
                        written = true;
                    } catch (const std::exception& e) {
                        check(false, QString::fromUtf8(e.what()));
                        return true;
                    }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N263")));
                step = Query;
                return false;
            case Query: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryQTXSCashierTotal"));
                if (!total) return false;
                // A title equal to the form's object name means that no real caption was set.
                check(total->windowTitle() != QLatin1String("frmQryQTXSCashierTotal"),
                      QStringLiteral("title ") + total->windowTitle());
                // The rows are read straight after the click, so the query has to finish within
                // it.
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                check(ReportColumn(total, "CashierCode") == QStringList({"C", "D"}),
                      QStringLiteral("cashiers ") + ReportColumn(total, "CashierCode").join(','));
                // The row count is tested first, so the amount is read only when there are rows.
                // Row 0 is cashier C, as the column check before has established, and it is the
                // row double clicked below.
                check(total->dtsReport->rowCount() == 2 &&
                          Decimal::fromVariant(total->dtsReport->valueAt(0, "Amount")).toString() == "80",
                      QStringLiteral("C's amount"));
                SaveShot(&main, QStringLiteral("road-till-cashier-total-%1").arg(lang));
                DoubleClickReportRow(total, 0);
                step = Detail;
                return false;
            }
            case Detail: {
                auto* detail = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryQTXSCashierDetail"));
                if (!detail) return false;
                check(ReportColumn(detail, "OrderNo") == QStringList({"A", "B"}),
                      QStringLiteral("C's sales ") + ReportColumn(detail, "OrderNo").join(','));
                SaveShot(&main, QStringLiteral("road-till-cashier-detail-%1").arg(lang));
                // Rows count from 0, so row 1 is sale B in the list A, B just checked.
                DoubleClickReportRow(detail, 1);
                step = Sale;
                return false;
            }
            case Sale: {
                auto* w = ShownReportForm<TfrmRootOrder>(main, QStringLiteral("frmQTSaleOrder"));
                // The window can be visible before the sale has been loaded, so the step also
                // waits until its number is B.
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != QLatin1String("B")) return false;
                QStringList goods;
                // Lines without a goods number are blank entry lines and don't count as lines of
                // the sale.
                for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
                    if (!w->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
                        goods << w->dtsDetail->valueAt(r, "GoodsNo").toString();
                check(goods == QStringList({"G2"}), QStringLiteral("sale B's lines ") + goods.join(','));
                // The number travels to the document window through this global. Left filled, it
                // could make a window opened later show sale B again.
                check(strOpenOrderNo.isEmpty(), QStringLiteral("hand-over cleared"));
                SaveShot(&main, QStringLiteral("road-till-sale-%1").arg(lang));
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
        // Both languages' failure words are looked for in either round, the English ones in any
        // case, so an operation that only showed an error box doesn't pass unnoticed.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("无法完成此项操作")) ||
                         b.contains(QStringLiteral("失败")) ||
                         b.contains("Can not complete", Qt::CaseInsensitive) ||
                         b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}
