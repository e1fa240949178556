// The purchase and sales analyses on the operator's road: RunTessaly from an
// empty data folder, the administrator logged in, in Chinese and in English,
// over the report fixture and its June. From the main menu "业务员销售汇总表"
// for June lists the deliveries without a salesperson (the day closing's
// among them) as one row with an empty name; a double click opens its detail
// with exactly those deliveries, and a double click there the delivery. Then
// "商品销售毛利汇总表": the jacket sold at 100 for a cost of 60 shows 40, and
// its row opens "销售毛利明细表" with that one line.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReportRoadSteps.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixtureAnalyses.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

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

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Fills the period and presses the query button with a real mouse click, as an operator would. The
// report must already be shown and have both date inputs as line edits, since the casts are used
// unchecked.
void AnalysisJune(TfrmRootReport* r) {
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtBeginDate")))->setText("2026-06-01");
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtEndDate")))->setText("2026-06-30");
    QTest::mouseClick(r->suiBtQuery, Qt::LeftButton);
}

class AnalysisReportsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // Needed before the first RunLoggedIn, which starts from an empty data folder.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Message box texts of the current language's run; the test empties them before each run and
    // searches them after it.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(AnalysisReportsRoadTest);

} // namespace

TEST_P(AnalysisReportsRoadTest, ASalespersonsRowAndAGoodsMarginLeadToTheirDeliveries) {
    ReportFixture fixture; // written once: the second run finds it in the account
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // The road as a state machine. RunLoggedIn calls the function below again after a false
        // and stops at a true, so each step acts once, names its successor and returns; the form
        // it opened is looked for in the next call.
        enum Step { OpenTotal, Query, Detail, Document, OpenMargin, MarginDetail, Done };
        // Kept outside the callback so that it lasts from one call to the next and can still be
        // read after the run.
        Step step = OpenTotal;
        QStringList failures;
        // Collects failures instead of using ASSERT, which returns without a value and so cannot
        // stand in a function returning bool. The list is reported once the program has closed.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        // Turns the fixture's short names into the order numbers really given. An unknown name
        // yields an empty string, which makes the comparison fail instead of passing unseen.
        const auto numbers = [&](std::initializer_list<const char*> names) {
            QStringList out;
            for (const char* n : names)
                out << fixture.no.value(QString::fromLatin1(n));
            return out;
        };
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            switch (step) {
            case OpenTotal:
                // Built here because it needs the logged-in connection. In the second language the
                // numbers are already known and the building is skipped; a second build would
                // double the rows and upset the lists below.
                if (fixture.no.isEmpty()) try {
                        fixture = BuildReportFixture(c);
                        BuildAnalysisFixture(c, fixture);
                    } catch (const std::exception& e) {
                        check(false, QString::fromUtf8(e.what()));
                        return true;
                    }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N190")));
                step = Query;
                return false;
            case Query: {
                auto* total =
                    ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryCKXSEmployeeTotal"));
                // The form may not be up yet. A false without changing the step means the same
                // step is tried again in the next call.
                if (!total) return false;
                AnalysisJune(total);
                // Checks the order too: the empty name comes first, which is why the double click
                // on row 0 opens the deliveries without a salesperson.
                check(ReportColumn(total, "EmployeeName") ==
                          QStringList({QString(), QStringLiteral("王五")}),
                      QStringLiteral("salespeople ") + ReportColumn(total, "EmployeeName").join(','));
                SaveShot(&main, QStringLiteral("road-analysis-salesperson-%1").arg(lang));
                DoubleClickReportRow(total, 0);
                step = Detail;
                return false;
            }
            case Detail: {
                auto* detail =
                    ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryCKXSEmployeeDetail"));
                if (!detail) return false;
                // Compares the full list in order, so one delivery too many, one missing or two
                // swapped all fail.
                check(ReportColumn(detail, "OrderNo") == numbers({"XJ3", "XJ4", "XJR", "XJD"}),
                      QStringLiteral("detail lists ") + ReportColumn(detail, "OrderNo").join(','));
                // Position 2 is XJR in the list above, the return among the deliveries, and its
                // type must be shown in the language of the run. value() gives an empty string if
                // the list is too short, where an index would go out of range.
                const QString returned = ReportColumn(detail, "SaleType").value(2);
                check(returned == (language ? QStringLiteral("Sales Return") : QStringLiteral("销售退回")),
                      QStringLiteral("sale type ") + returned);
                SaveShot(&main, QStringLiteral("road-analysis-salesperson-detail-%1").arg(lang));
                DoubleClickReportRow(detail, 0);
                step = Document;
                return false;
            }
            case Document: {
                QWidget* w = ShownReportForm<QWidget>(main, QStringLiteral("frmCKXSOrder"));
                if (!w) return false;
                // The global strOpenOrderNo hands the order number to the document form. It must
                // be empty once the form is up, or a later opening could pick up the old number.
                check(strOpenOrderNo.isEmpty(), QStringLiteral("hand-over cleared"));
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N221")));
                step = OpenMargin;
                return false;
            }
            case OpenMargin: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryXSMLGoosTotal"));
                if (!total) return false;
                AnalysisJune(total);
                const int row = ReportColumn(total, "GoodsCode").indexOf(QStringLiteral("G3"));
                check(row >= 0, QStringLiteral("no G3 row"));
                // Ends the run early, since -1 is no row to read or double-click. The step then
                // stays short of Done, and the check after the run reports that as well.
                if (row < 0) return true;
                // Sold at 100 with a cost of 60 gives 40, compared as a decimal and not as text.
                check(Decimal::fromVariant(total->dtsReport->valueAt(row, "ProfitAmount")) == Decimal(40),
                      QStringLiteral("margin ") + total->dtsReport->valueAt(row, "ProfitAmount").toString());
                SaveShot(&main, QStringLiteral("road-analysis-margin-%1").arg(lang));
                DoubleClickReportRow(total, row);
                step = MarginDetail;
                return false;
            }
            case MarginDetail: {
                auto* detail = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryXSMLDetail"));
                if (!detail) return false;
                // G3 was sold in XJ4 alone, so the detail must hold this one line and none of the
                // other June deliveries.
                check(ReportColumn(detail, "OrderNo") == numbers({"XJ4"}),
                      QStringLiteral("margin detail ") + ReportColumn(detail, "OrderNo").join(','));
                SaveShot(&main, QStringLiteral("road-analysis-margin-detail-%1").arg(lang));
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // An exit code of 0 says only that the program closed in order; reaching Done shows that
        // every step was really taken.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // A box reporting an error need not stop the road, so the texts are searched afterwards,
        // for the Chinese and the English wording alike.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("无法完成此项操作")) ||
                         b.contains(QStringLiteral("失败")) ||
                         b.contains("Can not complete", Qt::CaseInsensitive) ||
                         b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}
