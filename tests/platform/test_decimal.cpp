// The exact number type at the edge of its range: a value past about
// ±9.2 * 10^12, as text, double or whole number, is a failure (ok false, or
// an error naming the field), never a wrapped value; and a dataset's decimal
// field refuses it naming its caption. Held in a QVariant, it converts to its
// text and number as the value itself would.

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/db/DecimalRange.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(DecimalRange, NumbersPastTheRangeFailInsteadOfWrapping) {
    const struct {
        const char* what;
        QVariant value;
        bool ok;
        const char* text; // the value read, when ok
    } cases[] = {
        {"the largest text", QStringLiteral("9223372036854.775807"), true, "9223372036854.775807"},
        {"one unit past it", QStringLiteral("9223372036854.775808"), false, nullptr},
        {"fourteen nines", QStringLiteral("99999999999999"), false, nullptr},
        {"a thousand digits", QString(1000, QLatin1Char('9')), false, nullptr},
        {"an exponent past the range", QStringLiteral("1e300"), false, nullptr},
        {"a small exponent is no number either", QStringLiteral("1e3"), false, nullptr},
        {"a double of 1e300", 1e300, false, nullptr},
        {"a negative double past the range", -1e19, false, nullptr},
        {"infinity", std::numeric_limits<double>::infinity(), false, nullptr},
        {"not a number", std::nan(""), false, nullptr},
        {"a double well inside", 1e12, true, "1000000000000"},
        {"a whole number past the range", QVariant(qlonglong(9223372036855)), false, nullptr},
        {"a negative whole number past the range", QVariant(qlonglong(-9223372036855)), false, nullptr},
        {"the largest whole number inside", QVariant(qlonglong(9223372036854)), true, "9223372036854"},
        {"an unsigned whole number past the range", QVariant(qulonglong(18446744073709551615ULL)), false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = !c.ok;
        const Decimal d = Decimal::fromVariant(c.value, &ok);
        EXPECT_EQ(ok, c.ok);
        if (c.ok)
            EXPECT_EQ(d.toString(), QString::fromLatin1(c.text));
        else
            EXPECT_TRUE(d.isZero());
    }
    // Without an ok to report to, the failure is an error, not a value.
    EXPECT_THROW(Decimal::fromDouble(1e300), DecimalRangeError);
    EXPECT_THROW(Decimal::fromDouble(-9.3e12), DecimalRangeError);
    EXPECT_EQ(Decimal::fromDouble(-9.2e12), Decimal(-9200000000000LL));
    EXPECT_THROW(Decimal::fromVariant(QVariant(1e300)), DecimalRangeError);
    // A text past the range reads as one that is no number: 0 (never
    // another number); DecimalFromInput tells the two apart.
    EXPECT_TRUE(Decimal::fromString(QStringLiteral("99999999999999")).isZero());
    EXPECT_TRUE(Decimal::fromString(QStringLiteral("abc")).isZero());
}

TEST(DecimalRange, AnInputPastTheRangeNamesItsField) {
    const struct {
        QVariant value;
        const char* message;
    } cases[] = {
        {1e300, "【数量】数值超出范围：1e+300"},
        {QStringLiteral(" 99999999999999 "), "【数量】数值超出范围：99999999999999"},
        {QStringLiteral("-1E20"), "【数量】数值超出范围：-1E20"},
        {QVariant(qlonglong(10000000000000)), "【数量】数值超出范围：10000000000000"},
    };
    for (const auto& c : cases) {
        try {
            DecimalFromInput(c.value, QStringLiteral("数量"));
            ADD_FAILURE() << c.message;
        } catch (const DecimalRangeError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), QStringLiteral("数量"));
        }
    }
    // No number at all is no range error: ok tells it; empty text is 0.
    bool ok = true;
    EXPECT_TRUE(DecimalFromInput(QStringLiteral("abc"), QStringLiteral("数量"), &ok).isZero());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(DecimalFromInput(QStringLiteral("1e3"), QStringLiteral("数量"), &ok).isZero());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(DecimalFromInput(QStringLiteral(" "), QStringLiteral("数量"), &ok).isZero());
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecimalFromInput(QStringLiteral("12.5"), QStringLiteral("数量"), &ok),
              Decimal::fromString("12.5"));
    EXPECT_TRUE(ok);
}

TEST(DecimalRange, ADatasetsDecimalFieldRefusesANumberPastTheRangeNamingItsCaption) {
    DataSet ds;
    ds.createFields(
        {FieldDef{QStringLiteral("Quantity"), FieldType::Decimal, 0, false, QStringLiteral("数量"), 2}});
    ds.append();
    ds.setValue(QStringLiteral("Quantity"), QStringLiteral("12.345"));
    EXPECT_EQ(ds.asDecimal(QStringLiteral("Quantity")), Decimal::fromString("12.35"));
    for (const QVariant& v : {QVariant(QStringLiteral("99999999999999")), QVariant(1e300)}) {
        try {
            ds.setValue(QStringLiteral("Quantity"), v);
            ADD_FAILURE() << "taken: " << ds.asDecimal(QStringLiteral("Quantity")).toString().toStdString();
        } catch (const DecimalRangeError& e) {
            EXPECT_EQ(e.field(), QStringLiteral("数量"));
        }
        EXPECT_EQ(ds.asDecimal(QStringLiteral("Quantity")), Decimal::fromString("12.35"));
    }
}

} // namespace

TEST(DecimalVariant, ConvertsToTextAndNumberLikeTheValueItHolds) {
    struct Case {
        const char* text;
        const char* shown;
        double number;
    };
    for (const Case& c : {Case{"12.5000", "12.5", 12.5}, Case{"-0.01", "-0.01", -0.01}, Case{"0", "0", 0.0},
                          Case{"3", "3", 3.0}}) {
        SCOPED_TRACE(c.text);
        const QVariant v = QVariant::fromValue(Decimal::fromString(QString::fromLatin1(c.text)));
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(v.toDouble(), c.number);
        EXPECT_EQ(Decimal::fromVariant(QVariant(v.toString())), Decimal::fromVariant(v));
    }
}
