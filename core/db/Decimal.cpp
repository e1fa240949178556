#include "core/db/Decimal.h"

#include "core/db/DecimalRange.h"

#include <cmath>
#include <stdexcept>

namespace {
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

std::int64_t roundDiv(__int128 num, __int128 den) {
    // Half away from zero.
    const bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den;
    if ((num % den) * 2 >= den)
        ++q;
    return std::int64_t(neg ? -q : q);
}

const int kDecimalTypeId = qRegisterMetaType<Decimal>("Decimal");

QString (*g_translate)(const QString&) = nullptr;

QString translated(const QString& text) {
    return g_translate ? g_translate(text) : text;
}

std::string rangeText(const QString& field, const QString& value) {
    const QString head =
        field.isEmpty() ? QString() : QStringLiteral("【") + translated(field) + QStringLiteral("】");
    return (head + translated(QStringLiteral("数值超出范围：")) + value).toStdString();
}

// The largest magnitude, in units, a double may round to and still fit.
constexpr double kUnitsLimit = 9223372036854775807.0;

QString doubleText(double v) {
    return QString::number(v, 'g', 15);
}

// *ok false and 0, or DecimalRangeError (without a field) when no ok is asked for.
Decimal outOfRange(const QString& text, bool* ok) {
    if (!ok)
        throw DecimalRangeError(QString(), text);
    *ok = false;
    return Decimal();
}

Decimal checkedFromDouble(double v, bool* ok) {
    const double units = std::round(v * double(Decimal::kOne));
    // A double at or past 2^63 units does not fit (the limit itself rounds up to 2^63).
    if (!std::isfinite(units) || units >= kUnitsLimit || units <= -kUnitsLimit)
        return outOfRange(doubleText(v), ok);
    if (ok)
        *ok = true;
    return Decimal::fromUnits(std::int64_t(units));
}

// Whether the text is a number too large for the type: plain digits that
// fromString cannot hold, or an exponent form ("1e300") past the range.
bool textPastRange(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    Decimal::fromString(t, &ok);
    if (ok) return false;
    // Plain digits (with a sign and a point) that fromString refused are too many.
    qsizetype i = (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) ? 1 : 0;
    bool digits = false, point = false, plain = true;
    for (; i < t.size() && plain; ++i) {
        if (t[i].unicode() >= '0' && t[i].unicode() <= '9')
            digits = true;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            plain = false;
    }
    if (plain) return digits;
    // An exponent form: a number this type does not read, out of range when it is that large.
    const double v = t.toDouble(&ok);
    return ok ? std::fabs(v) >= 9223372036854.775807 : std::isinf(v);
}
// A Decimal read into a QVariant converts like the numbers it stands for, so a
// generic toString() or toDouble() on a NUMERIC column gives its value, not ""/0.
const bool g_decimalConverters = [] {
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal& d) { return d.toDouble(); });
    return true;
}();
} // namespace

DecimalRangeError::DecimalRangeError(const QString& field, const QString& value)
    : std::out_of_range(rangeText(field, value)), m_field(field), m_value(value) {}

void SetDecimalTextTranslator(QString (*translate)(const QString&)) {
    g_translate = translate;
}

Decimal Decimal::fromString(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    if (ok)
        *ok = false;
    if (t.isEmpty())
        return Decimal();
    int i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    // ASCII digits only: QChar::isDigit takes every script's digits ("１２"),
    // whose code points are no digit values here. A number a user types is
    // read by ReadTypedNumber (core/TypedNumber.h), built on this.
    const auto digitAt = [&t](qsizetype k) { return t[k].unicode() >= '0' && t[k].unicode() <= '9'; };
    for (; i < t.size() && digitAt(i); ++i, ++digits) {
        whole = whole * 10 + (t[i].unicode() - '0');
        if (whole > __int128(9223372036854LL) * 10)
            return Decimal();
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && digitAt(i); ++i, ++digits) {
            if (fracDigits < kScale) {
                frac = frac * 10 + (t[i].unicode() - '0');
                ++fracDigits;
            } else if (fracDigits == kScale) {
                roundUp = (t[i].unicode() - '0') >= 5;
                ++fracDigits;
            }
        }
    }
    if (i != t.size() || digits == 0)
        return Decimal();
    if (fracDigits > kScale)
        fracDigits = kScale;
    __int128 units = whole * kOne + frac * kPow10[kScale - fracDigits] + (roundUp ? 1 : 0);
    if (units > INT64_MAX)
        return Decimal();
    if (ok)
        *ok = true;
    return fromUnits(std::int64_t(neg ? -units : units));
}

Decimal Decimal::fromDouble(double v) {
    return checkedFromDouble(v, nullptr);
}

Decimal DecimalFromInput(const QVariant& v, const QString& field, bool* ok) {
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) {
        if (ok) *ok = true;
        return Decimal();
    }
    bool good = false;
    const Decimal d = Decimal::fromVariant(v, &good);
    if (!good) {
        const bool isNumber = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ||
                              v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong;
        if (isNumber || (v.typeId() == QMetaType::QString && textPastRange(v.toString())))
            throw DecimalRangeError(field, v.typeId() == QMetaType::Double ? doubleText(v.toDouble())
                                                                           : v.toString().trimmed());
    }
    if (ok) *ok = good;
    return d;
}

Decimal Decimal::fromVariant(const QVariant& v, bool* ok) {
    if (ok)
        *ok = true;
    if (!v.isValid() || v.isNull())
        return Decimal();
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return Decimal((long long)v.toLongLong());
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Whole numbers past about 9.2 * 10^12 do not fit six places.
        const bool negative = v.typeId() == QMetaType::LongLong && v.toLongLong() < 0;
        const unsigned long long magnitude =
            negative ? 0ULL - (unsigned long long)v.toLongLong() : v.toULongLong();
        if (magnitude > (unsigned long long)(INT64_MAX / kOne)) return outOfRange(v.toString(), ok);
        return Decimal((long long)v.toLongLong());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return checkedFromDouble(v.toDouble(), ok);
    default:
        return fromString(v.toString(), ok);
    }
}

Decimal Decimal::rounded(int places) const {
    if (places >= kScale)
        return *this;
    if (places < 0)
        places = 0;
    const std::int64_t step = kPow10[kScale - places];
    return fromUnits(roundDiv(m_units, step) * step);
}

QString Decimal::toString(int places) const {
    if (places > kScale)
        places = kScale;
    if (places < 0)
        places = 0;
    const Decimal r = rounded(places);
    std::int64_t u = r.m_units;
    const bool neg = u < 0;
    if (neg)
        u = -u;
    QString s = QString::number(u / kOne);
    if (places > 0) {
        const std::int64_t frac = (u % kOne) / kPow10[kScale - places];
        s += '.' + QString::number(frac).rightJustified(places, '0');
    }
    return neg && r.m_units != 0 ? "-" + s : s;
}

QString Decimal::toString() const {
    QString s = toString(kScale);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

Decimal operator*(Decimal a, Decimal b) {
    return Decimal::fromUnits(roundDiv(__int128(a.m_units) * b.m_units, Decimal::kOne));
}

Decimal operator/(Decimal a, Decimal b) {
    if (b.m_units == 0)
        throw std::domain_error("division by zero");
    return Decimal::fromUnits(roundDiv(__int128(a.m_units) * Decimal::kOne, b.m_units));
}
