// The one reader of typed numbers: every hostile text is either the plain
// decimal it shows or no number at all, the same to every box that asks.

#include "core/TypedNumber.h"

#include <gtest/gtest.h>

namespace {

const char* faultName(TypedNumberFault f) {
    switch (f) {
    case TypedNumberFault::None:
        return "read";
    case TypedNumberFault::Empty:
        return "empty";
    case TypedNumberFault::NotNumber:
        return "not a number";
    case TypedNumberFault::PastRange:
        return "past range";
    }
    return "?";
}

} // namespace

TEST(TypedNumber, ReadsOnlyThePlainDecimal) {
    const QString fourHundredDigits = QString(400, QLatin1Char('9'));
    using F = TypedNumberFault;
    const struct Case {
        QString text;
        F fault;           // with a sign allowed
        const char* value; // when read
        F faultUnsigned;   // where the box allows no sign
        F faultWhole;      // where the box takes whole numbers only
    } cases[] = {
        {"50", F::None, "50", F::None, F::None},
        {"12.5", F::None, "12.5", F::None, F::NotNumber},
        {".5", F::None, "0.5", F::None, F::NotNumber},
        {"5.", F::None, "5", F::None, F::NotNumber},
        {" 50 ", F::None, "50", F::None, F::None},
        {"+5", F::None, "5", F::NotNumber, F::None},
        {"-0", F::None, "0", F::NotNumber, F::None},
        {"-12.25", F::None, "-12.25", F::NotNumber, F::NotNumber},
        {"0.1234567", F::None, "0.123457", F::None, F::NotNumber},
        {"5e1", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"0.5e2", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"1e400", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"nan", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"NaN", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"inf", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"-inf", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {QString::fromUtf8("１２"), F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {QString::fromUtf8("١٢"), F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"12,5", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"1,000", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"1 000", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"0x10", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"1.2.3", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"--5", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"+", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {".", F::NotNumber, nullptr, F::NotNumber, F::NotNumber},
        {"", F::Empty, nullptr, F::Empty, F::Empty},
        {"   ", F::Empty, nullptr, F::Empty, F::Empty},
        {fourHundredDigits, F::PastRange, nullptr, F::PastRange, F::PastRange},
        {"-" + fourHundredDigits, F::PastRange, nullptr, F::NotNumber, F::PastRange},
        {"9223372036854.775807", F::None, "9223372036854.775807", F::None, F::NotNumber},
        {"9223372036855", F::PastRange, nullptr, F::PastRange, F::PastRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TypedNumber n = ReadTypedNumber(c.text);
        EXPECT_STREQ(faultName(n.fault), faultName(c.fault));
        if (c.value) {
            EXPECT_EQ(n.value.toString().toStdString(), c.value);
            // The datasets read the same text as the same number.
            bool ok = false;
            EXPECT_EQ(Decimal::fromString(c.text, &ok), n.value);
            EXPECT_TRUE(ok);
        } else {
            EXPECT_TRUE(n.value.isZero());
        }
        TypedNumberRules unsignedRules;
        unsignedRules.signAllowed = false;
        EXPECT_STREQ(faultName(ReadTypedNumber(c.text, unsignedRules).fault), faultName(c.faultUnsigned));
        TypedNumberRules wholeRules;
        wholeRules.wholeOnly = true;
        EXPECT_STREQ(faultName(ReadTypedNumber(c.text, wholeRules).fault), faultName(c.faultWhole));
    }
}

// The datasets' own reader takes only ASCII digits: a full-width "１２" was
// read digit by digit from its code points into a wrong, huge number.
TEST(TypedNumber, DatasetsReaderRefusesOtherScriptsDigits) {
    for (const char* text : {"１２", "١٢", "1２", "٣.5"}) {
        bool ok = true;
        const Decimal d = Decimal::fromString(QString::fromUtf8(text), &ok);
        EXPECT_FALSE(ok) << text << " read as " << d.toString().toStdString();
    }
}
