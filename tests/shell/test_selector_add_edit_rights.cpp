// A selector is opened from windows of other modules (a document looking up
// its warehouse opens the warehouse selector), so its "新 增" and "修 改" are
// roads to the list's add and edit. They ask what the list itself asks before
// it enables its 新增 and 修改: the viewing right with the action, so that an
// operator the list would refuse is not let into an editor whose save then
// refuses him.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/StoreWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/RootSet.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class SelectorAddEditRightsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) "
                    "VALUES('002','clerk','Clerk',0,0)");
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('SAE1','SAE1',?,0)",
                    {QStringLiteral("选仓")});
        strCurUserNo = "002";
        strCurUserCode = "clerk";
        strCurUserName = "Clerk";
        strOrgDptNo = "1111";
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void holdOnly(const QStringList& rights) {
        conn().exec("DELETE FROM XTOPRight WHERE UserNo='002'");
        for (const QString& right : rights)
            conn().exec(
                "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT '002', m.ModuleId, "
                "r.RightTypeNo FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo='frmStoreInfo' "
                "AND r.AsRightName=?",
                {right});
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(SelectorAddEditRightsTest);

TEST_P(SelectorAddEditRightsTest, AddAndEditAskTheListsRule) {
    const QString refused = QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。");
    const struct Case {
        QStringList rights;
        bool add; // 新 增, else 修 改
        bool opens;
    } cases[] = {
        {{"bAdd"}, true, false},           {{"bView", "bAdd"}, true, true},   {{"bView"}, true, false},
        {{"bEdit"}, false, false},         {{"bView", "bEdit"}, false, true}, {{"bView"}, false, false},
        {{"bView", "bAdd"}, false, false}, {{"bView", "bEdit"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rights.join(',') + (c.add ? " 新增" : " 修改")).toStdString());
        holdOnly(c.rights);
        messages.clear();
        TfrmSelectStore select;
        select.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(select.dtsSelect->locate(QStringLiteral("StoreNo"), QStringLiteral("SAE1")));
        // The editor, when it opens, is seen and left at once.
        bool opened = false;
        QPointer<TfrmRootSet> editor = select.frmSRootSet.data();
        QTimer::singleShot(0, editor, [editor, &opened] {
            if (!editor || !editor->isVisible()) return;
            opened = true;
            editor->reject();
        });
        QTest::mouseClick(c.add ? select.suibtAdd : select.suibtEdit, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(messages, c.opens ? QStringList() : QStringList{refused});
        select.close();
    }
}

} // namespace
