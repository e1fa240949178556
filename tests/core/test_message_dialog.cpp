// The message dialog, driven through real key presses and clicks offscreen.

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/uMessageBoxDialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

namespace {

// Builds a box with a fixed caption and hands its ownership to the test. open() returns at once
// instead of blocking, so the test can go on to drive the box. The wait for activation matters
// because press() sends keys to the focus widget, and there is none until a window is active. A
// failed wait is recorded, but the box is still returned.
std::unique_ptr<TfrmMessageBoxDialog> openBox(int type, const QString& message, const QString& detail = {},
                                              int countdown = 0) {
    auto dlg = std::make_unique<TfrmMessageBoxDialog>();
    dlg->setContent(type, QStringLiteral("询问"), message, countdown, detail);
    dlg->open();
    dlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    return dlg;
}

// A key as the user types it: it goes to whatever has the focus.
void press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    // A fatal assertion leaves only this function, so the calling test still runs its remaining
    // checks after a missing focus. It keeps keyClick from being given a null target.
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

class MessageDialogTest : public testing::Test {
  protected:
    // The language and the message handler outlive a single test. Resetting both here keeps an
    // English or handler-installing test from affecting the next one, even when a fatal assertion
    // ended it early.
    void TearDown() override {
        intLanguage = 0;
        SetMessageHandler({});
    }
};

} // namespace

TEST_F(MessageDialogTest, KeysInAQuestionActOnTheFocusedButton) {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        int expected;
    };
    // The answers are 6 for Yes and 7 for No. Tab moves from Yes to No, and a second Tab wraps
    // round to Yes, so Tab, Tab, Enter gives 6. Esc gives 7 wherever the focus is.
    const Case cases[] = {
        {"Enter on Yes", {Qt::Key_Return}, 6},
        {"keypad Enter on Yes", {Qt::Key_Enter}, 6},
        {"Space on Yes", {Qt::Key_Space}, 6},
        {"Tab to No, Enter", {Qt::Key_Tab, Qt::Key_Return}, 7},
        {"Tab to No, Space", {Qt::Key_Tab, Qt::Key_Space}, 7},
        {"Tab, Tab back to Yes, Enter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, 6},
        {"Esc", {Qt::Key_Escape}, 7},
        {"Tab to No, Esc", {Qt::Key_Tab, Qt::Key_Escape}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a box of its own, since its last key closes the one it was sent to.
        auto dlg = openBox(mdtQuestion, QStringLiteral("确实要删除吗？"));
        // The key sequences are counted from Yes, so a different starting focus would shift every
        // Tab case.
        EXPECT_EQ(QApplication::focusWidget(), dlg->btnYes);
        for (Qt::Key k : c.keys)
            press(k);
        EXPECT_FALSE(dlg->isVisible());
        // Hiding the box does not destroy it: the unique_ptr still holds it, so the answer can be
        // read afterwards.
        EXPECT_EQ(dlg->intReturn, c.expected);
    }
}

TEST_F(MessageDialogTest, EnterClosesAnInformationBoxAndAnswersSeven) {
    auto dlg = openBox(mdtInformation, QStringLiteral("保存成功！"));
    EXPECT_TRUE(dlg->btnOK->isVisible());
    EXPECT_FALSE(dlg->btnYes->isVisible());
    EXPECT_FALSE(dlg->btnNo->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg->btnOK);
    press(Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
    // Pressing OK leaves the same 7 as No does in a question, so 7 alone does not tell which
    // button was pressed.
    EXPECT_EQ(dlg->intReturn, 7);
}

TEST_F(MessageDialogTest, CloseBoxAnswersNo) {
    auto dlg = openBox(mdtQuestion, QStringLiteral("是否需要升级？"));
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->intReturn, 7);
}

TEST_F(MessageDialogTest, YesButtonClickAnswersSix) {
    auto dlg = openBox(mdtQuestion, QStringLiteral("是否需要升级？"));
    // The click is sent straight to the button, so unlike press() it does not depend on the focus.
    QTest::mouseClick(dlg->btnYes, Qt::LeftButton);
    EXPECT_EQ(dlg->intReturn, 6);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(MessageDialogTest, AutoCloseBoxCountsDownAndClosesItself) {
    auto dlg = openBox(mdtInformation, QStringLiteral("保存成功！"), {}, 1);
    EXPECT_TRUE(dlg->Timer1->isActive());
    // qWaitFor keeps the event loop running, without which the timer could not fire. It returns as
    // soon as the box is hidden; 3000 ms is only the upper limit for a countdown of 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isVisible(); }, 3000));
    EXPECT_EQ(dlg->btnOK->text(), QStringLiteral("确定 (0s)"));
    EXPECT_EQ(dlg->intReturn, 7);
    EXPECT_FALSE(dlg->Timer1->isActive());
}

TEST_F(MessageDialogTest, CountdownDoesNotCloseAQuestion) {
    auto dlg = openBox(mdtQuestion, QStringLiteral("是否需要继续？"), {}, 1);
    // The wait outlasts the countdown of 1, so a box still visible afterwards shows that the
    // expiry stopped the timer without answering the question. The keys that follow show it can
    // still be answered by hand.
    QTest::qWait(1400);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->Timer1->isActive());
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(dlg->intReturn, 7);
}

TEST_F(MessageDialogTest, OneLineBoxIsCentredAndShowsTheIconOfItsType) {
    // Pointers to members, ordered so that the index equals the message type: icons[type] is the
    // one label expected to be visible. Reordering this array breaks the comparison with i below.
    QLabel* TfrmMessageBoxDialog::*icons[] = {&TfrmMessageBoxDialog::imgRemind, &TfrmMessageBoxDialog::imgAsk,
                                              &TfrmMessageBoxDialog::imgAlarm, &TfrmMessageBoxDialog::imgErr};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        auto dlg = openBox(type, QStringLiteral("保存成功！"));
        // The outer height is the 150 of the content plus 23. The content is the top panel of 100
        // plus a bottom panel of 50.
        EXPECT_EQ(dlg->outerHeight(), 173);
        EXPECT_EQ(dlg->height(), 150);
        EXPECT_EQ(dlg->width(), 394);
        EXPECT_EQ(dlg->pnlTop->height(), 100);
        const int h = dlg->lblTitle->height();
        // Centred in the top panel with integer division: a label 20 high would sit at y 40, and
        // its icon 8 higher, at 32.
        EXPECT_EQ(dlg->lblTitle->y(), (100 - h) / 2);
        EXPECT_EQ(dlg->lblTitle->x(), 60);
        EXPECT_EQ(dlg->lblTitle->width(), 300);
        for (int i = 0; i < 4; ++i) {
            QLabel* icon = dlg.get()->*icons[i];
            EXPECT_EQ(icon->isVisible(), i == type) << i;
            // Hidden icons are placed too, so all four share one position whichever is shown.
            EXPECT_EQ(icon->pos(), QPoint(8, dlg->lblTitle->y() - 8)) << i;
        }
        EXPECT_FALSE(dlg->txtMessage->isVisible());
        EXPECT_FALSE(dlg->pnlSetting->isVisible());
        dlg->close();
    }
}

TEST_F(MessageDialogTest, DetailMakesTheBox120HigherAndIsShownUntranslated) {
    intLanguage = 1; // English: the buttons translate, the detail does not
    // The first line is the Chinese caption of the OK button, which does have an English text. If
    // the detail went through translation, this line would change and the comparison below would
    // fail.
    const QString detail = QStringLiteral("确定\nERROR: duplicate key value violates unique constraint");
    auto dlg = openBox(mdtError, QStringLiteral("Save failed!"), detail);
    // Both heights are those of the one-line box plus 120: 173 + 120 = 293 and 150 + 120 = 270.
    EXPECT_EQ(dlg->outerHeight(), 293);
    EXPECT_EQ(dlg->height(), 270);
    ASSERT_TRUE(dlg->txtMessage->isVisible());
    EXPECT_TRUE(dlg->txtMessage->isReadOnly());
    // The detail fills the gap between the panels: the top one ends at 100, the detail runs to
    // 220, and the bottom one takes the last 50.
    EXPECT_EQ(dlg->txtMessage->geometry(), QRect(0, 100, 394, 120));
    EXPECT_EQ(dlg->txtMessage->toPlainText(), detail);
    EXPECT_EQ(dlg->btnOK->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg->pnlBottom->geometry(), QRect(0, 220, 394, 50));

    // A double click selects the whole detail for copying.
    QTest::mouseDClick(dlg->txtMessage->viewport(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), dlg->txtMessage);
    // QTextCursor returns line breaks as Unicode paragraph separators, so they are turned back
    // into newlines before comparing.
    EXPECT_EQ(dlg->txtMessage->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'), detail);
    // Enter with the focus in the detail still presses OK.
    press(Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(MessageDialogTest, EnglishButtons) {
    // The language has to be set before the box is built and filled, as the captions are checked
    // straight after opening.
    intLanguage = 1;
    auto dlg = openBox(mdtQuestion, QStringLiteral("Continue?"));
    EXPECT_EQ(dlg->btnYes->text(), QStringLiteral("Yes"));
    EXPECT_EQ(dlg->btnNo->text(), QStringLiteral("No"));
    dlg->close();
}

TEST_F(MessageDialogTest, LongMessageGrowsTheTopPanelAndKeepsTheLabelAtItsPlace) {
    QString message;
    // Twelve copies without a line break make 300 characters, so the label can only grow in height
    // by wrapping.
    for (int i = 0; i < 12; ++i)
        message += QStringLiteral("系统在检查库存时发生错误！某些商品可能产生负库存。");
    auto dlg = openBox(mdtWarning, message);
    const int h = dlg->lblTitle->height();
    // Guards the checks below: unless the label and its margins of 16 above and below exceed the
    // usual 100, the panel would have no reason to grow. With h at 200, the panel is 232 and the
    // outer height 305.
    ASSERT_GT(h + 32, 100);
    EXPECT_EQ(dlg->lblTitle->y(), 16);
    EXPECT_EQ(dlg->pnlTop->height(), h + 32);
    EXPECT_EQ(dlg->outerHeight(), h + 32 + 23 + 50);
    EXPECT_EQ(dlg->imgAlarm->pos(), QPoint(8, 8));
    // The whole message is on screen: the label ends inside the top panel.
    EXPECT_LE(dlg->lblTitle->geometry().bottom(), dlg->pnlTop->height());
    dlg->close();
}

TEST_F(MessageDialogTest, RoutinesShowTheDialogModally) {
    InstallMessageDialog();
    // Answers the next modal box with these keys once it is up.
    auto answerWith = [](std::vector<Qt::Key> keys) {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [keys, poll] {
            auto* dlg = qobject_cast<TfrmMessageBoxDialog*>(QApplication::activeModalWidget());
            // The box may not be up, active or focused yet, and a key sent too early would have no
            // target. The check is repeated every 20 ms until all three hold.
            if (!dlg || !dlg->isActiveWindow() || !QApplication::focusWidget()) {
                QTimer::singleShot(20, *poll);
                return;
            }
            // The focus widget is looked up again for each key, because a Tab moves it before the
            // next key is sent.
            for (Qt::Key k : keys)
                QTest::keyClick(QApplication::focusWidget(), k);
        };
        // The timer fires only once an event loop runs, which here is the loop of the modal call
        // that follows.
        QTimer::singleShot(0, *poll);
    };
    // The keys must be scheduled before the call, since AskYesNo does not return until the box is
    // answered.
    answerWith({Qt::Key_Return});
    EXPECT_TRUE(AskYesNo(QStringLiteral("你真的要退出系统吗？")));
    answerWith({Qt::Key_Tab, Qt::Key_Return});
    EXPECT_FALSE(AskYesNo(QStringLiteral("你真的要退出系统吗？")));
    answerWith({Qt::Key_Escape});
    EXPECT_EQ(ShowMessageBox(mdtQuestion, QStringLiteral("询问"), QStringLiteral("?")), 7);
    answerWith({Qt::Key_Space});
    ShowInfo(QStringLiteral("保存成功！")); // returns once Space pressed OK
    SUCCEED();
}
