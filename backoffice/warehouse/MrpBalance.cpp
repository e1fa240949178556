/*
 * Computes a goods' projected balance rows and the date ranges of the requirement query, from the
 * arguments alone and without the database. The events are taken in the order given, so the caller
 * sorts them by date.
 */
#include "backoffice/warehouse/MrpBalance.h"

#include "core/PriceDate.h"

QVector<MrpBalanceRow> MrpBalanceRows(const Decimal& openingStock, const Decimal& safetyStock,
                                      const QVector<MrpEvent>& events, const QDateTime& runTime) {
    QVector<MrpBalanceRow> rows;
    rows.append({runTime, QStringLiteral("期初库存"), QString(), 0, openingStock});
    Decimal balance = openingStock - safetyStock;
    for (const MrpEvent& e : events) {
        // With stock 10 and safety stock 4 the balance starts at 6; a demand of 9 takes it to -3,
        // so 3 are suggested and it goes on from 0. Stock already below the safety level shows
        // only at the first event.
        balance = e.inOutFlag == 0 ? balance + e.quantity : balance - e.quantity;
        if (balance < Decimal()) {
            rows.append({e.workDate.addDays(-1), QStringLiteral("建议生产"), QString(), 0, -balance});
            balance = Decimal();
        }
        rows.append({e.workDate, e.orderName, e.orderNo, e.inOutFlag, e.quantity});
    }
    return rows;
}

QVector<MrpPeriod> MrpQueryPeriods(const QDateTime& start, MrpCalendar calendar) {
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    QVector<MrpPeriod> out;
    QDateTime q = start;
    const QDateTime horizon = FirstDayOfMonthOffset(3, q);
    out.append({QStringLiteral("已经超期"), QDateTime(QDate(1888, 10, 10), QTime(0, 0)), q.addDays(-1)});
    out.append({q.toString(fmt), q, q});
    switch (calendar) {
    case MrpCalendar::Day:
        for (QDateTime d = q.addDays(1); d < horizon; d = d.addDays(1))
            out.append({d.toString(fmt), d, d});
        break;
    case MrpCalendar::Week:
        while (q < horizon) {
            // Each period starts the day after the previous end, so none overlap. By month from 15
            // March: 16 March to 1 April, then to 1 May, then to 1 June.
            const QDateTime next = FirstDayOfWeekOffset(1, q);
            out.append({next.toString(fmt), q.addDays(1), next});
            q = next;
        }
        break;
    case MrpCalendar::Month:
        while (q < horizon) {
            const QDateTime next = FirstDayOfMonthOffset(1, q);
            out.append({next.toString(fmt), q.addDays(1), next});
            q = next;
        }
        break;
    }
    return out;
}
