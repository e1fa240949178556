// The till started as main starts it (RunQTKorvan) on an account with the
// demonstration rows: from the main window's other page the cashier opens
// the goods and sales queries with their keys, the stock with Ctrl+K and the
// function keys with their button, as he would.

#include "tests/pos/PosTestSupport.h"
#include "tests/pos/TillDriver.h"
#include "tests/support/Screenshot.h"

#include "core/CashierRights.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/uMessageBoxDialog.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/query/TillQueryWindows.h"
#include "pos/uConnectToServer.h"
#include "pos/uFunKeySet.h"
#include "pos/uLoginOptions.h"
#include "pos/uSelectShop.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace pos;

using namespace tilldrive;

// Runs the whole till once through RunTill and records which windows the cashier's keys bring up.
// The test prepares the account and the cashier's rights first, then hands over two callbacks: one
// presses the keys on the main window, the other looks for an opened window, notes it and closes
// it. They share the local lists and flags, which are judged only after RunTill has returned.
// SetUp and TearDown both reset the globals, so one engine's run leaves nothing for the next.
class TillQueryRoadTest : public DbTest {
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
};
TESSALY_BOTH_ENGINES(TillQueryRoadTest);

TEST_P(TillQueryRoadTest, TheCashierOpensTheQueriesFromTheMainWindow) {
    AddDemoRows(conn());
    registerAccount(QStringLiteral("零售帐套"), 1);
    QList<int> all;
    for (int i = 1; i <= kCashierRightCount; ++i)
        all << i;
    const QString cashierNo = conn().scalar("SELECT CashierNo FROM QTCashier WHERE CashierCode='001'").toString();
    // With an empty number the rights would go to no cashier, and the windows would fail later for
    // a less obvious reason.
    ASSERT_FALSE(cashierNo.isEmpty());
    ReplaceCashierRights(conn(), cashierNo, all);
    RoadChoices c;
    c.server = engine() == Engine::PostgreSQL ? server() : QStringLiteral(".");
    c.login = engine() == Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sa");
    QStringList boxes, opened;
    // Starts at -1 so that a goods window that never opened differs from one with 0 rows; the last
    // check fails on both.
    int goodsRows = -1;
    bool mainShown = false;
    const int rc = RunTill(
        c, boxes,
        [&](TfrmMain& main) {
            QTest::keyClick(&main, Qt::Key_F5);
            QTest::keyClick(&main, Qt::Key_F10);
            QTest::keyClick(&main, Qt::Key_F9);
            QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
            main.spbtFunKeySet->click();
        },
        mainShown,
        [&](const TillAct& act, const std::function<bool(QWidget*)>& busy) {
            // Each window the keys open is noted and closed.
            QWidget* w = Visible<TfrmTillQuery>();
            if (!w) w = Visible<TfrmFunKeySet>();
            if (!w || busy(w)) return false;
            // w is captured by value because it is a local of this callback, while the lists
            // belong to the test and outlive it.
            act(w, [&opened, &goodsRows, w] {
                opened << w->objectName();
                if (auto* goods = qobject_cast<TfrmQryGoods*>(w)) goodsRows = goods->dts->rowCount();
                if (auto* keys = qobject_cast<TfrmFunKeySet*>(w))
                    keys->btnCancel->click();
                else
                    w->close();
            });
            return true;
        });
    EXPECT_EQ(rc, 0) << boxes.join(" / ").toStdString();
    ASSERT_TRUE(mainShown) << boxes.join(" / ").toStdString();
    // The order is that of the presses: F10, F9, Ctrl+K, then the button.
    EXPECT_EQ(opened, QStringList({"frmQryGoods", "frmQrySaleDetail", "frmQryCKCurrStore", "frmFunKeySet"}))
        << boxes.join(" / ").toStdString();
    EXPECT_GT(goodsRows, 0);
}
