#include "core/db/Condition.h"

namespace {
bool isPlaceholderLetter(QChar ch) {
    return ch == QLatin1Char('s') || ch == QLatin1Char('S');
}
} // namespace

int StatementPlaceholderAt(const QString& statement) {
    // A "%s" inside a quoted literal ('%Sample%') or a quoted name is text of
    // the statement, never the place of the condition; "%%" is one percent
    // sign, so "%%s" is no placeholder either.
    QChar quote;
    for (int i = 0; i < statement.size(); ++i) {
        const QChar ch = statement.at(i);
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar(); // a doubled quote closes and reopens: the same
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            continue;
        }
        if (ch != QLatin1Char('%') || i + 1 >= statement.size()) continue;
        const QChar next = statement.at(i + 1);
        if (next == QLatin1Char('%'))
            ++i;
        else if (isPlaceholderLetter(next))
            return i;
    }
    return -1;
}

QString FillStatement(const QString& statement, const Condition& where) {
    const int at = StatementPlaceholderAt(statement);
    QString sql;
    sql.reserve(statement.size() + where.text().size() + 8);
    for (int i = 0; i < statement.size(); ++i) {
        if (i == at) {
            // Bracketed: a condition joined by OR never reaches past the
            // statement's own conditions around "%s".
            sql += QStringLiteral(" (") + where.whereText() + QStringLiteral(") ");
            ++i;
            continue;
        }
        const QChar ch = statement.at(i);
        // "%%" stands for one percent sign, in and out of quotes, as the
        // statements of the dictionary are written.
        if (ch == QLatin1Char('%') && i + 1 < statement.size() && statement.at(i + 1) == QLatin1Char('%'))
            ++i;
        sql += ch;
    }
    return sql;
}
