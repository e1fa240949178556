// Operators and their rights: the rights tables, the tick rule, saving and
// copying rights, deleting operators, passwords, and the four windows.
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include "backoffice/shell/MenuRegistry.h"
#include "backoffice/shell/OperatorRights.h"
#include "backoffice/shell/uChangePasswoed.h"
#include "backoffice/shell/uUserInfo.h"
#include "backoffice/shell/uUserRightEdit.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
// Where the tests leave pictures of the windows for a look.
void shoot(QWidget* w, const QString& name) {
    SaveShot(w, name);
}

QTreeWidgetItem* findNode(QTreeWidgetItem* parent, const QString& caption) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption) return parent->child(i);
        if (QTreeWidgetItem* n = findNode(parent->child(i), caption)) return n;
    }
    return nullptr;
}

int rowOf(const QList<ModuleRow>& modules, const QString& name) {
    for (int i = 0; i < modules.size(); ++i)
        if (modules[i].moduleName == name) return i;
    return -1;
}

int rowOfRight(const QList<GroupRightRow>& rights, int rightTypeNo) {
    for (int i = 0; i < rights.size(); ++i)
        if (rights[i].rightTypeNo == rightTypeNo) return i;
    return -1;
}
} // namespace

class OperatorTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                    "VALUES('000002', 'zhang', '张三', ?, 0, 0)",
                    {HashPassword("abc")});
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    int moduleId(const QString& form) {
        return conn().scalar("SELECT ModuleId FROM XTModule WHERE ModuleNo=?", {form}).toInt();
    }
    QStringList rightsOf(const QString& userNo) {
        QStringList out;
        QSqlQuery q = conn().query("SELECT ModuleId, RightTypeNo FROM XTOPRight WHERE UserNo=? "
                                   "ORDER BY ModuleId, RightTypeNo",
                                   {userNo});
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString();
        return out;
    }
};
TESSALY_BOTH_ENGINES(OperatorTest);

TEST_P(OperatorTest, RightsTablesFollowTheMenuAndOfferABasicRightPerGroup) {
    // Every module sits in a group of the tree, and the administration windows have theirs.
    EXPECT_FALSE(conn().exists("SELECT 1 FROM XTModule m WHERE NOT EXISTS "
                               "(SELECT 1 FROM XTModuleGroup g WHERE g.GroupNo=m.GroupNo)"));
    for (const QString form : {"frmUserInfo", "frmChangePasswoed", "frmSystemLog"}) {
        EXPECT_TRUE(MenuWindowForms().contains(form)) << form.toStdString();
        EXPECT_GT(moduleId(form), 0) << form.toStdString();
    }
    // Each top group offers exactly one basic right.
    for (const ModuleGroupRow& g : ModuleGroupChildren(conn(), "0", 0)) {
        const QList<GroupRightRow> rights = P_GroupRight(conn(), g.autoCode, 0);
        ASSERT_FALSE(rights.isEmpty()) << g.name.toStdString();
        EXPECT_EQ(std::count_if(rights.begin(), rights.end(), [](const GroupRightRow& r) { return r.sysFlag == 1; }),
                  1)
            << g.name.toStdString();
    }
    // The system group lists its own modules, but not those of its hidden subgroup.
    const QString code = conn().scalar("SELECT AutoCode FROM XTModuleGroup WHERE GropName='系统管理'").toString();
    const QList<ModuleRow> modules = P_IniModuleName(conn(), code, "000002", 0);
    EXPECT_GE(rowOf(modules, "操作员及权限"), 0);
    EXPECT_GE(rowOf(modules, "系统日志"), 0);
    EXPECT_LT(rowOf(modules, "制作升级程序"), 0);
    // The hidden group is no node of the tree.
    const QString systemNo = conn().scalar("SELECT GroupNo FROM XTModuleGroup WHERE GropName='系统管理'").toString();
    EXPECT_TRUE(ModuleGroupChildren(conn(), systemNo, 0).isEmpty());
}

TEST(OperatorRightsRule, EveryRightImpliesTheBasicRight) {
    struct Case {
        const char* before; // select strings of rights 1 (basic), 2, 3
        int click;
        const char* after;
    };
    const Case cases[] = {
        {"NNN", 1, "YYN"}, // a right ticks the basic right with it
        {"YNN", 2, "YNY"},
        {"YYY", 0, "NNN"}, // unticking the basic right unticks all
        {"YYY", 1, "YNY"}, // unticking another right keeps the basic one
        {"NNN", 0, "YNN"},
    };
    for (const Case& c : cases) {
        QList<GroupRightRow> rights;
        for (int i = 0; i < 3; ++i) {
            GroupRightRow r;
            r.rightTypeNo = i + 1;
            r.sysFlag = i == 0 ? 1 : 0;
            r.selectStr = QString(QChar::fromLatin1(c.before[i]));
            rights << r;
        }
        ToggleRight(rights, c.click);
        QString after;
        for (const GroupRightRow& r : rights)
            after += r.selectStr;
        EXPECT_EQ(after, QString::fromLatin1(c.after)) << c.before << " click " << c.click;
    }
}

TEST_P(OperatorTest, SavingGivesTheTickedModulesExactlyTheRightSetAllOrNothing) {
    const int a = moduleId("frmColorInfo"), b = moduleId("frmSizeInfo"), kept = moduleId("frmOrgan");
    SaveOperatorRights(conn(), "000002", {a, b, kept}, {1, 2, 3, 4});
    SaveOperatorRights(conn(), "000002", {a, b}, {1, 5});
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", a), QSet<int>({1, 5}));
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", b), QSet<int>({1, 5}));
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", kept), QSet<int>({1, 2, 3, 4}));

    // The second module's insert fails (a right twice): nothing changed at all.
    const QStringList before = rightsOf("000002");
    EXPECT_THROW(SaveOperatorRights(conn(), "000002", {a, b}, {2, 2}), DbError);
    EXPECT_EQ(rightsOf("000002"), before);
    EXPECT_EQ(conn().transactionDepth(), 0);

    // Copying gives another operator the same rows, his own ones replaced.
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('000003','li','李四',0)");
    SaveOperatorRights(conn(), "000003", {moduleId("frmSystemLog")}, {1});
    CopyOperatorRights(conn(), "000002", "000003");
    EXPECT_EQ(rightsOf("000003"), rightsOf("000002"));
    EXPECT_TRUE(HasRight(conn(), "000003", "frmColorInfo", "bPrint"));
    EXPECT_FALSE(HasModuleRight(conn(), "frmSystemLog", "000003"));
}

TEST_P(OperatorTest, PasswordChangeChecksTheOldOneAndStoresAHash) {
    struct Case {
        const char *old, *fresh, *confirm;
        PasswordChangeResult result;
    };
    const Case cases[] = {
        {"wrong", "x", "x", PasswordChangeResult::WrongOldPassword},
        {"ab", "x", "x", PasswordChangeResult::WrongOldPassword}, // exact match only
        {"abc", "x", "y", PasswordChangeResult::ConfirmationDiffers},
        {"abc", "", "", PasswordChangeResult::Changed}, // an empty password is accepted
        {"", "新密码", "新密码", PasswordChangeResult::Changed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangeOwnPassword(conn(), "zhang", c.old, c.fresh, c.confirm), c.result) << c.old;
    const QString stored = conn().scalar("SELECT Password FROM JBUser WHERE UserCode='zhang'").toString();
    EXPECT_TRUE(IsHashedPassword(stored));
    EXPECT_TRUE(CheckUserPassword(conn(), "zhang", "新密码"));
}

TEST_P(OperatorTest, PasswordDialogShowsTheOperatorAndItsMessages) {
    AccountMessages messages;
    strCurUserNo = "000002";
    strCurUserCode = "zhang";
    strCurUserName = "张三";
    SaveOperatorRights(conn(), "000002", {moduleId("frmChangePasswoed")}, {1});
    TfrmChangePasswoed dialog;
    dialog.show();
    EXPECT_EQ(dialog.lblUseName->text(), "张三");
    dialog.suiOldPasword->setText("abc");
    dialog.suiNewPassword->setText("n1");
    dialog.suiConfirPasswod->setText("n2");
    dialog.suibtOK->click();
    EXPECT_EQ(messages.of(mdtError).value(0), "您输入新密码与新密码确认不一致。");
    dialog.suiOldPasword->setText("ab");
    dialog.suiConfirPasswod->setText("n1");
    dialog.suibtOK->click();
    EXPECT_EQ(messages.of(mdtError).value(1), "您输入的旧密码不正确。");
    EXPECT_TRUE(dialog.isVisible());
    dialog.suiOldPasword->setText("abc");
    dialog.suibtOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(CheckUserPassword(conn(), "zhang", "n1"));
}

TEST_P(OperatorTest, OperatorEditorChecksThePasswordTwiceAndKeepsAnUntouchedOne) {
    AccountMessages messages;
    TfrmUserInfo list;
    list.show();
    ASSERT_TRUE(list.isOpened());
    shoot(&list, "operator-list");
    auto* editor = qobject_cast<TfrmUserEdit*>(list.frmSRootSet.data());
    ASSERT_TRUE(editor);

    // A new operator: the confirmation must match.
    editor->strTableName = "JBUser";
    editor->strTableKey = "UserNo";
    editor->strBaseSQL = list.strBSQL;
    editor->intEdit = 1;
    editor->strKeyValue.clear();
    editor->show();
    TypeText(editor->suidbCode, "wang");
    TypeText(editor->suidbName, "王五");
    editor->suidbPassword->setText("pw1");
    editor->suibtSaveClick();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "密码不一致。");
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBUser WHERE UserCode='wang'"));
    editor->suidbPswConfir->setText("pw1");
    editor->suibtSaveClick();
    EXPECT_FALSE(editor->isVisible()) << messages.all().toStdString();
    const QString key = conn().scalar("SELECT UserNo FROM JBUser WHERE UserCode='wang'").toString();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(CheckUserPassword(conn(), "wang", "pw1"));
    EXPECT_EQ(conn().scalar("SELECT StopFlag FROM JBUser WHERE UserCode='wang'").toInt(), 0);
    EXPECT_TRUE(IsHashedPassword(conn().scalar("SELECT Password FROM JBUser WHERE UserCode='wang'").toString()));

    // Editing: the boxes start empty; a new name with both boxes empty keeps the password.
    editor->intEdit = 2;
    editor->strKeyValue = key;
    editor->show();
    EXPECT_TRUE(editor->suidbPassword->text().isEmpty());
    EXPECT_EQ(editor->suidbCode->text(), "wang");
    editor->suidbName->clear();
    TypeText(editor->suidbName, "王五二");
    editor->suibtSaveClick();
    EXPECT_FALSE(editor->isVisible()) << messages.all().toStdString();
    EXPECT_EQ(conn().scalar("SELECT UserName FROM JBUser WHERE UserNo=?", {key}).toString(), "王五二");
    EXPECT_TRUE(CheckUserPassword(conn(), "wang", "pw1"));

    // A typed password without its confirmation is refused.
    editor->show();
    editor->suidbPassword->setText("pw2");
    editor->suibtSaveClick();
    EXPECT_EQ(messages.of(mdtInformation).last(), "密码不一致。");
    editor->close();
    EXPECT_TRUE(CheckUserPassword(conn(), "wang", "pw1"));
}

TEST_P(OperatorTest, DeletingAnOperatorRemovesHisRightsAndLogsOnlyWhenDone) {
    AccountMessages messages;
    SaveOperatorRights(conn(), "000002", {moduleId("frmColorInfo")}, {1, 2});
    TfrmUserInfo list;
    list.show();
    ASSERT_TRUE(list.isOpened());
    const auto logLines = [&] {
        return conn().scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent LIKE ?", {"删除%"}).toInt();
    };

    // The administrator's row is system data.
    ASSERT_TRUE(list.dtsBaseData->locate("UserNo", "001"));
    list.bDeleteOrderExecute();
    EXPECT_EQ(messages.of(mdtError).value(0), "系统默认，不能删除。");
    EXPECT_EQ(logLines(), 0);

    // No: nothing happens.
    ASSERT_TRUE(list.dtsBaseData->locate("UserNo", "000002"));
    messages.answer = 7;
    list.bDeleteOrderExecute();
    EXPECT_TRUE(conn().exists("SELECT 1 FROM JBUser WHERE UserNo='000002'"));

    // A row deleted meanwhile by another workstation: refused with its own
    // reason (it is not "in use"), and not logged.
    auto other = openAccount();
    other->exec("DELETE FROM XTOPRight WHERE UserNo='000002'");
    other->exec("DELETE FROM JBUser WHERE UserNo='000002'");
    messages.answer = 6;
    list.bDeleteOrderExecute();
    EXPECT_TRUE(messages.of(mdtInformation).isEmpty());
    EXPECT_EQ(messages.of(mdtError).value(1), "记录不存在或已被删除。");
    EXPECT_EQ(logLines(), 0);

    // Yes: the rights go with the operator, then the log line is written.
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('000002','zhang','张三',0)");
    SaveOperatorRights(conn(), "000002", {moduleId("frmColorInfo")}, {1, 2});
    list.RefreshList();
    ASSERT_TRUE(list.dtsBaseData->locate("UserNo", "000002"));
    list.bDeleteOrderExecute();
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBUser WHERE UserNo='000002'"));
    EXPECT_TRUE(rightsOf("000002").isEmpty());
    EXPECT_EQ(logLines(), 1);
}

TEST_P(OperatorTest, RightsEditorIsForAdministratorsOnly) {
    AccountMessages messages;
    strCurUserNo = "000002";
    strCurUserCode = "zhang";
    strCurUserName = "张三";
    TfrmUserRightEdit editor;
    editor.strOPN0 = "000002";
    editor.strOPCode = "zhang";
    editor.strOPName = "张三";
    editor.show();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "对不起，只有系统管理员有该权限！");
    QApplication::processEvents();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.suiTreeGroup->topLevelItem(0)->childCount(), 0);
}

TEST_P(OperatorTest, AnAdministratorHoldsEveryRightAndNeedsNoGrant) {
    AccountMessages messages;
    TfrmUserRightEdit editor;
    editor.strOPN0 = "001";
    editor.strOPCode = "system";
    editor.strOPName = "Administrator";
    editor.show();
    QTreeWidgetItem* node = findNode(editor.suiTreeGroup->topLevelItem(0), "资料管理");
    ASSERT_TRUE(node);
    editor.suiTreeGroupClick(node);
    ASSERT_FALSE(editor.rights().isEmpty());
    for (const GroupRightRow& r : editor.rights())
        EXPECT_TRUE(r.selected());
    editor.spbtViewClick();
    EXPECT_EQ(messages.of(mdtInformation).value(0), "系统管理员拥有全部权限，不需要授权。");
    EXPECT_EQ(editor.intViewFlag, 1);
    editor.close();
}

TEST_P(OperatorTest, GrantingTicksModulesThenRightsAndSavesThemTogether) {
    AccountMessages messages;
    const int colours = moduleId("frmColorInfo"), sizes = moduleId("frmSizeInfo");
    SaveOperatorRights(conn(), "000002", {moduleId("frmCGroupInfo")}, {1, 2});
    TfrmUserInfo list;
    list.show();
    ASSERT_TRUE(list.dtsBaseData->locate("UserNo", "000002"));

    TfrmUserRightEdit editor(&list);
    editor.strOPN0 = "000002";
    editor.strOPCode = "zhang";
    editor.strOPName = "张三";
    editor.show();
    EXPECT_EQ(editor.lblUserName->text(), "张三");
    QTreeWidgetItem* node = findNode(editor.suiTreeGroup->topLevelItem(0), "颜色尺码资料");
    ASSERT_TRUE(node);
    editor.suiTreeGroupClick(node);
    const int colourRow = rowOf(editor.modules(), "颜色资料");
    const int sizeRow = rowOf(editor.modules(), "尺码资料");
    ASSERT_GE(colourRow, 0);
    ASSERT_GE(sizeRow, 0);
    // The colour-group module shows the rights he holds.
    const int groupRow = rowOf(editor.modules(), "颜色组资料");
    ASSERT_GE(groupRow, 0);
    editor.dbgModule->setCurrentCell(groupRow, 0);
    EXPECT_TRUE(editor.rights()[rowOfRight(editor.rights(), 2)].selected());
    EXPECT_FALSE(editor.rights()[rowOfRight(editor.rights(), 4)].selected());

    // View mode: the ticks do nothing.
    editor.dbgModuleCellClick(colourRow);
    EXPECT_FALSE(editor.modules()[colourRow].selectFlag);
    editor.spbtViewClick();
    EXPECT_EQ(editor.intViewFlag, 2);
    EXPECT_TRUE(editor.spbtSave->isVisible());

    // A right without a ticked module asks for a module.
    editor.dbgModule->setCurrentCell(colourRow, 0);
    editor.dbgGroupRightCellClick(rowOfRight(editor.rights(), 3));
    EXPECT_EQ(messages.of(mdtWarning).value(0), "请选择【模块名称】");
    EXPECT_FALSE(editor.blnChange);

    // Tick both modules, then "修改": the basic right comes with it.
    editor.dbgModuleCellClick(sizeRow);
    editor.dbgModuleCellClick(colourRow);
    editor.dbgGroupRightCellClick(rowOfRight(editor.rights(), 3));
    EXPECT_TRUE(editor.blnChange);
    EXPECT_TRUE(editor.rights()[rowOfRight(editor.rights(), 1)].selected());
    EXPECT_EQ(editor.dbgGroupRight->item(rowOfRight(editor.rights(), 3), 1)->checkState(), Qt::Checked);
    editor.suiTreeGroup->expandAll();
    editor.suiTreeGroup->setCurrentItem(node);
    shoot(&editor, QString("operator-rights-%1").arg(engine() == Engine::SQLite ? "sqlite" : "pg"));

    // Cancel with unsaved ticks and Yes: saved, and the dialog stays open.
    messages.answer = 6;
    editor.spbtQuitClick();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_FALSE(editor.blnChange);
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", colours), QSet<int>({1, 3}));
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", sizes), QSet<int>({1, 3}));
    EXPECT_EQ(OperatorModuleRights(conn(), "000002", moduleId("frmCGroupInfo")), QSet<int>({1, 2}));
    editor.spbtQuitClick();
    EXPECT_FALSE(editor.isVisible());
}
