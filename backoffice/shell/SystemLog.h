#pragma once
// The action log viewer without windows: the condition of a search (a range
// of calendar days, both included, and three "contains" filters), the rows it
// lists, and the bounded clearing of the rows a search showed.
//
// Clearing deletes, in one transaction, the rows that match the condition the
// user saw and that existed when the rows were read (LogId at most the
// largest one read), so a line written after the search is never lost with
// them; then the clearing itself is logged.

#include "core/db/Condition.h"
#include "core/db/Connection.h"

#include <QDate>
#include <QString>

struct SystemLogFilter {
    QDate begin, end;    // both valid: the days from begin to end, both included
    QString computer;    // contained in Computer (empty: any)
    QString description; // contained in ActionContent
    QString userName;    // contained in UserNo (which holds the operator's name)
};

// The base statement with its "%s" for the condition; ordered by time.
QString SystemLogStatement();
// The condition of the filter; every typed text is bound. Without dates no
// date condition (the whole log, as the viewer opens).
Condition SystemLogCondition(const Dialect& d, const SystemLogFilter& filter);

// What a search read: its condition and the largest LogId among all rows then.
struct SystemLogView {
    Condition where;
    qint64 maxLogId = 0;
};
// The bound of a search run now (read before its rows are read).
SystemLogView SystemLogViewOf(Connection& c, const Condition& where);

// Deletes the rows of the view in one transaction and logs the clearing
// (" 清除日志" with the number of lines) under userName. Returns the number of
// rows deleted. Throws DbError; nothing is deleted then.
int ClearSystemLog(Connection& c, const SystemLogView& view, const QString& userName);
