// The till's input dialogs driven as a cashier drives them: the keypad, the
// physical keyboard, OK, the on-screen keyboard and the screen lock.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/TypeText.h"

#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/uRootInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace pos;

namespace {
// Looks the button up by its object name, so the tests depend on names such as "spbt38" and not on
// captions. A name that is not found stops press() alone: ASSERT_NE returns from this helper and
// the calling test carries on. click() runs the button's handlers before it returns, so the caller
// can check the result on the next line.
void press(QWidget* form, const char* key) {
    QPushButton* b = form->findChild<QPushButton*>(QString::fromLatin1(key));
    ASSERT_NE(b, nullptr) << key;
    b->click();
}
} // namespace

TEST(InputDialog, NumericDialogStartsWithZeroAndTheKeypadAppends) {
    MessageRecorder boxes;
    TfrmRootInput dlg;
    dlg.intDataType = idtDecimal;
    dlg.setPrompt(QStringLiteral("取款金额"), QStringLiteral("取款金额"));
    dlg.show();
    EXPECT_EQ(dlg.suiEdtInput->text(), "0");
    // The opening "0" is selected, so that a key typed on the physical keyboard goes over it.
    EXPECT_EQ(dlg.suiEdtInput->selectedText(), "0");
    EXPECT_FALSE(dlg.keypad->pages->isTabVisible(0)); // no letters for a number
    press(&dlg, "spbt38");                            // "5"
    // The keypad leaves the selection out of account and adds to the end: "0" and then "5" give
    // "05", where typing would have left "5".
    EXPECT_EQ(dlg.suiEdtInput->text(), "05");
    press(&dlg, "btnOK");
    EXPECT_TRUE(dlg.blnSave);
    // The result is the text as it stands in the edit, leading zero included. A caller that wants
    // a number has to convert it.
    EXPECT_EQ(dlg.strResult, "05");
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(InputDialog, TypingReplacesTheSelectionAndAmountKeysAppendWholeTexts) {
    TfrmRootInput dlg;
    dlg.intDataType = idtDecimal;
    dlg.show();
    // A widget takes the keyboard focus only in the active window, so the dialog is activated
    // before setFocus().
    QApplication::setActiveWindow(&dlg);
    dlg.suiEdtInput->setFocus();
    TypeText(dlg.suiEdtInput, "7");
    // The typed key replaced the selected "0"; had it been appended the text would be "07".
    EXPECT_EQ(dlg.suiEdtInput->text(), "7");
    dlg.suiEdtInput->clear();
    press(&dlg, "spbt31"); // "1"
    press(&dlg, "spbt37"); // "100"
    // An amount key adds its whole caption as text and does no sum: "1" followed by "100" is
    // "1100", not 101.
    EXPECT_EQ(dlg.suiEdtInput->text(), "1100");
    press(&dlg, "btnDelete");
    // One press takes one character off the end, even after a key that added three.
    EXPECT_EQ(dlg.suiEdtInput->text(), "110");
    // Enter in the edit is OK.
    QTest::keyClick(dlg.suiEdtInput, Qt::Key_Return);
    EXPECT_TRUE(dlg.blnSave);
    EXPECT_EQ(dlg.strResult, "110");
}

// Every case gets a new dialog, so neither the text nor blnSave carries over. The pairs show where
// the types part: "1.5" is refused as an integer and taken as a decimal, and empty text is refused
// as text.
TEST(InputDialog, EachTypeRefusesWhatItCannotTake) {
    struct Case {
        int type;
        const char* text;
        bool saved;
        const char* message;
    } cases[] = {{idtInteger, "1.5", false, "请输入整数！"},
                 {idtInteger, "15", true, ""},
                 {idtDecimal, "1.5", true, ""},
                 {idtDecimal, "1.5x", false, "您输入的不是数字。"},
                 {idtText, "abc", true, ""},
                 {idtText, "", false, "不能为空。"}};
    for (const Case& c : cases) {
        MessageRecorder boxes;
        TfrmRootInput dlg;
        dlg.intDataType = c.type;
        dlg.show();
        dlg.suiEdtInput->setText(QString::fromUtf8(c.text));
        press(&dlg, "btnOK");
        EXPECT_EQ(dlg.blnSave, c.saved) << c.type << " " << c.text;
        // A refused entry leaves the dialog open for correction; an accepted one closes it.
        EXPECT_EQ(dlg.isVisible(), !c.saved);
        // An empty message means that the case makes no claim about the boxes, not that none may
        // appear.
        if (*c.message) {
            EXPECT_TRUE(boxes.joined().contains(QString::fromUtf8(c.message))) << boxes.joined().toStdString();
        }
        if (c.saved) {
            EXPECT_EQ(dlg.strResult, QString::fromUtf8(c.text));
        }
    }
}

// spbt28 switches the case of the letters that follow and leaves those already typed alone: a,
// switch, B, switch back, c, and spbt27 adds the full stop, which gives "aBc.".
TEST(InputDialog, CapsLockTwiceTypesLowerCaseAgain) {
    TfrmRootInput dlg;
    dlg.intDataType = idtText;
    dlg.show();
    EXPECT_TRUE(dlg.keypad->pages->isTabVisible(0));
    press(&dlg, "spbt1"); // a
    press(&dlg, "spbt28");
    press(&dlg, "spbt2"); // B
    press(&dlg, "spbt28");
    press(&dlg, "spbt3"); // c
    press(&dlg, "spbt27");
    EXPECT_EQ(dlg.suiEdtInput->text(), "aBc.");
    press(&dlg, "btnCancel");
    // After Cancel the text is still in the edit, so blnSave is what tells a caller to disregard
    // it.
    EXPECT_FALSE(dlg.blnSave);
}

TEST(ScreenKeyboard, SureReplacesTheEditsTextAndCloseKeepsIt) {
    struct Case {
        const char* button;
        const char* after;
    } cases[] = {{"btnSure", "12"}, {"btnClose", "old"}};
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setText("old");
        const QString button = QString::fromLatin1(c.button);
        // The timer has to be set before ShowScreenKeyboard, which returns after the keyboard has
        // closed; the shot fires while the keyboard is up. The button name is captured by value.
        QTimer::singleShot(0, [button] {
            // The keyboard is created inside the call and no pointer to it comes back, so it is
            // searched for among the top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* k = qobject_cast<TfrmScreenEdit*>(w); k && k->isVisible()) {
                    // The keyboard starts empty, whatever the edit holds.
                    EXPECT_TRUE(k->suiEdit->text().isEmpty());
                    k->findChild<QPushButton*>("spbt31")->click();
                    k->findChild<QPushButton*>("spbt36")->click();
                    k->findChild<QPushButton*>(button)->click();
                }
        });
        ShowScreenKeyboard(&edit);
        // btnSure puts "12" in place of "old" and does not append it; btnClose drops the keys
        // pressed.
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.after)) << c.button;
    }
}

// The lock passes from one dialog to the other through the global strPosLockPassword:
// TfrmLockScreen fills it, TfrmOpenLock compares with it and empties it. An empty value means that
// the till is not locked.
TEST(ScreenLock, EmptyPasswordsDoNotLockAndOnlyThePasswordUnlocks) {
    MessageRecorder boxes;
    ResetPosGlobals();
    {
        TfrmLockScreen lock;
        lock.show();
        lock.btnOK->click();
        // With both fields empty OK simply closes the dialog, and no lock is set.
        EXPECT_FALSE(lock.isVisible());
        EXPECT_TRUE(strPosLockPassword.isEmpty());
    }
    {
        TfrmLockScreen lock;
        lock.show();
        lock.edtPassword->setText("12");
        lock.edtConfirm->setText("13");
        lock.btnOK->click();
        EXPECT_TRUE(lock.isVisible());
        EXPECT_TRUE(boxes.joined().contains(QStringLiteral("密码不一致。")));
        // The same dialog is corrected and not reopened, which shows that a mismatch leaves it
        // usable. Enter in the second field then acts as OK.
        lock.edtConfirm->setText("12");
        QTest::keyClick(lock.edtConfirm, Qt::Key_Return);
        EXPECT_FALSE(lock.isVisible());
        EXPECT_EQ(strPosLockPassword, "12");
    }
    TfrmOpenLock unlock;
    unlock.show();
    QTest::keyClick(unlock.edtPassword, Qt::Key_Escape);
    EXPECT_TRUE(unlock.isVisible());
    // Esc and close() are tried separately because they reach a dialog by different ways; both
    // must be refused, or the lock could be left without the password.
    unlock.close();
    EXPECT_TRUE(unlock.isVisible());
    unlock.edtPassword->setText("99");
    unlock.btnOK->click();
    EXPECT_TRUE(unlock.isVisible());
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("您输入的密码不正确。")));
    unlock.edtPassword->setText("12");
    QTest::keyClick(unlock.edtPassword, Qt::Key_Return);
    EXPECT_FALSE(unlock.isVisible());
    // Unlocking empties the password, so each lock needs a new one.
    EXPECT_TRUE(strPosLockPassword.isEmpty());
}

TEST(BaseForm, EnterMovesOnAndEscCloses) {
    TfrmRootDialog form;
    // The form owns both edits and deletes them with itself. They are created and laid out in the
    // same order, so "next" means the same by tab order and by position.
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    // UpKey records that the last move went backwards.
    EXPECT_TRUE(form.UpKey);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}
