// Key names, the recorded keys the sale screen gives its actions, and the
// function keys dialog recording, restoring and storing keys.

#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"

#include "core/ui/DataGrid.h"
#include "pos/DMFM.h"
#include "pos/FunKeys.h"
#include "pos/PosGlobals.h"
#include "pos/uFunKeySet.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace pos;

TEST(FunctionKeyNames, ShortcutTextNamesTheKeyPress) {
    struct Case {
        int bits, code;
        const char* text;
    };
    // The same code gives different names depending on the modifiers: 53 is "5" alone but "%" once
    // Ctrl is held. A modifier's own code is not named twice when its bit is set, so Ctrl and Alt
    // with code 17 give "Ctrl+Alt". Where a code has no name the prefix stands alone, without a
    // trailing plus.
    const Case cases[] = {
        {ksCtrl, 53, "Ctrl+%"},         // a modified digit in its shifted form
        {ksCtrl, 65, "Ctrl+A"},         // a modified letter upper case
        {ksCtrl, 17, "Ctrl"},           // Ctrl alone
        {ksCtrl | ksShift, 16, "Ctrl+Shift"},
        {ksAlt | ksShift, 18, "Alt+Shift"},
        {ksCtrl | ksAlt, 17, "Ctrl+Alt"},
        {ksCtrl | ksAlt | ksShift, 112, "Ctrl+Alt+Shift+F1"},
        {ksShift, 17, "Shift+Ctrl"}, // Ctrl is no modifier of a Shift prefix
        {ksShift, 49, "Shift+!"},
        {ksShift, 222, "Shift+\""},
        {0, 40, "Down Arrow"},
        {0, 65, "a"},
        {0, 53, "5"},
        {0, 100, "4"},  // the number pad
        {0, 186, ";"},
        {0, 135, "F24"},
        {0, 108, ""},   // no name
        {ksCtrl, 108, "Ctrl"},
        {0, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutText(c.bits, c.code), QString::fromUtf8(c.text)) << c.bits << " " << c.code;
    // Caps Lock inverts the case of letters only.
    EXPECT_EQ(KeyCodeName(false, true, 65), "A");
    // Shift and Caps Lock cancel each other out for a letter, so 65 is lower case again.
    EXPECT_EQ(KeyCodeName(true, true, 65), "a");
    EXPECT_EQ(KeyCodeName(false, true, 49), "1");
}

TEST(FunctionKeyNames, QtKeysReachTheirCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Qt may report the shifted character itself as the key: Key_Percent with Shift and Key_5 with
    // Ctrl must both end in "%". The keypad flag adds no prefix of its own, and a modifier pressed
    // alone arrives with its own flag set and is still named once.
    const Case cases[] = {
        {Qt::Key_5, Qt::ControlModifier, "Ctrl+%"},
        {Qt::Key_Percent, Qt::ShiftModifier, "Shift+%"},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        {Qt::Key_Control, Qt::ControlModifier, "Ctrl"},
        {Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift"},
        {Qt::Key_Down, Qt::KeypadModifier, "Down Arrow"},
        {Qt::Key_5, Qt::KeypadModifier, "5"},
        {Qt::Key_Plus, Qt::KeypadModifier, "+"},
        {Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete"},
        {Qt::Key_F12, Qt::NoModifier, "F12"},
        {Qt::Key_Escape, Qt::NoModifier, "Esc"},
        {Qt::Key_Return, Qt::NoModifier, "Enter"},
    };
    for (const Case& c : cases) {
        // The event is built by hand and carries no text, so the name has to come from the key and
        // its modifiers alone.
        QKeyEvent e(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ShortcutTextOf(e), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(FunctionKeyNames, RecordedTextsBecomeKeySequences) {
    struct Case {
        const char* text;
        QKeySequence key;
    };
    // The way back from a stored text: "%" must become Key_5 again, since the recorded name is the
    // shifted character while the shortcut is the digit with Ctrl. Case does not matter. A
    // modifier alone or an unknown prefix such as "Hyper" gives an empty sequence, which binds no
    // key.
    const Case cases[] = {
        {"Ctrl+%", QKeySequence(Qt::CTRL | Qt::Key_5)},
        {"Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"ctrl+a", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Down Arrow", QKeySequence(Qt::Key_Down)},
        {"Del", QKeySequence(Qt::Key_Delete)},
        {"Ctrl+Del", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Ctrl+Alt+Z", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"Shift+F1", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"F12", QKeySequence(Qt::Key_F12)},
        {"Esc", QKeySequence(Qt::Key_Escape)},
        {"Ctrl", QKeySequence()},      // a modifier alone
        {"Ctrl+Shift", QKeySequence()},
        {"", QKeySequence()},
        {"Hyper+Q", QKeySequence()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeySequenceOfText(QString::fromUtf8(c.text)), c.key) << c.text;
}

TEST(FunctionKeyNames, ARecordedKeyYieldsToAnotherFunctionThatHoldsIt) {
    using Rows = QVector<FunctionKeyRow>;
    // Each row holds the function's name, its default key and the recorded key, where an empty
    // recorded key means the default applies.
    struct Case {
        const char* name;
        Rows rows;
        QHash<QString, QKeySequence> expected;
    };
    const QKeySequence F2(Qt::Key_F2), F3(Qt::Key_F3), F4(Qt::Key_F4), F7(Qt::Key_F7), F9(Qt::Key_F9);
    // The fallback case shows why one pass is not enough. Both a and c want F9, so both return to
    // their defaults F2 and F4. That makes F2 taken, so b, which had recorded F2, has to return to
    // F3 as well. A plain swap is different: a gets F3 and b gets F2, with no key held twice, so
    // both recordings stand.
    const Case cases[] = {
        {"defaults", {{"a", "F2", ""}, {"b", "F3", ""}}, {{"a", F2}, {"b", F3}}},
        {"a free key", {{"a", "F2", "F7"}, {"b", "F3", ""}}, {{"a", F7}, {"b", F3}}},
        {"held by a default", {{"a", "F2", "F9"}, {"b", "F9", ""}}, {{"a", F2}, {"b", F9}}},
        {"swapped", {{"a", "F2", "F3"}, {"b", "F3", "F2"}}, {{"a", F3}, {"b", F2}}},
        {"recorded twice", {{"a", "F2", "F7"}, {"c", "F4", "F7"}}, {{"a", F2}, {"c", F4}}},
        {"a fallback takes its default back",
         {{"a", "F2", "F9"}, {"b", "F3", "F2"}, {"c", "F4", "F9"}},
         {{"a", F2}, {"b", F3}, {"c", F4}}},
        {"spelling does not matter",
         {{"a", "F2", "ctrl+k"}, {"b", "Ctrl+K", ""}},
         {{"a", F2}, {"b", QKeySequence(Qt::CTRL | Qt::Key_K)}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EffectiveFunctionKeys(c.rows), c.expected) << c.name;
        // The lookup by upper-case name has to agree with the map, so function names are matched
        // without regard to case.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(CustomKeyFor(c.rows, it.key().toUpper()), it.value()) << c.name;
    }
    // A name that is in no row gets the key passed as the last argument.
    EXPECT_EQ(CustomKeyFor({{"a", "F2", ""}}, "nobody", QKeySequence(Qt::Key_F5)), QKeySequence(Qt::Key_F5));
}

class FunctionKeyDialogTest : public TillTest {};
TESSALY_BOTH_ENGINES(FunctionKeyDialogTest);

TEST_P(FunctionKeyDialogTest, KeysAreRecordedByPressingThemAndStoredByOK) {
    MessageRecorder boxes;
    // This reads the table directly, past the dialog's own data set, so it tells recorded keys
    // from stored ones.
    auto stored = [this](const char* fun) {
        return cli().scalar("SELECT NewKeyString FROM FuncKeySet WHERE FunName=?", {QString::fromLatin1(fun)}).toString();
    };
    // A key stored beforehand shows later that OK leaves rows alone that nobody changed, and that
    // Cancel keeps them.
    cli().exec("UPDATE FuncKeySet SET NewKeyString='F7' WHERE FunName='btGet'");
    for (int language : {0, 1}) {
        SetPosLanguage(language);
        TfrmFunKeySet dialog;
        dialog.show();
        ASSERT_TRUE(dialog.dtsFuncKey->isActive());
        SaveShot(&dialog, language ? "till_funkeys_en" : "till_funkeys_zh");
        if (language == 1) EXPECT_EQ(dialog.windowTitle(), "Custom Keys");
    }
    SetPosLanguage(0);
    TfrmFunKeySet dialog;
    dialog.show();
    QTableView* view = dialog.DBGridEh1->view();
    // locate() makes the row current, and the next key press is recorded for the current row, so
    // it has to come before each key.
    ASSERT_TRUE(dialog.dtsFuncKey->locate("FunName", "btDGY"));
    QTest::keyClick(view, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(dialog.dtsFuncKey->text("NewKeyString"), "Ctrl+%");
    // A navigation key is recorded too, and the row stays where it is.
    ASSERT_TRUE(dialog.dtsFuncKey->locate("FunName", "btQty"));
    // In a table view this key would normally move to the next row. The dialog has to take it
    // before the view does, or the key would be lost and the selection would move.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(dialog.dtsFuncKey->text("FunName"), "btQty");
    EXPECT_EQ(dialog.dtsFuncKey->text("NewKeyString"), "Down Arrow");
    EXPECT_EQ(stored("btDGY"), ""); // nothing stored before OK
    dialog.btnOK->click();
    EXPECT_EQ(stored("btDGY"), "Ctrl+%");
    EXPECT_EQ(stored("btQty"), "Down Arrow");
    EXPECT_EQ(stored("btGet"), "F7");
    EXPECT_TRUE(boxes.joined().contains(QStringLiteral("保存成功！"))) << boxes.joined().toStdString();
    EXPECT_TRUE(dialog.isVisible()); // the dialog stays open

    // Restoring the defaults and cancelling leaves the stored keys.
    dialog.btnDefault->click();
    ASSERT_TRUE(dialog.dtsFuncKey->locate("FunName", "btGet"));
    // The default button empties the recorded key in the dialog's data set; the table still holds
    // F7 until OK.
    EXPECT_EQ(dialog.dtsFuncKey->text("NewKeyString"), "");
    dialog.btnCancel->click();
    EXPECT_EQ(stored("btDGY"), "Ctrl+%");
    EXPECT_EQ(stored("btGet"), "F7");

    // Restoring and OK empties them; the sale screen's keys follow.
    TfrmFunKeySet again;
    again.show();
    again.btnDefault->click();
    again.btnOK->click();
    // COALESCE counts NULL and an empty text alike, so either form passes as no recorded key.
    EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM FuncKeySet WHERE COALESCE(NewKeyString,'')<>''").toInt(), 0);
    // With nothing recorded, btGet goes back from F7 to its default F12, read from the table as
    // the sale screen would find it.
    EXPECT_EQ(CustomKeyFor(LoadFunctionKeys(cli()), "btGet"), QKeySequence(Qt::Key_F12));
}
