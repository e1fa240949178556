#pragma once
// The rules of a bulk short message, without widgets: which numbers can
// receive one, how long the queued text may be, and when each recipient's
// message leaves.

#include <QDateTime>
#include <QString>

// The two send methods (SMOrder.TypeNo).
inline const QString kSendNow = QStringLiteral("即时发送");
inline const QString kSendTimed = QStringLiteral("定时发送");

// A queued text (message, "[", signature, "]") may hold at most this many characters.
inline constexpr int kSmsTextLimit = 70;
// The text the provider queues for a message and a signature.
QString QueuedSmsText(const QString& message, const QString& sign);
bool SmsTextFits(const QString& message, const QString& sign);

// A mobile number is exactly 11 digits.
bool IsValidMobile(const QString& number);
// What is wrong with a number, as the refusal names it: "" when it is empty
// (or valid), "(非11位)" when not 11 characters long, "(非数字)" when 11 but not digits.
QString MobileFaultSuffix(const QString& number);

// The date a birthday message leaves: the birthday moved into the base date's
// year (29 February becomes 28 February in a common year), then headDay days
// earlier. When that lies before the base date, the next year's birthday is
// meant. A missing birthday counts as the base date.
QDate BirthdaySendDate(const QDate& baseDate, const QDate& birthday, int headDay);

// How a document sends.
struct SmsSendPlan {
    QString typeNo;        // kSendNow or kSendTimed
    bool byBirthday = false; // timed: the second choice ("生日前")
    QDateTime timingDate;  // the document's send date and time (may be invalid)
    int headDay = 0;
};
// One recipient's send time: now for "即时发送"; for "定时发送" the document's
// date (tomorrow when it has none) at its time of day, or with the birthday
// choice the recipient's birthday send date at that time of day.
QDateTime RecipientSendTime(const SmsSendPlan& plan, const QDate& birthday, const QDateTime& serverNow);
