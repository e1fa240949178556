/*
 * Reads the desktop's figures, lists and counts from the database and hands them back as plain
 * rows. The period loaders share one path: an invalid or reversed range returns an empty list
 * before the database is touched, DayRangeCondition turns the range into SQL text with bound days,
 * and rows are copied out by column position. Birthdays leave the date matching to the dialect,
 * stock alarms count the rows of stored report statements, and the summary labels and formats what
 * Operations returns.
 */
#include "backoffice/shell/DesktopData.h"

#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "db/Procedures.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date read back: PostgreSQL gives a date or date-time, SQLite its text.
QDate readDate(const QVariant& v) {
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // Ten characters are enough: "2024-03-05 14:30:00" is cut to "2024-03-05". Text in another
    // form gives an invalid date, not an error.
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime readDateTime(const QVariant& v) {
    if (v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString text = v.toString();
    // "2024-03-05T14:30:00.123" and "2024-03-05 14:30:00" come out alike: the T becomes a space
    // and the cut at 19 characters drops the fraction. A day without a time fails to parse and
    // falls back to midnight of that day.
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime(readDate(v), QTime(0, 0));
    return dt;
}

bool validRange(const QDate& begin, const QDate& end) {
    return begin.isValid() && end.isValid() && begin <= end;
}

} // namespace

// The end is exclusive at the next day, so rows with a time on the last day still count: 1 to 7
// March 2024 binds 2024-03-01 and 2024-03-08, and 2024-03-07 23:59 matches. The column name goes
// into the SQL as it stands, so pass fixed names only.
Condition DayRangeCondition(const QString& column, const QDate& begin, const QDate& end) {
    return Condition(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
                     {dayText(begin), dayText(end.addDays(1))});
}

QVector<TurnoverPoint> LoadTurnover(Connection& c, const QDate& begin, const QDate& end) {
    QVector<TurnoverPoint> out;
    if (!validRange(begin, end)) return out;
    const QString day = c.dialect().datePart(QStringLiteral("OrderDate"));
    // The days travel as bound values, so the statement text is the same for every period; reusing
    // the prepared query depends on that.
    const Condition where = DayRangeCondition(QStringLiteral("OrderDate"), begin, end);
    // The text never changes: prepared once per session, so the server plans it once.
    QSqlQuery& q = c.queryReused(QStringLiteral("SELECT %1 AS OrderDay, SUM(Amount) AS Amount FROM CKXSCheck WHERE %2 "
                                         "GROUP BY %1 ORDER BY %1")
                              .arg(day, where.text()),
                          where.values());
    while (q.next())
        out.append({readDate(q.value(0)), Decimal::fromVariant(q.value(1))});
    return out;
}

QVector<PendingOrderCount> LoadPendingOrders(Connection& c, const QDate& begin, const QDate& end) {
    QVector<PendingOrderCount> out;
    if (!validRange(begin, end)) return out;
    const Condition where = DayRangeCondition(QStringLiteral("OrderDate"), begin, end);
    // Prepared once per session: planning the union of every document table
    // costs the server more than running it over a week.
    QSqlQuery& q = c.queryReused(QStringLiteral("SELECT OrderType, COUNT(*) AS OrderCount FROM V_JXCAllOrder "
                                         "WHERE COALESCE(CheckFlag,0)=0 AND %1 GROUP BY OrderType "
                                         "ORDER BY OrderCount DESC, OrderType")
                              .arg(where.text()),
                          where.values());
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toInt()});
    return out;
}

QVector<MemoItem> LoadMemos(Connection& c, const QString& operatorName, const QDate& begin, const QDate& end) {
    QVector<MemoItem> out;
    if (!validRange(begin, end)) return out;
    // A null flag counts as not done, since COALESCE makes it 0. Text and values both come from
    // this one combined condition, which keeps the placeholders and their values in the same
    // order.
    const Condition where = Condition(QStringLiteral("COALESCE(ExcuteFlag,0)<>1")) &&
                            Condition::equals(QStringLiteral("Operator"), operatorName) &&
                            DayRangeCondition(QStringLiteral("MemoryDate"), begin, end);
    QSqlQuery q = c.query(QStringLiteral("SELECT ExcutDate, MemoryContent, FZMemoryNo FROM FZMemory WHERE %1 "
                                         "ORDER BY MemoryDate, FZMemoryNo")
                              .arg(where.text()),
                          where.values());
    while (q.next())
        out.append({readDateTime(q.value(0)), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QVector<NoticeItem> LoadNotices(Connection& c, const QDate& begin, const QDate& end) {
    QVector<NoticeItem> out;
    if (!validRange(begin, end)) return out;
    const Condition where = DayRangeCondition(QStringLiteral("AfficheDate"), begin, end);
    QSqlQuery q = c.query(QStringLiteral("SELECT AfficheNo, AfficheMan, AfficheSubject FROM FZAffiche WHERE %1 "
                                         "ORDER BY AfficheDate DESC, AfficheNo DESC")
                              .arg(where.text()),
                          where.values());
    // The query selects the number first but the struct ends with it, hence the order 1, 2, 0; a
    // change to the SELECT list must be matched here.
    while (q.next())
        out.append({q.value(1).toString().trimmed(), q.value(2).toString(), q.value(0).toString()});
    return out;
}

QDate NextBirthday(const QDate& birth, const QDate& from) {
    if (!birth.isValid() || !from.isValid()) return QDate();
    auto inYear = [&](int year) {
        if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year)) return QDate(year, 2, 28);
        return QDate(year, birth.month(), birth.day());
    };
    const QDate thisYear = inYear(from.year());
    // A birthday on `from` itself counts as this year's. For a birth on 10 January and from =
    // 2024-12-28, 2024-01-10 is past, so 2025-01-10 is returned.
    return thisYear >= from ? thisYear : inYear(from.year() + 1);
}

QVector<BirthdayItem> LoadBirthdays(Connection& c, const QDate& today, int daysAhead) {
    QVector<BirthdayItem> out;
    if (daysAhead < 0 || !today.isValid()) return out;
    QVariantList values;
    // This call fills `values` along with the text, so it must come before the query. The count
    // includes today: daysAhead 0 asks for 1 day.
    const QString where = c.dialect().anniversaryWithin(QStringLiteral("BirhtDate"), today, daysAhead + 1, values);
    QSqlQuery q = c.query(QStringLiteral("SELECT HolderNAme, BirhtDate, CardsCode FROM QTCards WHERE %1").arg(where),
                          values);
    while (q.next()) {
        const QDate birth = readDate(q.value(1));
        out.append({q.value(0).toString().trimmed(), birth, q.value(2).toString(), NextBirthday(birth, today)});
    }
    // Stored birth dates would sort by year of birth, so the rows are ordered here by the computed
    // next birthday, with the card code deciding between equal days.
    std::stable_sort(out.begin(), out.end(), [](const BirthdayItem& a, const BirthdayItem& b) {
        return a.nextBirthday != b.nextBirthday ? a.nextBirthday < b.nextBirthday : a.cardsCode < b.cardsCode;
    });
    return out;
}

// The stored statement runs as a subquery, so only the count is fetched, not the rows. It must
// therefore be valid inside parentheses, without a closing semicolon. The same condition fills the
// statement and supplies the bound values.
int CountStockAlarm(Connection& c, const QString& dataNo) {
    const QString statement = ReadModuleSQL(c, dataNo);
    if (statement.trimmed().isEmpty()) return 0;
    const Condition all = Condition::all();
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + FillStatement(statement, all) +
                        QStringLiteral(") AlarmRows"),
                    all.values())
        .toInt();
}

QVector<StockAlarm> AddStockAlarms(Connection& c) {
    QVector<StockAlarm> out;
    const struct {
        const char* key;
        const char* caption;
        const char* english;
        const char* dataNo;
    } alarms[] = {
        {"lack", "短缺商品", "Lack goods", "SQLQryCKGoodsLack"},
        {"Over", "积压商品", "Over goods", "SQLQryCKGoodsAlarm"},
    };
    for (const auto& a : alarms) {
        const int n = CountStockAlarm(c, QLatin1String(a.dataNo));
        if (n > 0)
            out.append({QLatin1String(a.key), QString::fromUtf8(a.caption), QString::fromUtf8(a.english), n});
    }
    return out;
}

// Lines appear in the order of the calls below. Amounts are written with toString(2), piece counts
// without a fixed number of decimals.
QVector<SummaryLine> LoadBusinessSummary(Connection& c, const QDate& begin, const QDate& end, bool retailShown) {
    const OperationsRow r = Operations(c, begin, end);
    QVector<SummaryLine> out;
    auto line = [&](const char* chinese, const QString& english, const QString& value) {
        out.append({QString::fromUtf8(chinese), english, value});
    };
    if (retailShown) {
        line("一共有零售店", QStringLiteral("A total retail:"), QString::number(r.ShopQty));
        line("零售总件数", TranslatePhrase(QStringLiteral("零售总件数"), 1) + QStringLiteral(":"),
             r.QSaleQty.toString());
        line("零售总金额", QStringLiteral("Retail Total Amount:"), r.QSaleAmount.toString(2));
        line("零售退货件数", QStringLiteral("Retail Total Back Qty:"), r.QSaleOutQty.toString());
        line("零售现金收款金额", QStringLiteral("Retail Cash Amount:"), r.QCashAmount.toString(2));
        line("零售储值卡收款金额", QStringLiteral("Retail cards Amount:"), r.QCardAmount.toString(2));
        line("零售银行卡收款金额", QStringLiteral("Retail bank amount:"), r.QBankCardAmount.toString(2));
        line("零售其他收款金额", QStringLiteral("Retail Other amount:"), r.QOrtherAmount.toString(2));
    }
    line("销售总件数", QStringLiteral("Sales background Total Qty"), r.HSaleQty.toString());
    line("销售退货件数", QStringLiteral("Sales background Total Back Qty"), r.HSaleOutQty.toString());
    line("销售总金额", QStringLiteral("Sales background Total Amount"), r.HSaleAmount.toString(2));
    line("销售现金收款金额", QStringLiteral("Sales background Cash Amount:"), r.HCashAmount.toString(2));
    line("销售银行卡收款金额", QStringLiteral("Sales background Bank Amount:"),
         r.HBankCardAmount.toString(2));
    return out;
}
