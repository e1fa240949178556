// The payables report on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// With the report fixture's documents in the account, "应付款汇总表" from the
// main menu and "查 询" over April and May list both suppliers; a double click
// on the first opens "应付款明细表" on that supplier with its balance carried
// from row to row, and a double click on the receipt's row opens it in
// "采购入库单", browsing. Then "现金银行汇总表" leads to "现金银行明细表" for the
// cash account, whose other-expense row opens "其他费用单" by its kind; last,
// "客户催款统计" from the menu lists the deliveries owing 30 days and more.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReportRoadSteps.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixtureAccounts.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/RootOrder.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Drives the whole program through a callback that RunLoggedIn hands the main window to, again and
// again, until it returns true. A step variable outside the callback remembers how far the road
// has got, so each call does one stage or, if the form it needs is not up yet, returns false and
// tries again at the next call. Forms are reached only through menu items and double clicks, and
// each stage relies on the form the one before it opened. Mismatches are gathered as text and
// reported after the program has ended.
void AccountsPeriod(TfrmRootReport* r, const char* begin, const char* end) {
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtBeginDate")))
        ->setText(QString::fromLatin1(begin));
    qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtEndDate")))->setText(QString::fromLatin1(end));
}

class AccountReportsRoadTest : public EmptyDataFolderTest {
  protected:
    // The package path has to be in place before the program starts, because the first start on
    // the empty folder makes the default account.
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    // The message handler is process-wide, so it is cleared before the base class tears down and
    // does not reach into the next test.
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Texts of the message boxes met during a run; RunLoggedIn fills it and the test searches it
    // afterwards.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(AccountReportsRoadTest);

} // namespace

// Runs once per database engine, and within that once per language, against the same account.
TEST_P(AccountReportsRoadTest, APayablesTotalLeadsToItsBalancesAndTheReceipt) {
    AccountsReportFixture fixture; // written once: the second run finds it in the account
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            OpenTotal,
            Query,
            Detail,
            Document,
            OpenAccounts,
            AccountDetail,
            AccountDocument,
            Dunning,
            Done
        };
        // Declared inside the loop so that each language starts again at OpenTotal, and outside
        // the callback so that it lasts from one call to the next.
        Step step = OpenTotal;
        QStringList failures;
        // Records a mismatch without stopping the road, so one run can report several.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            switch (step) {
            case OpenTotal:
                // The fixture can only be built here, once the log-in has opened the main
                // connection. An empty `no` marks it as not yet built, which makes the second
                // language skip this. A failed build ends the run with step still at OpenTotal, so
                // the Done check below fails as well.
                if (fixture.no.isEmpty()) try {
                        fixture = BuildAccountsReportFixture(MainConnection());
                    } catch (const std::exception& e) {
                        check(false, QString::fromUtf8(e.what()));
                        return true;
                    }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N206")));
                step = Query;
                return false;
            case Query: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryPayTotal"));
                // Not shown yet: step stays as it is and the next call looks again.
                if (!total) return false;
                check(total->windowTitle() ==
                          (language ? QStringLiteral("Payables Summary") : QStringLiteral("应付款汇总表")),
                      QStringLiteral("title ") + total->windowTitle());
                AccountsPeriod(total, "2026-04-01", "2026-05-31");
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                check(ReportColumn(total, "SupplierCode") == QStringList({"S01", "S02"}),
                      QStringLiteral("total lists ") + ReportColumn(total, "SupplierCode").join(','));
                // S01 closes at 135, which the last row of its detail report must reach too.
                check(ReportColumn(total, "EndAmount") == QStringList({"135", "20"}),
                      QStringLiteral("closings ") + ReportColumn(total, "EndAmount").join(','));
                SaveShot(&main, QStringLiteral("road-payables-total-%1").arg(lang));
                DoubleClickReportRow(total, 0);
                step = Detail;
                return false;
            }
            case Detail: {
                auto* detail = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryPayDetail"));
                if (!detail) return false;
                const QStringList numbers = ReportColumn(detail, "OrderNo");
                // The first row is the opening balance and has no order number, so the documents
                // begin at row 1.
                check(numbers == QStringList({"", fixture.base.no["PK1"], fixture.base.no["CY1"],
                                              fixture.base.no["CF1"]}),
                      QStringLiteral("detail lists ") + numbers.join(','));
                // Running balance from 0: the receipt adds 135, CY1 adds 100 to make 235, and CF1
                // takes 100 off, back to 135.
                check(ReportColumn(detail, "EndAmount") == QStringList({"0", "135", "235", "135"}),
                      QStringLiteral("balances ") + ReportColumn(detail, "EndAmount").join(','));
                check(qobject_cast<QLineEdit*>(detail->QueryInput(QStringLiteral("suiedtSupplierCode")))
                              ->text() == QStringLiteral("S01"),
                      QStringLiteral("supplier handed over"));
                SaveShot(&main, QStringLiteral("road-payables-detail-%1").arg(lang));
                DoubleClickReportRow(detail, 1);
                step = Document;
                return false;
            }
            case Document: {
                auto* w = ShownReportForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                // Waits for the order number as well as the form, since the form may be visible
                // before its document is loaded.
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != fixture.base.no["PK1"]) return false;
                check(w->intEdit() == 0, QStringLiteral("receipt opened browsing"));
                SaveShot(&main, QStringLiteral("road-payables-receipt-%1").arg(lang));
                step = OpenAccounts;
                return false;
            }
            case OpenAccounts: {
                auto* total = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryAccountTotal"));
                // Here the form is looked for first and the menu item is run only while it is
                // missing; a later call finds it and goes on.
                if (!total) {
                    EXPECT_TRUE(main.runMenuItem(QStringLiteral("NReportBankTotal")));
                    return false;
                }
                AccountsPeriod(total, "2026-04-01", "2026-05-31");
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                const QStringList codes = ReportColumn(total, "AccSubjectCode");
                // The cash account is found by its code, not by a fixed row. If A1 is missing,
                // indexOf gives -1 and value() an empty string, so the check fails without reading
                // out of range.
                check(ReportColumn(total, "EndAmount").value(int(codes.indexOf("A1"))) ==
                          QStringLiteral("1085"),
                      QStringLiteral("cash closes ") + ReportColumn(total, "EndAmount").join(','));
                SaveShot(&main, QStringLiteral("road-accounts-total-%1").arg(lang));
                DoubleClickReportRow(total, int(codes.indexOf("A1")));
                step = AccountDetail;
                return false;
            }
            case AccountDetail: {
                auto* detail = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryAccountDetail"));
                // Waits for rows too, because an open form whose query has not run would give
                // empty columns.
                if (!detail || !detail->dtsReport->isActive() || detail->dtsReport->rowCount() == 0)
                    return false;
                check(ReportColumn(detail, "OrderNo") ==
                          QStringList({"", fixture.base.no["FY1"], fixture.base.no["CF1"],
                                       fixture.base.no["XS1"], fixture.base.no["SR1"]}),
                      QStringLiteral("account rows ") + ReportColumn(detail, "OrderNo").join(','));
                // From 1000 the expense takes 25 (975), CF1 takes 100 (875), XS1 adds 150 (1025)
                // and SR1 adds 60 (1085). CF1 is the same payment that lowers the supplier's
                // balance by 100 above.
                check(ReportColumn(detail, "EndAmount") ==
                          QStringList({"1000", "975", "875", "1025", "1085"}),
                      QStringLiteral("account balances ") + ReportColumn(detail, "EndAmount").join(','));
                SaveShot(&main, QStringLiteral("road-accounts-detail-%1").arg(lang));
                DoubleClickReportRow(detail, 1);
                step = AccountDocument;
                return false;
            }
            case AccountDocument: {
                auto* w = ShownReportForm<TfrmRootOrder>(main, QStringLiteral("frmCWExpense"));
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != fixture.base.no["FY1"]) return false;
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N252")));
                step = Dunning;
                return false;
            }
            case Dunning: {
                auto* list = ShownReportForm<TfrmRootReport>(main, QStringLiteral("frmQryClientTotal"));
                if (!list) return false;
                // The period is made very wide so that the 30 days entered next decide what is
                // listed, not the dates.
                AccountsPeriod(list, "2000-01-01", "2099-12-31");
                qobject_cast<QLineEdit*>(list->QueryInput(QStringLiteral("suiEdtDay")))->setText("30");
                QTest::mouseClick(list->suiBtQuery, Qt::LeftButton);
                check(ReportColumn(list, "OrderNo") == QStringList({fixture.base.no["XJ1"]}),
                      QStringLiteral("owing 30 days ") + ReportColumn(list, "OrderNo").join(','));
                SaveShot(&main, QStringLiteral("road-dunning-%1").arg(lang));
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // A road that stopped early shows here as the number of the step it was stuck in.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // Both languages' wordings are searched whichever one is running, so a box left
        // untranslated is caught too.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("无法完成此项操作")) ||
                         b.contains(QStringLiteral("失败")) ||
                         b.contains("Can not complete", Qt::CaseInsensitive) ||
                         b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}
