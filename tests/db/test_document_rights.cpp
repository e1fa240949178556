// The rights the document windows ask for beyond their toolbar come with
// every account, are offered where documents live, and are granted by name.

#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Password.h"
#include "core/Rights.h"

#include <QSqlQuery>

class DocumentRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    // AsRightName of the rights the top group offers in the rights editor, in number order.
    QStringList offered(const char* groupName) {
        QStringList out;
        QSqlQuery q = conn().query("SELECT r.AsRightName FROM XTGroupRight gr "
                                   "JOIN XTModuleGroup g ON g.GroupNo=gr.GroupNo "
                                   "JOIN XTSysRight r ON r.RightTypeNo=gr.RightTypeNo "
                                   "WHERE g.GropName=? AND g.ParentNo='0' ORDER BY r.RightTypeNo",
                                   {QString::fromUtf8(groupName)});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};
TESSALY_BOTH_ENGINES(DocumentRightsTest);

TEST_P(DocumentRightsTest, SettlementRightsComeWithTheAccountAndAreGrantedByName) {
    const struct {
        const char* name;
        const char* caption;
    } rights[] = {
        {"bGoods", "清货"}, {"bMoney", "预付(收)"}, {"bGoodsNMoney", "货款结清"}, {"bCollate", "结款"}};
    for (const auto& r : rights) {
        SCOPED_TRACE(r.name);
        QSqlQuery q = conn().query("SELECT RightTypeName, SysFlag FROM XTSysRight WHERE AsRightName=?",
                                   {QString::fromLatin1(r.name)});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(r.caption));
        EXPECT_EQ(q.value(1).toInt(), 0); // never the right to open a module
        EXPECT_FALSE(q.next());
    }
    // Offered by the document groups, not by base data.
    for (const char* group : {"采购管理", "销售管理"}) {
        const QStringList names = offered(group);
        for (const auto& r : rights)
            EXPECT_TRUE(names.contains(QString::fromLatin1(r.name))) << group << " " << r.name;
    }
    EXPECT_FALSE(offered("资料管理").contains("bCollate"));

    conn().exec(
        "INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) VALUES(?,?,?,?,0,0)",
        {"002", "clerk", "店员", HashPassword("")});
    conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9001, 'frmTestBill', "
                "'测试单', 1)");
    conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) "
                "SELECT '002', 9001, RightTypeNo FROM XTSysRight WHERE AsRightName IN ('bView', 'bCollate')");
    EXPECT_TRUE(HasRight(conn(), "002", "frmTestBill", "bCollate"));
    EXPECT_FALSE(HasRight(conn(), "002", "frmTestBill", "bMoney"));
    EXPECT_TRUE(HasRight(conn(), "001", "frmTestBill", "bMoney")); // the administrator
}
