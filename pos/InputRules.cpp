/*
 * Judges what is typed into the input dialogs and builds the text the on-screen keys produce. The
 * functions keep no state: each takes the present text and returns either a refusal, empty when
 * accepted, or the new text.
 */
#include "pos/InputRules.h"

#include "core/Language.h"
#include "core/TypedNumber.h"

namespace pos {

QString InputRefusal(int dataType, const QString& text, Decimal* value) {
    if (text.isEmpty()) return QStringLiteral("不能为空。");
    if (dataType != idtInteger && dataType != idtDecimal) return {};
    TypedNumberRules rules;
    rules.wholeOnly = dataType == idtInteger;
    const TypedNumber n = ReadTypedNumber(text, rules);
    switch (n.fault) {
    case TypedNumberFault::None:
        // Written on success alone, so after a refusal the caller's variable still holds its
        // former value.
        if (value) *value = n.value;
        return {};
    case TypedNumberFault::PastRange:
        // An amount past what the till can hold is refused, never read as another.
        return TranslateText(QStringLiteral("数值超出范围：")) + text.trimmed();
    case TypedNumberFault::Empty:
    case TypedNumberFault::NotNumber:
        break;
    }
    return dataType == idtInteger ? QStringLiteral("请输入整数！") : QStringLiteral("您输入的不是数字。");
}

QString KeypadAppend(const QString& text, const QString& key, bool caps) {
    // Keys of several characters, and signs, are appended unchanged.
    if (key.size() == 1 && key.at(0).isLetter()) return text + (caps ? key.toUpper() : key.toLower());
    return text + key;
}

QString KeypadDelete(const QString& text) {
    // An empty text stays empty.
    return text.left(qMax(0, text.size() - 1));
}

QString LockPasswordRefusal(const QString& password, const QString& confirmation) {
    return password == confirmation ? QString() : QStringLiteral("密码不一致。");
}

} // namespace pos
