/*
 * Searches and clears the XTUserLog table through one shared condition. SystemLogCondition turns
 * the filter into that condition, SystemLogViewOf freezes it with the highest LogId of the moment,
 * and ClearSystemLog deletes by both.
 */
#include "backoffice/shell/SystemLog.h"

#include "core/Language.h"
#include "core/Rights.h"

#include <QSqlQuery>

QString SystemLogStatement() {
    return QStringLiteral("SELECT LogId, ActionDate, Computer, UserNo, ActionContent FROM XTUserLog WHERE %s "
                          "ORDER BY ActionDate, LogId");
}

Condition SystemLogCondition(const Dialect& d, const SystemLogFilter& f) {
    Condition where = Condition::all();
    if (f.begin.isValid() && f.end.isValid()) {
        // From the first moment of the begin day to before the day after the end day.
        const QString from = f.begin.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // With begin and end both on the 5th this is the 6th at midnight, so a line of the 5th at
        // 23:59:59 still matches.
        const QString to = f.end.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        where &= Condition(QStringLiteral("ActionDate>=? AND ActionDate<?"), {from, to});
    }
    // An empty text adds no term; a match-anything pattern would still drop rows whose column is
    // NULL.
    const auto contains = [&](const QString& column, const QString& text) {
        if (!text.isEmpty()) where &= Condition(d.likeCI(column), {Dialect::containsPattern(text)});
    };
    contains(QStringLiteral("Computer"), f.computer);
    contains(QStringLiteral("ActionContent"), f.description);
    contains(QStringLiteral("UserNo"), f.userName);
    return where;
}

SystemLogView SystemLogViewOf(Connection& c, const Condition& where) {
    SystemLogView v;
    v.where = where;
    // Taken over the whole log, not just the matching rows; an empty log gives 0.
    v.maxLogId = c.scalar(QStringLiteral("SELECT COALESCE(MAX(LogId),0) FROM XTUserLog")).toLongLong();
    return v;
}

int ClearSystemLog(Connection& c, const SystemLogView& view, const QString& userName) {
    const Condition bounded = view.where && Condition(QStringLiteral("LogId<=?"), {view.maxLogId});
    int deleted = 0;
    {
        TransactionGuard tx(c);
        QSqlQuery q =
            c.exec(QStringLiteral("DELETE FROM XTUserLog WHERE ") + bounded.whereText(), bounded.values());
        deleted = q.numRowsAffected();
        // The clearing is logged with it: the first line of what remains.
        WriteUserLog(c, userName, TranslateText(QStringLiteral("清除日志")) + QStringLiteral(" %1").arg(deleted));
        tx.commit();
    }
    return deleted;
}
