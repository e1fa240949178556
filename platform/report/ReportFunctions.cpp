/*
 * Supplies the functions that print templates call by name: one puts an amount into words, the
 * other tests for a whole number. Both take and return text, because that is the form in which the
 * engine passes arguments and results. AddDocumentPrintFunctions must run on a print's data before
 * its report is prepared, or the names stay unknown.
 */
#include "platform/report/ReportFunctions.h"

#include "core/Globals.h"
#include "core/PriceDate.h"
#include "core/db/Decimal.h"
#include "platform/report/ReportEngine.h"

#include <QStringList>
#include <algorithm>

namespace {

// The index is the number itself, 0 to 19, so the order must not change.
const char* const kOnes[] = {"Zero",     "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                             "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                             "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit. The first two stay empty because numbers below 20 come from kOnes.
const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// 1 to 999 in words.
QString Hundreds(int n) {
    QStringList words;
    if (n >= 100) {
        words << QString::fromLatin1(kOnes[n / 100]) << QStringLiteral("Hundred");
        n %= 100;
    }
    // 34 gives "Thirty-Four" and 30 just "Thirty"; a remainder of 0 adds nothing, so 200 is "Two
    // Hundred".
    if (n >= 20)
        words << (QString::fromLatin1(kTens[n / 10]) +
                  (n % 10 ? QLatin1Char('-') + QString::fromLatin1(kOnes[n % 10]) : QString()));
    else if (n > 0)
        words << QString::fromLatin1(kOnes[n]);
    return words.join(QLatin1Char(' '));
}

} // namespace

QString MoneyToEnglishWords(const Decimal& amount) {
    // Whole units in words, the cents as a fraction: "One Hundred Twenty and 50/100".
    const QString digits = amount.rounded(2).abs().toString(2);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? digits : digits.left(dot);
    const QString cents = dot < 0 ? QStringLiteral("00") : digits.mid(dot + 1, 2);
    static const char* const kScales[] = {"", "Thousand", "Million", "Billion", "Trillion", "Quadrillion"};
    QStringList groups;
    int scale = 0;
    // Cuts groups of three digits from the right, the leftmost being shorter if need be. For
    // 1000005 they are 005, 000 and 1: "Five", nothing, then "One Million" put in front, giving
    // "One Million Five".
    for (qsizetype end = whole.size(); end > 0 && scale < 6; end -= 3, ++scale) {
        const int n = whole.mid(std::max<qsizetype>(0, end - 3), std::min<qsizetype>(3, end)).toInt();
        if (n == 0) continue;
        groups.prepend(Hundreds(n) +
                       (scale ? QLatin1Char(' ') + QString::fromLatin1(kScales[scale]) : QString()));
    }
    QString text = groups.isEmpty() ? QStringLiteral("Zero") : groups.join(QLatin1Char(' '));
    // The digits were taken from the absolute value, so the sign has to come from the amount.
    if (amount < Decimal()) text.prepend(QStringLiteral("Minus "));
    return text + QStringLiteral(" and ") + cents + QStringLiteral("/100");
}

QString ReportChangeToCh(const QString& value) {
    bool ok = false;
    const Decimal amount = Decimal::fromString(value.trimmed(), &ok);
    // Empty text, not an error, so the print goes on when the argument is no number.
    if (!ok) return QString();
    // The amount in words of the operator's language.
    return intLanguage == 1 ? MoneyToEnglishWords(amount) : MoneyToChinese(amount);
}

QString ReportCheckInt(const QString& value) {
    return IsIntegerText(value) ? QStringLiteral("1") : QStringLiteral("0");
}

void AddDocumentPrintFunctions(ReportData& data) {
    data.setFunction(QString::fromLatin1(kChangeToChFunction), ReportChangeToCh);
    data.setFunction(QString::fromLatin1(kCheckIntFunction), ReportCheckInt);
}
