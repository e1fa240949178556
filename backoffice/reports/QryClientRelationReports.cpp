#include "backoffice/reports/ReportCatalog.h"

// The client-relations reports: the sale chances (one row per chance, and the
// goods quoted in each), the return visits, and the follow-up contacts (one
// row per client, and each contact). Their statements are in
// db/dictionary/reports_client_relations.sql. A total's row opens its detail
// on the total's condition and the row's chance or client; the detail's
// client inputs take the row's client, not the total's inputs, so its "查 询"
// shows that client's rows and its "刷新" keeps the row's restriction.

namespace {

QueryInputDef ClientCodeInput() {
    return PanelInput("suiEdtclientCode", "ClientCode", "客户编号", qctTextContains);
}
QueryInputDef ClientNameInput() {
    return PanelInput("suiEdtClient", "ClientName", "客户名称", qctTextEqual, rlkClient);
}

ReportDescription ClientReport(const char* formName, const char* caption, const char* dataNo,
                               int viewFormType, const char* labelField, QStringList sums) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.monthDates = false; // the records have no period here
    d.sumFields = QStringList{QString::fromLatin1(labelField)} + sums;
    d.inputs = {ClientCodeInput(), ClientNameInput()};
    d.drillDown.kind = viewFormType == 1 ? ReportDrillKind::DetailReport : ReportDrillKind::None;
    return d;
}

// A total's row opens the detail on its key, the detail's client inputs
// filled from the row.
void DrillToClientDetail(ReportDescription& total, const char* detail, const char* keyField,
                         const char* keyExpression, const char* codeField) {
    total.drillDown.targetForm = QString::fromLatin1(detail);
    total.drillDown.keyFields = {QString::fromLatin1(keyField)};
    total.drillDown.keyExpressions = {QString::fromLatin1(keyExpression)};
    total.drillDown.copyDates = false;
    total.drillDown.inputs = {
        DrillInputFill{QStringLiteral("suiEdtclientCode"), QString(), QString::fromLatin1(codeField)},
        DrillInputFill{QStringLiteral("suiEdtClient"), QString(), QStringLiteral("clientName")},
    };
}

} // namespace

QVector<RegisteredReport> ClientRelationReports() {
    ReportDescription chanceTotal =
        ClientReport("frmQryClientChanceTotal", "客户销售机会分析汇总", "SqlQryClientChanceTotal", 1,
                     "clientCode", {QStringLiteral("DiffAmount"), QStringLiteral("PreAmount")});
    DrillToClientDetail(chanceTotal, "frmQryClientChanceDetail", "SaleChanceNo", "a.SaleChanceNo",
                        "clientCode");
    ReportDescription chanceDetail = ClientReport(
        "frmQryClientChanceDetail", "客户销售机会分析明细", "SqlQryClientChanceDetail", 0, "clientCode",
        {QStringLiteral("WeAmount"), QStringLiteral("ClientAMount"), QStringLiteral("DiffAmount")});
    ReportDescription interview = ClientReport("frmQryClientInterview", "客户回访信息分析",
                                               "SqlQryClientInterview", 0, "clientCode", {});
    interview.inputs = {ClientNameInput(), ClientCodeInput()};
    ReportDescription linkTotal = ClientReport("frmQryClientLinkTotal", "客户跟踪汇总分析",
                                               "SqlQryClientLinkTotal", 1, "clientCode", {});
    DrillToClientDetail(linkTotal, "frmQryClientLinkDetail", "clientcode", "clientcode", "clientcode");
    ReportDescription linkDetail = ClientReport("frmQryClientLinkDetail", "客户跟踪分析明细",
                                                "SqlQryClientLinkDetail", 0, "clientCode", {});
    QVector<RegisteredReport> reports;
    for (const ReportDescription& d : {chanceTotal, chanceDetail, interview, linkTotal, linkDetail})
        reports << RegisteredReport{d, {}};
    return reports;
}
