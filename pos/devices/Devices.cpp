#include "pos/devices/Devices.h"

#include "core/ProAndFunc.h"
#include "platform/report/Report.h"
#include "pos/PosGlobals.h"

namespace pos {

void OpenCashDrawer() {}

void InitCustomerDisplay() {}

void ShowOnCustomerDisplay(int kind, double value) {
    Q_UNUSED(kind);
    Q_UNUSED(value);
}

void PrintReceipt(const QString& orderNo) {
    Q_UNUSED(orderNo);
}

void SetReceiptVariables(Report& report) {
    for (const char* key : {"Header", "HeaderExplain", "Footer", "FooterExplain"}) {
        const QString k = QString::fromLatin1(key);
        report.setVariable(k, ReadIniString(strPosIniFile, QStringLiteral("Options"), k));
    }
    report.setVariable(QStringLiteral("ShopName"), strPosShopName);
    report.setVariable(QStringLiteral("CashierName"), strPosCashierName);
}

} // namespace pos
