#pragma once
// The requirement integration's rules, as pure functions: the projected
// balance of one goods through its dated events, with a production
// suggestion ("建议生产") wherever it would fall below zero, and the periods
// of the requirement query by day, week or month.

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// A field of the client datasets the production routines fill.
inline FieldDef productionField(const char* name, FieldType type, bool readOnly = false) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.readOnly = readOnly;
    return f;
}

// One dated demand (InOutFlag 1) or supply (0) of a goods.
struct MrpEvent {
    QDateTime workDate;
    QString orderName, orderNo;
    int inOutFlag = 0;
    Decimal quantity;
};

// One balance row as SCMrpPlanBala keeps it.
struct MrpBalanceRow {
    QDateTime workDate;
    QString orderName, orderNo;
    int inOutFlag = 0;
    Decimal quantity;
};

// The balance rows of one goods: the opening row (the whole stock, dated
// runTime), then for each event in order, when the balance (stock − safety
// stock, then + supply − demand) would fall below zero, a suggestion of the
// missing quantity dated the day before the event (the balance going on
// from 0), and the event itself. A balance of exactly zero needs none.
QVector<MrpBalanceRow> MrpBalanceRows(const Decimal& openingStock, const Decimal& safetyStock,
                                      const QVector<MrpEvent>& events, const QDateTime& runTime);

// One period of the requirement query: its label and its bounds.
struct MrpPeriod {
    QString label; // "已经超期" or the last day as "yyyy-MM-dd"
    QDateTime begin, end;
};
enum class MrpCalendar { Day = 0, Week = 1, Month = 2 };
// The periods from the plan date q up to the first day of the month three
// months after q's: the overdue one, q itself, then by the calendar.
QVector<MrpPeriod> MrpQueryPeriods(const QDateTime& q, MrpCalendar calendar);
