#include "db/PostingSupport.h"

#include "core/SqlHelpers.h"

#include <QTime>

namespace posting {

QString Name(const QString& name) {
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

} // namespace posting
