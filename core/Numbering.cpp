#include "core/Numbering.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/SqlHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

void requireIdentifier(const QString& name, const char* what) {
    if (!IsSafeIdentifier(name))
        throw DbError(QStringLiteral("invalid %1 name: %2").arg(QLatin1String(what), name));
}

bool allDigits(QStringView text) {
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

qint64 intOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A date read from either engine: a typed date or date-time (PostgreSQL), or
// the text "yyyy-MM-dd[ HH:mm:ss]" (SQLite). An invalid date for Null.
QDate dateOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Thrown, never shown here: the take may run inside a transaction that holds
// the counter's lock, and the action's own catch shows it after the rollback.
[[noreturn]] void throwUnknownBill() {
    throw DbError(TranslateText(QStringLiteral("未找到该表相关单类型名。")));
}

// The JBBill row of the bill, to show the next number without taking it.
// Columns: PreNo, BillLine, BillDate, OrderNo, the server's today.
bool readBillRow(Connection& c, const QString& billName, QVariantList& row) {
    const QString sql = QStringLiteral("SELECT PreNo, BillLine, BillDate, OrderNo, %1 AS Today FROM JBBill "
                                       "WHERE BillName=?")
                            .arg(c.dialect().today());
    QSqlQuery q = c.query(sql, {billName});
    if (!q.next()) return false;
    row = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    q.finish();
    return true;
}

// Advances the bill's counter in one statement and reads the row as it now
// stands: the UPDATE locks the row until the transaction ends (a second taker
// waits and then counts on from the new value), and no value read earlier is
// written back. False when the bill has no row.
bool advanceBillRow(Connection& c, const QString& setClause, const QString& billName, const QString& columns,
                    QVariantList& row) {
    QSqlQuery q =
        c.query(QStringLiteral("UPDATE JBBill SET %1 WHERE BillName=? RETURNING %2").arg(setClause, columns),
                {billName});
    if (!q.next()) return false;
    row.clear();
    for (int i = 0; i < q.record().count(); ++i)
        row << q.value(i);
    q.finish();
    return true;
}

// The largest value of the column that is exactly `length` characters long,
// begins with the prefix and is all digits after it; empty when there is none.
// Among texts of one length that are all digits, text order is number order,
// so the index on the key answers it; the few texts of that length that are
// not all digits are passed over a page at a time.
constexpr int kPage = 64;

// One page of candidates, largest first: texts of the length (and prefix)
// below `below` (when given). Appends the values to bind.
QString digitKeyPage(Connection& c, const QString& table, const QString& column, int length, const QString& prefix,
                     const QString& below, QVariantList& values, const QString& as = QString(), int page = kPage) {
    {
        QString sql = QStringLiteral("SELECT %1%3 FROM %2 WHERE LENGTH(%1)=?")
                          .arg(column, table, as.isEmpty() ? QString() : QStringLiteral(" AS ") + as);
        values << length;
        // Every all-digit text of the length (after the prefix) lies between
        // "00…0" and "99…9": the index starts there, not above the texts with
        // letters (codes such as "BJ-00001" sort after every digit and may be
        // thousands). A server's plan kept for any prefix cannot use the LIKE
        // for the index; the range it can.
        const int digits = qMax(0, length - int(prefix.size()));
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(column);
        values << prefix + QString(digits, QLatin1Char('0')) << prefix + QString(digits, QLatin1Char('9'));
        if (!prefix.isEmpty()) {
            sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(column);
            values << Dialect::startsPattern(prefix);
        }
        if (!below.isNull()) {
            sql += QStringLiteral(" AND %1 < ?").arg(column);
            values << below;
        }
        return sql + QStringLiteral(" ORDER BY %1 DESC").arg(column) + c.dialect().limit(page);
    }
}

// A candidate that is the length, begins with the prefix and is digits after it.
bool isDigitKey(const QString& key, int length, const QString& prefix) {
    return key.size() == length && key.startsWith(prefix) && allDigits(QStringView(key).mid(prefix.size()));
}

QString largestDigitKey(Connection& c, const QString& table, const QString& column, int length,
                        const QString& prefix) {
    QString below;
    for (;;) {
        QVariantList values;
        const QString sql = digitKeyPage(c, table, column, length, prefix, below, values);
        QSqlQuery& q = c.queryReused(sql, values);
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString key = q.value(0).toString();
            if (isDigitKey(key, length, prefix)) {
                q.finish();
                return key;
            }
            below = key;
        }
        q.finish();
        if (rows < kPage) return QString();
    }
}

} // namespace

BillNoOptions CurrentBillNoOptions() {
    BillNoOptions o;
    o.billNoType = intBillNoType;
    o.orderNoLength = intOrderNoLength;
    o.orgDptNo = strOrgDptNo;
    return o;
}

QString GetBillNo(Connection& c, const QString& billName, int take) {
    return GetBillNo(c, billName, take, CurrentBillNoOptions());
}

QString GetBillNo(Connection& c, const QString& billName, int take, const BillNoOptions& options) {
    if (options.billNoType == 0) return GetBillNoByDate(c, billName, take);
    return GetBillNoByCounter(c, billName, take, options.orgDptNo, options.orderNoLength);
}

QStringList GetBillNos(Connection& c, const QString& billName, int count) {
    return GetBillNos(c, billName, count, CurrentBillNoOptions());
}

QStringList GetBillNos(Connection& c, const QString& billName, int count, const BillNoOptions& options) {
    QStringList out;
    if (count <= 0) return out;
    // The count is the caller's number, never typed text: it stands in the
    // statement, so the counter moves by the whole block in one step.
    const QString n = QString::number(count);
    return TakeUnderLock(c, QString(), [&]() -> QStringList {
        QVariantList row;
        if (options.billNoType == 0) {
            const Dialect& d = c.dialect();
            const QString sameDay =
                QStringLiteral("%1 >= %2").arg(d.datePart(QStringLiteral("BillDate")), d.today());
            const QString set =
                QStringLiteral("BillLine = CASE WHEN %1 THEN COALESCE(BillLine, 0) + %4 ELSE %4 END, "
                               "BillDate = CASE WHEN %1 THEN %2 ELSE %3 END")
                    .arg(sameDay, d.addDays(d.datePart(QStringLiteral("BillDate")), QStringLiteral("0")),
                         d.addDays(d.today(), QStringLiteral("0")), n);
            if (!advanceBillRow(c, set, billName, QStringLiteral("PreNo, BillLine, BillDate"), row))
                throwUnknownBill();
            const QString preNo = row[0].toString().trimmed();
            const QDate day = dateOf(row[2]);
            const qint64 last = intOf(row[1]);
            for (qint64 serial = last - count + 1; serial <= last; ++serial) {
                const QString number = preNo + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
                                       QString::number(serial).rightJustified(4, QLatin1Char('0'));
                if (number.size() > kMaxDailyBillNoLength)
                    throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")) + QLatin1Char(' ') +
                                  number);
                out << number;
            }
            return out;
        }
        if (!advanceBillRow(c,
                            QStringLiteral("OrderNo = CASE WHEN OrderNo IS NULL OR OrderNo < 0 THEN %1 "
                                           "ELSE OrderNo + %1 END")
                                .arg(n),
                            billName, QStringLiteral("PreNo, OrderNo"), row))
            throwUnknownBill();
        const qint64 last = intOf(row[1]);
        for (qint64 k = last - count + 1; k <= last; ++k)
            out << options.orgDptNo + row[0].toString().trimmed() +
                       QString::number(k).rightJustified(qMax(options.orderNoLength, 0), QLatin1Char('0'));
        return out;
    });
}

QString GetBillNoByDate(Connection& c, const QString& billName, int take) {
    const auto format = [](const QString& preNo, const QDate& day, qint64 serial) {
        const QString result = preNo + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
                               QString::number(serial).rightJustified(4, QLatin1Char('0'));
        if (result.size() > kMaxDailyBillNoLength)
            throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")) + QLatin1Char(' ') +
                          result);
        return result;
    };
    if (take == 0) {
        QVariantList row;
        if (!readBillRow(c, billName, row)) {
            throwUnknownBill();
        }
        const QDate billDate = dateOf(row[2]);
        const QDate today = dateOf(row[4]);
        // A stored day on or after today (a clock set back) keeps its serial going.
        const QString preNo = row[0].toString().trimmed();
        if (billDate.isValid() && billDate >= today) return format(preNo, billDate, intOf(row[1]) + 1);
        return format(preNo, today, 1);
    }
    return TakeUnderLock(c, QString(), [&]() -> QString {
        // The serial counts on within the stored day when that is today or
        // later (a clock set back keeps numbering on the stored day), and
        // starts at 1 on a new day, which is stored at midnight.
        const Dialect& d = c.dialect();
        const QString sameDay =
            QStringLiteral("%1 >= %2").arg(d.datePart(QStringLiteral("BillDate")), d.today());
        const QString midnight = d.addDays(d.today(), QStringLiteral("0"));
        const QString set =
            QStringLiteral("BillLine = CASE WHEN %1 THEN COALESCE(BillLine, 0) + 1 ELSE 1 END, "
                           "BillDate = CASE WHEN %1 THEN %2 ELSE %3 END")
                .arg(sameDay, d.addDays(d.datePart(QStringLiteral("BillDate")), QStringLiteral("0")),
                     midnight);
        QVariantList row;
        if (!advanceBillRow(c, set, billName, QStringLiteral("PreNo, BillLine, BillDate"), row)) {
            throwUnknownBill();
        }
        return format(row[0].toString().trimmed(), dateOf(row[2]), intOf(row[1]));
    });
}

QString GetBillNoByCounter(Connection& c, const QString& billName, int take) {
    return GetBillNoByCounter(c, billName, take, strOrgDptNo, intOrderNoLength);
}

QString GetBillNoByCounter(Connection& c, const QString& billName, int take, const QString& orgDptNo,
                           int orderNoLength) {
    const auto format = [&](const QVariant& preNo, qint64 n) {
        return orgDptNo + preNo.toString().trimmed() +
               QString::number(n).rightJustified(qMax(orderNoLength, 0), QLatin1Char('0'));
    };
    if (take == 0) {
        QVariantList row;
        if (!readBillRow(c, billName, row)) {
            throwUnknownBill();
        }
        return format(row[0], qMax<qint64>(intOf(row[3]), 0) + 1);
    }
    return TakeUnderLock(c, QString(), [&]() -> QString {
        QVariantList row;
        if (!advanceBillRow(c,
                            QStringLiteral("OrderNo = CASE WHEN OrderNo IS NULL OR OrderNo < 0 THEN 1 "
                                           "ELSE OrderNo + 1 END"),
                            billName, QStringLiteral("PreNo, OrderNo"), row)) {
            throwUnknownBill();
        }
        return format(row[0], intOf(row[1]));
    });
}

QString NextSerialNo(Connection& c, const QString& table, const QString& column, int width) {
    return NextSerialNo(c, table, column, width, strOrgDptNo);
}

namespace {
// The organisation code of a record key, after the checks every key takes.
QString checkedSerialOrg(const QString& table, const QString& column, int width, const QString& orgDptNo) {
    if (width >= 7) throw DbError(TranslateText(QStringLiteral("表序号超过6位")));
    if (width < 1) throw DbError(QStringLiteral("a record serial has 1 to 6 digits, not %1").arg(width));
    requireIdentifier(table, "table");
    requireIdentifier(column, "column");
    const QString org = orgDptNo.trimmed();
    if (!allDigits(org)) throw DbError(TranslateText(QStringLiteral("机构编码只能由数字组成：")) + org);
    if (org.size() + width > kMaxRecordKeyDigits)
        throw DbError(TranslateText(QStringLiteral("机构编码太长，记录编号不能超过18位数字：")) + org);
    return org;
}

// The key after the largest (none: the first).
QString serialAfter(const QString& largest, const QString& org, int width) {
    if (largest.isEmpty()) return org + QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
    const QString next = QString::number(largest.mid(org.size()).toLongLong() + 1);
    if (next.size() > width) throw DbError(TranslateText(QStringLiteral("记录编号已用完：")) + largest);
    return org + next.rightJustified(width, QLatin1Char('0'));
}

void checkCodeWidth(const QString& table, const QString& column, int width) {
    if (width < 1 || width > kMaxRecordKeyDigits)
        throw DbError(QStringLiteral("a fixed-width code has 1 to %1 digits, not %2")
                          .arg(kMaxRecordKeyDigits)
                          .arg(width));
    requireIdentifier(table, "table");
    requireIdentifier(column, "column");
}

// The code after the largest (none: the first).
QString codeAfter(const QString& largest, int width) {
    if (largest.isEmpty()) return QStringLiteral("1").rightJustified(width, QLatin1Char('0'));
    const QString next = QString::number(largest.toLongLong() + 1);
    // A longer code would be handed out again by every later call.
    if (next.size() > width) throw DbError(TranslateText(QStringLiteral("编码已用完：")) + largest);
    return next.rightJustified(width, QLatin1Char('0'));
}
} // namespace

QString NextSerialNo(Connection& c, const QString& table, const QString& column, int width,
                     const QString& orgDptNo) {
    const QString org = checkedSerialOrg(table, column, width, orgDptNo);

    return TakeUnderLock(c, table, [&]() -> QString {
        return serialAfter(largestDigitKey(c, table, column, int(org.size()) + width, org), org, width);
    });
}

QString AccountOrganCode(Connection& c) {
    const QString code =
        c.scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan ORDER BY OrganNO ") + c.dialect().limit(1))
            .toString()
            .trimmed();
    return code.isEmpty() ? QStringLiteral("1111") : code;
}

QStringList NextSerialNos(Connection& c, const QString& table, const QString& column, int width, int count) {
    return NextSerialNos(c, table, column, width, count, strOrgDptNo);
}

QStringList NextSerialNos(Connection& c, const QString& table, const QString& column, int width, int count,
                          const QString& orgDptNo) {
    const QString org = checkedSerialOrg(table, column, width, orgDptNo);
    if (count <= 0) return {};
    const int shortest = int(org.size()) + width;
    return TakeUnderLock(c, table, [&]() -> QStringList {
        // The largest serial is the longest one: look from the longest key
        // down. A longer key whose serial begins with 0 is not a grown serial
        // of this code (it belongs to a longer code), so that length is passed.
        qint64 largest = 0;
        for (int length = kMaxRecordKeyDigits; length >= shortest; --length) {
            const QString key = largestDigitKey(c, table, column, length, org);
            if (key.isEmpty()) continue;
            const QString serial = key.mid(org.size());
            if (length > shortest && serial.startsWith(QLatin1Char('0'))) continue;
            largest = serial.toLongLong();
            break;
        }
        QStringList keys;
        keys.reserve(count);
        for (int i = 1; i <= count; ++i) {
            const QString key = org + QString::number(largest + i).rightJustified(width, QLatin1Char('0'));
            if (key.size() > kMaxRecordKeyDigits)
                throw DbError(TranslateText(QStringLiteral("记录编号已用完：")) + keys.value(keys.size() - 1, key));
            keys << key;
        }
        return keys;
    });
}

QString NextFixedWidthCode(Connection& c, const QString& table, const QString& column, int width) {
    checkCodeWidth(table, column, width);
    return TakeUnderLock(c, table, [&]() -> QString {
        return codeAfter(largestDigitKey(c, table, column, width, QString()), width);
    });
}

std::pair<QString, QString> NextSerialNoAndCode(Connection& c, const QString& table, const QString& keyColumn,
                                                int keyWidth, const QString& codeColumn, int codeWidth) {
    const QString org = checkedSerialOrg(table, keyColumn, keyWidth, strOrgDptNo);
    checkCodeWidth(table, codeColumn, codeWidth);
    const int keyLength = int(org.size()) + keyWidth;
    return TakeUnderLock(c, table, [&]() -> std::pair<QString, QString> {
        // A few of the largest of each in one statement (the first is almost
        // always the one); when none of them is of the right shape the routines
        // above go on page by page.
        constexpr int kFew = 4;
        QVariantList values;
        const QString candidate = QStringLiteral("Candidate");
        const QString keys = digitKeyPage(c, table, keyColumn, keyLength, org, QString(), values, candidate, kFew);
        const QString codes =
            digitKeyPage(c, table, codeColumn, codeWidth, QString(), QString(), values, candidate, kFew);
        QSqlQuery& q = c.queryReused(QStringLiteral("SELECT 0 AS Part, Candidate FROM (%1) k UNION ALL "
                                                    "SELECT 1, Candidate FROM (%2) n ORDER BY 1, 2 DESC")
                                         .arg(keys, codes),
                                     values);
        QString largest[2];
        int rows[2] = {0, 0};
        while (q.next()) {
            const int part = q.value(0).toInt() == 0 ? 0 : 1;
            const QString found = q.value(1).toString();
            ++rows[part];
            if (largest[part].isEmpty() &&
                isDigitKey(found, part == 0 ? keyLength : codeWidth, part == 0 ? org : QString()))
                largest[part] = found;
        }
        q.finish();
        if (largest[0].isEmpty() && rows[0] >= kFew) largest[0] = largestDigitKey(c, table, keyColumn, keyLength, org);
        if (largest[1].isEmpty() && rows[1] >= kFew)
            largest[1] = largestDigitKey(c, table, codeColumn, codeWidth, QString());
        return {serialAfter(largest[0], org, keyWidth), codeAfter(largest[1], codeWidth)};
    });
}

qint64 NextChangeNo(Connection& c, const QString& table, const QString& column) {
    requireIdentifier(table, "table");
    requireIdentifier(column, "column");
    return TakeUnderLock(c, table, [&]() { return MaxFieldValue(c, table, column) + 1; });
}
