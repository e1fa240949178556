// The expense, production and client-relations reports on the operator's
// road: RunTessaly from an empty data folder, the administrator logged in,
// once in Chinese and once in English, over the grown report fixture
// (tests/support/ReportFixtureMisc.h). "费用汇总表" from the menu, June
// queried: a double click on the freight row opens "费用明细表" with its two
// lines, and the other expense's line opens "其他费用单" on it. "商品生产入库汇总表":
// the product's row opens "加工单汇总表" for it. "客户销售机会汇总分析" from the hidden
// client-relations menu: chance X opens its goods. The hidden material
// issue and return reports run by their item names.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReportRoadSteps.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixtureMisc.h"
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
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Sets the report's period to the whole of June 2026, the month the expected rows below are
// written for. It only fills the inputs, so the caller presses the query button afterwards. Both
// inputs must exist on the report and be line edits, because the cast results are used directly.
void MiscJune(TfrmRootReport* r) {
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtBeginDate")))->setText("2026-06-01");
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtEndDate")))->setText("2026-06-30");
}

class MiscReportsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        // The path has to be in place before the test body starts the program, which is why it is
        // set here and not in a step.
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler goes before the base class tears down, so no handler that refers to this
        // fixture outlives it.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Message texts of one run, handed to RunLoggedIn. The test clears it before each language, so
    // the closing check reads the texts of that run alone.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(MiscReportsRoadTest);

} // namespace

// Drives the program as a state machine. RunLoggedIn takes a callback that looks at the current
// step, acts and returns false to be called again, or true to finish. A step whose window is not
// up yet returns false without moving on, so the next call simply looks again.
TEST_P(MiscReportsRoadTest, ExpenseProductionAndChanceReportsLeadToTheirRows) {
    ReportFixtureMisc fixture; // written once: the second run finds it in the account
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            OpenExpense,
            ExpenseQuery,
            ExpenseDetail,
            ExpenseDocument,
            OpenGoods,
            GoodsQuery,
            ManuOrders,
            OpenChances,
            ChanceDetail,
            Hidden,
            Done
        };
        // Lives outside the callback and is captured by reference, because the position on the
        // road must survive from one call to the next.
        Step step = OpenExpense;
        QStringList failures;
        // Collects a failed check instead of stopping, so a wrong column in one report still lets
        // the later reports run. The collected texts are asserted together once the program has
        // ended.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            switch (step) {
            case OpenExpense:
                // An empty number map means the data is not written yet. The Chinese run fills it
                // through the program's own connection, and the English run skips the build and
                // reuses the same document numbers.
                if (fixture.no.isEmpty()) try {
                        fixture = BuildReportFixtureMisc(MainConnection());
                    } catch (const std::exception& e) {
                        check(false, QString::fromUtf8(e.what()));
                        // Ends the run with step still at OpenExpense, so the step assertion after
                        // the run fails along with the recorded message.
                        return true;
                    }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N4")));
                step = ExpenseQuery;
                return false;
            case ExpenseQuery: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryExpenseTotal"));
                if (!total) return false;
                check(total->windowTitle() ==
                          (language ? QStringLiteral("Expense Summary") : QStringLiteral("费用汇总表")),
                      QStringLiteral("title ") + total->windowTitle());
                MiscJune(total);
                // The dates must be set before this click. The column is read straight after it,
                // so the query has to be complete when the click returns.
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                check(ReportColumn(total, "ExpenseCode") == QStringList({"E1", "E2"}),
                      QStringLiteral("expense items ") + ReportColumn(total, "ExpenseCode").join(','));
                SaveShot(&main, QStringLiteral("road-expense-total-%1").arg(lang));
                // Row 0 is item E1, as the check above has just confirmed. The detail report it
                // opens is looked for in the next call.
                DoubleClickReportRow(total, 0);
                step = ExpenseDetail;
                return false;
            }
            case ExpenseDetail: {
                auto* detail = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryExpenseDetail"));
                if (!detail) return false;
                const QStringList numbers = ReportColumn(detail, "OrderNo");
                // The order of the lines matters as well as their content: row 1 must be FY2,
                // because the double click below picks it by position and the next step waits for
                // that number.
                check(numbers == QStringList({fixture.no["XF2"], fixture.no["FY2"]}),
                      QStringLiteral("expense lines ") + numbers.join(','));
                SaveShot(&main, QStringLiteral("road-expense-detail-%1").arg(lang));
                DoubleClickReportRow(detail, 1);
                step = ExpenseDocument;
                return false;
            }
            case ExpenseDocument: {
                auto* w = ShownReportForm<TfrmRootOrder>(main, QStringLiteral("frmCWExpense"));
                // Waits for the window and for its record. A form that is already visible but does
                // not yet show FY2 counts as not ready.
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != fixture.no["FY2"]) return false;
                // The global carries the number of the document to open. Checked once the document
                // is showing, it must be empty again, or the number would still be there when
                // another document is opened.
                check(strOpenOrderNo.isEmpty(), QStringLiteral("hand-over cleared"));
                step = OpenGoods;
                return false;
            }
            case OpenGoods:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N288")));
                step = GoodsQuery;
                return false;
            case GoodsQuery: {
                auto* total =
                    ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQrySCInStoreGoodsTotal"));
                if (!total) return false;
                MiscJune(total);
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                // Exactly one row is expected for June, so the double click on row 0 can only mean
                // product F1.
                check(ReportColumn(total, "GoodsCode") == QStringList({"F1"}),
                      QStringLiteral("finished goods ") + ReportColumn(total, "GoodsCode").join(','));
                DoubleClickReportRow(total, 0);
                step = ManuOrders;
                return false;
            }
            case ManuOrders: {
                auto* manu = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQrySCManuDetail"));
                if (!manu) return false;
                // No dates are entered in this report: the row opened before must have narrowed it
                // to the product's single order.
                check(ReportColumn(manu, "OrderNo") == QStringList({fixture.no["SC1"]}),
                      QStringLiteral("orders ") + ReportColumn(manu, "OrderNo").join(','));
                const QString unfinished =
                    manu->dtsReport->textAt(0, manu->dtsReport->fieldIndex("UnFinishQty"));
                // Compared as a number, so "6" and "6.00" both pass. Text that is not a number
                // converts to 0 and fails, with the text itself in the message.
                check(unfinished.toDouble() == 6, QStringLiteral("unfinished ") + unfinished);
                SaveShot(&main, QStringLiteral("road-manu-orders-%1").arg(lang));
                step = OpenChances;
                return false;
            }
            case OpenChances:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N302")));
                step = ChanceDetail;
                return false;
            case ChanceDetail: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryClientChanceTotal"));
                if (!total) return false;
                // This step takes at least two passes. While the detail is not shown, the chance
                // list is checked and its first row, X, is double-clicked, and step stays the
                // same. Once the detail is up, a later call goes past this block. Neither dates
                // nor the query button are used here, so the list must have its rows on opening.
                if (!ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryClientChanceDetail"))) {
                    check(ReportColumn(total, "SaleChanceNo") == QStringList({"X", "Y", "Z"}),
                          QStringLiteral("chances ") + ReportColumn(total, "SaleChanceNo").join(','));
                    DoubleClickReportRow(total, 0);
                    return false;
                }
                auto* detail =
                    ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryClientChanceDetail"));
                // Chance X appears twice because the detail has one row for each of its goods; Y
                // and Z must not appear.
                check(ReportColumn(detail, "SaleChanceNo") == QStringList({"X", "X"}),
                      QStringLiteral("chance lines ") + ReportColumn(detail, "SaleChanceNo").join(','));
                SaveShot(&main, QStringLiteral("road-chance-detail-%1").arg(lang));
                step = Hidden;
                return false;
            }
            case Hidden:
                // The material issue and return reports sit in a hidden menu: run by name.
                for (const char* item : {"N16", "N17", "N19", "N21"})
                    check(main.runMenuItem(QString::fromLatin1(item)), QStringLiteral("item ") + item);
                // The four forms are looked up in the same call that ran the items, without
                // waiting for another one, so each item must have shown its window by the time
                // runMenuItem returns. All four have to be found side by side.
                for (const char* form : {"frmQryTakeMateriTotal", "frmQryTakeMaterialDetail",
                                         "frmQryTakeReMaterialTotal", "frmQryTakeReMaterialDetail"})
                    check(ShownReportForm<TfrmRootReport>(main, QString::fromLatin1(form)) != nullptr,
                          QStringLiteral("%1 opens").arg(QString::fromLatin1(form)));
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // A return code of 0 says only that the program ended normally. The step shows that the
        // road was walked to its end.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // Looks for a failure word in either language, whichever is running. The English match
        // ignores case, so "Failed" and "failure" are both caught.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}
