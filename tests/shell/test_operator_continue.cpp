// The operator editor's continue box after the administrator's own row: the
// next record is a plain operator, never a second administrator.

#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/shell/uUserInfo.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QCheckBox>
#include <QLineEdit>

class OperatorContinueTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        SetMessageHandler([this](int, const QString& title, const QString& message, int, const QString&) {
            messages << title + message;
            return 6;
        });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(OperatorContinueTest);

TEST_P(OperatorContinueTest, TheRecordAfterTheAdministratorsRowIsAPlainOperator) {
    TfrmUserInfo list;
    list.show();
    ASSERT_TRUE(list.isOpened());
    auto* editor = qobject_cast<TfrmUserEdit*>(list.frmSRootSet.data());
    ASSERT_TRUE(editor);
    editor->strTableName = "JBUser";
    editor->strTableKey = "UserNo";
    editor->strBaseSQL = list.strBSQL;
    editor->strKeyValue = "001";
    editor->intEdit = 2;
    editor->show();
    ASSERT_EQ(editor->intEdit, 2) << messages.join('\n').toStdString();
    ASSERT_TRUE(editor->suichkContinue->isEnabled());
    editor->suidbName->selectAll();
    TypeText(editor->suidbName, QStringLiteral("系统管理员"));
    editor->suichkContinue->setChecked(true);
    editor->suibtSaveClick();
    ASSERT_EQ(editor->intEdit, 1) << messages.join('\n').toStdString();
    EXPECT_EQ(editor->suidbName->text(), QStringLiteral("系统管理员"));
    editor->suidbCode->selectAll();
    TypeText(editor->suidbCode, QStringLiteral("next1"));
    editor->suibtSaveClick();
    EXPECT_EQ(conn().scalar("SELECT COALESCE(SystemFlag, 0) FROM JBUser WHERE UserCode='next1'").toString(),
              QStringLiteral("0"))
        << messages.join('\n').toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBUser WHERE SystemFlag=1").toInt(), 1);
    editor->dtsBaseInfo->cancelAll();
    editor->hide();
}
