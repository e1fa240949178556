/*
 * Reads dataset fields that may be absent and writes rows in bulk for the posting routines. The
 * readers look a field up by name and turn a missing one into an invalid QVariant, which the text
 * and decimal forms then convert. The bulk insert checks its table and column names, then binds
 * the values chunk by chunk on the caller's connection.
 */
#include "db/PostingSupport.h"

#include "core/SqlHelpers.h"

#include <QTime>

#include <algorithm>

namespace posting {

QString Name(const QString& name) {
    // Names are spliced into the SQL text, where a ? cannot stand for them, so this check has to
    // come before the splice.
    if (!IsSafeIdentifier(name)) throw DbError(QStringLiteral("invalid table or column name: %1").arg(name));
    return name;
}

QVariant FieldOr(const DataSet& ds, const QString& field, int row) {
    const int f = ds.fieldIndex(field);
    if (f < 0) return QVariant();
    if (row < 0) return ds.value(f);
    return ds.valueAt(row, f);
}

QString TextOr(const DataSet& ds, const QString& field, int row) {
    const QVariant v = FieldOr(ds, field, row);
    // A missing field, a Null and a blank text all come back as an empty string.
    return v.isNull() ? QString() : v.toString().trimmed();
}

Decimal DecimalOr(const DataSet& ds, const QString& field, int row) {
    return Decimal::fromVariant(FieldOr(ds, field, row));
}

QVariant RawFieldOr(const DataSet& ds, const QString& field, int rawRow) {
    const int f = ds.fieldIndex(field);
    return f < 0 ? QVariant() : ds.rawValue(rawRow, f);
}

QDateTime ServerDate(Connection& c) {
    return QDateTime(GetServerTime(c).date(), QTime(0, 0));
}

void InsertRows(Connection& c, const QString& table, const QStringList& columns,
                const QVector<QVariantList>& rows) {
    if (rows.isEmpty()) return;
    const int width = int(columns.size());
    const int most = RowsPerInsertStatement(width);
    const QString row = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    QStringList names;
    for (const QString& column : columns)
        names << Name(column);
    const QString head =
        QStringLiteral("INSERT INTO %1(%2) VALUES ").arg(Name(table), names.join(QStringLiteral(", ")));
    // With most = 100, 250 rows go out as 100, 100 and 50.
    for (qsizetype from = 0; from < rows.size(); from += most) {
        const qsizetype n = std::min<qsizetype>(most, rows.size() - from);
        QVariantList values;
        values.reserve(n * width);
        for (qsizetype i = from; i < from + n; ++i) {
            // Values are bound as one flat list, so a row of another length would shift those
            // after it into wrong columns. Chunks before the bad row have already been executed
            // when this throws.
            if (rows[i].size() != width)
                throw DbError(QStringLiteral("InsertRows: a row of %1 values for %2 columns of %3")
                                  .arg(rows[i].size())
                                  .arg(width)
                                  .arg(table));
            values += rows[i];
        }
        const QString sql = head + QStringList(n, row).join(QLatin1Char(','));
        // A whole chunk's statement is kept for the next bill; a shorter
        // last one (its length differs from bill to bill) is not.
        if (n == most)
            c.execReused(sql, values).finish();
        else
            c.exec(sql, values);
    }
}

} // namespace posting
