#include "core/InputText.h"

#include "core/Language.h"

bool HasNulCharacter(const QString& text) {
    return text.contains(QChar(u'\0'));
}

QString NulCharacterRefusal(const QString& text, const QString& caption) {
    if (!HasNulCharacter(text)) return QString();
    return Bracketed(caption) + TranslateText(QStringLiteral("含有空字符（NUL），请删除后重试。"));
}

void CheckInputText(const QString& text, const QString& caption) {
    const QString refusal = NulCharacterRefusal(text, caption);
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
}
