/*
 * Finds the number a navigation step leads to with one MIN or MAX query over the key column, and
 * works out how the step changes the two direction buttons. The second part needs no connection,
 * only the step and whether a number came back.
 */
#include "backoffice/documents/RootOrderNavigation.h"

#include "core/SqlHelpers.h"
#include "core/db/Connection.h"

QString NeighbourOrderNo(Connection& c, const QString& table, const QString& keyColumn, NavigationStep step,
                         const QString& current) {
    // A qualified key such as a.OrderNo becomes OrderNo, because the statement names its table
    // without an alias.
    const QString key = keyColumn.contains(QLatin1Char('.')) ? keyColumn.section(QLatin1Char('.'), 1) : keyColumn;
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(key))
        throw DbError(QStringLiteral("invalid table or column name: %1.%2").arg(table, key));
    // From number 005, Next takes the MIN of the numbers above it and Prior the MAX of those
    // below.
    const bool lowest = step == NavigationStep::First || step == NavigationStep::Next;
    QString sql = QStringLiteral("SELECT %1(%2) FROM %3").arg(lowest ? QStringLiteral("MIN") : QStringLiteral("MAX"), key, table);
    QVariantList values;
    const bool relative = step == NavigationStep::Prior || step == NavigationStep::Next;
    if (relative && !current.isEmpty()) {
        sql += QStringLiteral(" WHERE %1%2?").arg(key, step == NavigationStep::Next ? QStringLiteral(">") : QStringLiteral("<"));
        values << current;
    }
    // An aggregate over no rows still gives one row holding NULL, which becomes the empty string.
    const QVariant v = c.scalar(sql, values);
    return v.isNull() ? QString() : v.toString();
}

NavigationEnabling NavigationAfter(NavigationStep step, bool found) {
    NavigationEnabling e;
    switch (step) {
    case NavigationStep::First:
    case NavigationStep::Last:
        // Without any document both change flags stay false.
        if (!found) return e;
        e.changePrior = e.changeNext = true;
        e.prior = step == NavigationStep::Last;
        e.next = step == NavigationStep::First;
        return e;
    case NavigationStep::Prior:
        if (found) {
            e.changeNext = e.next = true;
        } else {
            e.changePrior = true;
        }
        return e;
    case NavigationStep::Next:
        if (found) {
            e.changePrior = e.prior = true;
        } else {
            e.changeNext = true;
        }
        return e;
    }
    return e;
}
