#include "tests/support/DocumentInvariantHarness.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>

namespace {
QString cellText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral("~");
    QString t = v.toString();
    // Numbers as their digits: "50.00" and "50" read alike on both engines.
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (number.match(t).hasMatch()) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

QStringList withEmptyAsNull(const QStringList& rows) {
    QStringList out;
    out.reserve(rows.size());
    for (const QString& r : rows) {
        QStringList cells = r.split(QLatin1Char('|'));
        for (QString& cell : cells)
            if (cell.isEmpty()) cell = QStringLiteral("~");
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}
} // namespace

QStringList SnapshotTableNames(Connection& c, const QStringList& extraTables) {
    QSet<QString> present;
    for (const QString& t : c.tables())
        present.insert(t.toLower());
    QStringList names;
    QSqlQuery q = c.query(QStringLiteral("SELECT TableName FROM XTTables ORDER BY TableName"));
    while (q.next()) {
        const QString t = q.value(0).toString().trimmed().toLower();
        if (present.contains(t) && !names.contains(t)) names << t;
    }
    for (const QString& t : extraTables)
        if (!names.contains(t.toLower())) names << t.toLower();
    return names;
}

TableSnapshot TakeTableSnapshot(Connection& c, const QStringList& tables) {
    TableSnapshot s;
    for (const QString& table : tables) {
        if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
        QStringList rows;
        QSqlQuery q = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
        while (q.next()) {
            QStringList cells;
            const int n = q.record().count();
            for (int i = 0; i < n; ++i)
                cells << cellText(q.value(i));
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        s.tables.insert(table.toLower(), rows);
    }
    return s;
}

QStringList SnapshotDifferences(const TableSnapshot& before, const TableSnapshot& after,
                                const SnapshotCompare& how) {
    QSet<QString> ignored;
    for (const QString& t : how.ignoredTables)
        ignored.insert(t.toLower());
    QStringList out;
    QStringList names = before.tables.keys();
    for (const QString& t : after.tables.keys())
        if (!names.contains(t)) names << t;
    for (const QString& table : names) {
        if (ignored.contains(table)) continue;
        QStringList a = before.tables.value(table);
        QStringList b = after.tables.value(table);
        if (how.emptyTextIsNull) {
            a = withEmptyAsNull(a);
            b = withEmptyAsNull(b);
        }
        if (a == b) continue;
        QStringList lines{table + QLatin1Char(':')};
        QStringList onlyAfter = b;
        for (const QString& row : a) {
            const int i = onlyAfter.indexOf(row);
            if (i >= 0)
                onlyAfter.removeAt(i);
            else
                lines << QStringLiteral("  - ") + row;
        }
        for (const QString& row : onlyAfter)
            lines << QStringLiteral("  + ") + row;
        out << lines.join(QLatin1Char('\n'));
    }
    return out;
}

void FailTransactionStatementAt(Connection& c, int k) {
    auto count = std::make_shared<int>(0);
    Connection* conn = &c;
    c.setStatementHook([conn, count, k](const QString& sql) {
        if (conn->transactionDepth() == 0 && !sql.startsWith(QLatin1String("BEGIN"))) return;
        if (++*count == k) throw DbError(QStringLiteral("injected failure"));
    });
}

QStringList CheckEveryStatementRollsBack(Connection& c, const QString& name, const QStringList& tables,
                                         const std::function<QString()>& action, int* failures) {
    QStringList found;
    const TableSnapshot before = TakeTableSnapshot(c, tables);
    SnapshotCompare how;
    how.ignoredTables << QStringLiteral("XTUserLog");
    int k = 1;
    // A transaction of more statements than this is a runaway, not a document.
    for (; k < 10000; ++k) {
        FailTransactionStatementAt(c, k);
        QString error;
        try {
            error = action();
        } catch (const std::exception& e) {
            c.setStatementHook({});
            found << QStringLiteral("%1, statement %2: escaped: %3")
                         .arg(name)
                         .arg(k)
                         .arg(QString::fromUtf8(e.what()));
            break;
        }
        c.setStatementHook({});
        if (error.isEmpty()) break;
        if (c.transactionDepth() != 0)
            found << QStringLiteral("%1, statement %2: transaction left open").arg(name).arg(k);
        for (const QString& d : SnapshotDifferences(before, TakeTableSnapshot(c, tables), how))
            found << QStringLiteral("%1, statement %2 (%3):\n%4").arg(name).arg(k).arg(error, d);
    }
    if (failures) *failures = k - 1;
    return found;
}
