#include "core/TypedNumber.h"

TypedNumber ReadTypedNumber(const QString& text, TypedNumberRules rules) {
    TypedNumber r;
    const QString t = text.trimmed();
    if (t.isEmpty()) return r;
    r.fault = TypedNumberFault::NotNumber;
    qsizetype i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        if (!rules.signAllowed) return r;
        ++i;
    }
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point && !rules.wholeOnly) {
            point = true;
        } else {
            return r;
        }
    }
    if (!digits) return r;
    // The shape is the datasets' plain decimal: their reader gives the value,
    // and refuses it only when it is too large to hold.
    bool ok = false;
    r.value = Decimal::fromString(t, &ok);
    r.fault = ok ? TypedNumberFault::None : TypedNumberFault::PastRange;
    if (!ok) r.value = Decimal();
    return r;
}
