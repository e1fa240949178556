#pragma once
// Small chores the posting, generating and settlement routines share: table
// and column names checked before they reach a statement, and reading a
// dataset's value when the dataset may not have the field.

#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace posting {

// The name itself; throws DbError unless it is a safe table or column name.
QString Name(const QString& name);

// The dataset's value of the field in the visible row (the current row when
// row is -1); an invalid (Null) QVariant when the dataset lacks the field.
QVariant FieldOr(const DataSet& ds, const QString& field, int row = -1);
QString TextOr(const DataSet& ds, const QString& field, int row = -1);
Decimal DecimalOr(const DataSet& ds, const QString& field, int row = -1);

// The same for a raw row (every row, whatever the filter).
QVariant RawFieldOr(const DataSet& ds, const QString& field, int rawRow);

// The amount, negated when positive is false.
inline Decimal Signed(const Decimal& amount, bool positive) {
    return positive ? amount : -amount;
}

// A text value for a statement: Null when empty.
inline QVariant TextOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The server's date without its time, as a stamp of a generated bill.
QDateTime ServerDate(Connection& c);

// Inserts `rows` into `table`, each row the values of `columns` in their
// order, many rows a statement (RowsPerInsertStatement) rather than one
// statement a row: a generated bill of a thousand lines writes its ten
// thousand colour-size rows in about a hundred and sixty statements.
void InsertRows(Connection& c, const QString& table, const QStringList& columns,
                const QVector<QVariantList>& rows);

} // namespace posting
