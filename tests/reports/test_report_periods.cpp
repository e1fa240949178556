// The stock in/out windows on a period: the last day counts to its last
// fraction of a second and the next day's first moment does not; their
// panels alone query them (no advanced query; the total has no refresh). A
// report whose statement has no place for a condition refuses the advanced
// query. The colour-size pivots lay their sizes out in one order on both
// engines.

#include "backoffice/reports/ColorSizePivot.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Each test starts with one store, one goods and three stock papers, written through conn(); the
// windows under test come from open() and are owned by window. The message handler captures the
// fixture, so TearDown has to take it away before the fixture dies.
class ReportPeriodTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lines below would run on without a working database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // Takes the place of the message boxes: each text is kept in messages and the call returns
        // at once, 6 for a question and 7 for the rest, so no box waits for a user.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        Connection& c = conn();
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W9','W9','W9')");
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit) VALUES('P1','P1','P1','x')");
        // Five taken in in April; one issued in May's last second, two at June's first moment.
        c.exec("INSERT INTO CKInitStore(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES('QCP1',?,'W9',1)",
               {QDateTime(QDate(2026, 4, 10), QTime(9, 0))});
        c.exec("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
               "VALUES('QCP1',1,'P1',5,1,5)");
        // The server's clock stamps fractions of a second (PostgreSQL keeps them), as written here.
        const struct {
            const char* no;
            const char* at;
            int quantity;
        } issues[] = {{"SFP1", "2026-05-31 23:59:59.500", 1}, {"SFP2", "2026-06-01 00:00:00", 2}};
        // The moment is bound as text with its half second; PostgreSQL gets it through a cast in
        // the statement, the other engine through a bare placeholder. %1 takes only these two
        // constants, never data.
        const QString stamp =
            engine() == Engine::PostgreSQL ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?");
        for (const auto& i : issues) {
            c.exec(
                QStringLiteral("INSERT INTO CKOtherInOut(OrderNo, OrderDate, StoreNo, InOutFlag, CheckFlag) "
                               "VALUES(?,%1,'W9',1,1)")
                    .arg(stamp),
                {QString::fromLatin1(i.no), QString::fromLatin1(i.at)});
            c.exec("INSERT INTO CKOtherInOutDetail(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) "
                   "VALUES(?,1,'P1',?,1,?)",
                   {QString::fromLatin1(i.no), i.quantity, i.quantity});
        }
    }
    // The window goes first, while the message handler, the data modules and the globals are still
    // in place; the base class takes down its part last.
    void TearDown() override {
        window.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Returns null for a name that is not registered. The new window is built before reset
    // destroys the former one, and the caller only borrows the pointer: it is dead after the next
    // open() or TearDown.
    TfrmRootReport* open(const char* form) {
        const RegisteredReport* r = FindRegisteredReport(QString::fromLatin1(form));
        if (!r) return nullptr;
        window.reset(CreateRegisteredReport(*r, nullptr));
        window->show();
        QCoreApplication::processEvents();
        return window.get();
    }
    std::unique_ptr<TfrmRootReport> window;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(ReportPeriodTest);

} // namespace

TEST_P(ReportPeriodTest, TheInOutWindowsCountTheLastDayWholeAndQueryByTheirPanelOnly) {
    // Only SFP1 falls in May, so each case expects 1 or its number. An end taken as 23:59:59 would
    // lose it; an end that let in June's first moment would give 1 + 2 = 3, or SFP2 as a second
    // row.
    const struct {
        const char* form;
        const char* beginInput;
        const char* column; // what P1 shows for May
        const char* may;
        bool refresh;
    } cases[] = {
        {"frmQryCKTotal", "dtBeginDate", "TNotSaleQuantity", "1", false},
        {"frmQryCKDetail", "dtBeginDate", "OrderNo", "SFP1", true},
        {"frmQryCKCSStoreList", "DBBeginDateTime", "OutQty", "1", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.form);
        TfrmRootReport* w = open(k.form);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->suitbAdd->isVisible());      // "高级查询"
        EXPECT_EQ(w->bbtBB->isVisible(), k.refresh); // "刷新"
        qobject_cast<QLineEdit*>(w->QueryInput(QString::fromLatin1(k.beginInput)))->setText("2026-05-01");
        qobject_cast<QLineEdit*>(w->QueryInput(QStringLiteral("dtEndDate")))->setText("2026-05-31");
        QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        QStringList shown;
        DataSet* rows = w->dtsReport;
        for (int r = 0; r < rows->rowCount(); ++r) {
            // Text such as OrderNo is compared as it is; a quantity goes through Decimal, so the
            // numeric type the driver hands back does not matter.
            const QVariant v = rows->valueAt(r, QString::fromLatin1(k.column));
            shown << (v.typeId() == QMetaType::QString ? v.toString() : Decimal::fromVariant(v).toString());
        }
        EXPECT_EQ(shown, QStringList(QString::fromLatin1(k.may)));
        w->close();
    }
}

TEST_P(ReportPeriodTest, AStatementWithoutAPlaceForAConditionRefusesTheAdvancedQuery) {
    conn().exec("UPDATE XTSqlData SET DataSql=? WHERE DataNo='SQLQryCKMoveTotal'",
                {QStringLiteral("SELECT OrderNo, OrderDate, 0 AS Quantity, 0 AS CKAmount, 0 AS Amount "
                                "FROM CKOtherInOut ORDER BY OrderNo")});
    TfrmRootReport* w = open("frmQryCKMoveTotal");
    ASSERT_NE(w, nullptr);
    // Fills the window with the two issues, SFP1 and SFP2, so that the count of 2 at the end shows
    // the refused query left the rows alone.
    w->dtsReport->open(conn(), QStringLiteral("SELECT OrderNo FROM CKOtherInOut ORDER BY OrderNo"));
    // The filter dialog, should it open, is answered by closing it.
    int dialogs = 0;
    // A modal dialog would hold trigger() in its own event loop; the timer fires inside that loop,
    // counts the dialog and closes it, so a wrong result fails the test instead of hanging it.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    closer.start();
    w->N9->trigger();
    closer.stop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(messages, QStringList(QStringLiteral("该报表不能使用高级查询！")));
    EXPECT_TRUE(w->lblExplain->text().isEmpty()) << w->lblExplain->text().toStdString();
    EXPECT_EQ(w->dtsReport->rowCount(), 2);
}

TEST_P(ReportPeriodTest, SizesAreLaidOutInOneOrderOnBothEngines) {
    // The display order as typed: none, upper and lower case.
    const struct {
        const char* no;
        const char* order; // null: none
    } sizes[] = {{"Z4", "b"}, {"Z1", nullptr}, {"Z3", "a"}, {"Z2", "B"}, {"Z5", ""}, {"Z6", "a"}};
    for (const auto& s : sizes)
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES(?,?,?,?)",
                    {QString::fromLatin1(s.no), QString::fromLatin1(s.no), QString::fromLatin1(s.no),
                     s.order ? QVariant(QString::fromLatin1(s.order)) : QVariant()});
    QStringList order;
    for (const PivotKey& k : ReadPivotSizes(conn(), QString(), QString()))
        if (k.no.startsWith(QLatin1Char('Z'))) order << k.no;
    // Z1, which has no order, comes before the lettered sizes. Upper case B stands before lower
    // case a, as by character code and not as in a dictionary, and Z3 and Z6, both a, follow their
    // numbers.
    EXPECT_EQ(order, QStringList({"Z1", "Z5", "Z2", "Z3", "Z6", "Z4"}));
}
