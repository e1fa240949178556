#include "core/InputText.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

bool HasNulCharacter(const QString& text) {
    return text.contains(QChar(u'\0'));
}

QString NulCharacterRefusal(const QString& text, const QString& caption) {
    if (!HasNulCharacter(text)) return QString();
    return Bracketed(caption) + TranslateText(QStringLiteral("含有空字符（NUL），请删除后重试。"));
}

QString TextLengthRefusal(const QString& text, int maxLength, const QString& caption) {
    if (maxLength <= 0 || text.size() <= maxLength) return QString();
    return Bracketed(caption) + TranslateText(QStringLiteral("不能超过%1个字符。")).arg(maxLength);
}

void CheckInputText(const QString& text, const QString& caption) {
    const QString refusal = NulCharacterRefusal(text, caption);
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
}

void CheckInputText(const QString& text, const QString& caption, int maxLength) {
    CheckInputText(text, caption);
    const QString refusal = TextLengthRefusal(text, maxLength, caption);
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
}

QString RowRefusal(int rowNumber, const QString& refusal) {
    return TranslateText(QStringLiteral("第%1行：")).arg(rowNumber) + refusal;
}

QHash<QString, int> TextColumnLengths(Connection& c, const QString& table) {
    if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
    // An empty reading of the table gives its columns as the dataset sees
    // them, with the lengths of VARCHAR(n) on both engines.
    DataSet shape;
    shape.open(c, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    QHash<QString, int> lengths;
    for (int f = 0; f < shape.fieldCount(); ++f)
        if (shape.field(f).type == FieldType::Text && shape.field(f).size > 0)
            lengths.insert(shape.field(f).name.toLower(), shape.field(f).size);
    return lengths;
}
