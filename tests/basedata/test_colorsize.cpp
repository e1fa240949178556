// Colours, sizes and their groups driven offscreen through their lists and
// editors on both engines: generated and checked codes, the system rows'
// refusals, a colour that a group holds, the group picker's moves, the group
// row and its members saved in one transaction, and a group's deletion.

#include "tests/support/TypeText.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

class ColorSizeTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Runs what the operator does in the modal editor, then the action that opens it.
    static void whileModal(QWidget* editor, const std::function<void()>& inDialog,
                           const std::function<void()>& open) {
        QPointer<QWidget> e = editor;
        QTimer::singleShot(0, editor, [e, inDialog] {
            inDialog();
            if (e && e->isVisible()) {
                // Left without saving: drop what was typed.
                if (auto* set = qobject_cast<TfrmRootSet*>(e.data())) set->dtsBaseInfo->cancelAll();
                e->close();
            }
        });
        open();
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        QSqlQuery q = conn().query(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
    void addColour(const QString& no, const QString& code, const QString& name) {
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES(?,?,?,0)",
                    {no, code, name});
    }

    QStringList messages;
    int answer = 6;
};
TESSALY_BOTH_ENGINES(ColorSizeTest);

// The four lists by form name, as the main menu makes them.
std::unique_ptr<TfrmRootBaseInfo> openList(const QString& form) {
    for (const WindowEntry& w : BaseDataWindows())
        if (w.formName == form) {
            std::unique_ptr<TfrmRootBaseInfo> list(qobject_cast<TfrmRootBaseInfo*>(w.factory(nullptr)));
            if (!list) return list;
            list->show();
            QCoreApplication::processEvents();
            return list;
        }
    return nullptr;
}
} // namespace

TEST_P(ColorSizeTest, EditorsFillTheCodeRefuseEmptyNamesAndCodesInUse) {
    for (const char* form : {"frmColorInfo", "frmSizeInfo"}) {
        SCOPED_TRACE(form);
        messages.clear();
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(form));
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmColorSizeEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        const ColorSizeKind& kind = editor->kind();
        ASSERT_EQ(list->dtsBaseData->rowCount(), 1); // the system row

        // An empty code becomes the next three-digit code; the system row's "00" does not count.
        // With "continue" checked the editor goes on with a new row of its own.
        whileModal(editor, [&] {
            EXPECT_EQ(editor->intEdit, 1);
            retype(editor->suidbName, QStringLiteral("大红"));
            editor->suichkContinue->setChecked(true);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->intEdit, 1);
            EXPECT_EQ(editor->suidbCode->text(), QString());
            EXPECT_EQ(editor->suidbName->text(), QStringLiteral("大红"));
            retype(editor->suidbName, QStringLiteral("藏青"));
            editor->suichkContinue->setChecked(false);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        }, [&] { list->bAdd->trigger(); });
        EXPECT_EQ(rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4<>'001' ORDER BY %1")
                           .arg(kind.keyField, kind.codeField, kind.table, kind.keyField)),
                  QStringList({"1111000001|001", "1111000002|002"}));
        EXPECT_EQ(list->dtsBaseData->rowCount(), 3);
        EXPECT_EQ(messages, QStringList({"保存成功！", "保存成功！"}));

        // A code another row has, typed on adding, and an empty name: refused, nothing written.
        messages.clear();
        whileModal(editor, [&] {
            retype(editor->suidbCode, QStringLiteral("001"));
            retype(editor->suidbName, QStringLiteral("重复"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            retype(editor->suidbCode, QStringLiteral("009"));
            retype(editor->suidbName, QString());
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
        }, [&] { list->bAdd->trigger(); });
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], "保存失败！");
        EXPECT_EQ(messages[1], "【" + kind.nameCaption + "】不能为空。");
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.table)).toInt(), 3);

        // A code changed on editing is checked like a new one.
        messages.clear();
        list->dtsBaseData->locate(kind.keyField, "1111000002");
        whileModal(editor, [&] {
            EXPECT_EQ(editor->intEdit, 2);
            retype(editor->suidbCode, QStringLiteral(" 001 "));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
        }, [&] { list->bEdit->trigger(); });
        EXPECT_EQ(messages.value(0), "保存失败！");
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3='1111000002'")
                                    .arg(kind.codeField, kind.table, kind.keyField))
                      .toString(),
                  "002");
    }
}

TEST_P(ColorSizeTest, SystemRowsAreNeitherEditedNorDeleted) {
    const struct {
        const char* form;
        QStringList deleteMessages; // what deleting the system row says
    } cases[] = {
        {"frmColorInfo", {"系统默认，不能删除。"}},
        {"frmSizeInfo", {"系统默认，不能删除。"}},
        {"frmCGroupInfo", {"确实要删除该资料吗？", "不能删除系统数据！"}},
        {"frmSGroup", {"确实要删除该资料吗？", "不能删除系统数据！"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->dtsBaseData->locate(list->strBTableKey, "001"));
        messages.clear();
        list->bEdit->trigger();
        EXPECT_EQ(messages, QStringList({"不能修改系统数据！"}));
        EXPECT_FALSE(list->frmSRootSet->isVisible());
        messages.clear();
        list->bDeleteOrder->trigger();
        EXPECT_EQ(messages, tc.deleteMessages);
        EXPECT_TRUE(conn().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2='001'")
                                      .arg(list->strMTableName, list->strBTableKey)));
    }
}

TEST_P(ColorSizeTest, AColourAGroupHoldsIsRefusedByTheSchemaAndAFreeOneGoes) {
    addColour("1111000001", "001", "大红");
    addColour("1111000002", "002", "藏青");
    conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('1111000001', '春装')");
    conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('1111000001', '1111000001')");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmColorInfo");
    ASSERT_TRUE(list);
    const int logged = conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt();

    list->dtsBaseData->locate("ColorNo", "1111000001");
    messages.clear();
    list->bDeleteOrder->trigger();
    EXPECT_EQ(messages, QStringList({"确实要删除该资料吗？", "该记录可能已经发生业务关系！不能删除。"}));
    EXPECT_TRUE(conn().exists("SELECT 1 FROM JBColor WHERE ColorNo='1111000001'"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), logged);

    list->dtsBaseData->locate("ColorNo", "1111000002");
    list->bDeleteOrder->trigger();
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBColor WHERE ColorNo='1111000002'"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), logged + 1);
}

TEST_P(ColorSizeTest, TheGroupEditorMovesMembersAndSavesThemWithTheGroupInOneTransaction) {
    for (int i = 1; i <= 5; ++i)
        addColour(QStringLiteral("111100000%1").arg(i), QStringLiteral("00%1").arg(i),
                  QStringLiteral("色%1").arg(i));
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmCGroupInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGroupEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->suichkContinue->isVisibleTo(editor));

    // A new group: every colour on the left (the system colour too), none on the right.
    messages.clear();
    whileModal(editor, [&] {
        EXPECT_EQ(editor->dtsSource->rowCount(), 6);
        EXPECT_EQ(editor->dtsdst->rowCount(), 0);
        QTest::mouseClick(editor->btnAddAll, Qt::LeftButton);
        EXPECT_EQ(editor->dtsSource->rowCount(), 0);
        EXPECT_EQ(editor->dtsdst->rowCount(), 6);
        QTest::mouseClick(editor->btnRemoveAll, Qt::LeftButton);
        EXPECT_EQ(editor->dtsdst->rowCount(), 0);
        // The name is required.
        QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        EXPECT_EQ(messages.value(0), "颜色组名称不能为空");
        for (const char* no : {"1111000002", "1111000004"}) {
            editor->dtsSource->locate("ColorNo", no);
            QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        }
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002", "1111000004"}));
        retype(editor->suidbName, QStringLiteral("春装"));
        QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
    }, [&] { list->bAdd->trigger(); });
    EXPECT_EQ(rows("SELECT CGroupNo, CGroupName FROM JBCGroup WHERE CGroupNo<>'001'"),
              QStringList({"1111000001|春装"}));
    EXPECT_EQ(rows("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo='1111000001' ORDER BY ColorNo"),
              QStringList({"1111000002", "1111000004"}));
    EXPECT_EQ(list->CurrentKey(), "1111000001");

    // A member that fails to be written takes the new group with it: nothing is half-saved.
    messages.clear();
    whileModal(editor, [&] {
        editor->dtsSource->locate("ColorNo", "1111000005");
        QTest::mouseClick(editor->btnAdd, Qt::LeftButton);
        // Another workstation deletes that colour meanwhile.
        conn().exec("DELETE FROM JBColor WHERE ColorNo='1111000005'");
        retype(editor->suidbName, QStringLiteral("夏装"));
        QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        EXPECT_TRUE(editor->isVisible());
    }, [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages.value(0), "保存失败，已存在相同编号或名称");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBCGroup").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBCGroupDetail").toInt(), 3);

    // Editing: the members come back on the right, the rest on the left; the change replaces them.
    list->dtsBaseData->locate("CGroupNo", "1111000001");
    whileModal(editor, [&] {
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002", "1111000004"}));
        EXPECT_EQ(editor->dtsSource->rowCount(), 3);
        editor->dtsdst->locate("ColorNo", "1111000002");
        QTest::mouseClick(editor->btnRemove, Qt::LeftButton);
        QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
    }, [&] { list->bEdit->trigger(); });
    EXPECT_EQ(rows("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo='1111000001'"),
              QStringList({"1111000004"}));

    // Viewing moves nothing.
    whileModal(editor, [&] {
        EXPECT_FALSE(editor->btnAddAll->isEnabled());
        editor->MoveAll(true);
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000004"}));
    }, [&] { list->dbgBaseInfoDblClick(); });
}

TEST_P(ColorSizeTest, AGroupAGoodsUsesIsKeptAndAFreeOneGoesWithItsMembers) {
    conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, SystemFlag) VALUES('1111000001', '001', 'S', 0)");
    for (const char* g : {"1111000001", "1111000002"}) {
        conn().exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES(?, ?)", {g, QStringLiteral("组") + g});
        conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES(?, '1111000001')", {g});
    }
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SGroupNo) VALUES('1', 'G1', 'x', '1111000001')");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmSGroup");
    ASSERT_TRUE(list);

    list->dtsBaseData->locate("SGroupNo", "1111000001");
    messages.clear();
    answer = 7; // No keeps it without looking further
    list->bDeleteOrder->trigger();
    EXPECT_EQ(messages, QStringList({"确实要删除该资料吗？"}));
    answer = 6;
    messages.clear();
    list->bDeleteOrder->trigger();
    EXPECT_EQ(messages, QStringList({"确实要删除该资料吗？", "已发生业务，不能删除！"}));
    EXPECT_TRUE(conn().exists("SELECT 1 FROM JBSGroupDetail WHERE SGroupNo='1111000001'"));

    list->dtsBaseData->locate("SGroupNo", "1111000002");
    messages.clear();
    list->bDeleteOrder->trigger();
    EXPECT_EQ(messages, QStringList({"确实要删除该资料吗？"}));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBSGroup WHERE SGroupNo='1111000002'"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBSGroupDetail WHERE SGroupNo='1111000002'"));
    EXPECT_EQ(list->dtsBaseData->rowCount(), 2);
}
