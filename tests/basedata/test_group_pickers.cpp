// The colour and size selectors and the group editors' picker field and
// member section, driven offscreen on both engines: a group renamed from its
// selector is saved in the group table, a member taken by its typed code or
// from the selector the field opens, the members written with the group row,
// and a save that found nothing to write says nothing.

#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DetailSection.h"
#include "core/ui/PickerField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

class GroupPickerTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        for (int i = 1; i <= 3; ++i)
            conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES(?,?,?,0)",
                        {QStringLiteral("111100000%1").arg(i), QStringLiteral("00%1").arg(i),
                         QStringLiteral("色%1").arg(i)});
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // What the operator does in the next modal window shown, then the action that shows it.
    static void whileModal(const std::function<void()>& inDialog, const std::function<void()>& open) {
        QTimer::singleShot(0, [inDialog] { inDialog(); });
        open();
    }
    template <class T> static T* shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }
    // Types a code into the picker and leaves it with Enter.
    static void typeCode(TDBPickerField* picker, const QString& code) {
        retype(picker->codeEdit(), code);
        QTest::keyClick(picker->codeEdit(), Qt::Key_Return);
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
    QStringList messages;
};
TESSALY_BOTH_ENGINES(GroupPickerTest);

std::unique_ptr<TfrmRootBaseInfo> openList(const QString& form) {
    for (const WindowEntry& w : BaseDataWindows())
        if (w.formName == form) {
            std::unique_ptr<TfrmRootBaseInfo> list(qobject_cast<TfrmRootBaseInfo*>(w.factory(nullptr)));
            if (list) list->show();
            QCoreApplication::processEvents();
            return list;
        }
    return nullptr;
}
} // namespace

// The group selector's statement counts members in a sub-query on the detail
// table; the editor still writes the group table the selector names.
TEST_P(GroupPickerTest, GroupRenamedFromItsSelectorIsSaved) {
    conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('1111000001', '春装')");
    conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('1111000001', '1111000001')");
    TfrmGroupSelect selector(ColourGroupKind(), nullptr);
    selector.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(selector.dtsSelect->locate("CGroupNo", "1111000001"));
    auto* editor = qobject_cast<TfrmGroupEdit*>(selector.frmSRootSet.data());
    ASSERT_TRUE(editor);
    whileModal([&] {
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000001"}));
        retype(editor->suidbName, QStringLiteral("秋装"));
        editor->suibtSave->click();
        EXPECT_FALSE(editor->isVisible());
    }, [&] { selector.suibtEdit->click(); });
    EXPECT_EQ(messages, QStringList({"保存成功！"}));
    EXPECT_EQ(rows("SELECT CGroupName FROM JBCGroup WHERE CGroupNo='1111000001'"), QStringList({"秋装"}));
    EXPECT_EQ(rows("SELECT ColorNo FROM JBCGroupDetail WHERE CGroupNo='1111000001'"), QStringList({"1111000001"}));
    EXPECT_EQ(selector.dtsSelect->text("CGroupName"), QStringLiteral("秋装"));

    // A colour added from the colour selector lands in the colour table.
    TfrmColorSizeSelect colours(ColourKind(), nullptr);
    colours.show();
    QCoreApplication::processEvents();
    auto* colourEditor = qobject_cast<TfrmColorSizeEdit*>(colours.frmSRootSet.data());
    ASSERT_TRUE(colourEditor);
    whileModal([&] {
        retype(colourEditor->suidbName, QStringLiteral("米白"));
        colourEditor->suibtSave->click();
    }, [&] { colours.suibtAdd->click(); });
    EXPECT_EQ(rows("SELECT ColorCode FROM JBColor WHERE ColorName='米白'"), QStringList({"004"}));
}

// Members taken by a typed code (resolved on leaving the field) or from the
// selector the field opens, saved with the group; an untouched group saves
// nothing and says nothing.
TEST_P(GroupPickerTest, PickerFieldTakesMembersByCodeOrSelector) {
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmCGroupInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmGroupEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    TDBPickerField* picker = editor->pkMember;
    QString presetSeen;
    whileModal([&] {
        EXPECT_EQ(editor->dtsSource->rowCount(), 4);
        // A code of a row: taken at once.
        typeCode(picker, " 002 ");
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002"}));
        EXPECT_EQ(editor->dtsSource->rowCount(), 3);
        EXPECT_TRUE(picker->codeEdit()->text().isEmpty());
        // No row of that code: the selector opens with the typed text; the operator picks 003.
        QTimer::singleShot(0, [&] {
            auto* s = shown<TfrmColorSizeSelect>();
            ASSERT_TRUE(s);
            presetSeen = s->suiCodeWhere->text();
            s->suiCodeWhere->clear();
            s->siobtQuery->click();
            ASSERT_TRUE(s->dtsSelect->locate("ColorNo", "1111000003"));
            s->suibtSelect->click();
        });
        typeCode(picker, "9");
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002", "1111000003"}));
        // Nothing chosen: the field goes back, nothing is added.
        QTimer::singleShot(0, [&] {
            if (auto* s = shown<TfrmColorSizeSelect>()) s->suibtQuit->click();
        });
        picker->pickButton()->click();
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002", "1111000003"}));
        retype(editor->suidbName, QStringLiteral("春装"));
        editor->suibtSave->click();
        EXPECT_FALSE(editor->isVisible());
    }, [&] { list->bAdd->trigger(); });
    EXPECT_EQ(presetSeen, "9");
    EXPECT_EQ(messages, QStringList({"保存成功！"}));
    EXPECT_EQ(rows("SELECT g.CGroupName, d.ColorNo FROM JBCGroup g JOIN JBCGroupDetail d ON d.CGroupNo=g.CGroupNo "
                   "WHERE g.CGroupNo<>'001' ORDER BY d.ColorNo"),
              QStringList({"春装|1111000002", "春装|1111000003"}));

    // Opened and saved untouched: nothing is written, no success is claimed.
    messages.clear();
    ASSERT_TRUE(list->dtsBaseData->locate("CGroupNo", list->CurrentKey()));
    whileModal([&] {
        EXPECT_EQ(editor->MemberKeys(), QStringList({"1111000002", "1111000003"}));
        editor->suibtSave->click();
        EXPECT_FALSE(editor->isVisible());
    }, [&] { list->bEdit->trigger(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // In view mode the picker takes nothing.
    whileModal([&] {
        EXPECT_TRUE(picker->isDataReadOnly());
        EXPECT_FALSE(picker->pickButton()->isEnabled());
        editor->close();
    }, [&] { list->dbgBaseInfoDblClick(); });
}

// Bound to a dataset, the picker writes the key, code and name of the row
// whose code was typed, and shows a row's code and name from its key.
TEST_P(GroupPickerTest, BoundPickerWritesKeyCodeAndName) {
    DataSet ds;
    ds.open(conn(), "SELECT g.CGroupNo, g.CGroupName, c.ColorNo, c.ColorCode, c.ColorName FROM JBCGroup g "
                    "LEFT JOIN JBColor c ON 1=0 WHERE 1=0");
    ds.append();
    QWidget host;
    TDBPickerField picker(&host);
    picker.setLookup({"JBColor", "ColorNo", "ColorCode", "ColorName"});
    picker.setConnection(&conn());
    picker.setDataFields(&ds, "ColorNo", "ColorCode", "ColorName");
    host.show();
    typeCode(&picker, "003");
    EXPECT_EQ(ds.text("ColorNo"), "1111000003");
    EXPECT_EQ(ds.text("ColorCode"), "003");
    EXPECT_EQ(ds.text("ColorName"), QStringLiteral("色3"));
    EXPECT_EQ(picker.nameEdit()->text(), QStringLiteral("色3"));
    // An unknown code without a selector: the field returns to its value.
    typeCode(&picker, "777");
    EXPECT_EQ(ds.text("ColorNo"), "1111000003");
    EXPECT_EQ(picker.codeEdit()->text(), "003");
    // Emptied: the key is cleared.
    typeCode(&picker, "");
    EXPECT_TRUE(ds.isNull("ColorNo"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The group editors as an operator sees them, in both languages (pictures in
// this test's own folder, or in TESSALY_SHOT_DIR).
TEST_P(GroupPickerTest, GroupEditorsLayOutInBothLanguages) {
    for (const char* form : {"frmCGroupInfo", "frmSGroup"})
        for (int language : {0, 1}) {
            intLanguage = language;
            std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(form));
            ASSERT_TRUE(list);
            auto* editor = qobject_cast<TfrmGroupEdit*>(list->frmSRootSet.data());
            ASSERT_TRUE(editor);
            whileModal([&] {
                EXPECT_TRUE(editor->pkMember->isVisible());
                EXPECT_TRUE(editor->sectMembers->isVisible());
                SaveShot(editor, QStringLiteral("%1-%2").arg(QString::fromLatin1(form)).arg(language));
                editor->close();
            }, [&] { list->bAdd->trigger(); });
        }
}
