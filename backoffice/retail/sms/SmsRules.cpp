/*
 * Works out number validity, text length and send times from its arguments alone, with no database
 * or widget. RecipientSendTime is the entry point for timing and calls BirthdaySendDate for
 * birthday messages.
 */
#include "backoffice/retail/sms/SmsRules.h"

QString QueuedSmsText(const QString& message, const QString& sign) {
    return message + QLatin1Char('[') + sign + QLatin1Char(']');
}

bool SmsTextFits(const QString& message, const QString& sign) {
    // The brackets count too: a 60-character message with an 8-character signature makes exactly
    // 70 and fits.
    return QueuedSmsText(message, sign).size() <= kSmsTextLimit;
}

bool IsValidMobile(const QString& number) {
    if (number.size() != 11) return false;
    // Compares with ASCII digits, so full-width digits are refused.
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString MobileFaultSuffix(const QString& number) {
    if (number.isEmpty() || IsValidMobile(number)) return QString();
    return number.size() != 11 ? QStringLiteral("(非11位)") : QStringLiteral("(非数字)");
}

namespace {
QDate inYear(const QDate& day, int year) {
    QDate d(year, day.month(), day.day());
    if (!d.isValid()) d = QDate(year, day.month(), day.day() - 1); // 29 February in a common year
    return d;
}
} // namespace

QDate BirthdaySendDate(const QDate& baseDate, const QDate& birthday, int headDay) {
    const QDate born = birthday.isValid() ? birthday : baseDate;
    QDate send = inYear(born, baseDate.year()).addDays(-headDay);
    // Base 2024-12-30, birthday 2 January, headDay 3: this year's date is 2023-12-30, too early,
    // so next year's gives 2024-12-30. A date equal to the base is kept.
    if (send < baseDate) send = inYear(born, baseDate.year() + 1).addDays(-headDay);
    return send;
}

QDateTime RecipientSendTime(const SmsSendPlan& plan, const QDate& birthday, const QDateTime& serverNow) {
    if (plan.typeNo != kSendTimed) return serverNow;
    const QDate baseDate = plan.timingDate.isValid() ? plan.timingDate.date() : serverNow.date().addDays(1);
    const QTime timeOfDay = plan.timingDate.isValid() ? plan.timingDate.time() : QTime(0, 0);
    const QDate day = plan.byBirthday ? BirthdaySendDate(baseDate, birthday, plan.headDay) : baseDate;
    return QDateTime(day, timeOfDay);
}
