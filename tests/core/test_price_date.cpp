/*
 * Checks the wording of amounts and numbers in Chinese capital numerals, the first and last days
 * of months, weeks and years, and which texts count as integers. Most tests run a table of inputs
 * and expected results through one loop, and a failing row prints its input or label. The rows
 * share no state, so they can be added or reordered freely. The numeral tests cover doubles, exact
 * decimals and plain texts, which must agree on wording and rounding.
 */
#include "core/PriceDate.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Leaving out the time gives midnight, so an expected value such as at(2024, 5, 1) also checks
// that the time of day was cleared.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}
} // namespace

TEST(ChineseNumerals, MoneyIsWrittenInCapitalsToTheCent) {
    struct Case {
        double value;
        const char* expected;
    };
    // Zeros inside a number are read as one 零, while trailing ones are dropped: 1005 has it, 1200
    // does not. A leading ten is a bare 拾, but 1010 keeps 壹拾. 整 closes amounts without a fraction.
    // With no tenths, 12.05 puts 零 before the cents, while 0.05 has no yuan part and is just 伍分.
    const std::vector<Case> cases{
        {0, "零元整"},
        {10, "拾元整"},
        {15, "拾伍元整"},
        {1005, "壹仟零伍元整"},
        {1050, "壹仟零伍拾元整"},
        {1200, "壹仟贰佰元整"},
        {1010, "壹仟零壹拾元整"},
        {101, "壹佰零壹元整"},
        {12.05, "拾贰元零伍分"},
        {0.5, "伍角"},
        {0.05, "伍分"},
        {0.55, "伍角伍分"},
        {1.5, "壹元伍角"},
        {-3, "负叁元整"},
        {2.345, "贰元叁角伍分"}, // the shortest text 2.345 is rounded, not 2.34499...
        {9.999, "拾元整"},       // the cent rounding carries into the integer
        {-0.004, "零元整"},      // rounds to nothing: no sign
        {123456.78, "拾贰万叁仟肆佰伍拾陆元柒角捌分"},
        {100010, "拾万零拾元整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyToChinese(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(ChineseNumerals, PlainNumbersReadTheirDecimalsDigitByDigit) {
    struct Case {
        double value;
        const char* expected;
    };
    // Digits are read in groups of four. 100001000 splits into 1, 0000 and 1000, and the empty
    // group leaves one 零; 10001000 splits into 1000 and 1000 and needs none. A fraction of zero,
    // as in 2.0, writes no 点.
    const std::vector<Case> cases{
        {10001000, "壹仟万壹仟"},
        {100001000, "壹亿零壹仟"},
        {100000123, "壹亿零壹佰贰拾叁"},
        {100000000, "壹亿"},
        {100010001, "壹亿零壹万零壹"},
        {123456789, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖"},
        {1200000000, "拾贰亿"},
        {50000, "伍万"},
        {50003, "伍万零叁"},
        {3.14, "叁点壹肆"},
        {0.125, "零点壹贰伍"},
        {-7.5, "负柒点伍"},
        {2.0, "贰"},
        {0, "零"},
        {1e15, "壹仟万亿"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberToChinese(cnPlain, c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(ChineseNumerals, ExactAmountsAndTextsGiveTheSameWords) {
    EXPECT_EQ(MoneyToChinese(Decimal::fromString("12.05")), QStringLiteral("拾贰元零伍分"));
    // The half cent rounds away from zero, so -2.345 becomes -2.35.
    EXPECT_EQ(NumberToChinese(cnMoney, Decimal::fromString("-2.345")), QStringLiteral("负贰元叁角伍分"));
    // Twenty digits are more than a double can hold, so this only works if the text is converted
    // exactly. The rounding carries through all seventeen nines to 10 to the 17th.
    EXPECT_EQ(DecimalTextToChinese(cnMoney, "99999999999999999.995"), QStringLiteral("拾亿亿元整"));
    // Leading zeros go, but the trailing zero of the text is kept and read.
    EXPECT_EQ(DecimalTextToChinese(cnPlain, "0003.10"), QStringLiteral("叁点壹零"));
    // Text that is not a number, or is empty, gives an empty result. QString equality does not
    // tell a null string from an empty one.
    EXPECT_EQ(DecimalTextToChinese(cnMoney, "12a"), QString());
    EXPECT_EQ(DecimalTextToChinese(cnMoney, ""), QString());
}

TEST(DatePresets, MonthWeekAndYearBounds) {
    struct Case {
        const char* what;
        // The six presets share this signature, so one table can drive them all.
        QDateTime (*fn)(int, const QDateTime&);
        int offset;
        QDateTime from, expected;
    };
    // Month and year presets return midnight, while week presets keep the time of day. Weeks run
    // from Sunday to Saturday: 22 May 2024 is a Wednesday, its week starts on the 19th, and offset
    // -1 gives the 12th. Moving on from 31 January lands on the last day of February and does not
    // spill into March.
    const std::vector<Case> cases{
        {"this month", FirstDayOfMonthOffset, 0, at(2024, 5, 17, 15, 30), at(2024, 5, 1)},
        {"last month", FirstDayOfMonthOffset, -1, at(2024, 1, 31, 9), at(2023, 12, 1)},
        {"end of this month", LastDayOfMonthOffset, 0, at(2023, 4, 10, 9), at(2023, 4, 30)},
        {"leap February", LastDayOfMonthOffset, 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"plain February", LastDayOfMonthOffset, 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"end of last month", LastDayOfMonthOffset, -1, at(2024, 3, 31, 8), at(2024, 2, 29)},
        {"week of a Sunday", FirstDayOfWeekOffset, 0, at(2024, 5, 19, 10, 5), at(2024, 5, 19, 10, 5)},
        {"week of a Saturday", FirstDayOfWeekOffset, 0, at(2024, 5, 25, 10, 5), at(2024, 5, 19, 10, 5)},
        {"week of a Wednesday", FirstDayOfWeekOffset, 0, at(2024, 5, 22, 23, 59), at(2024, 5, 19, 23, 59)},
        {"last week", FirstDayOfWeekOffset, -1, at(2024, 5, 22, 8), at(2024, 5, 12, 8)},
        {"end of a Saturday's week", LastDayOfWeekOffset, 0, at(2024, 5, 25, 7), at(2024, 5, 25, 7)},
        {"end of a Sunday's week", LastDayOfWeekOffset, 0, at(2024, 5, 19, 7), at(2024, 5, 25, 7)},
        {"end of last week", LastDayOfWeekOffset, -1, at(2024, 1, 3, 7), at(2023, 12, 30, 7)},
        {"this year", FirstDayOfYearOffset, 0, at(2024, 2, 29, 12), at(2024, 1, 1)},
        {"last year", FirstDayOfYearOffset, -1, at(2024, 2, 29, 12), at(2023, 1, 1)},
        {"end of the year from February", LastDayOfYearOffset, 0, at(2024, 2, 10, 12), at(2024, 12, 31)},
        {"end of last year", LastDayOfYearOffset, -1, at(2024, 12, 31, 23), at(2023, 12, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.offset, c.from), c.expected) << c.what;
}

TEST(IntegerTexts, OnlyThirtyTwoBitIntegersCount) {
    struct Case {
        const char* text;
        bool expected;
    };
    // The limits are inclusive at both ends: 2147483647 passes and one more fails, while
    // -2147483648 still passes. 1e3 is refused although its value is whole, because the notation
    // counts.
    for (const Case& c : std::vector<Case>{{"0", true},
                                           {"-12", true},
                                           {"2147483647", true},
                                           {"2147483648", false},
                                           {"-2147483648", true},
                                           {"12.5", false},
                                           {"", false},
                                           {"1e3", false},
                                           {"abc", false}})
        EXPECT_EQ(IsIntegerText(c.text), c.expected) << c.text;
}
