#include "core/db/Decimal.h"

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
} // namespace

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
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + (t[i].unicode() - '0');
        if (whole > __int128(9223372036854LL) * 10)
            return Decimal();
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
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
    return fromUnits(std::int64_t(std::llround(v * double(kOne))));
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
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return Decimal((long long)v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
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
