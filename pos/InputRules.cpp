#include "pos/InputRules.h"

#include "core/db/Decimal.h"

#include <QRegularExpression>

namespace pos {

QString InputRefusal(int dataType, const QString& text) {
    if (text.isEmpty()) return QStringLiteral("不能为空。");
    const QString t = text.trimmed();
    if (dataType == idtInteger) {
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
        if (!whole.match(t).hasMatch()) return QStringLiteral("请输入整数！");
    } else if (dataType == idtDecimal) {
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
        if (!number.match(t).hasMatch()) return QStringLiteral("您输入的不是数字。");
        // An amount past what the till can hold is refused, never read as another.
        bool ok = false;
        Decimal::fromString(t, &ok);
        if (!ok) return QStringLiteral("数值超出范围：") + t;
    }
    return {};
}

QString KeypadAppend(const QString& text, const QString& key, bool caps) {
    if (key.size() == 1 && key.at(0).isLetter()) return text + (caps ? key.toUpper() : key.toLower());
    return text + key;
}

QString KeypadDelete(const QString& text) {
    return text.left(qMax(0, text.size() - 1));
}

QString LockPasswordRefusal(const QString& password, const QString& confirmation) {
    return password == confirmation ? QString() : QStringLiteral("密码不一致。");
}

} // namespace pos
