/*
 * Builds the conditions that the picker adds to its list and line statements, keeping values apart
 * from the SQL text. The status and number builders return an empty condition when their filter
 * does not apply, so the two composing functions can join all parts to the opener's preset with &&
 * and need no cases of their own.
 */
#include "SelectOrderConditions.h"

#include "backoffice/reports/ReportConditions.h"
#include "platform/db/Dialect.h"

#include <QRegularExpression>

bool PresetMeansApproved(const Condition& preset) {
    // Only the text is examined, so a flag compared with a bound value is not recognised. Example:
    // "IsNull( a.CheckFlag , 0 ) = 1" becomes "ISNULL(CHECKFLAG,0)=1" and matches.
    QString text = preset.text().toUpper();
    // Blanks around operators and brackets say nothing; blanks between words
    // keep them apart ("AND CheckFlag=1" is not "ANDCHECKFLAG=1").
    text.replace(QRegularExpression(QStringLiteral("\\s*([=(),.<>])\\s*")), QStringLiteral("\\1"));
    // A qualified column reads the same as a bare one.
    text.replace(QRegularExpression(QStringLiteral("[A-Z0-9_]+\\.CHECKFLAG")), QStringLiteral("CHECKFLAG"));
    // The groups at both ends demand a boundary: CHECKFLAG=10 and XCHECKFLAG=1 do not match.
    static const QRegularExpression approved(
        QStringLiteral("(^|[^A-Z0-9_])CHECKFLAG=1($|[^0-9])|(ISNULL|COALESCE)\\(CHECKFLAG,0\\)=1($|[^0-9])"));
    return approved.match(text).hasMatch();
}

Condition PickerStatusCondition(PickerStatus status, bool statusVisible) {
    if (!statusVisible || status == PickerStatus::All) return Condition();
    // COALESCE counts a NULL flag as 0, so such documents are listed as unapproved.
    return Condition(status == PickerStatus::Approved ? QStringLiteral("COALESCE(CheckFlag,0)=1")
                                                      : QStringLiteral("COALESCE(CheckFlag,0)=0"));
}

Condition PickerDateCondition(const QDate& begin, const QDate& end) {
    return DateFieldsCondition({QStringLiteral("OrderDate")}, DateRange{begin, end});
}

Condition PickerNumberCondition(const QString& fragment) {
    if (fragment.trimmed().isEmpty()) return Condition();
    return Condition(QStringLiteral("OrderNo LIKE ? ESCAPE '\\'"), {Dialect::containsPattern(fragment)});
}

Condition PickerQueryCondition(const Condition& preset, PickerStatus status, bool statusVisible,
                               const QDate& begin, const QDate& end, const QString& fragment) {
    return preset && PickerStatusCondition(status, statusVisible) && PickerDateCondition(begin, end) &&
           PickerNumberCondition(fragment);
}

Condition PickerAdvancedCondition(const Condition& preset, const Condition& advanced, PickerStatus status,
                                  bool statusVisible) {
    return preset && advanced && PickerStatusCondition(status, statusVisible);
}

Condition PickerDetailCondition(const QString& orderNo) {
    // A condition that is never true gives an empty result which still has its columns.
    if (orderNo.isEmpty()) return Condition(QStringLiteral("1=2"));
    return Condition::equals(QStringLiteral("OrderNo"), orderNo);
}

QDate PickerDefaultBegin(const QDate& today) {
    return today.addDays(-15);
}
