#include "backoffice/reports/ReportCatalog.h"

// The message reports of the retail back office. The internal-message report
// lists every message row with the names of its sender and recipient; the
// short-message reports list the bulk messages waiting and sent. The dates
// start on the server's month.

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

// The send methods of a bulk message, as the "发送方式" list offers them.
QueryInputDef SendMethodInput() {
    // Keyed by the stored text, so that the list may show it translated; nothing
    // chosen at first: every method.
    QueryInputDef d = PanelInput("suicmbTypeNo", "TypeNo", "发送方式", qctTextEqual, rlkNone, QueryControl::KeyList);
    d.items = {{QStringLiteral("即时发送"), QStringLiteral("即时发送")}, {QStringLiteral("定时发送"), QStringLiteral("定时发送")}};
    return d;
}

// The bulk messages still waiting (their documents not approved) and those
// sent (the recipients as copied at approval); a row's number opens its
// document "短信群发单".
ReportDescription QryNotSendMsg() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryNotSendMsg");
    d.caption = QStringLiteral("未发送短信查询");
    d.dataNo = QStringLiteral("SQLQryNotSendMsg");
    d.viewFormType = 2;
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "单据日期开始", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        SendMethodInput(),
        PanelInput("suiEdtOrderNo", "OrderNo", "单据编号", qctTextContains),
    };
    return d;
}

ReportDescription QrySendMsg() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQrySendMsg");
    d.caption = QStringLiteral("已发送短信查询");
    d.dataNo = QStringLiteral("SQLQrySendMsg");
    d.viewFormType = 2;
    d.inputs = {
        PanelInput("dtBeginDate", "TimingDate", "发送日期开始", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "TimingDate", "结束", qctDateTo, rlkNone, QueryControl::DateEdit),
        SendMethodInput(),
    };
    return d;
}

} // namespace

QVector<RegisteredReport> RetailMessageReports() {
    return {RegisteredReport{QryOAMSG(), {}}, RegisteredReport{QryNotSendMsg(), {}},
            RegisteredReport{QrySendMsg(), {}}};
}
