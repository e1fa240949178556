#include "core/db/Condition.h"

int StatementPlaceholderAt(const QString& statement) {
    // A "%s" inside a quoted literal ('%Sample%') or a quoted name is text of
    // the statement, never the place of the condition.
    QChar quote;
    for (int i = 0; i < statement.size(); ++i) {
        const QChar ch = statement.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar(); // a doubled quote closes and reopens: the same
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            continue;
        }
        if (ch == QLatin1Char('%') && i + 1 < statement.size() &&
            (statement.at(i + 1) == QLatin1Char('s') || statement.at(i + 1) == QLatin1Char('S')))
            return i;
    }
    return -1;
}

QString FillStatement(const QString& statement, const Condition& where) {
    QString sql = statement;
    const int at = StatementPlaceholderAt(sql);
    if (at < 0)
        return sql;
    sql.replace(at, 2, " " + where.whereText() + " ");
    return sql;
}
