/*
 * Builds refusal messages for text that must not reach the database, and finds the facts they
 * need: the column a bound value is compared with, and the declared lengths of a table's columns.
 * The Refusal functions return an empty string for good input, and the CheckInputText overloads
 * turn a non-empty refusal into an exception. Captions and messages pass through TranslateText, so
 * they follow the current language.
 */
#include "core/InputText.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <tuple>

bool HasNulCharacter(const QString& text) {
    return text.contains(QChar(u'\0'));
}

QString NulCharacterRefusal(const QString& text, const QString& caption) {
    if (!HasNulCharacter(text)) return QString();
    return Bracketed(caption) + TranslateText(QStringLiteral("含有空字符（NUL），请删除后重试。"));
}

QString TextLengthRefusal(const QString& text, int maxLength, const QString& caption) {
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
    // two.
    if (maxLength <= 0 || text.size() <= maxLength) return QString();
    // Translated before the number goes in, because the phrase is looked up with its %1 still in
    // place.
    return Bracketed(caption) + TranslateText(QStringLiteral("不能超过%1个字符。")).arg(maxLength);
}

void CheckInputText(const QString& text, const QString& caption) {
    const QString refusal = NulCharacterRefusal(text, caption);
    // The message is carried as UTF-8, so a handler should read what() back with
    // QString::fromUtf8.
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
}

void CheckInputText(const QString& text, const QString& caption, int maxLength) {
    // The NUL check comes first, so a text that is both too long and holds a NUL is refused for
    // the NUL.
    CheckInputText(text, caption);
    const QString refusal = TextLengthRefusal(text, maxLength, caption);
    if (!refusal.isEmpty()) throw std::invalid_argument(refusal.toStdString());
}

QString RowRefusal(int rowNumber, const QString& refusal) {
    return TranslateText(QStringLiteral("第%1行：")).arg(rowNumber) + refusal;
}

QString ConditionNulRefusal(const QString& sql, const QVariantList& values,
                            const std::function<QString(const QString& column)>& captionOf) {
    for (int i = 0; i < values.size(); ++i) {
        // Values of other types are passed over but still counted by i, which keeps i in step with
        // the placeholders.
        if (values[i].typeId() != QMetaType::QString || !HasNulCharacter(values[i].toString())) continue;
        // The i-th placeholder, outside quoted texts.
        int at = -1;
        bool quoted = false;
        // In "a.Name='?' AND a.No=?" the first question mark is quoted and not counted, so value 0
        // belongs to the second. A doubled quote inside a text flips the flag twice and changes
        // nothing.
        for (int k = 0, seen = 0; k < sql.size(); ++k) {
            if (sql[k] == QLatin1Char('\'')) quoted = !quoted;
            if (!quoted && sql[k] == QLatin1Char('?') && seen++ == i) {
                at = k;
                break;
            }
        }
        // Back over blanks, an operator and blanks to the column's name.
        QString column;
        // Without a matching placeholder, at stays -1, the column stays empty and the general
        // caption below is used.
        if (at > 0) {
            int k = at - 1;
            while (k >= 0 && sql[k].isSpace()) --k;
            while (k >= 0 && QStringLiteral("=<>!(").contains(sql[k])) --k;
            while (k >= 0 && sql[k].isSpace()) --k;
            // "LIKE ?" and "IN (?": the word before is the operator.
            const auto wordBefore = [&](int end) {
                int b = end;
                while (b >= 0 && (sql[b].isLetterOrNumber() || sql[b] == QLatin1Char('_') || sql[b] == QLatin1Char('.'))) --b;
                return std::pair{b, sql.mid(b + 1, end - b)};
            };
            // For "a.OrderNo LIKE ?" the first word found is LIKE and b stops on the blank before
            // it; the second search from there gives "a.OrderNo", and the prefix is cut to leave
            // "OrderNo". For "=?" the first word is already the column.
            auto [b, word] = wordBefore(k);
            if (word.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 ||
                word.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0) {
                k = b;
                while (k >= 0 && sql[k].isSpace()) --k;
                std::tie(b, word) = wordBefore(k);
            }
            column = word.mid(word.lastIndexOf(QLatin1Char('.')) + 1);
        }
        QString caption = column.isEmpty() ? QString() : captionOf(column);
        if (caption.isEmpty()) caption = QStringLiteral("输入的内容");
        return NulCharacterRefusal(values[i].toString(), caption);
    }
    return QString();
}

QHash<QString, int> TextColumnLengths(Connection& c, const QString& table) {
    // A table name cannot be a bound value and goes into the SQL text itself, so it is checked
    // before the statement is built.
    if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
    // An empty reading of the table gives its columns as the dataset sees
    // them, with the lengths of VARCHAR(n) on both engines.
    DataSet shape;
    shape.open(c, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    QHash<QString, int> lengths;
    // Keys are lower case, so callers must look up in lower case. A column left out reads as 0
    // through QHash::value, which TextLengthRefusal takes as no limit.
    for (int f = 0; f < shape.fieldCount(); ++f)
        if (shape.field(f).type == FieldType::Text && shape.field(f).size > 0)
            lengths.insert(shape.field(f).name.toLower(), shape.field(f).size);
    return lengths;
}
