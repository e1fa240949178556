#pragma once
// Numbers past what a Decimal holds (about ±9.2 * 10^12), met where a value
// typed or read from a file becomes a Decimal. Such a value never wraps round
// to another: Decimal's conversions report it (ok false), or throw
// DecimalRangeError where no ok is asked for (a double or a whole number
// given without one), and DecimalFromInput names the field the value was
// meant for, so the operator learns which input to mend.

#include "core/db/Decimal.h"

#include <QString>
#include <QVariant>
#include <stdexcept>

class DecimalRangeError : public std::out_of_range {
  public:
    DecimalRangeError(const QString& field, const QString& value);
    QString field() const { return m_field; }
    QString value() const { return m_value; }
    // "【数量】数值超出范围：1e300", in the program's language.
    QString message() const { return QString::fromUtf8(what()); }

  private:
    QString m_field;
    QString m_value;
};

// How DecimalRangeError words its message: the program installs its
// translation routine (this library has none of its own).
void SetDecimalTextTranslator(QString (*translate)(const QString&));

// A value typed or read from a file for the named field: as
// Decimal::fromVariant (empty text gives 0), but a number past the range
// always throws DecimalRangeError naming the field; *ok false only for a
// value that is no number ("abc", "1e3").
Decimal DecimalFromInput(const QVariant& v, const QString& field, bool* ok = nullptr);
