// The notice board and personal memos driven offscreen on both engines: the
// author rule of notices (author, administrator, anyone else, for editing and
// deleting), the editors' messages, a new notice dated and signed by the
// saver, memos listed for their owner only (a name with a quote included), a
// list opened with a handed-over filter keeping it through a refresh, and the
// memo's done mark shown in the window's language.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/shell/HomeWindows.h"
#include "backoffice/shell/uAfficheInfo.h"
#include "backoffice/shell/uFZMemory.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// One row of the author rule: whether the operator is an administrator, the name stored on the
// notice, the name of whoever is logged in, and the expected answer. The texts are UTF-8 bytes,
// hence the fromUtf8 calls in the test.
struct NoticeRuleCase {
    const char* what;
    bool admin;
    const char* author;
    const char* operatorName;
    bool allowed;
};

class NoticeRuleTest : public testing::TestWithParam<NoticeRuleCase> {};

TEST_P(NoticeRuleTest, OnlyTheAuthorOrAnAdministratorChangesANotice) {
    const NoticeRuleCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MayChangeNotice(c.admin, QString::fromUtf8(c.author), QString::fromUtf8(c.operatorName)),
              c.allowed);
}

// The second row stores the author with a trailing blank and must still match the operator's name
// without it. In the third row the names differ and the admin flag alone allows the change. An
// empty author does not open a notice to everyone: the last row is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeRuleTest,
    testing::Values(NoticeRuleCase{"the author", false, "张三", "张三", true},
                    NoticeRuleCase{"the author, trailing blank stored", false, "张三 ", "张三", true},
                    NoticeRuleCase{"an administrator", true, "张三", "Administrator", true},
                    NoticeRuleCase{"anyone else", false, "张三", "李四", false},
                    NoticeRuleCase{"a notice without author", false, "", "李四", false}));

// The third argument is the day that stands for "no date". A date equal to it, or an invalid date,
// gives an invalid result even though a proper time of 10:00 is passed.
TEST(MemoDateTimeTest, TheFirstDayMeansNoDateAndATimeJoinsItsDate) {
    const QDate none(1900, 1, 1);
    EXPECT_FALSE(MemoDateTime(none, QTime(10, 0), none).isValid());
    EXPECT_FALSE(MemoDateTime(QDate(), QTime(10, 0), none).isValid());
    EXPECT_EQ(MemoDateTime(QDate(2026, 12, 13), QTime(9, 5, 7), none).toDateTime(),
              QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7)));
    // An invalid time does not spoil a valid date; the result falls on midnight of that day.
    EXPECT_EQ(MemoDateTime(QDate(2026, 12, 13), QTime(), none).toDateTime(),
              QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
}

// Fixture for the window tests: a fresh login state, two extra users, and a message handler that
// takes the place of message boxes and records their texts.
class HomeNoticesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure inside the base SetUp ends just that function, so it has to be checked
        // here before its database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Each message is recorded and answered at once, so no box waits for a user. A question
        // gets 6 as its answer, the other types get 7; code under test that asks before acting
        // sees the 6.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // The windows take the operator from these globals. The tests start as Administrator and
        // change strCurUserName, some also strCurUserCode, to act as somebody else.
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        // The names of the two ordinary operators go in as bound values; the tests later log in
        // under them by changing the globals.
        conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) VALUES "
                    "('002','zs',?,0,0),('003','ls',?,0,0)",
                    {QStringLiteral("张三"), QStringLiteral("李四")});
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        SetMessageHandler(nullptr);
        // A filter left unused by a failed test would otherwise be picked up by the next list that
        // opens.
        strPresetWhere = Condition();
        // Open forms are closed while the connection still exists; the base class tears the
        // database down last.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Finds a window by its form name in the table of home windows and builds it through its
    // registered factory, without a parent, so the returned pointer is the owner. The result is
    // null when the name is not listed or the window is not a T, which is why callers assert it
    // before use.
    template <class T> std::unique_ptr<T> openList(const QString& form) {
        for (const WindowEntry& w : HomeWindows())
            if (w.formName == form) {
                std::unique_ptr<T> list(qobject_cast<T*>(w.factory(nullptr)));
                if (!list) return list;
                list->resize(900, 560);
                list->show();
                // Lets the pending show and layout events run, so that the window has its real
                // state when a test starts to click.
                QCoreApplication::processEvents();
                return list;
            }
        return nullptr;
    }
    // Drives a modal editor from outside. open() is expected to block in the dialog's own event
    // loop, so inDialog is queued first with a zero timer and runs from within that loop. Whatever
    // inDialog leaves open is closed afterwards; without that, a failed save would leave open()
    // waiting and hang the test.
    static void whileModal(QWidget* editor, const std::function<void()>& inDialog,
                           const std::function<void()>& open) {
        // A guarded pointer, since inDialog may end with the editor destroyed; the check after it
        // then skips the close.
        QPointer<QWidget> e = editor;
        QTimer::singleShot(0, editor, [e, inDialog] {
            inDialog();
            if (e && e->isVisible()) {
                // Unsaved input is cancelled before the close. The cast covers editors that are
                // not a TfrmRootSet, which are just closed.
                if (auto* set = qobject_cast<TfrmRootSet*>(e.data())) set->dtsBaseInfo->cancelAll();
                e->close();
            }
        });
        open();
    }
    // Runs a query and flattens each record to one string with its cells joined by a bar, so that
    // a whole result compares with a plain string list. A memo row, for example, reads
    // "O'Neil|call the supplier|0".
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
    // Writes a notice directly to the table, past the editor and its author rule. The fixed date
    // of 2026-12-01 lets a test see whether a later edit has changed it.
    void addNotice(const char* no, const QString& man, const QString& subject) {
        conn().exec(
            "INSERT INTO FZAffiche(AfficheNo, AfficheDate, AfficheMan, AfficheSubject, AfficheContent) "
            "VALUES(?, '2026-12-01 08:00:00', ?, ?, 'text')",
            {QString::fromLatin1(no), man, subject});
    }
    // The bound values follow the column order, not the parameter order: done comes before owner.
    // Binding also lets an owner such as O'Neil through without any quoting.
    void addMemo(const char* no, const QString& owner, const QString& content, int done) {
        conn().exec(
            "INSERT INTO FZMemory(FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
            "VALUES(?, '2026-12-01 08:00:00', '2026-12-05 09:30:00', ?, ?, ?)",
            {QString::fromLatin1(no), content, done, owner});
    }
    // Reads one field from the rows the list has loaded, in the order of the data set. It shows
    // what the window holds, where rows() shows what the database holds.
    static QStringList column(DataSet* ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->valueAt(r, field).toString();
        return out;
    }
    // Message texts in the order they came. Tests clear it between steps so that each comparison
    // covers one step.
    QStringList messages;
};
TESSALY_BOTH_ENGINES(HomeNoticesTest);

} // namespace

TEST_P(HomeNoticesTest, ANewNoticeNeedsSubjectAndContentAndIsSignedBySaver) {
    auto list = openList<TfrmAfficheInfo>("frmAfficheInfo");
    ASSERT_TRUE(list);
    // The list already holds its editor before anything is opened, so the test can take the
    // pointer now and use it inside the modal run.
    auto* editor = qobject_cast<TfrmAfficheEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    whileModal(
        editor,
        [&] {
            // Three saves in one session: with both fields empty the subject is reported first,
            // with a subject the content is reported, and with both filled the notice is saved and
            // the editor closes itself. The message list below checks that order.
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            TypeText(editor->suidbAfficheSubject, QStringLiteral("盘点通知"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            editor->suidbAfficheContent->setFocus();
            QTest::keyClicks(editor->suidbAfficheContent, "Friday 18:00");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("【公告主题】不能为空。"), QStringLiteral("【公告内容】不能为空。"),
                           QStringLiteral("保存成功！")}));
    const QStringList saved = rows("SELECT AfficheMan, AfficheSubject, AfficheContent FROM FZAffiche");
    EXPECT_EQ(saved, QStringList({QStringLiteral("Administrator|盘点通知|Friday 18:00")}));
    // The date comes from the moment of saving, so the test checks just that there is one.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM FZAffiche WHERE AfficheDate IS NOT NULL").toInt(), 1);
    // The list has picked up the new notice by itself; the test does not refresh it.
    EXPECT_EQ(list->dtsBaseData->rowCount(), 1);
    EXPECT_EQ(list->suidbAfficheSubject->text(), QStringLiteral("盘点通知"));
    SaveShot(list.get(), QStringLiteral("home_notices_zh"));
}

TEST_P(HomeNoticesTest, OnlyTheAuthorOrAnAdministratorEditsOrDeletesANotice) {
    // The notice belongs to an ordinary operator while the list is opened as Administrator. The
    // changes of operator below happen with the list already open, so the rule has to look at the
    // current globals and not at who opened the window.
    addNotice("000001", QStringLiteral("张三"), QStringLiteral("旧主题"));
    auto list = openList<TfrmAfficheInfo>("frmAfficheInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmAfficheEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(list->dtsBaseData->rowCount() == 1);

    // Another operator: refused, nothing opens, nothing is deleted.
    strCurUserCode = "ls";
    strCurUserName = QStringLiteral("李四");
    bool opened = false;
    whileModal(
        editor, [&] { opened = editor->isVisible(); }, [&] { list->bEdit->trigger(); });
    EXPECT_FALSE(opened);
    list->bDeleteOrder->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("只有公告人本人才可以修改！"),
                                     QStringLiteral("只有公告人本人才可以删除！")}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM FZAffiche").toInt(), 1);

    // The author edits; date and author stay as posted.
    messages.clear();
    strCurUserCode = "zs";
    strCurUserName = QStringLiteral("张三");
    whileModal(
        editor,
        [&] {
            // Selects the old subject so that the typed text replaces it instead of being added to
            // it.
            editor->suidbAfficheSubject->selectAll();
            TypeText(editor->suidbAfficheSubject, QStringLiteral("新主题"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // The author column still names the first author: saving an edit does not sign the notice
    // again.
    EXPECT_EQ(rows("SELECT AfficheMan, AfficheSubject FROM FZAffiche"),
              QStringList({QStringLiteral("张三|新主题")}));
    // Compares the day alone, which is enough to tell the posted date from one set by the edit.
    EXPECT_TRUE(conn().scalar("SELECT AfficheDate FROM FZAffiche").toString().startsWith("2026-12-01"));

    // An administrator deletes another's notice.
    messages.clear();
    // The administrator is not the author of this notice, so the deletion can pass by the
    // administrator's right alone.
    strCurUserCode = "system";
    strCurUserName = QStringLiteral("Administrator");
    list->bDeleteOrder->trigger();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM FZAffiche").toInt(), 0);
}

TEST_P(HomeNoticesTest, AMemoListShowsItsOwnersMemosOnlyAndAFilterSurvivesARefresh) {
    // The quote in the name would break a statement that pasted the owner into its SQL text, so
    // this covers the list's own owner condition too.
    strCurUserName = QStringLiteral("O'Neil");
    addMemo("000001", QStringLiteral("O'Neil"), QStringLiteral("open one"), 0);
    addMemo("000002", QStringLiteral("O'Neil"), QStringLiteral("done one"), 1);
    addMemo("000003", QStringLiteral("张三"), QStringLiteral("another's"), 0);
    {
        auto list = openList<TfrmFZMemory>("frmFZMemory");
        ASSERT_TRUE(list);
        QStringList contents = column(list->dtsBaseData, "MemoryContent");
        // Sorted because the test is about which memos are shown, not about their order.
        contents.sort();
        EXPECT_EQ(contents, QStringList({"done one", "open one"}));
    }
    // Handed over by the desktop: one memo, kept after a refresh; the hand-over is used up.
    strPresetWhere = Condition(QStringLiteral("FZMemoryNo=?"), {QStringLiteral("000001")});
    auto list = openList<TfrmFZMemory>("frmFZMemory");
    ASSERT_TRUE(list);
    EXPECT_TRUE(strPresetWhere.isEmpty());
    EXPECT_EQ(column(list->dtsBaseData, "MemoryContent"), QStringList({"open one"}));
    list->RefreshList();
    EXPECT_EQ(column(list->dtsBaseData, "MemoryContent"), QStringList({"open one"}));
    // Another's memo never shows, even when handed over.
    strPresetWhere = Condition(QStringLiteral("FZMemoryNo=?"), {QStringLiteral("000003")});
    auto other = openList<TfrmFZMemory>("frmFZMemory");
    EXPECT_EQ(other->dtsBaseData->rowCount(), 0);
}

TEST_P(HomeNoticesTest, AMemoNeedsItsDueDateAndKeepsItsOwnerAndTimes) {
    strCurUserName = QStringLiteral("O'Neil");
    auto list = openList<TfrmFZMemory>("frmFZMemory");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmFZMemoryEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    whileModal(
        editor,
        [&] {
            EXPECT_NE(editor->dtMemoryDate->date(), QDate(1900, 1, 1)); // today, by the server
            editor->suidbMemoryContent->setFocus();
            QTest::keyClicks(editor->suidbMemoryContent, "call the supplier");
            // No due date has been chosen yet, so this save is refused and the editor stays open
            // with the text typed so far.
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            // Date and time are two separate fields on screen; the save joins them into the single
            // ExcutDate value checked below.
            editor->dtExcutDate->setDate(QDate(2026, 12, 20));
            editor->dtExcutTime->setTime(QTime(14, 30, 0));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("请输入执行时间！"), QStringLiteral("保存成功！")}));
    EXPECT_EQ(rows("SELECT Operator, MemoryContent, ExcuteFlag FROM FZMemory"),
              QStringList({QStringLiteral("O'Neil|call the supplier|0")}));
    const QDateTime due = conn().scalar("SELECT ExcutDate FROM FZMemory").toDateTime();
    EXPECT_EQ(due, QDateTime(QDate(2026, 12, 20), QTime(14, 30)));
    // ExcuteName is the text shown for ExcuteFlag; the flag is 0 here, so it reads as not done.
    EXPECT_EQ(list->dtsBaseData->text("ExcuteName"), QStringLiteral("未完成"));

    // Marked done in the editor.
    messages.clear();
    whileModal(
        editor,
        [&] {
            // The stored value is split back into the two fields when the editor is opened again.
            EXPECT_EQ(editor->dtExcutDate->date(), QDate(2026, 12, 20));
            EXPECT_EQ(editor->dtExcutTime->time(), QTime(14, 30));
            // The memo was not done, so one click sets the mark. The due date is left alone and
            // must come out of this save unchanged.
            editor->suidbchkExcut->click();
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bEdit->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    EXPECT_EQ(conn().scalar("SELECT ExcuteFlag FROM FZMemory").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT ExcutDate FROM FZMemory").toDateTime(), due);
}

TEST_P(HomeNoticesTest, InEnglishTheDoneMarkAndCaptionsAreEnglish) {
    // Set before the windows are built, so that they are made in English from the start.
    intLanguage = 1;
    // The owner is the name set in SetUp; under another name the list would hide both memos and
    // the loop over the marks would have nothing to check.
    addMemo("000001", QStringLiteral("Administrator"), QStringLiteral("open one"), 0);
    addMemo("000002", QStringLiteral("Administrator"), QStringLiteral("done one"), 1);
    auto memos = openList<TfrmFZMemory>("frmFZMemory");
    ASSERT_TRUE(memos);
    QStringList marks = column(memos->dtsBaseData, "ExcuteName");
    marks.sort();
    // The two code points are the first characters of the Chinese marks for "not done" and "done";
    // 0x672a begins the mark compared in the previous test.
    for (const QString& m : marks)
        EXPECT_FALSE(m.contains(QChar(0x672a)) || m.contains(QChar(0x5df2))) << m.toStdString();
    auto notices = openList<TfrmAfficheInfo>("frmAfficheInfo");
    ASSERT_TRUE(notices);
    // Looks for characters in the range 4E00 to 9FFF. Chinese punctuation, such as the brackets in
    // the messages above, lies outside it and is not reported.
    auto hasChinese = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
        return false;
    };
    for (QWidget* w : {static_cast<QWidget*>(memos.get()), static_cast<QWidget*>(notices.get())}) {
        EXPECT_FALSE(hasChinese(w->windowTitle())) << w->windowTitle().toStdString();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            // findChildren also descends into child windows; labels that belong to another window
            // are left out here, and the editors get their own check below.
            if (l->window() != w) continue;
            EXPECT_FALSE(hasChinese(l->text()))
                << l->objectName().toStdString() << " " << l->text().toStdString();
        }
    }
    // The editors, as they show.
    for (TfrmRootBaseInfo* list :
         {static_cast<TfrmRootBaseInfo*>(memos.get()), static_cast<TfrmRootBaseInfo*>(notices.get())}) {
        TfrmRootSet* editor = list->frmSRootSet.data();
        // The editor is checked while it is really open. Nothing is saved, so whileModal cancels
        // the new record and closes the window after the screenshot.
        whileModal(
            editor,
            [&] {
                EXPECT_FALSE(hasChinese(editor->windowTitle())) << editor->windowTitle().toStdString();
                for (QLabel* l : editor->findChildren<QLabel*>()) {
                    // Labels not shown at this moment are passed over: the check covers what a
                    // user sees in the editor.
                    if (!l->isVisible()) continue;
                    EXPECT_FALSE(hasChinese(l->text())) << l->objectName().toStdString();
                }
                SaveShot(editor, editor->objectName() + QStringLiteral("_en"));
            },
            [&] { list->bAdd->trigger(); });
    }
    SaveShot(memos.get(), QStringLiteral("home_memos_en"));
    SaveShot(notices.get(), QStringLiteral("home_notices_en"));
}
