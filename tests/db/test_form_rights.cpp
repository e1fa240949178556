// The rights check a window runs when it is shown, and the per-form texts of JBCompent.

#include "tests/support/TestDb.h"

#include "core/FormRights.h"
#include "core/FormTranslation.h"
#include "core/Globals.h"
#include "core/Password.h"

#include <QSqlQuery>

namespace {
using Decision = ModuleRights::Decision;
// The main module row 9101 bears this name; the rights granted in SetUp() all hang on it.
const QString kModule = QStringLiteral("frmRightsForm");
} // namespace

// Sets up one operator per situation, from viewing only to actions without viewing, so a test
// picks a case by user number. User 001 is not added here but comes with the database as the
// administrator.
class FormRightsTest : public DbTest {
  protected:
    // The logged-in operator lives in globals that outlast a test, so they are reset before and
    // after each one.
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        addUser("002", "clerk", "店员");
        addUser("003", "viewer", "看客");
        addUser("004", "adder", "录入员");
        addUser("005", "deleter", "删除员");
        addUser("006", "noview", "无浏览");
        conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9101, ?, ?, 1)",
                    {kModule, "权限窗体"});
        // A module row that is not the main row names no module: such a form is no main module.
        conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9102, ?, ?, 0)",
                    {"frmSubOnly", "子模块"});
        // RightTypeNo: 1 view (SysFlag 1), 2 bAdd, 3 bEdit, 4 bDelete, 5 bPrint ... 9 bUnCheck.
        grant("003", 9101, {1});
        grant("004", 9101, {1, 2});
        grant("005", 9101, {1, 4, 9});
        grant("006", 9101, {2, 3}); // actions without the viewing right
        // The right must exist before it is granted to 002 below. It belongs to documents and
        // stands for the rights that switch no guarded toolbar action.
        conn().exec("INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) "
                    "VALUES(50, 'bGoods', '商品', 0)");
        grant("002", 9101, {1, 3, 50});
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    // SystemFlag 0 makes an ordinary operator whose rights come from the granted rows alone.
    void addUser(const char* no, const char* code, const char* name) {
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES(?,?,?,?,0,0)",
                    {no, code, QString::fromUtf8(name), HashPassword("")});
    }
    void grant(const char* user, int module, std::initializer_list<int> rights) {
        for (int r : rights)
            conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES(?,?,?)",
                        {user, module, r});
    }
};
TESSALY_BOTH_ENGINES(FormRightsTest);

TEST_P(FormRightsTest, DecidesPerOperatorAndModule) {
    // An empty action list occurs with all four decisions, so it says nothing alone: viewer 003
    // may look but do nothing, while the administrator may do everything. The viewing right
    // decides between Granted and Refused and is not listed as an action.
    const struct Case {
        const char* module;
        const char* userNo;
        const char* userCode;
        const char* userName;
        Decision decision;
        QStringList actions;
    } cases[] = {
        {"frmRightsForm", "001", "system", "Administrator", Decision::AllGranted, {}},
        {"frmRightsForm", "003", "viewer", "看客", Decision::Granted, {}},
        {"frmRightsForm", "004", "adder", "录入员", Decision::Granted, {"bAdd"}},
        // "bDelete" switches the order's delete action, never the line's.
        {"frmRightsForm", "005", "deleter", "删除员", Decision::Granted, {"bDeleteOrder", "bUnCheck"}},
        // Document rights switch no toolbar action here.
        {"frmRightsForm", "002", "clerk", "店员", Decision::Granted, {"bEdit"}},
        {"frmRightsForm", "006", "noview", "无浏览", Decision::Refused, {}},
        {"frmRightsForm", "' OR '1'='1", "x", "x", Decision::Refused, {}},
        // No main module row: the form is no module and grants every action.
        {"frmNoModule", "006", "noview", "无浏览", Decision::AllGranted, {}},
        {"frmSubOnly", "006", "noview", "无浏览", Decision::AllGranted, {}},
        // Nobody logged in, or a start-up window: nothing is touched.
        {"frmRightsForm", "006", "noview", "", Decision::Untouched, {}},
        {"frmMain", "006", "noview", "无浏览", Decision::Untouched, {}},
        {"frmOpertorLogin", "006", "noview", "无浏览", Decision::Untouched, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " / " + c.userNo);
        const ModuleRights r =
            ReadModuleRights(conn(), c.module, c.userNo, c.userCode, QString::fromUtf8(c.userName));
        // Compared as numbers so that a failure prints readable values.
        EXPECT_EQ(int(r.decision), int(c.decision));
        QStringList actions = r.actions;
        // Both lists are sorted because the order of the actions is not promised here.
        actions.sort();
        QStringList expected = c.actions;
        expected.sort();
        EXPECT_EQ(actions, expected);
    }
}

TEST_P(FormRightsTest, AdministratorIsJudgedByTheOperatorAsked) {
    // The logged-in operator being an administrator lends nothing to another.
    strCurUserCode = QStringLiteral("system");
    strCurUserNo = QStringLiteral("001");
    // Operator 006 has rights to act but not to view. Any answer but Refused would mean that the
    // globals were consulted in place of the arguments.
    EXPECT_EQ(ReadModuleRights(conn(), kModule, "006", "noview", "无浏览").decision, Decision::Refused);
}

// Needs no fixture, as these functions work on names alone and take no connection.
TEST(FormRightsNames, GuardedActionsAndTheirRights) {
    EXPECT_EQ(GuardedActionNames(), QStringList({"bAdd", "bEdit", "bDeleteOrder", "bPrint", "bExcel",
                                                 "bCheck", "bRed", "bUnCheck"}));
    // Blanks and case are ignored in a right's name, and the answer has the spelling of the
    // action: " bprint " gives "bPrint". bDeleteOrder is an action and not a right, so asking for
    // it as a right gives an empty text.
    const struct {
        const char* right;
        const char* action;
    } cases[] = {{"bAdd", "bAdd"},      {"bDelete", "bDeleteOrder"},
                 {"bDeleteOrder", ""},  {"bUnCheck", "bUnCheck"},
                 {"bGoods", ""},        {"bView", ""},
                 {" bprint ", "bPrint"}};
    for (const auto& c : cases)
        EXPECT_EQ(GuardedActionForRight(c.right), QString::fromLatin1(c.action)) << c.right;
    EXPECT_EQ(LeaveLogText("颜色资料"), QStringLiteral(" 退出颜色资料 模块"));
    // The three exceptions are separate lists: this form is left out of the log on opening, but
    // its closing is logged and its rights are checked.
    EXPECT_TRUE(SkipsOpenLog("frmSetLanguageEng"));
    EXPECT_FALSE(SkipsLeaveLog("frmSetLanguageEng"));
    EXPECT_FALSE(SkipsRightsCheck("frmSetLanguageEng"));
}

TEST_P(FormRightsTest, CompentRowsAreAddedOnceAndReadPerForm) {
    // The four numbers are left, height, width and top, in that order; they differ so that a swap
    // would show when the row is read back.
    EXPECT_TRUE(AddCompentRow(conn(), "frmA", "lblName", "名称", 10, 20, 30, 40));
    // Form and object together form the key. The second call returns false and must leave the
    // first text and position standing, as the row read below proves.
    EXPECT_FALSE(AddCompentRow(conn(), "frmA", "lblName", "另一个", 1, 2, 3, 4));
    EXPECT_TRUE(AddCompentRow(conn(), "frmB", "lblName", "名称", 0, 0, 0, 0));
    // Quotes in names are values, not SQL.
    EXPECT_TRUE(AddCompentRow(conn(), "frm'Q", "a'b", "x'y", 0, 0, 0, 0));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBCompent").toInt(), 3);

    const QList<CompentRow> rows = ReadCompentRows(conn(), "frmA");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].otherObj, "lblName");
    // The caption given on adding also fills the English text, so a new row has something to show
    // before it is translated.
    EXPECT_EQ(rows[0].strEnglish, "名称");
    EXPECT_EQ(rows[0].intLeft, 10);
    EXPECT_EQ(rows[0].intHeight, 20);
    EXPECT_EQ(rows[0].intWidth, 30);
    EXPECT_EQ(rows[0].intTop, 40);
    EXPECT_TRUE(rows[0].serialNo.isNull());
    // value(0) gives a default row if the list is empty, so a miss fails the comparison instead of
    // crashing.
    EXPECT_EQ(ReadCompentRows(conn(), "frm'Q").value(0).otherObj, "a'b");
    EXPECT_TRUE(ReadCompentRows(conn(), "frm' OR '1'='1").isEmpty());
}

TEST_P(FormRightsTest, ComboCaptionsComeFromTheFormsRowsBySerialNo) {
    // SerialNo is the number the caption is looked up by: the rows 0, 1 and 2 hold 种类0, 种类1 and
    // 种类2, so asking for 1 gives 种类1. The row of frmB has the same object and number and must not
    // be mixed in.
    for (int i = 0; i < 3; ++i)
        conn().exec(
            "INSERT INTO JBCompent(ModuleNo, OtherOBJ, strChina, SerialNo) VALUES('frmA','cmbKind',?,?)",
            {QStringLiteral("种类%1").arg(i), i});
    conn().exec(
        "INSERT INTO JBCompent(ModuleNo, OtherOBJ, strChina, SerialNo) VALUES('frmB','cmbKind','别的',1)");
    const QList<CompentRow> rows = ReadCompentRows(conn(), "frmA");
    EXPECT_TRUE(HasCompentRowsFor(rows, "cmbKind"));
    EXPECT_FALSE(HasCompentRowsFor(rows, "cmbOther"));
    EXPECT_EQ(CompentComboCaption(rows, "cmbKind", 1), "种类1");
    // Null rather than a text tells the caller that no row exists for number 7.
    EXPECT_TRUE(CompentComboCaption(rows, "cmbKind", 7).isNull());
}

TEST_P(FormRightsTest, AFailedCompentInsertLeavesTheSurroundingTransactionWhole) {
    // A JBCompent without its text columns makes the insert fail; the failure
    // must not spoil the caller's work (on PostgreSQL it would doom the transaction).
    TransactionGuard guard(conn());
    conn().exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('u','before')");
    // Both engines can undo table changes in a transaction, so swapping the table is part of the
    // guarded work.
    conn().exec("ALTER TABLE JBCompent RENAME TO JBCompentAway");
    conn().exec("CREATE TABLE JBCompent(ModuleNo VARCHAR(60), OtherOBJ VARCHAR(100))"); // no text columns
    // The failure is reported as false and not thrown, so the caller can carry on.
    EXPECT_FALSE(AddCompentRow(conn(), "frmA", "lblX", "文本", 0, 0, 0, 0));
    conn().exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('u','after')");
    EXPECT_NO_THROW(guard.commit());
    // Both log rows must be there: the one written before the failed insert and the one written
    // after it.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog WHERE UserNo='u'").toInt(), 2);
}
