#include "core/SqlHelpers.h"

#include <QRegularExpression>

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdint>
#include <optional>

namespace {
void requireIdentifier(const QString& name, const char* what) {
    if (!IsSafeIdentifier(name))
        throw DbError(QStringLiteral("invalid %1 name: %2").arg(QLatin1String(what), name));
}

QString valueText(const QVariant& v, bool numeric) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::Double || numeric) {
        // Exact numbers read as text ("0.3000") or doubles (0.30000000000000004)
        // show their shortest exact form.
        bool ok = false;
        const Decimal d = Decimal::fromVariant(v, &ok);
        if (ok && qAbs(v.toDouble()) < 1e12) return d.toString();
        if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

// The first column of the first row as text; empty when there is no row.
QString firstValueText(Connection& c, const QString& sql, const QVariantList& values) {
    QSqlQuery q = c.query(sql, values);
    QString out;
    if (q.next()) out = valueText(q.value(0), q.record().field(0).metaType().id() == QMetaType::Double);
    q.finish();
    return out;
}

// A value read from one engine, ready to bind on another: a double keeps the
// digits it was written with rather than its binary expansion.
QVariant portableValue(const QVariant& v) {
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return Connection::toBindable(v);
}

// A Decimal's shortest exact text, built without the general formatter
// (this runs once per amount of every saved row).
QString decimalText(Decimal d) {
    const std::int64_t u = d.units();
    std::uint64_t a = u < 0 ? std::uint64_t(-(u + 1)) + 1 : std::uint64_t(u);
    char buf[32];
    int p = 32;
    std::uint64_t frac = a % std::uint64_t(Decimal::kOne);
    std::uint64_t whole = a / std::uint64_t(Decimal::kOne);
    if (frac != 0) {
        int places = Decimal::kScale;
        while (frac % 10 == 0) {
            frac /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            buf[--p] = char('0' + frac % 10);
            frac /= 10;
        }
        buf[--p] = '.';
    }
    do {
        buf[--p] = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (u < 0) buf[--p] = '-';
    return QString::fromLatin1(buf + p, 32 - p);
}

// A dataset value as it is bound. SQLite keeps NUMERIC columns as REAL, so an
// amount goes there as the nearest double (what the engine would make of its
// text); PostgreSQL receives the exact text.
QVariant bindableFor(bool sqlite, const QVariant& v) {
    if (!v.isValid()) return Connection::toBindable(v);
    if (v.userType() == qMetaTypeId<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        if (sqlite) return double(d.units()) / double(Decimal::kOne);
        return decimalText(d);
    }
    return Connection::toBindable(v);
}

// A dataset's stored value bound at `at`: texts and integers as they are
// held, the rest converted (bindableFor).
void bindStored(QSqlQuery& q, int at, const QVariant& v, bool sqlite) {
    const int type = v.userType();
    if (type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int)
        q.bindValue(at, v);
    else if (type == qMetaTypeId<Decimal>() && sqlite)
        q.bindValue(at, double(v.value<Decimal>().units()) / double(Decimal::kOne));
    else
        q.bindValue(at, bindableFor(sqlite, v));
}

// The columns of a table, refusing a missing table or an unusable name.
QStringList tableColumns(Connection& c, const QString& table) {
    requireIdentifier(table, "table");
    const QStringList cols = c.columns(table);
    if (cols.isEmpty()) throw DbError(QStringLiteral("table %1 does not exist").arg(table));
    return cols;
}

bool sameDatabase(Connection& a, Connection& b) {
    if (&a == &b) return true;
    return a.engine() == b.engine() && a.server().compare(b.server(), Qt::CaseInsensitive) == 0 &&
           NormalizeDatabaseName(a.database()) == NormalizeDatabaseName(b.database());
}

} // namespace

PositionalStatement BindNamedParameters(const QString& sql, const QVariantMap& values,
                                        const QVariantList& positional) {
    // Names ignore case, as every field name of the program does.
    QHash<QString, QVariant> byName;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        byName.insert(it.key().toLower(), it.value());
    PositionalStatement out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int nextPositional = 0;
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar ch = sql[i];
        if (!quote.isNull()) {
            out.sql += ch;
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out.sql += ch;
            continue;
        }
        if (ch == ':' && i + 1 < n && sql[i + 1] == ':') {
            out.sql += QLatin1String("::");
            ++i;
            continue;
        }
        if (ch == '?') {
            if (nextPositional >= positional.size())
                throw DbError(QStringLiteral("the statement has more \"?\" than values"));
            out.values << positional[nextPositional++];
            out.sql += ch;
            continue;
        }
        if (ch == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_'))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const auto it = byName.constFind(name.toLower());
            if (it == byName.constEnd())
                throw DbError(QStringLiteral("no value is given for the parameter :%1").arg(name));
            // Every occurrence is a placeholder of its own: a name used twice
            // binds twice, which both drivers take.
            out.values << it.value();
            out.sql += '?';
            i = j - 1;
            continue;
        }
        out.sql += ch;
    }
    if (nextPositional != positional.size())
        throw DbError(QStringLiteral("the statement has fewer \"?\" than values"));
    return out;
}

QVariant BindableValue(const Connection& c, const QVariant& v) {
    return bindableFor(c.isSQLite(), v);
}

QDateTime GetServerTime(Connection& c) {
    return c.serverTime();
}

QString GetSQLValue(Connection& c, const QString& sql, const QVariantList& values) {
    return firstValueText(c, sql, values);
}

QString LookupFieldValue(Connection& c, const QString& table, const QString& keyColumn,
                         const QString& wantedColumn, const QVariant& keyValue) {
    requireIdentifier(keyColumn, "column");
    return LookupFieldValue(c, table, wantedColumn, Condition::equals(keyColumn, keyValue));
}

QString LookupFieldValue(Connection& c, const QString& table, const QString& wantedColumn,
                         const Condition& where) {
    requireIdentifier(table, "table");
    requireIdentifier(wantedColumn, "column");
    return firstValueText(c,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 %4")
                              .arg(wantedColumn, table, where.whereText(), c.dialect().limit(1)),
                          where.values());
}

bool RowExists(Connection& c, const QString& table, const QString& column, const QVariant& value) {
    requireIdentifier(column, "column");
    return RowExists(c, table, Condition::equals(column, value));
}

bool RowExists(Connection& c, const QString& table, const Condition& where) {
    requireIdentifier(table, "table");
    return c.exists(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 %3").arg(table, where.whereText(), c.dialect().limit(1)),
        where.values());
}

bool TableExists(Connection& c, const QString& table) {
    const QStringList tables = c.tables();
    for (const QString& t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

qint64 MaxFieldValue(Connection& c, const QString& table, const QString& column) {
    requireIdentifier(table, "table");
    requireIdentifier(column, "column");
    const QString maxSql = QStringLiteral("SELECT MAX(%1) AS MField FROM %2").arg(column, table);
    const auto asNumber = [](const QVariant& v) -> qint64 {
        if (!v.isValid() || v.isNull()) return 0;
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
        return Decimal::fromVariant(v).rounded(0).units() / Decimal::kOne;
    };
    {
        // One statement settles most columns; change numbers are taken for
        // every saved row. PostgreSQL types MAX's result as its column, so
        // the result's field type tells a number column as a probe would.
        // SQLite hands the value back in the type it is stored in: a number
        // column gives a number (or Null when it has none).
        QSqlQuery& max = c.queryReused(maxSql, {});
        const bool numberField = max.record().field(0).metaType().id() != QMetaType::QString;
        const QVariant v = max.next() ? max.value(0) : QVariant();
        max.finish();
        if (c.dialect().isSQLite()) {
            if (!v.isValid() || v.isNull()) return 0;
            if (v.metaType().id() != QMetaType::QString) return asNumber(v);
        } else if (numberField) {
            return asNumber(v);
        }
    }
    bool number = false;
    if (c.dialect().isSQLite()) {
        // A text value from a column that may still be declared a number:
        // SQLite's driver reports every declared type it does not know by
        // name (BIGINT, SMALLINT, NUMERIC) as text; the declared type tells.
        QSqlQuery info = c.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.next())
            if (info.value(1).toString().compare(column, Qt::CaseInsensitive) == 0) {
                const QString declared = info.value(2).toString().toUpper();
                number = declared.contains(QLatin1String("INT")) ||
                         declared.startsWith(QLatin1String("NUMERIC")) ||
                         declared.startsWith(QLatin1String("DECIMAL"));
                break;
            }
    }
    if (number) return asNumber(c.scalar(maxSql));
    // A text column holding numbers: compared as numbers, so "10" beats "9".
    // The longest texts come first; once a text is shorter than the digits of
    // the best number found, nothing after it can be larger. Texts that are
    // not all digits are passed over.
    constexpr int kPage = 64;
    qint64 best = 0;
    int bestDigits = 0;
    for (int offset = 0;; offset += kPage) {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY LENGTH(%1) DESC, %1 DESC")
                        .arg(column, table) +
                    c.dialect().limit(kPage) + QStringLiteral(" OFFSET %1").arg(offset));
        int rows = 0;
        bool done = false;
        while (q.next()) {
            ++rows;
            const QString raw = q.value(0).toString();
            if (raw.size() < bestDigits) {
                done = true;
                break;
            }
            const QString text = raw.trimmed();
            if (text.isEmpty() || text.size() > 18) continue;
            bool digits = true;
            for (QChar ch : text)
                if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) digits = false;
            if (!digits) continue;
            const qint64 n = text.toLongLong();
            if (n > best) {
                best = n;
                bestDigits = int(QString::number(n).size());
            }
        }
        q.finish();
        if (done || rows < kPage) return best;
    }
}

int DeleteRows(Connection& c, const QString& table, const Condition& where) {
    requireIdentifier(table, "table");
    QSqlQuery q = where.isEmpty() ? c.exec(QStringLiteral("DELETE FROM %1").arg(table))
                                  : c.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where.text()),
                                           where.values());
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

qint64 CopyTableRows(Connection& source, Connection& dest, const QString& sourceTable, const Condition& where,
                     const QString& destTable) {
    requireIdentifier(sourceTable, "table");
    requireIdentifier(destTable, "table");
    if (!TableExists(dest, destTable)) return 0;
    QHash<QString, QString> sourceCols;
    for (const QString& col : tableColumns(source, sourceTable))
        sourceCols.insert(col.toLower(), col);
    QStringList readCols, writeCols;
    for (const QString& col : tableColumns(dest, destTable)) {
        auto it = sourceCols.constFind(col.toLower());
        if (it != sourceCols.constEnd() && IsSafeIdentifier(col)) {
            readCols << *it;
            writeCols << col;
        }
    }
    if (writeCols.isEmpty()) return 0;
    const QString select =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(readCols.join(','), sourceTable, where.whereText());
    const QString insertHead = QStringLiteral("INSERT INTO %1(%2) ").arg(destTable, writeCols.join(','));

    qint64 copied = 0;
    if (sameDatabase(source, dest)) {
        // One statement inside the database: nothing travels through the client,
        // and no read is left open against the write.
        // Inside the caller's transaction when there is one (no savepoint: on
        // SQLite it would journal every page a second time); else one of its own.
        std::optional<TransactionGuard> tx;
        if (dest.transactionDepth() == 0) tx.emplace(dest);
        QSqlQuery q = dest.exec(insertHead + select, where.values());
        copied = q.numRowsAffected();
        q.finish();
        if (tx) tx->commit();
    } else {
        QStringList marks;
        for (int i = 0; i < writeCols.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery ins = dest.prepare(insertHead + QStringLiteral("VALUES(%1)").arg(marks.join(',')));
        std::optional<TransactionGuard> tx;
        if (dest.transactionDepth() == 0) tx.emplace(dest);
        QSqlQuery rows = source.query(select, where.values());
        const int n = writeCols.size();
        while (rows.next()) {
            for (int i = 0; i < n; ++i)
                ins.bindValue(i, portableValue(rows.value(i)));
            dest.execPrepared(ins);
            ++copied;
        }
        rows.finish();
        if (tx) tx->commit();
        ins.finish();
    }
    return copied;
}

namespace {
// The columns a table and a dataset share, in the table's order, and the
// dataset's field of each.
struct SharedColumns {
    QStringList names;
    QVector<int> fields;
};
SharedColumns sharedColumns(Connection& c, const QString& table, const DataSet& ds) {
    SharedColumns shared;
    for (const QString& col : tableColumns(c, table)) {
        const int f = ds.fieldIndex(col);
        if (f < 0 || !IsSafeIdentifier(col)) continue;
        shared.names << col;
        shared.fields << f;
    }
    return shared;
}
} // namespace

QString BuildInsertSQL(Connection& c, const QString& table, const DataSet& ds) {
    const QStringList cols = sharedColumns(c, table, ds).names;
    if (cols.isEmpty()) return QString();
    QStringList marks;
    for (const QString& col : cols)
        marks << ':' + col;
    return QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(','), marks.join(','));
}

void ExecSQLForEachRow(Connection& c, const QString& sql, DataSet& ds) {
    if (!ds.isActive() || ds.isEmpty()) return;
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
    // Each ":Name" names a dataset field: the rewriting hands back, for every
    // placeholder in order, the index of its field.
    QVariantMap fieldIndexes;
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (ds.fieldIndex(ds.field(f).name) == f) fieldIndexes.insert(ds.field(f).name, f);
    PositionalStatement statement;
    try {
        statement = BindNamedParameters(sql, fieldIndexes);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("the dataset has no field for the statement: %1").arg(e.message()));
    }
    QVector<int> fields;
    for (const QVariant& f : statement.values)
        fields << f.toInt();
    const QString& positional = statement.sql;
    // Prepared before the transaction begins, so that on a failure the guard
    // rolls back first and the statement can still be freed afterwards.
    QSqlQuery q = c.prepare(positional);
    // Inside the caller's transaction when there is one (no savepoint: on
    // SQLite it would journal every page a second time); else one of its own.
    std::optional<TransactionGuard> tx;
    if (c.transactionDepth() == 0) tx.emplace(c);
    const int rows = ds.rowCount();
    const int n = fields.size();
    const bool sqlite = c.isSQLite();
    for (int r = 0; r < rows; ++r) {
        const int raw = ds.rawIndexOf(r);
        for (int i = 0; i < n; ++i)
            bindStored(q, i, ds.storedValue(raw, fields[i]), sqlite);
        c.execPrepared(q);
    }
    q.finish();
    if (tx) tx->commit();
}

void CopyDocumentRows(Connection& c, const QString& table, const DataSet& shape, const QString& keyColumn,
                      const QString& from, const QString& to, const QStringList& negated,
                      const QStringList& required) {
    // The key as the window's statement names it may carry its table's alias.
    const QString key = keyColumn.section(QLatin1Char('.'), -1);
    requireIdentifier(key, "column");
    const SharedColumns shared = sharedColumns(c, table, shape);
    if (!shared.names.contains(key, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("the rows of table %1 lack their key %2").arg(table, key));
    QStringList sources;
    for (const QString& col : shared.names) {
        if (col.compare(key, Qt::CaseInsensitive) == 0)
            sources << QStringLiteral("CAST(? AS VARCHAR(30))");
        else if (negated.contains(col, Qt::CaseInsensitive))
            sources << QStringLiteral("-") + col;
        else
            sources << col;
    }
    QString where = key + QStringLiteral(" = ?");
    for (const QString& col : required)
        if (shared.names.contains(col, Qt::CaseInsensitive)) {
            requireIdentifier(col, "column");
            where += QStringLiteral(" AND %1 IS NOT NULL AND CAST(%1 AS VARCHAR(200)) <> ''").arg(col);
        }
    c.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %1 WHERE %4")
               .arg(table, shared.names.join(QLatin1Char(',')), sources.join(QLatin1Char(',')), where),
           {to, from});
}

int RowsPerInsertStatement(int width) {
    return std::max(1, std::min(64, 900 / std::max(1, width)));
}

bool InsertDataSetRows(Connection& c, DataSet& ds, const QString& table) {
    if (!ds.isActive() || ds.isEmpty()) return true;
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
    const SharedColumns shared = sharedColumns(c, table, ds);
    const QStringList& cols = shared.names;
    const QVector<int>& fields = shared.fields;
    if (cols.isEmpty()) throw DbError(QStringLiteral("the rows share no column with table %1").arg(table));
    const int n = int(fields.size());
    const int rows = ds.rowCount();
    const int perStatement = RowsPerInsertStatement(n);
    const QString row = QStringLiteral("(") + QStringLiteral("?,").repeated(n - 1) + QStringLiteral("?)");
    const auto statementFor = [&](int count) {
        QString sql = QStringLiteral("insert into %1(%2) values").arg(table, cols.join(','));
        sql.reserve(sql.size() + count * (row.size() + 1));
        for (int i = 0; i < count; ++i) {
            if (i > 0) sql += QLatin1Char(',');
            sql += row;
        }
        return sql;
    };
    const int whole = rows / perStatement;
    const int rest = rows % perStatement;
    // Prepared before the transaction begins, so that on a failure the guard
    // rolls back first and the statements can still be freed afterwards.
    QSqlQuery full, tail;
    if (whole > 0) full = c.prepare(statementFor(perStatement));
    if (rest > 0) tail = c.prepare(statementFor(rest));
    std::optional<TransactionGuard> tx;
    if (c.transactionDepth() == 0) tx.emplace(c);
    const bool sqlite = c.isSQLite();
    int r = 0;
    const auto bindRows = [&](QSqlQuery& q, int count) {
        int at = 0;
        for (int k = 0; k < count; ++k, ++r) {
            const int raw = ds.rawIndexOf(r);
            for (int i = 0; i < n; ++i, ++at)
                bindStored(q, at, ds.storedValue(raw, fields[i]), sqlite);
        }
        c.execPrepared(q);
    };
    for (int b = 0; b < whole; ++b)
        bindRows(full, perStatement);
    if (rest > 0) bindRows(tail, rest);
    if (whole > 0) full.finish();
    if (rest > 0) tail.finish();
    if (tx) tx->commit();
    return true;
}

void OpenDataSetSQL(Connection& c, DataSet& ds, const QString& sql, const QVariantList& values) {
    ds.open(c, sql, values);
}

void ReopenDataSet(DataSet& ds) {
    if (ds.isActive()) ds.close();
    ds.reopen();
}

void SetDataSetFilter(DataSet& ds, const QString& filterText) {
    if (filterText.trimmed().isEmpty())
        ds.clearFilter();
    else
        ds.setFilterText(filterText);
}

void DeleteEmptyRows(DataSet& ds, const QString& fieldName) {
    const int f = ds.fieldIndex(fieldName);
    if (f < 0) throw std::out_of_range("no field named " + fieldName.toStdString());
    ds.clearFilter();
    ds.removeIf([f](const DataSet& d, int raw) {
        const QVariant v = d.rawValue(raw, f);
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    });
    ds.first();
}

void PadRows(DataSet& ds, int rowCount) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
    if (ds.rowCount() < rowCount) {
        ds.disableControls();
        try {
            while (ds.rowCount() < rowCount) {
                ds.append();
                ds.post();
            }
        } catch (...) {
            ds.enableControls();
            throw;
        }
        ds.enableControls();
    }
    ds.first();
}

void DeleteAllRows(DataSet& ds) {
    ds.removeIf([](const DataSet&, int) { return true; });
}

void SetFlagAllRows(DataSet& ds, bool on, const QString& fieldName) {
    const int f = ds.fieldIndex(fieldName);
    if (f < 0) throw std::out_of_range("no field named " + fieldName.toStdString());
    const Bookmark keep = ds.bookmark();
    ds.disableControls();
    try {
        for (int r = 0; r < ds.rowCount(); ++r) {
            ds.setCurrentRow(r);
            ds.setValue(f, on ? 1 : 0);
            ds.post();
        }
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.gotoBookmark(keep);
    ds.enableControls();
}

namespace {
// Copies the same-named fields of one source row into the destination's current row.
void copyRowFields(const DataSet& source, int row, DataSet& dest) {
    for (int f = 0; f < dest.fieldCount(); ++f) {
        const int sf = source.fieldIndex(dest.field(f).name);
        if (sf >= 0) dest.setValue(f, source.storedValue(source.rawIndexOf(row), sf));
    }
}
} // namespace

void CopyFieldsIntoEditRow(const DataSet& source, DataSet& dest) {
    if (dest.state() != DataSetState::Edit && dest.state() != DataSetState::Insert) return;
    for (int r = 0; r < source.rowCount(); ++r)
        copyRowFields(source, r, dest);
}

void AppendRowsFrom(const DataSet& source, DataSet& dest) {
    for (int r = 0; r < source.rowCount(); ++r) {
        dest.append();
        copyRowFields(source, r, dest);
    }
}

void CopyCurrentRow(const DataSet& source, DataSet& dest) {
    if (source.currentRow() < 0) return;
    if (dest.state() != DataSetState::Edit && dest.state() != DataSetState::Insert) dest.edit();
    copyRowFields(source, source.currentRow(), dest);
}

qint64 MaxIntInDataSet(const DataSet& ds, const QString& fieldName) {
    const int f = ds.fieldIndex(fieldName);
    if (f < 0) throw std::out_of_range("no field named " + fieldName.toStdString());
    qint64 best = 0;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QVariant v = ds.valueAt(r, f);
        if (!v.isValid() || v.isNull()) continue;
        qint64 n;
        if (v.userType() == qMetaTypeId<Decimal>()) {
            n = v.value<Decimal>().rounded(0).units() / Decimal::kOne;
        } else {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) continue;
        }
        best = qMax(best, n);
    }
    return best;
}

bool HasDuplicateValue(const DataSet& ds, const QString& fieldName, const QString& value) {
    const int f = ds.fieldIndex(fieldName);
    if (f < 0) throw std::out_of_range("no field named " + fieldName.toStdString());
    int count = 0;
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.textAt(r, f) == value && ++count > 1) return true;
    return false;
}

QString ExtractFromTable(const QString& sql) {
    // Whitespace of any kind separates words: texts may come with "\n" alone.
    auto firstSpace = [](const QString& s) {
        for (int i = 0; i < s.size(); ++i)
            if (s[i].isSpace()) return i;
        return -1;
    };
    QString t = sql.toLower();
    const int from = t.indexOf(QLatin1String("from"));
    if (from >= 0) t = t.mid(from + 1);
    const int drop = firstSpace(t);
    if (drop >= 0) t = t.mid(drop + 1);
    t = t.trimmed();
    const int cut = firstSpace(t);
    if (cut >= 0) t = t.left(cut);
    return t.trimmed();
}

QString QualifiedKeyColumn(const QString& statement, const QString& table, const QString& keyColumn) {
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(keyColumn))
        throw DbError(QStringLiteral("invalid table or key name: %1.%2").arg(table, keyColumn));
    // Quoted literals are blanked first, so a text that mentions the table is no table.
    QString text = statement;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                text[i] = QLatin1Char(' ');
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        }
    }
    static const QStringList notAlias = {
        QStringLiteral("where"), QStringLiteral("left"),  QStringLiteral("right"),   QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("full"),  QStringLiteral("cross"),   QStringLiteral("join"),
        QStringLiteral("on"),    QStringLiteral("group"), QStringLiteral("order"),   QStringLiteral("having"),
        QStringLiteral("limit"), QStringLiteral("union"), QStringLiteral("natural"), QStringLiteral("using")};
    const QRegularExpression re(
        QStringLiteral("\\b(?:from|join)\\s+%1\\b(?:\\s+(?:as\\s+)?([A-Za-z_][A-Za-z0-9_]*))?")
            .arg(QRegularExpression::escape(table)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return keyColumn;
    const QString alias = m.captured(1);
    if (!alias.isEmpty() && !notAlias.contains(alias.toLower())) return alias + QLatin1Char('.') + keyColumn;
    return table + QLatin1Char('.') + keyColumn;
}

int SplitText(const QString& text, const QString& delimiter, QStringList& list) {
    if (delimiter.isEmpty()) {
        list << text;
        return list.size();
    }
    int start = 0;
    for (;;) {
        const int at = text.indexOf(delimiter, start);
        if (at < 0) break;
        list << text.mid(start, at - start);
        start = at + delimiter.size();
    }
    list << text.mid(start);
    return list.size();
}
