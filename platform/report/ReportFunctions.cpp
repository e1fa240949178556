#include "platform/report/ReportFunctions.h"

#include "core/PriceDate.h"
#include "core/db/Decimal.h"
#include "platform/report/ReportEngine.h"

QString ReportChangeToCh(const QString& value) {
    bool ok = false;
    const Decimal amount = Decimal::fromString(value.trimmed(), &ok);
    return ok ? MoneyToChinese(amount) : QString();
}

QString ReportCheckInt(const QString& value) {
    return IsIntegerText(value) ? QStringLiteral("1") : QStringLiteral("0");
}

void AddDocumentPrintFunctions(ReportData& data) {
    data.setFunction(QString::fromLatin1(kChangeToChFunction), ReportChangeToCh);
    data.setFunction(QString::fromLatin1(kCheckIntFunction), ReportCheckInt);
}
