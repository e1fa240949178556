// The record editor's own rights, whichever road opened it: a new record (a
// plain addition or one started by the continue box) needs 新增 on the
// editor's module; an administrator's row is edited, and its mark written,
// only by an administrator; and a record started by the continue box takes
// only the columns the editor shows a box for.

#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVBoxLayout>

namespace {
// said() looks for these two texts by substring, so they must match the shown wording character
// for character. The first mixes a full-width ！ after 对不起 with an ASCII ! at its end.
const QString kRsrNoRight = QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!");
const QString kRsrAdminOnly = QStringLiteral("对不起，只有系统管理员有该权限！");

// Code, name and stop flag in boxes; the system mark and the balance have none.
class TfrmRsrEdit : public TfrmRootSet {
  public:
    explicit TfrmRsrEdit(QWidget* owner = nullptr) : TfrmRootSet(owner, QStringLiteral("frmRsrEdit")) {
        setWindowTitle(QStringLiteral("权限编辑"));
        auto* layout = new QVBoxLayout(pnlBody);
        code = new TsuiDBEdit(pnlBody);
        name = new TsuiDBEdit(pnlBody);
        stop = new TsuiDBCheckBox(QStringLiteral("停用"), pnlBody);
        layout->addWidget(code);
        layout->addWidget(name);
        layout->addWidget(stop);
        // The names bound here must be columns of the SELECT that open() sets. SystemFlag and
        // Balance are selected there too but bound to no box, which lets the tests tell boxed
        // columns from the rest.
        code->setDataField(dtsBaseInfo, "RecCode");
        name->setDataField(dtsBaseInfo, "RecName");
        stop->setDataField(dtsBaseInfo, "StopFlag");
    }
    TsuiDBEdit *code, *name;
    TsuiDBCheckBox* stop;
};

class RootSetRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        QString error;
        ASSERT_TRUE(
            MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
            << error.toStdString();
        Connection& c = MainConnection();
        c.exec("CREATE TABLE RsrRecord (RecNo VARCHAR(20) NOT NULL PRIMARY KEY, RecCode VARCHAR(20), "
               "RecName VARCHAR(50), StopFlag SMALLINT DEFAULT 0, SystemFlag SMALLINT DEFAULT 0, "
               "Balance NUMERIC(12,2))");
        // The table was created a moment ago, so column details the connection may hold from
        // before are dropped.
        c.clearColumnCache();
        // ModuleNo is the name the tests put in strRightModuleNo, while logIn() grants rights
        // through the number 9901; both must stay in step with this row.
        c.exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain, GroupNo) "
               "VALUES (9901, 'frmRsrList', ?, 1, '40')",
               {QStringLiteral("权限测试")});
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
               "VALUES ('002', 'clerk', ?, '', 0, 0)",
               {QStringLiteral("店员")});
        // A1 carries the administrator's mark and B1 does not. Their balances, 50 and 70, come
        // back from rows() as 5000 and 7000.
        c.exec("INSERT INTO RsrRecord(RecNo, RecCode, RecName, StopFlag, SystemFlag, Balance) "
               "VALUES ('1111000001', 'A1', ?, 0, 1, 50)",
               {QStringLiteral("系统行")});
        c.exec("INSERT INTO RsrRecord(RecNo, RecCode, RecName, StopFlag, SystemFlag, Balance) "
               "VALUES ('1111000002', 'B1', ?, 1, 0, 70)",
               {QStringLiteral("普通行")});
        strOrgDptNo = QStringLiteral("1111");
        // Every message box is answered with 6 at once, so no test waits for a user. The lambda
        // holds this, so TearDown() must take it out before the fixture goes.
        SetMessageHandler(
            [this](int, const QString& title, const QString& message, int, const QString& more) {
                // Title, message and detail are joined into one string, so said() finds a text in
                // whichever part it was shown.
                messages << title + QStringLiteral(" | ") + message + QStringLiteral(" | ") + more;
                return 6;
            });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Logs in as the administrator ('001') or the clerk holding the rights given.
    void logIn(bool administrator, const QStringList& rights = {}) {
        // Logging in only sets the globals of the current user; no password is checked. Rights are
        // added to those already in XTOPRight and go to '002' whoever logs in, so a test that logs
        // in repeatedly must empty that table itself. A right name absent from XTSysRight inserts
        // no row and raises no error, leaving the clerk without it.
        strCurUserNo = administrator ? QStringLiteral("001") : QStringLiteral("002");
        strCurUserCode = administrator ? QStringLiteral("system") : QStringLiteral("clerk");
        strCurUserName = administrator ? QStringLiteral("Administrator") : QStringLiteral("店员");
        for (const QString& r : rights)
            MainConnection().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) "
                                  "SELECT '002', 9901, RightTypeNo FROM XTSysRight WHERE AsRightName=?",
                                  {r});
    }
    // Mode 1 is a new record and needs no key; mode 2 edits the row with the given key. Everything
    // is set before show(), and set again on each call, so one editor can be opened repeatedly
    // even after a refusal has changed its intEdit. The events are then processed so that work
    // queued by showing is done before the test looks.
    void open(TfrmRsrEdit& e, int mode, const QString& key = QString()) {
        e.strTableName = QStringLiteral("RsrRecord");
        e.strTableKey = QStringLiteral("RecNo");
        e.strBaseSQL = QStringLiteral("SELECT RecNo, RecCode, RecName, StopFlag, SystemFlag, Balance "
                                      "FROM RsrRecord WHERE %s");
        e.strKeyValue = key;
        e.intEdit = mode;
        e.show();
        QCoreApplication::processEvents();
    }
    // Gives each stored row as one text, ordered by code so that lists compare directly. The
    // balance is turned into whole hundredths, so no engine's way of writing decimals matters: 50
    // gives 5000, and NULL gives "-". A NULL mark reads as 0, so this cannot tell an unset mark
    // from a plain one.
    QStringList rows() {
        QStringList out;
        QSqlQuery q = MainConnection().query("SELECT RecCode, RecName, StopFlag, COALESCE(SystemFlag, 0), "
                                             "CAST(Balance * 100 AS INTEGER) FROM RsrRecord "
                                             "ORDER BY RecCode");
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << cells.join('|');
        }
        return out;
    }
    // Searches everything collected since messages was last cleared, so a test clears it between
    // steps whose refusals must be told apart.
    bool said(const QString& text) const {
        for (const QString& m : messages)
            if (m.contains(text)) return true;
        return false;
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(RootSetRightsTest);
} // namespace

TEST_P(RootSetRightsTest, AContinuedRecordTakesOnlyTheColumnsShownInABox) {
    logIn(true);
    TfrmRsrEdit editor;
    editor.strRightModuleNo = QStringLiteral("frmRsrList");
    // The system row: marked, with a balance, neither in a box.
    open(editor, 2, QStringLiteral("1111000001"));
    ASSERT_TRUE(editor.suichkContinue->isEnabled());
    editor.name->selectAll();
    TypeText(editor.name, QStringLiteral("系统行二"));
    editor.stop->click();
    editor.suibtSave->click();
    // The switch is called directly after the save. It must leave the editor on a new record that
    // keeps the name and the stop flag but not the two columns without a box.
    ASSERT_TRUE(editor.AddData());
    EXPECT_EQ(editor.intEdit, 1);
    EXPECT_EQ(editor.name->text(), QStringLiteral("系统行二"));
    // The nulls are checked in the dataset, because rows() would show an unset mark and a 0 alike.
    EXPECT_TRUE(editor.dtsBaseInfo->isNull(QStringLiteral("SystemFlag")));
    EXPECT_TRUE(editor.dtsBaseInfo->isNull(QStringLiteral("Balance")));
    editor.code->selectAll();
    QTest::keyClicks(editor.code, "C1");
    editor.suibtSave->click();
    // A1 has its new name and its stop flag turned from 0 to 1, with mark and balance untouched.
    // C1 takes the name and the flag from it, but has mark 0 and no balance.
    EXPECT_EQ(rows(),
              QStringList({QStringLiteral("A1|系统行二|1|1|5000"), QStringLiteral("B1|普通行|1|0|7000"),
                           QStringLiteral("C1|系统行二|1|0|-")}))
        << messages.join('\n').toStdString();
}

// Whoever opened the editor, a new record is the module's 新增.
TEST_P(RootSetRightsTest, ANewRecordNeedsTheModulesAddRight) {
    struct Case {
        const char* name;
        bool administrator;
        QStringList rights;
        bool mayAdd;
    };
    // The clerk's two cases differ only in bAdd, so that right alone decides. The administrator is
    // given no rights at all and may still add.
    const Case cases[] = {
        {"edit only", false, {"bView", "bEdit"}, false},
        {"add and edit", false, {"bView", "bAdd", "bEdit"}, true},
        {"administrator", true, {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Rights and added rows would otherwise carry over from the case before, and the row
        // counts below rely on starting with just A1 and B1.
        MainConnection().exec("DELETE FROM XTOPRight");
        MainConnection().exec("DELETE FROM RsrRecord WHERE RecCode NOT IN ('A1','B1')");
        messages.clear();
        logIn(k.administrator, k.rights);
        // The editor of a selector whose rights module is the list's, named by nobody else.
        TfrmSelect selector;
        // The editor's own strRightModuleNo stays empty, so RightsModule() has to get the name
        // from its owner. The selector is declared first and therefore outlives the editor.
        selector.strRightModuleNo = QStringLiteral("frmRsrList");
        TfrmRsrEdit editor(&selector);
        EXPECT_EQ(editor.RightsModule(), QStringLiteral("frmRsrList"));

        // The continue box after an edit: greyed, and the switch itself refused.
        open(editor, 2, QStringLiteral("1111000002"));
        EXPECT_EQ(editor.suichkContinue->isEnabled(), k.mayAdd);
        // The name typed is the one B1 already has, so whatever the switch may save leaves the row
        // as it was.
        editor.name->selectAll();
        TypeText(editor.name, QStringLiteral("普通行"));
        EXPECT_EQ(editor.AddData(), k.mayAdd);
        EXPECT_EQ(said(kRsrNoRight), !k.mayAdd) << messages.join('\n').toStdString();
        if (!k.mayAdd) {
            EXPECT_EQ(editor.intEdit, 2);
        }
        // Pending changes are dropped because the same editor is opened again below.
        editor.dtsBaseInfo->cancelAll();
        editor.hide();

        // A plain addition: written only with the right.
        messages.clear();
        // The messages were cleared just before, so a refusal found below belongs to this save and
        // not to the switch.
        open(editor, 1);
        QTest::keyClicks(editor.code, "N1");
        TypeText(editor.name, QStringLiteral("新行"));
        editor.suibtSave->click();
        // A1 and B1, plus N1 when the right is there.
        EXPECT_EQ(rows().size(), k.mayAdd ? 3 : 2);
        EXPECT_EQ(said(kRsrNoRight), !k.mayAdd) << messages.join('\n').toStdString();
        editor.dtsBaseInfo->cancelAll();
        editor.hide();
    }
}

TEST_P(RootSetRightsTest, OnlyAnAdministratorEditsAnAdministratorsRowOrWritesItsMark) {
    // Compared again after all the clerk's attempts, to show that none of them reached the table.
    const QStringList before = rows();
    // The clerk holds view, add and edit, so the refusals below can only come from the rule on
    // administrators' rows.
    logIn(false, {"bView", "bAdd", "bEdit"});
    TfrmRsrEdit editor;
    editor.strRightModuleNo = QStringLiteral("frmRsrList");
    editor.strAdministratorFlag = QStringLiteral("SystemFlag");

    // Opened for editing, the row is shown for viewing only.
    open(editor, 2, QStringLiteral("1111000001"));
    EXPECT_TRUE(said(kRsrAdminOnly));
    EXPECT_EQ(editor.intEdit, 3);
    EXPECT_FALSE(editor.suibtSave->isEnabled());
    EXPECT_FALSE(editor.stop->isEnabled());
    EXPECT_FALSE(editor.suichkContinue->isEnabled());

    // Saved anyway (the mode forced back), the save itself refuses.
    editor.intEdit = 2;
    // The value goes straight into the dataset because the box is disabled; this reaches the check
    // inside SaveRecord() without the controls in the way.
    editor.dtsBaseInfo->setValue(QStringLiteral("StopFlag"), 1);
    EXPECT_THROW(editor.SaveRecord(), DbError);
    editor.dtsBaseInfo->cancelAll();
    editor.hide();

    // Nor does a clerk mark a plain row, or a new one, as an administrator's.
    for (int mode : {2, 1}) {
        SCOPED_TRACE(mode);
        open(editor, mode, mode == 2 ? QStringLiteral("1111000002") : QString());
        // The mode is unchanged, so opening a plain or new record is allowed; only writing the
        // mark is refused.
        EXPECT_EQ(editor.intEdit, mode);
        if (mode == 1) QTest::keyClicks(editor.code, "M1");
        editor.dtsBaseInfo->setValue(QStringLiteral("SystemFlag"), 1);
        EXPECT_THROW(editor.SaveRecord(), DbError);
        editor.dtsBaseInfo->cancelAll();
        editor.hide();
    }
    EXPECT_EQ(rows(), before);

    // The administrator edits it.
    messages.clear();
    logIn(true);
    open(editor, 2, QStringLiteral("1111000001"));
    EXPECT_FALSE(said(kRsrAdminOnly));
    EXPECT_EQ(editor.intEdit, 2);
    editor.stop->click();
    editor.suibtSave->click();
    // rows() sorts by code, so A1 comes first. Its stop flag went from 0 to 1 and its mark stayed.
    EXPECT_EQ(rows().first(), QStringLiteral("A1|系统行|1|1|5000")) << messages.join('\n').toStdString();
}
