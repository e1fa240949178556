#include "core/TemplateText.h"

#include <QStringList>

namespace templatetext {

QString Number(double v) {
    QString s = QString::number(v, 'f', 3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// An attribute value as the template text writes it: quoted when it holds a
// blank, a quote, "=", a backslash or "#", or is empty.
QString Value(const QString& v) {
    bool quote = v.isEmpty();
    for (QChar c : v)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('=') || c == QLatin1Char('\\') ||
            c == QLatin1Char('#'))
            quote = true;
    if (!quote) return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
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
    return QString(text).replace(QLatin1Char('['), QStringLiteral("[["));
}

// A column title on paper: its levels side by side.
QString TitleText(const QString& caption, const QString& fieldName) {
    QStringList levels = caption.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (QString& l : levels)
        l = l.trimmed();
    levels.removeAll(QString());
    return levels.isEmpty() ? fieldName : levels.join(QLatin1Char(' '));
}

QString Object(const char* keyword, const Box& b, const QString& text, const QString& attributes) {
    QString line =
        QLatin1String(keyword) +
        QStringLiteral(" X=%1 Y=%2 W=%3 H=%4").arg(Number(b.x), Number(b.y), Number(b.w), Number(b.h));
    if (!text.isEmpty()) line += QStringLiteral(" Text=") + Value(text);
    if (!attributes.isEmpty()) line += QLatin1Char(' ') + attributes;
    return line;
}

} // namespace templatetext
