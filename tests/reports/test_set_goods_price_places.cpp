// "设置商品价格" shows every price with two places, as every other money cell
// of the program: the reference prices, the four wholesale prices of the
// levels, the member price and the lowest price, whole or with cents.

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/reports/SetGoodsPrice.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

// The window under test is made without being handed a connection, so the fixture opens
// MainConnection on the same database that conn() fills and sets a current user.
class GoodsPricePlacesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Answers every message at once, so that none can hold up the test waiting for a person.
        SetMessageHandler([](int, const QString&, const QString&, int, const QString&) { return 7; });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        // Windows are closed while the globals still have their values; the base class, set up
        // first, is torn down last.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(GoodsPricePlacesTest);

} // namespace

TEST_P(GoodsPricePlacesTest, EveryPriceColumnShowsTwoPlaces) {
    // The prices mix whole numbers, one and two decimals and a zero, so each way of filling up to
    // two places occurs.
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BRefPrice, SRefPrice, SPriceLevel1, "
                "SPriceLevel2, SPriceLevel3, SPriceLevel4, MemberPrice, MinSPrice) "
                "VALUES('G1','G1',?,60,100,0,90,85.5,80.25,95,70.1)",
                {QStringLiteral("外套")});
    const QVector<RegisteredReport> windows = GoodsPriceReports();
    ASSERT_EQ(windows.size(), 1);
    // Made without a parent, so the unique_ptr is the sole owner and deletes the window at the end
    // of the test.
    std::unique_ptr<TfrmRootReport> w(windows[0].make(nullptr));
    w->resize(1200, 600);
    w->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
    DataGrid* grid = w->dbgReport;
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // The expected texts are what the cell displays, not the stored value: 70.1 must show as
    // "70.10", and zero as "0.00" rather than as a blank.
    const struct {
        const char* field;
        const char* shown;
    } prices[] = {
        {"BRefPrice", "60.00"},    {"SRefPrice", "100.00"},   {"SPriceLevel1", "0.00"},
        {"SPriceLevel2", "90.00"}, {"SPriceLevel3", "85.50"}, {"SPriceLevel4", "80.25"},
        {"MemberPrice", "95.00"},  {"MinSPrice", "70.10"},
    };
    for (const auto& p : prices) {
        const int column = grid->columnOfField(QString::fromLatin1(p.field));
        // A negative index means the grid has no such column; the test stops before asking for its
        // cell.
        ASSERT_GE(column, 0) << p.field;
        EXPECT_EQ(grid->cellText(0, column), QString::fromLatin1(p.shown)) << p.field;
    }
}
