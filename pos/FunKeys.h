#pragma once
// The names of keys as the till shows and records them, without windows.
//
// A key press is named by its virtual-key code (the numbering the till's key
// table uses: 8 BackSpace, 13 Enter, 48-57 the digits, 65-90 the letters,
// 112-135 F1-F24, ...) and the Shift, Alt and Ctrl bits held with it. Qt
// reports keys as Qt::Key values; VirtualKeyOf turns one into its code.
//
// The cashier may record, for each function of the sale screen, a key of his
// own (the local table FuncKeySet: FunName, KeyString the default key,
// NewKeyString the recorded one). EffectiveFunctionKeys decides which key each
// function answers to: its recorded key, unless another function holds that
// key, in which case it keeps its default. The sale screen gives each of its
// actions CustomKeyFor(rows, action name) as shortcut (see below).

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QVector>

class Connection;
class QKeyEvent;

namespace pos {

// The bits of a key press's shift state.
enum KeyShiftBit { ksShift = 1, ksAlt = 2, ksCtrl = 4 };

// The name of one key by its code: the digit rows and punctuation give their
// shifted sign when `shifted`; letters are upper case when shifted, and Caps
// Lock inverts that. A code without a name gives "".
QString KeyCodeName(bool shifted, bool capsLock, int keyCode);

// The text of a key press: "Shift", "Alt", "Alt+Shift", "Ctrl", "Ctrl+Shift",
// "Ctrl+Alt" or "Ctrl+Alt+Shift" by the bits held, then "+" and the key's
// shifted name unless the key is itself one of those modifiers (Ctrl alone is
// "Ctrl", Ctrl then Shift is "Ctrl+Shift"; Ctrl with 5 is "Ctrl+%"). Without a
// modifier the key's plain name alone. Caps Lock counts as off. A key without
// a name adds nothing after the modifiers.
QString ShortcutText(int shiftBits, int keyCode);

// The code of a Qt key; keypad marks the number pad's keys (Qt's
// KeypadModifier). 0 when the key has no code.
int VirtualKeyOf(int qtKey, bool keypad = false);
// The shift bits of Qt modifiers.
int ShiftBitsOf(Qt::KeyboardModifiers modifiers);
// ShortcutText of a Qt key press.
QString ShortcutTextOf(const QKeyEvent& e);

// A recorded text turned back into a key sequence ("Ctrl+%" is Ctrl with the
// key 5, "Down Arrow" the down key, "Del" and "Esc" as the default keys of the
// table write them); empty when the text names no key the sale screen can take.
QKeySequence KeySequenceOfText(const QString& text);

// One row of FuncKeySet.
struct FunctionKeyRow {
    QString funName;      // the function (the sale screen's action name)
    QString keyString;    // its default key
    QString newKeyString; // the key recorded for it; empty = the default
};

// The rows of the local table, in the order of the function names.
QVector<FunctionKeyRow> LoadFunctionKeys(Connection& local);

// The key each function answers to, by function name: a recorded key when no
// other function holds the same key (as its own recorded key, or as its
// default while it keeps its default), else the function's default. Keys
// compare as key sequences, so "ctrl+a" and "Ctrl+A" are one key. When a
// function falls back to its default and that collides with another
// function's recorded key, that recorded key is refused too, until no key is
// held twice (the defaults themselves are distinct).
QHash<QString, QKeySequence> EffectiveFunctionKeys(const QVector<FunctionKeyRow>& rows);

// The key of one function (EffectiveFunctionKeys); an unknown function gets
// the fallback. How the sale screen uses it, for each of its actions:
//     const auto rows = LoadFunctionKeys(TDMFM::instance().conClient);
//     action->setShortcut(CustomKeyFor(rows, action->objectName(), action->shortcut()));
QKeySequence CustomKeyFor(const QVector<FunctionKeyRow>& rows, const QString& funName,
                          const QKeySequence& fallback = QKeySequence());

} // namespace pos
