// The action log viewer: its search by days and texts, its sort, and the
// clearing of exactly the rows shown.
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/Screenshot.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/SystemLog.h"
#include "backoffice/shell/uSystemLog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

// Checks the log search first as a plain condition run through contents(), then through the
// window, and last through the main menu after a login. Four seeded rows lie around midnight and
// share parts of their texts, so each filter has rows to take and rows to leave. Clearing works on
// a view captured by a search, so what is written after that search has to survive it. The menu
// test uses a fixture of its own and moves through its steps over repeated callbacks.
class SystemLogTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        // The tests compare exact rows and counts, so the log must hold nothing but the four rows
        // added here.
        conn().exec("DELETE FROM XTUserLog");
        add("2027-03-01 08:00:00", "PC-A", "张三", "新增 颜色资料");
        // This row and the next are one second apart across midnight. A search ending on 1 March
        // must take this one and leave the other, so an end bound at 00:00 of the last day, or one
        // including the next midnight, would show.
        add("2027-03-01 23:59:59", "PC-B", "李四", "修改 尺码资料");
        add("2027-03-02 00:00:00", "PC-A", "张小明", "删除 颜色资料");
        add("2027-03-03 12:00:00", "pc-c", "Administrator", "登录 100%_done");
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The user's name is stored in UserNo, which is why the user filter and the queries below look
    // for names in that column.
    void add(const QString& when, const QString& computer, const QString& user, const QString& text) {
        conn().exec("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) VALUES(?,?,?,?)",
                    {user, when, computer, text});
    }
    // Keeps the order in which the statement returns the rows. The expected lists are in time
    // order, so a change of the statement's order fails the tests too.
    QStringList contents(const Condition& where) {
        DataSet ds;
        ds.open(conn(), SystemLogStatement(), where);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text("ActionContent");
        return out;
    }
};
TESSALY_BOTH_ENGINES(SystemLogTest);

TEST_P(SystemLogTest, SearchesByWholeDaysAndBoundTexts) {
    struct Case {
        QDate begin, end;
        const char *computer, *description, *user;
        QStringList expected;
    };
    const QDate d1(2027, 3, 1), d2(2027, 3, 2), d3(2027, 3, 3);
    // An empty text or an invalid date puts no limit on its field, so the last case returns all
    // four rows. The case with the quote would do the same if the text were pasted into the SQL,
    // but it must find nothing.
    const Case cases[] = {
        {d1, d1, "", "", "", {"新增 颜色资料", "修改 尺码资料"}}, // one day, both ends of it
        {d2, d3, "", "", "", {"删除 颜色资料", "登录 100%_done"}},
        {d3, d1, "", "", "", {}},                                   // an empty range
        {d1, d3, "pc-a", "", "", {"新增 颜色资料", "删除 颜色资料"}}, // case ignored
        {d1, d3, "", "颜色", "", {"新增 颜色资料", "删除 颜色资料"}},
        {d1, d3, "", "", "张", {"新增 颜色资料", "删除 颜色资料"}},   // part of a name
        {d1, d3, "", "100%_", "", {"登录 100%_done"}},              // wildcards are plain text
        {d1, d3, "", "0%", "", {"登录 100%_done"}},
        {d1, d3, "", "x' OR '1'='1", "", {}},                       // typed text stays a value
        {QDate(), QDate(), "", "", "", {"新增 颜色资料", "修改 尺码资料", "删除 颜色资料", "登录 100%_done"}},
    };
    for (const Case& c : cases) {
        // The condition is built for the connection's dialect, as "pc-a" has to match "PC-A" on
        // both engines.
        SystemLogFilter f{c.begin, c.end, c.computer, c.description, c.user};
        EXPECT_EQ(contents(SystemLogCondition(conn().dialect(), f)), c.expected)
            << c.begin.toString().toStdString() << " " << c.computer << c.description << c.user;
    }
}

TEST_P(SystemLogTest, ClearingDeletesOnlyTheRowsShownAndLogsItself) {
    SystemLogFilter f{QDate(2027, 3, 1), QDate(2027, 3, 1), "", "", ""};
    // The view is taken before the late row is added. That row fits the same filter, so a clear
    // that simply searched again would delete three rows, not two.
    const SystemLogView view = SystemLogViewOf(conn(), SystemLogCondition(conn().dialect(), f));
    // A line of that day written after the search is not among the rows shown.
    add("2027-03-01 09:00:00", "PC-Z", "王五", "后来的");
    EXPECT_EQ(ClearSystemLog(conn(), view, "Administrator"), 2);
    QStringList left = contents(Condition::all());
    // Four seeded rows plus the late one, less the two cleared, plus the line the clearing writes
    // about itself, make four.
    EXPECT_EQ(left.size(), 4);
    EXPECT_TRUE(left.contains("后来的"));
    EXPECT_TRUE(left.contains("清除日志 2"));
    EXPECT_FALSE(left.contains("新增 颜色资料"));
}

TEST_P(SystemLogTest, WindowListsQueriesSortsAndClearsAfterAsking) {
    // Declared before the window, so it is there for messages from the window's opening and
    // outlives the window.
    AccountMessages messages;
    TfrmSystemLog w;
    w.show();
    ASSERT_TRUE(w.isOpened());
    EXPECT_EQ(w.dtsSystemLog->rowCount(), 4);
    EXPECT_FALSE(TfrmSystemLog::DateOf(w.dtBeginDate).isValid());
    EXPECT_FALSE(TfrmSystemLog::DateOf(w.dtEndDate).isValid());

    // Without dates the window refuses to query, although SystemLogCondition accepts invalid
    // dates; the rule belongs to the button, and the list at opening still shows all rows.
    w.suibtQuery->click();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "请选择开始日期和结束日期！");

    TfrmSystemLog::SetDate(w.dtBeginDate, QDate(2027, 3, 1));
    TfrmSystemLog::SetDate(w.dtEndDate, QDate(2027, 3, 2));
    w.suiEdtUserNAme->setText("张");
    w.suibtQuery->click();
    // Three rows lie within the two days, and the user text leaves out one of them.
    ASSERT_EQ(w.dtsSystemLog->rowCount(), 2);
    SaveShot(&w, "system-log");

    // Two titles: the computer first, then the time descending.
    w.gdSystemLog->clickTitle(1, false);
    // The second click on the same title turns its direction from ascending to descending, while
    // the computer stays the first sort key.
    w.gdSystemLog->clickTitle(0, true);
    w.gdSystemLog->clickTitle(0, true);
    EXPECT_EQ(w.dtsSystemLog->sortText().simplified().remove(' ').toLower(), "computerasc,actiondatedesc");
    w.dtsSystemLog->first();
    // Both rows have the same computer, so the time decides and the row of 2 March comes before
    // that of 1 March.
    EXPECT_EQ(w.dtsSystemLog->text("ActionContent"), "删除 颜色资料");

    // "清除日志" asks; No keeps everything.
    messages.answer = 7;
    w.suibtClear->click();
    EXPECT_EQ(messages.of(mdtQuestion).size(), 1);
    // The four seeded rows are all still there; the fifth was written while the window was in use.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), 5);
    messages.answer = 6;
    w.suibtClear->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog WHERE UserNo LIKE ?", {"张%"}).toInt(), 0);
    // This row lies within the searched days but was left out by the user text, so a clear by
    // dates alone would have deleted it.
    EXPECT_TRUE(conn().exists("SELECT 1 FROM XTUserLog WHERE UserNo='李四'"));
    EXPECT_TRUE(conn().exists("SELECT 1 FROM XTUserLog WHERE ActionContent=?", {"清除日志 2"}));
    // The line just written about the clearing is in the table but does not appear in the list.
    EXPECT_EQ(w.dtsSystemLog->rowCount(), 0);
}

// ---- on the operator's road -------------------------------------------------------------------

namespace {
class SystemLogRoadTest : public EmptyDataFolderTest {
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
TESSALY_BOTH_ENGINES(SystemLogRoadTest);
} // namespace

// "系统日志" from the main menu opens in the main window's work area like the
// other windows, and a second click brings the same window forward.
TEST_P(SystemLogRoadTest, TheLogOpensInTheWorkAreaOnceFromTheMenu) {
    enum { Open, Again, Done } step = Open;
    QPointer<TfrmSystemLog> first;
    // The starting values are the failing ones, so the checks at the end cannot pass if the steps
    // were never reached.
    bool inWorkArea = false, topLevel = true, reused = false;
    int subWindows = 0;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        main.resize(1200, 760);
        TfrmSystemLog* log = main.findChild<TfrmSystemLog*>();
        switch (step) {
        case Open:
            // The first pass finds no window and runs the menu item; returning false asks for
            // another pass, and later ones wait until the window is visible.
            if (!log) {
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NXTLog")));
                return false;
            }
            if (!log->isVisible()) return false;
            first = log;
            topLevel = log->isWindow();
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (sub->widget() == log) inWorkArea = true;
            SaveShot(&main, QStringLiteral("road-system-log"));
            EXPECT_TRUE(main.runMenuItem(QStringLiteral("NXTLog")));
            // The effect of the second click is looked at on the next pass, after the main window
            // has had time to handle it.
            step = Again;
            return false;
        case Again:
            for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
                if (qobject_cast<TfrmSystemLog*>(sub->widget())) ++subWindows;
            // findChild() gives just one match, so the subwindow count is what rules out a second
            // window. If the first had been destroyed and replaced, the QPointer would be null and
            // this would be false.
            reused = main.findChild<TfrmSystemLog*>() == first.data();
            step = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(step, Done);
    EXPECT_FALSE(topLevel);
    EXPECT_TRUE(inWorkArea);
    EXPECT_EQ(subWindows, 1);
    EXPECT_TRUE(reused);
}
