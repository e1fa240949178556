#include "backoffice/reports/ReportCatalog.h"

// The stock alarms compare the colour-size stock (CKCurrStoreCS) with the
// limits of its goods, colour, size and warehouse (JBWarnQty, a row only where
// a limit is set). "库存不足报警表" (SQLQryCKGoodsLack) lists what lies below
// its minimum, a limit row without stock counting as none in stock;
// "库存积压报警表" (SQLQryCKGoodsAlarm) what lies above its maximum. Without a
// limit row, or with a 0 limit, there is no alarm. Both open on every alarm:
// their panels carry no date.

namespace {

ReportDescription Alarm(const char* formName, const char* caption, const char* dataNo, const char* quantity) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = 0;
    d.monthDates = false;
    d.datePresets = false; // "时间段" hidden: stock has no period
    d.sumFields = {QStringLiteral("GoodsCode"), QStringLiteral("NowQuantity"), QString::fromLatin1(quantity)};
    return d;
}

ReportDescription GoodsLack() {
    ReportDescription d = Alarm("frmQryCKGoodsLack", "库存不足报警表", "SQLQryCKGoodsLack", "LackQuantity");
    d.inputs = {
        PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
        PanelInput("suiEdtStoreName", "StoreName", "仓库名称", qctTextEqual, rlkStore),
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
    };
    return d;
}

ReportDescription OverTotal() {
    ReportDescription d = Alarm("frmQryCKOverTotal", "库存积压报警表", "SQLQryCKGoodsAlarm", "OverQuantity");
    d.inputs = {
        PanelInput("suiEdtGoodsName", "GoodsName", "商品名称", qctTextContains, rlkGoods),
        PanelInput("suiEdtGoodsCode", "GoodsCode", "商品编号", qctTextContains),
        PanelInput("suiEdtStoreName", "StoreName", "仓库名称", qctTextEqual, rlkStore),
    };
    return d;
}

} // namespace

QVector<RegisteredReport> StockAlarmReports() {
    return {RegisteredReport{GoodsLack(), {}}, RegisteredReport{OverTotal(), {}}};
}
