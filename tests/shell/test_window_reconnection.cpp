// A session the server dropped while a window stood open, met by the window's
// own button: the program reconnects once and the button does its work over
// the new connection, without a failure box. One row per kind of window,
// each driven through the running program (RunTessaly, its menu and buttons):
// a base-data editor's "保存", a category tree's node "保存", a selector's
// "查询", a document's "保存" and a document's approval. On SQLite the
// connection closed under the window stands in for the dropped session.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReceiptRoad.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/Reconnect.h"
#include "backoffice/shell/StartupRoutines.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "core/ui/TypeBase.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace {

// The server ends the program's session (on SQLite: the connection closes).
void DropMainSession(Engine engine) {
    // DropMainSession needs a second connection on PostgreSQL, because the session to be ended
    // can't be trusted to report on its own end. The embedded engine has no server process to
    // stop, so closing the connection is the nearest equal.
    Connection& c = MainConnection();
    if (c.isPostgres()) {
        Connection server;
        // ASSERT_TRUE returns from this helper only, not from the step that called it. If the
        // second connection can't be opened, the session stays alive, the step goes on, and the
        // count of reconnections then fails the test too.
        ASSERT_TRUE(server.open(TestServerFor(engine), "postgres", QString(), QString()));
        // The inner scalar runs first and over the main connection, so the process id is that of
        // the program's own session and not of the connection sending the command.
        server.exec("SELECT pg_terminate_backend(?)", {c.scalar("SELECT pg_backend_pid()")});
    } else {
        c.close();
    }
}

// One row of the table: the steps up to the button (the session is dropped
// just before it is pressed), and what must be in the account afterwards.
struct Case {
    // Shown by SCOPED_TRACE, so a failed expectation tells which row it belongs to.
    const char* name;
    // Called again and again while the program runs. False means "not finished, ask again" and
    // true ends the row. The state starts at 0 for each row and is kept between calls, as is the
    // note, which carries a value from the run to the check.
    std::function<bool(TfrmMain&, int& state, Engine engine, QString& note)> step;
    // Runs after the program has ended, over a connection of the test's own, so it sees what was
    // committed and not what a window still holds.
    std::function<void(Connection& account, const QString& note)> check;
};

// Each step is a small state machine: a state does its work only once the window it needs is
// visible, and otherwise returns false with the state unchanged. Clicks are passed to Later and
// the state moves on in the same call, so the next call doesn't ask for the same click twice.
std::vector<Case> Cases() {
    return {
        {"an editor saves",
         [](TfrmMain& main, int& state, Engine engine, QString&) {
             switch (state) {
             case 0:
                 main.runMenuItem("Color1");
                 ++state;
                 return false;
             case 1:
                 // Rows in the list show that its own query has finished, so the session is still
                 // whole while the list loads.
                 if (auto* list = VisibleWindow<TfrmColorInfo>(); list && list->dtsBaseData->rowCount() > 0) {
                     Later(list, [list] { list->suitbAdd->click(); });
                     ++state;
                 }
                 return false;
             case 2:
                 if (auto* editor = VisibleWindow<TfrmColorSizeEdit>()) {
                     // The name is typed before the session is dropped, which leaves the save as
                     // the action that has to meet the lost connection.
                     TypeText(editor->suidbName, QStringLiteral("宝蓝"));
                     DropMainSession(engine);
                     Later(editor, [editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
                     ++state;
                 }
                 return false;
             default:
                 // The editor closing is the sign that the save went through; while it stands open
                 // the row isn't finished.
                 return !VisibleWindow<TfrmColorSizeEdit>();
             }
         },
         [](Connection& account, const QString&) {
             EXPECT_TRUE(account.exists("SELECT 1 FROM JBColor WHERE ColorName=?", {QStringLiteral("宝蓝")}));
         }},
        {"a tree saves its new node",
         [](TfrmMain& main, int& state, Engine engine, QString&) {
             switch (state) {
             case 0:
                 Later(&main, [&main] { main.runMenuItem("NJBGoodsType"); });
                 ++state;
                 return false;
             case 1:
                 if (auto* tree = VisibleWindow<TfrmTypeBase>()) {
                     // A node must be current before the add button is pressed, so the new node
                     // has a place in the tree to start from.
                     tree->suitreeBase->setCurrentItem(tree->suitreeBase->topLevelItem(0));
                     Later(tree, [tree] { tree->suibtAdd->click(); });
                     ++state;
                 }
                 return false;
             case 2:
                 // Being visible isn't enough here: the typed code and name belong to the dialog's
                 // data set, so the step also waits until that is active.
                 if (auto* edit = VisibleWindow<TfrmTypeEdit>(); edit && edit->dtsDialog->isActive()) {
                     TypeText(edit->suidbCode, QStringLiteral("T9"));
                     TypeText(edit->suidnName, QStringLiteral("夏装"));
                     DropMainSession(engine);
                     Later(edit, [edit] { QTest::mouseClick(edit->suibtSave, Qt::LeftButton); });
                     ++state;
                 }
                 return false;
             case 3:
                 if (VisibleWindow<TfrmTypeEdit>()) return false;
                 if (auto* tree = VisibleWindow<TfrmTypeBase>())
                     Later(tree, [tree] { tree->suibtQuit->click(); });
                 // The state moves on even when no tree window is found. The last state then sees
                 // no tree either and ends the row.
                 ++state;
                 return false;
             default:
                 return !VisibleWindow<TfrmTypeBase>();
             }
         },
         [](Connection& account, const QString&) {
             EXPECT_TRUE(
                 account.exists("SELECT 1 FROM JBGoodsType WHERE GoodsTypeName=?", {QStringLiteral("夏装")}));
         }},
        {"a selector queries",
         [](TfrmMain& main, int& state, Engine engine, QString& note) {
             // Looked up afresh on each call, since the selector appears only after the pick
             // button is pressed and is gone again by the end. It is null in the early states, so
             // each use tests it first.
             auto* selector = VisibleWindow<TfrmColorSizeSelect>();
             switch (state) {
             case 0:
                 main.runMenuItem("NCGroup");
                 ++state;
                 return false;
             case 1:
                 if (auto* list = VisibleWindow<TfrmCGroupInfo>()) {
                     Later(list, [list] { list->suitbAdd->click(); });
                     ++state;
                 }
                 return false;
             case 2:
                 if (auto* editor = VisibleWindow<TfrmGroupEdit>()) {
                     auto* pick = editor->pkMember->findChild<QToolButton*>(QStringLiteral("btnPick"));
                     Later(editor, [pick] { pick->click(); });
                     ++state;
                 }
                 return false;
             case 3:
                 if (selector && selector->dtsSelect->rowCount() > 0) {
                     // The note collects both counts: with 12 rows before the drop it holds "12"
                     // here and "12/12" after state 4 has added its own.
                     note = QString::number(selector->dtsSelect->rowCount());
                     DropMainSession(engine);
                     // Closing the data set throws away the rows already loaded, so the second
                     // count can't be made of old ones. Clearing the search text lets the query
                     // return the full list again, which makes the two counts comparable.
                     selector->dtsSelect->close();
                     selector->suiCodeWhere->clear();
                     Later(selector, [selector] { QTest::mouseClick(selector->siobtQuery, Qt::LeftButton); });
                     ++state;
                 }
                 return false;
             case 4:
                 if (!selector) return false;
                 note += QStringLiteral("/") + QString::number(selector->dtsSelect->rowCount());
                 Later(selector, [selector] { selector->suibtQuit->click(); });
                 ++state;
                 return false;
             case 5:
                 // The editor is closed only after the selector opened from it has gone.
                 if (selector) return false;
                 if (auto* editor = VisibleWindow<TfrmGroupEdit>())
                     Later(editor, [editor] { editor->close(); });
                 ++state;
                 return false;
             default:
                 return !VisibleWindow<TfrmGroupEdit>();
             }
         },
         [](Connection&, const QString& note) {
             // The rows before the drop and after the query over the new connection.
             const QStringList counts = note.split(QLatin1Char('/'));
             // Stops the check before counts[1] is read if the run never got as far as the second
             // count.
             ASSERT_EQ(counts.size(), 2) << note.toStdString();
             EXPECT_GT(counts[0].toInt(), 0);
             EXPECT_EQ(counts[1], counts[0]);
         }},
        {"a document saves",
         [](TfrmMain& main, int& state, Engine engine, QString& note) {
             TfrmInOutOrder* w = ActiveReceipt(main);
             switch (state) {
             case 0:
                 // The base data goes in over the main connection, so it must be written while
                 // that session still lives, and before the receipt that uses it is opened.
                 ReceiptBaseData(MainConnection());
                 main.runMenuItem("NCKBuyOrder");
                 ++state;
                 return false;
             case 1:
                 if (!w) return false;
                 EnterReceipt(w);
                 DropMainSession(engine);
                 Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                 ++state;
                 return false;
             default:
                 // The save button going grey marks the document as saved. The order number is
                 // read only then, so the check looks for the number the saved document really
                 // has.
                 if (!w || w->bSave->isEnabled()) return false;
                 note = w->dtsMain->text(QStringLiteral("OrderNo"));
                 return true;
             }
         },
         [](Connection& account, const QString& note) {
             // Exactly one document: a save repeated over the new connection must not leave a
             // second one behind.
             EXPECT_EQ(account.scalar("SELECT COUNT(*) FROM CKJHCheck").toInt(), 1);
             // Compared as Decimal because the two engines may hand back a sum in different number
             // types.
             EXPECT_EQ(Decimal::fromVariant(account.scalar(
                           "SELECT SUM(Quantity) FROM CKJHCheckDetail WHERE OrderNo=?", {note})),
                       Decimal(10));
         }},
        {"a document is approved",
         [](TfrmMain& main, int& state, Engine engine, QString& note) {
             TfrmInOutOrder* w = ActiveReceipt(main);
             switch (state) {
             case 0:
                 ReceiptBaseData(MainConnection());
                 main.runMenuItem("NCKBuyOrder");
                 ++state;
                 return false;
             case 1:
                 if (!w) return false;
                 EnterReceipt(w);
                 // This first save runs over the live session. Only the approval is meant to meet
                 // the dropped one, so state 2 waits for the save to finish before it ends the
                 // session.
                 Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                 ++state;
                 return false;
             case 2:
                 if (!w || w->bSave->isEnabled()) return false;
                 note = w->dtsMain->text(QStringLiteral("OrderNo"));
                 DropMainSession(engine);
                 Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                 ++state;
                 return false;
             default:
                 // The approval mark on the window ends the row; the account itself is examined
                 // afterwards by the check.
                 return w && w->imgCheck->isVisible();
             }
         },
         [](Connection& account, const QString& note) {
             EXPECT_EQ(account.scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {note}).toInt(), 1);
             // The log must hold a line of finished approval that also names this order, and no
             // line that reports an error. A flag set without its log line would fail here.
             EXPECT_TRUE(account.exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?",
                                        {QStringLiteral("审核[%完毕%") + note + QStringLiteral("%")}));
             EXPECT_FALSE(account.exists("SELECT 1 FROM XTUserLog WHERE ActionContent LIKE ?",
                                         {QStringLiteral("%发生错误%")}));
         }},
    };
}

// The upgrade package is set after the base class has prepared the empty folder, and the message
// handler is cleared before the base class tears it down, so no handler outlives the test that
// used it.
class WindowReconnectionTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(WindowReconnectionTest);

} // namespace

// Runs the program once per row and checks the account after each run. SetUp runs once per engine,
// not once per row.
TEST_P(WindowReconnectionTest, EachWindowsButtonWorksAfterOneReconnection) {
    for (const Case& row : Cases()) {
        SCOPED_TRACE(row.name);
        QStringList boxes;
        int state = 0, reconnections = 0;
        QString note;
        // Serves as the context of the callback below. Being declared after the counter it refers
        // to, it is destroyed first at the end of each row.
        QObject counter;
        OnReconnected(&counter, [&] { ++reconnections; });
        const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
            main.resize(1200, 760);
            return row.step(main, state, GetParam(), note);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(reconnections, 1);
        // Neither the engine's text nor a log failure: the button did its work.
        for (const QString& b : boxes) {
            // A box is recorded as "type: text", so an error box is known by the number of
            // mdtError at its start, whatever its words are.
            EXPECT_FALSE(b.startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << b.toStdString();
            EXPECT_FALSE(b.contains(QStringLiteral("日志"))) << b.toStdString();
        }
        Connection account;
        ASSERT_TRUE(account.open(TestServerFor(GetParam()), "postgres", QString(), DefaultAccountDatabase()));
        row.check(account, note);
    }
}
