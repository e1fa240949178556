/*
 * Turns database tables into sorted lines of text and compares them, to prove that an action which
 * fails at any one of its transaction's statements leaves the data as it was.
 * CheckEveryStatementRollsBack takes one snapshot, then repeats the action with a failure injected
 * at statement 1, 2, 3 and so on until a run reports no error. The injection sits in the
 * connection's statement hook, which also notes the tables each statement names, and only those
 * are read again and compared. The hook must be cleared after each run, before the connection is
 * used for the comparison.
 */
#include "tests/support/DocumentInvariantHarness.h"

#include "core/db/Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSet>
#include <QSqlRecord>

namespace {
QString cellText(const QVariant& v) {
    // Null gets a mark of its own, so it differs from an empty text unless the comparison asks for
    // the two to be read alike.
    if (v.isNull() || !v.isValid()) return QStringLiteral("~");
    // The embedded engine keeps fractions as binary floating point: read
    // them as the program does, exact to six places.
    QString t = v.typeId() == QMetaType::Double ? Decimal::fromDouble(v.toDouble()).rounded(6).toString()
                                                : v.toString();
    // Numbers as their digits: "50.00" and "50" read alike on both engines.
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    // Only texts with a decimal point are trimmed: "2.50" becomes "2.5", while "100" doesn't match
    // and keeps its zeros.
    if (number.match(t).hasMatch()) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    // A bar inside a value is escaped, because the bare bar separates the cells of a row.
    return t.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// Splits a row into its cells ("\|" is a bar inside a cell).
QStringList cellsOf(const QString& row) {
    // Starts with one empty cell, so empty cells keep their place: "a||b" gives three cells and an
    // empty row gives one.
    QStringList cells{QString()};
    for (int i = 0; i < row.size(); ++i) {
        if (row[i] == QLatin1Char('\\') && i + 1 < row.size() && row[i + 1] == QLatin1Char('|')) {
            // The escape is kept in the cell, so joining the cells again gives back the same text.
            cells.last() += QStringLiteral("\\|");
            ++i;
        } else if (row[i] == QLatin1Char('|')) {
            cells << QString();
        } else {
            cells.last() += row[i];
        }
    }
    return cells;
}

// The rows with the ignored cells blanked out and, when asked, empty texts read as Null.
QStringList normalised(const QStringList& rows, const QList<int>& ignored, bool emptyTextIsNull) {
    // The rows come sorted from TakeTableSnapshot, so with nothing to change they can be compared
    // as they are.
    if (ignored.isEmpty() && !emptyTextIsNull) return rows;
    QStringList out;
    out.reserve(rows.size());
    for (const QString& r : rows) {
        QStringList cells = cellsOf(r);
        for (int i : ignored)
            if (i < cells.size()) cells[i] = QStringLiteral("*");
        if (emptyTextIsNull)
            for (QString& cell : cells)
                if (cell.isEmpty()) cell = QStringLiteral("~");
        out << cells.join(QLatin1Char('|'));
    }
    // Blanking can upset the order, and the caller compares the lists position by position. With
    // the first cell ignored, "1|b" and "2|a" become "*|b" and "*|a", which must be sorted again.
    out.sort();
    return out;
}
// What a statement may write: the table it names after INSERT INTO, UPDATE or
// DELETE FROM; "*" for anything that could write elsewhere (a statement whose
// target can't be read, schema changes); nothing for reads and transaction
// control. A failed action is compared only on the tables its statements
// could have written: the rest stay as the snapshot before it.
void noteWrittenTables(const QString& sql, QSet<QString>& written) {
    // Only a plain table name right after the keyword is captured. A quoted name, or a statement
    // opening with WITH, matches neither pattern and so counts as "*".
    static const QRegularExpression write(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_][A-Za-z0-9_]*)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression readOnly(
        QStringLiteral("^\\s*(?:SELECT|BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE|PRAGMA|SET|SHOW|VALUES)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The split doesn't know about quoted text. A value such as 'a;b' in an INSERT yields the
    // table and then a leftover "b'" part, which adds "*": more tables are compared, not fewer.
    for (const QString& part : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty()) continue;
        const QRegularExpressionMatch m = write.match(part);
        if (m.hasMatch())
            written.insert(m.captured(1).toLower());
        else if (!readOnly.match(part).hasMatch())
            written.insert(QStringLiteral("*"));
    }
}

// Expects names in lower case, as the snapshot stores them. A table the snapshot lacks gets an
// empty entry, so its later rows would show as added.
TableSnapshot snapshotPart(const TableSnapshot& whole, const QStringList& tables) {
    TableSnapshot part;
    for (const QString& t : tables) {
        part.tables.insert(t, whole.tables.value(t));
        part.columns.insert(t, whole.columns.value(t));
    }
    return part;
}
} // namespace

// Lists the tables named in XTTables that the database really has, in lower case and without
// repeats, followed by the extra ones. The extra tables are not checked against the database.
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

namespace {
// A stock row whose figures are all 0 stands for no stock: posting keeps the
// rows an approval made when its un-approval brings them back to 0, so such
// a row and no row read alike. The figures of each stock table, by name.
QStringList stockFigures(const QString& table) {
    if (table == QLatin1String("ckcurrstore"))
        return {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("loseqty")};
    if (table == QLatin1String("ckcurrstorecs")) return {QStringLiteral("quantity")};
    return {};
}
} // namespace

// Reads each table whole into one text per row. The query sets no order, so the rows are sorted to
// make two snapshots of the same data equal.
TableSnapshot TakeTableSnapshot(Connection& c, const QStringList& tables) {
    TableSnapshot s;
    for (const QString& table : tables) {
        // The name is put straight into the SQL text, where a parameter can't stand for a table,
        // so it is tested first.
        if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
        QStringList rows;
        QSqlQuery q = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
        QStringList columns;
        // Taken from the result itself, so that a table without rows still has its column names.
        for (int i = 0; i < q.record().count(); ++i)
            columns << q.record().fieldName(i).toLower();
        s.columns.insert(table.toLower(), columns);
        QList<int> figures;
        for (const QString& f : stockFigures(table.toLower()))
            if (columns.contains(f)) figures << columns.indexOf(f);
        while (q.next()) {
            QStringList cells;
            const int n = q.record().count();
            for (int i = 0; i < n; ++i)
                cells << cellText(q.value(i));
            // The test for an empty list is needed: all_of is true for no figures at all and would
            // drop every row of an ordinary table. A stock row with quantity 0 and amount 5 is
            // kept, as one figure still counts.
            if (!figures.isEmpty() && std::all_of(figures.cbegin(), figures.cend(), [&](int i) {
                    return cells[i] == QLatin1String("0") || cells[i] == QLatin1String("~");
                }))
                continue;
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        s.tables.insert(table.toLower(), rows);
    }
    return s;
}

// Returns one text per table that differs, with "-" for rows found only before and "+" for rows
// found only after. An empty list means the snapshots agree.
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
        QList<int> ignoredCells;
        // Falls back to the later snapshot's columns when the table wasn't in the earlier one.
        const QStringList columns = before.columns.value(table, after.columns.value(table));
        for (const QString& tc : how.ignoredColumns) {
            // An ignored column is written "table.column" in any case; entries of another shape,
            // or for other tables, have no effect here.
            const QStringList parts = tc.toLower().split(QLatin1Char('.'));
            if (parts.size() == 2 && parts[0] == table && columns.contains(parts[1]))
                ignoredCells << columns.indexOf(parts[1]);
        }
        const QStringList a = normalised(before.tables.value(table), ignoredCells, how.emptyTextIsNull);
        const QStringList b = normalised(after.tables.value(table), ignoredCells, how.emptyTextIsNull);
        if (a == b) continue;
        QStringList lines{table + QLatin1Char(':')};
        QStringList onlyAfter = b;
        for (const QString& row : a) {
            const int i = onlyAfter.indexOf(row);
            // Each match uses up one row, so repeats are counted: two equal rows before and one
            // after give a single "-" line.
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

void FailTransactionStatementAt(Connection& c, int k, QSet<QString>* written) {
    // Shared, so that copies of the hook go on with one count instead of each starting its own.
    auto count = std::make_shared<int>(0);
    Connection* conn = &c;
    // The set behind the pointer must live as long as the hook is in place.
    c.setStatementHook([conn, count, k, written](const QString& sql) {
        if (written) noteWrittenTables(sql, *written);
        // Statements outside a transaction are noted but not counted. The opening BEGIN arrives at
        // depth 0 and is let through to the count, so k = 1 fails the BEGIN itself.
        if (conn->transactionDepth() == 0 && !sql.startsWith(QLatin1String("BEGIN"))) return;
        // Only the k-th statement fails; those after it, such as the rollback, run as usual.
        if (++*count == k) throw DbError(QStringLiteral("injected failure"));
    });
}

// The action returns its error text, empty on success. With three statements in its transaction, k
// = 1, 2 and 3 give errors, k = 4 is never reached and the run succeeds, so failures becomes 3.
QStringList CheckEveryStatementRollsBack(Connection& c, const QString& name, const QStringList& tables,
                                         const std::function<QString()>& action, int* failures,
                                         const std::function<QString()>& windowState) {
    QStringList found;
    // Taken once for all runs: each failed run must restore this state, which is also where the
    // next one starts.
    const TableSnapshot before = TakeTableSnapshot(c, tables);
    const QString shown = windowState ? windowState() : QString();
    SnapshotCompare how;
    // The user log is left out, since a line written about a failure is no leftover of the
    // document.
    how.ignoredTables << QStringLiteral("XTUserLog");
    int k = 1;
    // A transaction of more statements than this is a runaway, not a document.
    for (; k < 10000; ++k) {
        QSet<QString> written;
        FailTransactionStatementAt(c, k, &written);
        QString error;
        try {
            error = action();
        } catch (const std::exception& e) {
            // The hook refers to the set of this pass and must go before the set does. An
            // exception that gets out of the action is itself a finding and ends the search.
            c.setStatementHook({});
            found << QStringLiteral("%1, statement %2: escaped: %3")
                         .arg(name)
                         .arg(k)
                         .arg(QString::fromUtf8(e.what()));
            break;
        }
        // Cleared before the checks below, whose own queries would otherwise pass through the
        // hook.
        c.setStatementHook({});
        if (error.isEmpty()) break;
        if (c.transactionDepth() != 0)
            found << QStringLiteral("%1, statement %2: transaction left open").arg(name).arg(k);
        if (windowState && windowState() != shown)
            found << QStringLiteral("%1, statement %2 (%3): the window lost its data:\n%4\n  now:\n%5")
                         .arg(name)
                         .arg(k)
                         .arg(error, shown, windowState());
        QStringList compared;
        // A "*" means the target is unknown, so all the tables are compared.
        for (const QString& t : tables)
            if (written.contains(QStringLiteral("*")) || written.contains(t.toLower())) compared << t.toLower();
        for (const QString& d :
             SnapshotDifferences(snapshotPart(before, compared), TakeTableSnapshot(c, compared), how))
            found << QStringLiteral("%1, statement %2 (%3):\n%4").arg(name).arg(k).arg(error, d);
    }
    if (failures) *failures = k - 1;
    return found;
}
