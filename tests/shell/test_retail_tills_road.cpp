// The tills' money on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// "储值卡充值" books a top-up on a stored-value card through its editor; then
// "前台零售单" finds an open till sale with its picker and deletes it; a
// sale whose return stands is kept, and its mistaken return deleted gives
// the sale back whole.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/retail/RetailTillLists.h"
#include "backoffice/retail/uQTSaleOrder.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Runs both tests through RunLoggedIn with a callback that works as a state machine: each call
// looks at the windows now showing, does at most one step and returns false to be called again or
// true to end the run. Presses that open or change windows are posted through Later, so the next
// call sees their effect. A step that finds its window not yet up returns false and changes
// nothing, which is how the tests wait without sleeping. The outcome is judged after the run, from
// the step reached, the collected failures and the texts in boxes.
class RetailTillsRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Texts of the message boxes met during a run, filled through RunLoggedIn. The tests clear it
    // where earlier messages must not count: between languages, and before each press of the
    // delete button in the return test.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(RetailTillsRoadTest);

} // namespace

TEST_P(RetailTillsRoadTest, ATopUpIsBookedAndAnOpenTillSaleDeletedFromTheMenu) {
    // Both passes share one SetUp, so the card and sale numbers carry the language digit: RD0 and
    // RS0 in the first pass, RD1 and RS1 in the second. Without it the second pass would meet the
    // rows of the first.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        const QString card = QStringLiteral("RD%1").arg(language);
        const QString sale = QStringLiteral("RS%1").arg(language);
        // Each value names what the next call waits for, not what has been done. The order is
        // fixed, and a run that ends early leaves the value where it stopped, so the check for
        // Done after the run fails.
        enum Step { Open, TopUps, TopUpEditor, TopUpSaved, Viewer, Picker, Chosen, Deleted, Done };
        Step step = Open;
        QStringList failures;
        // Failures are collected and not asserted, because a gtest ASSERT cannot return from a
        // lambda that yields bool, and the program should still reach its own end.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        int waited = 0;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            // The counter covers the whole pass and is not reset between steps: 400 calls are
            // allowed and the 401st ends the run, naming the step it hung on.
            if (++waited > 400) {
                check(false, QStringLiteral("stuck at step %1").arg(int(step)));
                return true;
            }
            switch (step) {
            // Seeds the account before any window reads it: a card holding 10, and a sale of one
            // line, 3 at 10, whose 30 matches the header's amount.
            case Open:
                c.exec("INSERT INTO QTCards(CardNo, CardsCode, CardType, Amount, StopFlag) VALUES(?, ?, ?, 10, 0)",
                       {QStringLiteral("N") + card, card, QStringLiteral("储值卡")});
                c.exec("INSERT INTO QTSaleOrder(OrderNo, OrderDate, Amount, RealAmount, CardCode, CardAmount, "
                       "TotalFlag) VALUES(?, ?, 30, 30, ?, 0, 0)",
                       {sale, QDateTime::currentDateTime(), QString()});
                c.exec("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, Quantity, Price, Amount) VALUES(?, 1, 3, "
                       "10, 30)",
                       {sale});
                // Called directly and not through Later, because the returned bool is itself
                // checked.
                check(main.runMenuItem(QStringLiteral("NQTCardADD")), QStringLiteral("储值卡充值 runs"));
                step = TopUps;
                return false;
            case TopUps: {
                auto* list = VisibleWindow<TfrmAddCardAmount>();
                if (!list) return false;
                // Posted so that this callback returns before the editor opens; an editor with its
                // own event loop would otherwise hold the callback until it closed.
                Later(list, [list] { list->suitbAdd->click(); });
                step = TopUpEditor;
                return false;
            }
            case TopUpEditor: {
                auto* editor = VisibleWindow<TfrmAddCardAmountEdit>();
                if (!editor) return false;
                TypeAndEnter(editor->suidbCardNo, card);
                // Focus is moved by hand so that the amount is typed into its own field, wherever
                // Enter in the card field left it.
                editor->suidbAddAmount->setFocus();
                TypeText(editor->suidbAddAmount, QStringLiteral("25"));
                SaveShot(editor, QStringLiteral("road-topup-edit-%1").arg(lang));
                Later(editor, [editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
                step = TopUpSaved;
                return false;
            }
            case TopUpSaved: {
                // The editor going away is the sign that the save went through. If it stays open,
                // this step keeps waiting until the call limit reports it as stuck.
                if (VisibleWindow<TfrmAddCardAmountEdit>()) return false;
                // The card started at 10 and 25 was typed, so 35 is expected. Comparing as Decimal
                // keeps the test independent of the type in which an engine hands back the number.
                check(Decimal::fromVariant(c.scalar("SELECT Amount FROM QTCards WHERE CardsCode=?", {card})) ==
                          Decimal(35),
                      QStringLiteral("card topped up"));
                auto* list = VisibleWindow<TfrmAddCardAmount>();
                check(list && list->dtsBaseData->rowCount() >= 1, QStringLiteral("top-up listed"));
                SaveShot(&main, QStringLiteral("road-topup-list-%1").arg(lang));
                // The list may be missing after the failed check above, hence the test for null.
                // It is closed before the next menu item is run.
                if (list) list->close();
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("NQTSaleOrder")); });
                step = Viewer;
                return false;
            }
            case Viewer: {
                auto* viewer = VisibleWindow<TfrmQTSaleOrder>();
                if (!viewer) return false;
                Later(viewer, [viewer] { viewer->suitbQuery->click(); });
                step = Picker;
                return false;
            }
            case Picker: {
                auto* picker = VisibleWindow<TfrmSelectQTSaleORder>();
                if (!picker) return false;
                // Besides testing that the sale is offered, locate makes it the current row, which
                // is the one btSelect then takes. When it is not found the run ends with step
                // still at Picker, so the final check fails too.
                if (!picker->dtsMain->locate(QStringLiteral("OrderNo"), sale)) {
                    check(false, QStringLiteral("sale offered"));
                    picker->suiButton6->click();
                    return true;
                }
                SaveShot(picker, QStringLiteral("road-tillsale-picker-%1").arg(lang));
                Later(picker, [picker] { picker->btSelect->click(); });
                step = Chosen;
                return false;
            }
            case Chosen: {
                if (VisibleWindow<TfrmSelectQTSaleORder>()) return false;
                auto* viewer = VisibleWindow<TfrmQTSaleOrder>();
                // A viewer that has vanished cannot come back by waiting, so the run ends here and
                // the step check reports it.
                if (!viewer) return true;
                check(viewer->dtsMain->text(QStringLiteral("OrderNo")) == sale, QStringLiteral("sale shown"));
                // Rows with a null Quantity are left out, so a blank row in the grid does not
                // count as a sale line. The seeded sale must give exactly 1.
                int lines = 0;
                for (int r = 0; r < viewer->dtsDetail->rowCount(); ++r)
                    if (!viewer->dtsDetail->valueAt(r, viewer->dtsDetail->fieldIndex("Quantity")).isNull()) ++lines;
                check(lines == 1, QStringLiteral("line shown"));
                SaveShot(&main, QStringLiteral("road-tillsale-%1").arg(lang));
                Later(viewer, [viewer] { viewer->suitbDeleteOrder->click(); });
                step = Deleted;
                return false;
            }
            case Deleted:
                // Waits for the header row to go, then expects the lines to be gone in the same
                // call. A header deleted visibly ahead of its lines would therefore fail.
                if (c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {sale})) return false;
                check(!c.exists("SELECT 1 FROM QTSaleOrderDetail WHERE OrderNo=?", {sale}), QStringLiteral("lines gone"));
                if (auto* viewer = VisibleWindow<TfrmQTSaleOrder>()) viewer->close();
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
        // No message of the pass may contain the word for failure, even when the rows ended up
        // right. The list is emptied afterwards so that each language is judged on its own
        // messages.
        const QString asked = boxes.join(QStringLiteral("|"));
        EXPECT_FALSE(asked.contains(QStringLiteral("失败"))) << asked.toStdString();
        boxes.clear();
    }
}

namespace {

// A till sale of the newcomer's T-shirt (white, S) saved by the till's own
// saving; a return names the sold line it takes back.
void SaveTillSale(Connection& c, const QString& orderNo, int quantity, const QString& soldOrder = QString()) {
    DataSet header, detail;
    // The condition 1=0 matches no row, so both sets open empty but with the columns of their
    // tables, ready for one appended record each.
    header.open(c, "SELECT * FROM QTSaleOrder WHERE 1=0");
    detail.open(c, "SELECT * FROM QTSaleOrderDetail WHERE 1=0");
    detail.append();
    detail.setValue("OrderNo", orderNo);
    detail.setValue("SerialNo", 1);
    detail.setValue("GoodsNo", "1111000011");
    detail.setValue("ColorNo", "1111000001");
    detail.setValue("SizeNo", "1111000001");
    detail.setValue("Quantity", quantity);
    detail.setValue("Price", 59);
    detail.setValue("Discount", 100);
    // Amounts carry the sign of the quantity: 2 pieces give 118, a return of -1 gives -59. The
    // header below repeats the same figure, all of it as cash, so header and line agree.
    detail.setValue("Amount", 59 * quantity);
    // Each sale saved here has a single line with SerialNo 1, so the sold line is fully named by
    // its order number and 1.
    if (!soldOrder.isEmpty()) {
        detail.setValue("ReturnFlag", 1);
        detail.setValue("OriOrderNo", soldOrder);
        detail.setValue("OriSerialNo", 1);
    }
    detail.post();
    header.append();
    header.setValue("OrderNo", orderNo);
    header.setValue("OrderDate", QDateTime::currentDateTime());
    header.setValue("StoreNo", "1111000001");
    header.setValue("ShopNo", "1111000001");
    header.setValue("Amount", 59 * quantity);
    header.setValue("RealAmount", 59 * quantity);
    header.setValue("CashAmount", 59 * quantity);
    header.setValue("TotalFlag", 0);
    header.post();
    pos::SaleSaveSteps steps;
    steps.uploading = true;
    const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, header, detail, false, steps);
    // EXPECT and not ASSERT: a refused save is reported with its message, and the run goes on to
    // its own checks.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

} // namespace

// Goes twice through Picker, Chosen and Pressed, with turn choosing the order number. The first
// round must be refused and the second must succeed, both in the same viewer.
TEST_P(RetailTillsRoadTest, AMistakenReturnDeletedFromTheMenuGivesTheSaleBack) {
    const QString sold = QStringLiteral("RRSOLD"), back = QStringLiteral("RRBACK");
    enum Step { Open, Viewer, Picker, Chosen, Pressed, Done };
    // The sale first (refused: its return stands), then the return.
    const QStringList order{sold, back};
    int turn = 0;
    Step step = Open;
    QStringList failures;
    int waited = 0;
    // Reads how much of the sold line counts as returned. Going through Decimal to text lets it be
    // compared with plain "1" and "0".
    const auto soldLine = [](Connection& c) {
        return Decimal::fromVariant(
                   c.scalar("SELECT ReturnQuantity FROM QTSaleOrderDetail WHERE OrderNo='RRSOLD'"))
            .toString();
    };
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        Connection& c = MainConnection();
        if (++waited > 400) {
            failures << QStringLiteral("stuck at step %1 of %2").arg(int(step)).arg(turn);
            return true;
        }
        switch (step) {
        case Open:
            // The sale has to exist before the return that names its line. Selling 2 and returning
            // 1 must leave ReturnQuantity at 1, a positive count although the return line itself
            // holds -1.
            SaveTillSale(c, sold, 2);
            SaveTillSale(c, back, -1, sold);
            if (soldLine(c) != QLatin1String("1")) failures << QStringLiteral("return not booked");
            Later(&main, [&main] { main.runMenuItem(QStringLiteral("NQTSaleOrder")); });
            step = Viewer;
            return false;
        case Viewer: {
            auto* viewer = VisibleWindow<TfrmQTSaleOrder>();
            if (!viewer) return false;
            Later(viewer, [viewer] { viewer->suitbQuery->click(); });
            step = Picker;
            return false;
        }
        case Picker: {
            auto* picker = VisibleWindow<TfrmSelectQTSaleORder>();
            if (!picker) return false;
            if (!picker->dtsMain->locate(QStringLiteral("OrderNo"), order[turn])) {
                failures << order[turn] + QStringLiteral(" not offered");
                picker->suiButton6->click();
                return true;
            }
            Later(picker, [picker] { picker->btSelect->click(); });
            step = Chosen;
            return false;
        }
        case Chosen: {
            if (VisibleWindow<TfrmSelectQTSaleORder>()) return false;
            auto* viewer = VisibleWindow<TfrmQTSaleOrder>();
            if (!viewer) return true;
            // The chosen sale replaces the one shown before once it is read.
            if (viewer->dtsMain->text(QStringLiteral("OrderNo")) != order[turn]) return false;
            // Emptied just before the press, so that the count in the next step covers this
            // deletion alone.
            boxes.clear();
            Later(viewer, [viewer] { viewer->suitbDeleteOrder->click(); });
            step = Pressed;
            return false;
        }
        case Pressed: {
            // Ends the wait in either of two ways: two messages have been shown, as when a
            // deletion is refused, or the order is gone, as when it succeeds. Testing only for the
            // missing row would wait forever in the first round.
            if (boxes.size() < 2 && c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {order[turn]}))
                return false;
            if (turn == 0) {
                // Kept, naming the return that stands.
                if (!c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {sold}))
                    failures << QStringLiteral("sale deleted");
                // The refusal must give both the reason and the number of the return, RRBACK, so
                // that the operator knows which return to delete first.
                if (!boxes.join('|').contains(QStringLiteral("该单的商品已有退货单，不允许删除！")) ||
                    !boxes.join('|').contains(back))
                    failures << QStringLiteral("refusal not said: ") + boxes.join('|');
                auto* viewer = VisibleWindow<TfrmQTSaleOrder>();
                if (!viewer) return true;
                SaveShot(&main, QStringLiteral("road-tillsale-return-stands"));
                // Raised before going back to Picker, which looks up order[turn] and must now find
                // the return.
                turn = 1;
                Later(viewer, [viewer] { viewer->suitbQuery->click(); });
                step = Picker;
                return false;
            }
            // Two messages can be up while the row still exists, so the second round waits for the
            // row itself before reading the sold line.
            if (c.exists("SELECT 1 FROM QTSaleOrder WHERE OrderNo=?", {back})) return false;
            // Deleting the return takes its 1 piece off again, from 1 back to 0, which leaves the
            // sale as it was before the return.
            if (soldLine(c) != QLatin1String("0"))
                failures << QStringLiteral("the sale still marked returned");
            if (auto* viewer = VisibleWindow<TfrmQTSaleOrder>()) viewer->close();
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
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral("; ")).toStdString();
}
