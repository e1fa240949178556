#include "core/db/Condition.h"

QString FillStatement(const QString& statement, const Condition& where) {
    QString sql = statement;
    int at = sql.indexOf(QLatin1String("%s"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return sql;
    sql.replace(at, 2, " " + where.whereText() + " ");
    return sql;
}
