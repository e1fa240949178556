#include "backoffice/reports/ReportCatalog.h"

// The message reports of the retail back office. The internal-message report
// lists every message row with the names of its sender and recipient; the
// dates start on the server's month.

namespace {

ReportDescription QryOAMSG() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryOAMSG");
    d.caption = QStringLiteral("OA信息查询");
    d.dataNo = QStringLiteral("SQLQryOAMSG");
    d.inputs = {
        PanelInput("dtBeginDate", "SendTime", "发送开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "SendTime", "发送结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        PanelInput("suiedtSupplierCode", "SendName", "发送人名称", qctTextEqual),
        PanelInput("suiEdit1", "ReceiveName", "接受人名称", qctTextEqual),
    };
    d.translatedFields = {QStringLiteral("ReadState")};
    return d;
}

} // namespace

QVector<RegisteredReport> RetailMessageReports() {
    return {RegisteredReport{QryOAMSG(), {}}};
}
