#pragma once
// What the desktop "简易桌面" shows, read without any window: the turnover per
// day, the unapproved documents per kind, the operator's open memos, the
// notices, the stock alarms, the coming birthdays of card holders and the
// business summary. Each routine takes the connection and plain values,
// throws DbError on failure and shows nothing. Every period is a range on the
// stored date column (>= the first day, < the day after the last), so the
// date indexes serve; every value is bound.

#include "core/db/Condition.h"
#include "core/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

class Connection;

// column >= begin AND column < end + 1 day, the two days bound as text.
Condition DayRangeCondition(const QString& column, const QDate& begin, const QDate& end);

// ---- turnover ------------------------------------------------------------------------------------
struct TurnoverPoint {
    QDate day;
    Decimal amount;
};
// The sales deliveries' Amount summed per day of begin..end, days in order;
// a day without deliveries has no point.
QVector<TurnoverPoint> LoadTurnover(Connection& c, const QDate& begin, const QDate& end);

// ---- unapproved documents ----------------------------------------------------------------------
struct PendingOrderCount {
    QString orderType; // the kind as the all-documents view stores it (Chinese)
    int count = 0;
};
// The unapproved documents of begin..end per kind, the most first (kinds of
// equal count by name).
QVector<PendingOrderCount> LoadPendingOrders(Connection& c, const QDate& begin, const QDate& end);

// ---- memos and notices -------------------------------------------------------------------------
struct MemoItem {
    QDateTime excutDate; // invalid when none
    QString content;
    QString memoNo;
};
// The operator's memos of begin..end (by MemoryDate) not marked done, oldest first.
QVector<MemoItem> LoadMemos(Connection& c, const QString& operatorName, const QDate& begin, const QDate& end);

struct NoticeItem {
    QString man;
    QString subject;
    QString afficheNo;
};
// The notices of begin..end (by AfficheDate), newest first.
QVector<NoticeItem> LoadNotices(Connection& c, const QDate& begin, const QDate& end);

// ---- birthdays ---------------------------------------------------------------------------------
struct BirthdayItem {
    QString holderName;
    QDate birthDate;
    QString cardsCode;
    QDate nextBirthday; // the day it comes next, on or after today
};
// The day a birthday next comes on or after `from`; 29 February comes on 28
// February in years without it.
QDate NextBirthday(const QDate& birth, const QDate& from);
// Card holders whose birthday comes between today and today + daysAhead (both
// included), across the year end, soonest first. daysAhead < 0 gives none.
QVector<BirthdayItem> LoadBirthdays(Connection& c, const QDate& today, int daysAhead);

// ---- stock alarms ------------------------------------------------------------------------------
// The number of rows the report statement of the dictionary under dataNo
// gives over every row ("1=1"); 0 when the dictionary has no such statement.
int CountStockAlarm(Connection& c, const QString& dataNo);
struct StockAlarm {
    QString key;     // "lack" or "Over": what a click opens
    QString caption; // "短缺商品" or "积压商品"
    QString english; // "Lack goods" or "Over goods"
    int count = 0;
};
// The shortage and then the overstock alarm, each only when it has rows.
QVector<StockAlarm> AddStockAlarms(Connection& c);

// ---- business summary --------------------------------------------------------------------------
struct SummaryLine {
    QString chinese; // the label's Chinese, without the colon
    QString english; // the label of the English desktop
    QString value;
};
// The summary of begin..end from Operations: the eight retail lines when
// retailShown (the retail menu is visible), then always the five back-office ones.
QVector<SummaryLine> LoadBusinessSummary(Connection& c, const QDate& begin, const QDate& end, bool retailShown);
