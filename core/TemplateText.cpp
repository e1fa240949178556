/*
 * Turns lengths, captions and field names into the pieces of a print template's text, and
 * estimates how much paper a column needs. Object writes one line by passing its box through
 * Number and its text through Value. ColumnNeedMm combines the sample from WidestValue with the
 * measure of TextWidthMm, and splits the title at the line breaks that TitleLines puts in. The
 * functions keep no state between calls.
 */
#include "core/TemplateText.h"

#include "core/Language.h"
#include "core/db/DataSetModel.h"

#include <QStringList>
#include <algorithm>

namespace templatetext {

QString Number(double v) {
    QString s = QString::number(v, 'f', 3);
    // Three fixed places guarantee a point, so the loop stops there and never eats whole digits:
    // 190 becomes "190.000", then "190.", then "190".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    // A tiny negative rounds to "-0.000" and would be left as "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// An attribute value as the template text writes it: quoted when it holds a
// blank, a quote, "=", a backslash or "#", or is empty.
QString Value(const QString& v) {
    // An empty value needs its quotes, or nothing would stand after the "=".
    bool quote = v.isEmpty();
    for (QChar c : v)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('=') || c == QLatin1Char('\\') ||
            c == QLatin1Char('#'))
            quote = true;
    if (!quote) return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        // Line breaks and tabs count as blanks above, so a value holding one always gets here and
        // stays on a single line.
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Literal text inside a Text object: "[" starts an expression there.
QString Literal(const QString& text) {
    // Only the opening bracket is doubled: "[a]" becomes "[[a]".
    return QString(text).replace(QLatin1Char('['), QStringLiteral("[["));
}

namespace {
QStringList TitleLevels(const QString& caption) {
    QStringList levels = caption.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (QString& l : levels)
        l = l.trimmed();
    // The split drops only levels with no characters; one of blanks alone becomes empty after
    // trimming and goes here, so "A| |B" gives A and B.
    levels.removeAll(QString());
    return levels;
}
} // namespace

// A column title on paper: its levels side by side.
QString TitleText(const QString& caption, const QString& fieldName) {
    const QStringList levels = TitleLevels(caption);
    return levels.isEmpty() ? fieldName : levels.join(QLatin1Char(' '));
}

QString TitleLines(const QString& caption, const QString& fieldName) {
    const QStringList levels = TitleLevels(caption);
    return levels.isEmpty() ? fieldName : levels.join(QLatin1Char('\n'));
}

double TextWidthMm(const QString& text, double points, bool bold) {
    constexpr double kMmPerPoint = 25.4 / 72;
    double ems = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // CJK, full-width forms and their punctuation print one em wide.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6) || c.isSurrogate();
        // A surrogate pair is two units and so counts two ems. One wide character at 10 points
        // takes 10 * 25.4 / 72, about 3.5 mm.
        ems += wide ? 1.0 : 0.62;
    }
    return ems * points * kMmPerPoint * (bold ? 1.06 : 1.0);
}

namespace {
bool Ends(const QString& name, const char* tail) {
    return name.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}
} // namespace

bool IsMoneyField(const QString& f) {
    return IsMoneyFieldName(f); // as the grids show money
}

bool IsQuantityField(const QString& f) {
    return Ends(f, "Quantity") || Ends(f, "Qty");
}

// The first matching ending wins, so longer endings must stand before shorter ones: "OrderNo"
// before "No", "GoodsName" before "Name".
QString WidestValue(const QString& f) {
    // A document number: a prefix, the day and its serial (17 characters at most).
    if (Ends(f, "OrderNo") || Ends(f, "BillNo")) return QStringLiteral("XS20261215-000001");
    // An operator's name: the administrator every account starts with.
    if (Ends(f, "Operator") || Ends(f, "CheckMan") || Ends(f, "UserName"))
        return QStringLiteral("Administrator");
    if (Ends(f, "Date")) return QStringLiteral("2026-12-15");
    if (Ends(f, "Time")) return QStringLiteral("2026-12-15 23:59:59");
    if (IsMoneyField(f)) return QStringLiteral("-1234567.89");
    if (IsQuantityField(f)) return QStringLiteral("-123456");
    if (Ends(f, "Rate") || Ends(f, "Discount") || Ends(f, "Agio")) return QStringLiteral("100.00");
    if (Ends(f, "Barcode") || Ends(f, "BarCode")) return QStringLiteral("6901234567892-01");
    if (Ends(f, "Code") || Ends(f, "No")) return QStringLiteral("A2026-XL-01");
    if (Ends(f, "GoodsName")) return QStringLiteral("男式纯棉长袖衬衫");
    if (Ends(f, "Name") || Ends(f, "NAme")) return QStringLiteral("华联纺织公司");
    if (Ends(f, "Unit")) return QStringLiteral("件");
    // An empty sample measures zero, which leaves the width to the title.
    return QString();
}

double ColumnNeedMm(const QString& title, const QString& fieldName, double points) {
    constexpr double kMarginsMm = 2; // the renderer's inner margins and a little air
    double need = TextWidthMm(WidestValue(fieldName), points);
    for (const QString& line : title.split(QLatin1Char('\n'))) {
        const QString english = TranslatePhrase(line, 1);
        // Half the width assumes an even break, but a word cannot be split, so the longest word
        // sets the least width.
        double englishMm = TextWidthMm(english, points, true) / 2; // on two lines
        for (const QString& word : english.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            englishMm = std::max(englishMm, TextWidthMm(word, points, true));
        need = std::max({need, TextWidthMm(line, points, true), englishMm});
    }
    // A date column at 9 points needs 10 * 0.62 * 9 * 25.4 / 72, about 19.7 mm, so 21.7 mm with
    // margins unless its title is wider.
    return need + kMarginsMm;
}

QString Object(const char* keyword, const Box& b, const QString& text, const QString& attributes) {
    QString line =
        QLatin1String(keyword) +
        QStringLiteral(" X=%1 Y=%2 W=%3 H=%4").arg(Number(b.x), Number(b.y), Number(b.w), Number(b.h));
    // The text is quoted here but its "[" is not doubled; a caller wanting it literal applies
    // Literal first.
    if (!text.isEmpty()) line += QStringLiteral(" Text=") + Value(text);
    // Attributes go in as given, so their values must already be quoted where needed.
    if (!attributes.isEmpty()) line += QLatin1Char(' ') + attributes;
    return line;
}

} // namespace templatetext
