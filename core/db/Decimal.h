#pragma once
// Exact money and quantities: a fixed-point number with six decimal places in a
// 64-bit integer (about ±9.2 * 10^12). Never a float compared for equality.
// NUMERIC columns are read into it exactly (PostgreSQL returns the exact text;
// SQLite returns a double, rounded here to six places) and bound as text.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kOne = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : m_units(std::int64_t(v) * kOne) {}
    constexpr Decimal(long long v) : m_units(std::int64_t(v) * kOne) {}
    static constexpr Decimal fromUnits(std::int64_t units) {
        Decimal d;
        d.m_units = units;
        return d;
    }
    // Parses "12.3456", "-0.5", "1e3" is refused; *ok reports success. Extra
    // decimal places beyond six are rounded half away from zero.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    static Decimal fromDouble(double v);
    // A QVariant holding a Decimal, a number or a numeric text; Null gives 0.
    static Decimal fromVariant(const QVariant& v, bool* ok = nullptr);

    std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kOne); }
    // Rounded (half away from zero) to the given places, as text with exactly that many.
    QString toString(int places) const;
    // Shortest exact text: trailing zeros and a trailing point dropped ("12.5", "3").
    QString toString() const;
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    Decimal rounded(int places) const;
    bool isZero() const { return m_units == 0; }
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    friend Decimal operator+(Decimal a, Decimal b) { return fromUnits(a.m_units + b.m_units); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromUnits(a.m_units - b.m_units); }
    friend Decimal operator-(Decimal a) { return fromUnits(-a.m_units); }
    // Products and quotients are rounded half away from zero to six places.
    friend Decimal operator*(Decimal a, Decimal b);
    friend Decimal operator/(Decimal a, Decimal b); // throws std::domain_error on zero
    Decimal& operator+=(Decimal b) { m_units += b.m_units; return *this; }
    Decimal& operator-=(Decimal b) { m_units -= b.m_units; return *this; }
    friend auto operator<=>(Decimal a, Decimal b) = default;
    friend bool operator==(Decimal a, Decimal b) = default;

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
