/*
 * Turns key presses into texts such as "Ctrl+%", turns such texts back into key sequences, and
 * settles which key each function answers to. On the way out a Qt key becomes a virtual-key code,
 * and ShortcutText joins the code's name to the modifiers held. On the way back KeySequenceOfText
 * splits the text and qtKeyOfName searches the same two tables in reverse, so a change to a table
 * entry is felt in both directions. Rows read from the local table are weighed against one another
 * before CustomKeyFor answers for one function. Nothing but constant tables is kept between calls.
 */
#include "pos/FunKeys.h"

#include "core/db/Connection.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace pos {

namespace {

// The names of the codes that are not digits, letters or function keys.
struct NamedCode {
    int code;
    // Matched without regard to case when a text is read back; the shifted name must match
    // exactly.
    const char* plain;
    const char* shifted; // nullptr = as plain
};
// Searched by code for a name and by name for a code. A name may stand twice ("Clear" at 12 and
// 254, "+" at 107 and shifted at 187), so the order decides which entry a text finds first.
const NamedCode kNamed[] = {
    {8, "BackSpace", nullptr},
    {9, "TAB", nullptr},
    {12, "Clear", nullptr},
    {13, "Enter", nullptr},
    {16, "Shift", nullptr},
    {17, "Ctrl", nullptr},
    {18, "Alt", nullptr},
    {19, "Pause Break", nullptr},
    {20, "Caps Lock", nullptr},
    {27, "Esc", nullptr},
    {32, "Space", nullptr},
    {33, "Page Up", nullptr},
    {34, "Page Down", nullptr},
    {35, "End", nullptr},
    {36, "Home", nullptr},
    {37, "Left Arrow", nullptr},
    {38, "Up Arrow", nullptr},
    {39, "Right Arrow", nullptr},
    {40, "Down Arrow", nullptr},
    {41, "Select", nullptr},
    {42, "Print", nullptr},
    {43, "Execute", nullptr},
    {44, "Print Screen", nullptr},
    {45, "Insert", nullptr},
    {46, "Delete", nullptr},
    {47, "Help", nullptr},
    {91, "Left Windows", nullptr},
    {92, "Right Windows", nullptr},
    {93, "Applications", nullptr},
    {106, "*", nullptr},
    {107, "+", nullptr},
    {109, "-", nullptr},
    {110, ".", nullptr},
    {111, "/", nullptr},
    {144, "Num Lock", nullptr},
    {145, "Scroll Lock", nullptr},
    {160, "Left Shift", nullptr},
    {161, "Right Shift", nullptr},
    {162, "Left Ctrl", nullptr},
    {163, "Right Ctrl", nullptr},
    {164, "Left Alt", nullptr},
    {165, "Right Alt", nullptr},
    {186, ";", ":"},
    {187, "=", "+"},
    {188, ",", "<"},
    {189, "-", "_"},
    {190, ".", ">"},
    {191, "/", "?"},
    {192, "`", "~"},
    {219, "[", "{"},
    {220, "\\", "|"},
    {221, "]", "}"},
    {222, "'", "\""},
    {229, "Process", nullptr},
    {246, "Attn", nullptr},
    {247, "CrSel", nullptr},
    {248, "ExSel", nullptr},
    {249, "Erase EOF", nullptr},
    {250, "Play", nullptr},
    {251, "Zoom", nullptr},
    {252, "Reserved for future use", nullptr},
    {253, "PA1", nullptr},
    {254, "Clear", nullptr},
};

// The position is the digit: index 5 is "%", so code 53 gives "%" when shifted, and "%" read back
// gives the key 5. The order must stay 0 to 9.
const char kShiftedDigits[] = ")!@#$%^&*(";

// A linear search of the table; the pointer is into constant data and stays valid. Null means the
// code has no entry, which KeyCodeName turns into an empty name.
const NamedCode* namedCode(int code) {
    for (const NamedCode& n : kNamed)
        if (n.code == code) return &n;
    return nullptr;
}

// Qt keys with their codes (letters, digits and F-keys are reckoned apart).
struct QtKeyCode {
    int qtKey;
    int code;
};
// Several Qt keys may share a code, and the way back takes the first entry with that code. So
// Key_Return must stand before Key_Enter, and a plain sign before its shifted one: code 186 reads
// back as Key_Semicolon, not Key_Colon.
const QtKeyCode kQtKeys[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},         {Qt::Key_AltGr, 18},      {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},       {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},       {Qt::Key_Select, 41},      {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},     {Qt::Key_Print, 44},      {Qt::Key_SysReq, 44},      {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},      {Qt::Key_Help, 47},       {Qt::Key_Meta, 91},        {Qt::Key_Super_L, 91},
    {Qt::Key_Super_R, 92},     {Qt::Key_Menu, 93},       {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    // The digit row's shifted signs (Qt names the sign, not the key).
    {Qt::Key_ParenRight, 48},  {Qt::Key_Exclam, 49},     {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},
    {Qt::Key_Dollar, 52},      {Qt::Key_Percent, 53},    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},    {Qt::Key_ParenLeft, 57},
    // Punctuation, plain and shifted.
    {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},     {Qt::Key_Equal, 187},      {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},      {Qt::Key_Minus, 189},      {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},       {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},  {Qt::Key_Play, 250},       {Qt::Key_Zoom, 251},
};

// The number pad's keys as Qt reports them (with the keypad modifier).
int keypadCode(int qtKey) {
    // The pad's digits have codes of their own, 96 to 105: Key_7 on the pad is 96 + 7 = 103, while
    // the digit row's 7 is 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: return 110;
    case Qt::Key_Slash: return 111;
    // 0 sends the caller on to the common tables. The pad's arrows and its Enter are found there,
    // with the same codes as the keys off the pad.
    default: return 0;
    }
}

// Each of these three tests takes the general code and the separate left and right codes of its
// modifier.
bool isShiftKey(int code) { return code == 16 || code == 160 || code == 161; }
bool isCtrlKey(int code) { return code == 17 || code == 162 || code == 163; }
bool isAltKey(int code) { return code == 18 || code == 164 || code == 165; }

// The names a recorded text may give a key, back to Qt keys.
int qtKeyOfName(const QString& name) {
    if (name.isEmpty()) return 0;
    const QString n = name.trimmed();
    // One character is tried as letter, digit and shifted digit before the tables. "*" therefore
    // means the 8 key (index 8) and not the number pad's sign. Signs that are none of these, such
    // as ";", fall through to the key table.
    if (n.size() == 1) {
        const QChar c = n.at(0).toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return Qt::Key_A + (c.unicode() - 'A');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
        const int shiftedDigit = QByteArray(kShiftedDigits).indexOf(char(c.unicode()));
        // The test below 128 is needed because the cast to char cuts a wide character down to one
        // byte, which could match a sign by chance.
        if (shiftedDigit >= 0 && c.unicode() < 128) return Qt::Key_0 + shiftedDigit;
    }
    // "F5" gives Key_F1 + 4. A bare "F" was taken as a letter above, and "F25" or a word with F in
    // front goes on to the name tables.
    if (n.size() >= 2 && n.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 24) return Qt::Key_F1 + (f - 1);
    }
    // Short spellings the key table lacks, with the keys in lower case because the lookup lowers
    // the text first. Built once, at the first call.
    static const QHash<QString, int> extra{
        {QStringLiteral("del"), Qt::Key_Delete},   {QStringLiteral("ins"), Qt::Key_Insert},
        {QStringLiteral("esc"), Qt::Key_Escape},   {QStringLiteral("pgup"), Qt::Key_PageUp},
        {QStringLiteral("pgdn"), Qt::Key_PageDown}, {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("return"), Qt::Key_Return}, {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},    {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},  {QStringLiteral("backspace"), Qt::Key_Backspace},
    };
    if (const auto it = extra.constFind(n.toLower()); it != extra.constEnd()) return *it;
    // The names of the key table, plain or shifted.
    for (const NamedCode& c : kNamed) {
        const bool plain = n.compare(QString::fromLatin1(c.plain), Qt::CaseInsensitive) == 0;
        const bool shifted = c.shifted && n == QString::fromLatin1(c.shifted);
        if (!plain && !shifted) continue;
        // When a name's code has no Qt key the outer loop goes on. "+" is met first at 107, which
        // has none, then as the shifted name of 187, and so ends as Key_Equal.
        for (const QtKeyCode& k : kQtKeys)
            if (k.code == c.code) return k.qtKey;
    }
    return 0;
}

} // namespace

// The digit pad and the F-keys ignore both flags, and Caps Lock acts on letters alone.
QString KeyCodeName(bool shifted, bool capsLock, int keyCode) {
    if (keyCode >= 48 && keyCode <= 57)
        return shifted ? QString(QLatin1Char(kShiftedDigits[keyCode - 48])) : QString(QChar(keyCode));
    if (keyCode >= 65 && keyCode <= 90) {
        // Shift and Caps Lock cancel each other: code 65 gives "A" with exactly one of them on,
        // and with both or neither 65 + 32 = 97, "a".
        const bool upper = shifted != capsLock;
        return QString(QChar(upper ? keyCode : keyCode + 32));
    }
    if (keyCode >= 96 && keyCode <= 105) return QString(QChar('0' + keyCode - 96));
    // 112 - 111 = 1 gives "F1", and 135 gives "F24".
    if (keyCode >= 112 && keyCode <= 135) return QStringLiteral("F") + QString::number(keyCode - 111);
    if (const NamedCode* n = namedCode(keyCode))
        return QString::fromLatin1(shifted && n->shifted ? n->shifted : n->plain);
    return QString();
}

QString ShortcutText(int shiftBits, int keyCode) {
    // The order in which the modifiers are written is fixed here as Ctrl, Alt, Shift, so one
    // combination has one text. KeySequenceOfText takes them in any order.
    const bool shift = shiftBits & ksShift, alt = shiftBits & ksAlt, ctrl = shiftBits & ksCtrl;
    if (!shift && !alt && !ctrl) return KeyCodeName(false, false, keyCode);
    QStringList prefix;
    if (ctrl) prefix << QStringLiteral("Ctrl");
    if (alt) prefix << QStringLiteral("Alt");
    if (shift) prefix << QStringLiteral("Shift");
    QString text = prefix.join(QLatin1Char('+'));
    // A modifier pressed while its own bit is set is already in the prefix; without this test Ctrl
    // alone would become "Ctrl+Ctrl".
    const bool isModifier = (shift && isShiftKey(keyCode)) || (ctrl && isCtrlKey(keyCode)) || (alt && isAltKey(keyCode));
    if (isModifier) return text;
    const QString name = KeyCodeName(true, false, keyCode);
    if (!name.isEmpty()) text += QLatin1Char('+') + name;
    return text;
}

int VirtualKeyOf(int qtKey, bool keypad) {
    // The pad is asked first because the same Qt key may have another meaning off it: Key_Asterisk
    // is 106 on the pad, but 56, the shifted 8, in the common table.
    if (keypad) {
        if (const int code = keypadCode(qtKey)) return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    for (const QtKeyCode& k : kQtKeys)
        if (k.qtKey == qtKey) return k.code;
    return 0;
}

int ShiftBitsOf(Qt::KeyboardModifiers modifiers) {
    // Other modifiers, such as the keypad's, are dropped; no bit stands for them.
    int bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= ksShift;
    if (modifiers & Qt::AltModifier) bits |= ksAlt;
    if (modifiers & Qt::ControlModifier) bits |= ksCtrl;
    return bits;
}

QString ShortcutTextOf(const QKeyEvent& e) {
    // A key without a code comes through as 0, which has no name, so only the modifiers held are
    // left in the text.
    return ShortcutText(ShiftBitsOf(e.modifiers()), VirtualKeyOf(e.key(), e.modifiers() & Qt::KeypadModifier))
        .trimmed();
}

QKeySequence KeySequenceOfText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QKeySequence();
    // The parts are split at "+", but a "+" that is the key itself ("Ctrl++") stays.
    QStringList parts;
    QString cur;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A "+" parts the text only when something stands before it. In "Ctrl++" the first one
        // closes "Ctrl" and the second, met with cur empty, becomes the key. "Ctrl+" leaves "Ctrl"
        // as the last part, which is refused below.
        if (c == QLatin1Char('+') && !cur.isEmpty()) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) parts << cur;
    if (parts.isEmpty()) return QKeySequence();
    int modifiers = 0;
    // Every part but the last must be a modifier; one unknown word refuses the whole text rather
    // than yielding a shorter combination. A single part such as "F2" skips the loop.
    for (int i = 0; i < parts.size() - 1; ++i) {
        const QString m = parts.at(i).trimmed().toLower();
        if (m == QStringLiteral("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (m == QStringLiteral("alt"))
            modifiers |= Qt::AltModifier;
        else if (m == QStringLiteral("shift"))
            modifiers |= Qt::ShiftModifier;
        else
            return QKeySequence();
    }
    const int key = qtKeyOfName(parts.last());
    // A modifier alone is no key an action can answer to.
    if (key == 0 || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) return QKeySequence();
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)));
}

QVector<FunctionKeyRow> LoadFunctionKeys(Connection& local) {
    QVector<FunctionKeyRow> rows;
    QSqlQuery q = local.query(QStringLiteral("SELECT FunName, KeyString, NewKeyString FROM FuncKeySet ORDER BY FunName"));
    // The values are taken by position, so they must follow the column order of the SELECT.
    // Trimming lets a blank recorded key count as none.
    while (q.next())
        rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    return rows;
}

QHash<QString, QKeySequence> EffectiveFunctionKeys(const QVector<FunctionKeyRow>& rows) {
    const int n = rows.size();
    QVector<QKeySequence> defaults(n), recorded(n);
    QVector<bool> granted(n, false);
    for (int i = 0; i < n; ++i) {
        defaults[i] = KeySequenceOfText(rows[i].keyString);
        recorded[i] = KeySequenceOfText(rows[i].newKeyString);
        // A recorded text that names no usable key is treated like an empty one: the function
        // starts from its default.
        granted[i] = !recorded[i].isEmpty();
    }
    // Refuse every recorded key held twice until none is; each round refuses
    // at least one more key, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QKeySequence, QVector<int>> holders;
        for (int i = 0; i < n; ++i) {
            // The holders are counted anew each round, since a refusal puts a default back in
            // play. Say A records F3 but defaults to F2, B defaults to F3 and C records F2: round
            // one refuses A, A falls back to F2, and round two refuses C.
            const QKeySequence k = granted[i] ? recorded[i] : defaults[i];
            if (!k.isEmpty()) holders[k].append(i);
        }
        for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
            if (it->size() < 2) continue;
            // All recorded holders of a shared key lose it, with no preference for the first row.
            // Holders already on their default are left alone, and a refused key is not granted
            // again.
            for (int i : *it)
                if (granted[i]) {
                    granted[i] = false;
                    changed = true;
                }
        }
    }
    QHash<QString, QKeySequence> keys;
    for (int i = 0; i < n; ++i)
        keys.insert(rows[i].funName.toLower(), granted[i] ? recorded[i] : defaults[i]);
    return keys;
}

QKeySequence CustomKeyFor(const QVector<FunctionKeyRow>& rows, const QString& funName, const QKeySequence& fallback) {
    // The whole set is settled even for one function, because its key depends on what the others
    // hold.
    const QHash<QString, QKeySequence> keys = EffectiveFunctionKeys(rows);
    const auto it = keys.constFind(funName.trimmed().toLower());
    // A function whose effective key is empty gets the fallback too, just like an unknown one.
    if (it == keys.constEnd() || it->isEmpty()) return fallback;
    return *it;
}

} // namespace pos
