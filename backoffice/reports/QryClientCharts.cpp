// The five charts of "客户关系分析": how many clients each value of one
// classification (level, source, kind, industry, status) holds. Each shows
// the whole result of its statement, a footer "合计" with the sum of Qty, and
// a bar and a pie of the same rows.

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootQryChart.h"

namespace {

struct ClientChart {
    const char* formName;
    const char* caption;
    const char* dataNo;
    const char* labelField;  // strXvalue
    const char* footerLabel; // the footer's label column
    bool refreshButton;
};

RegisteredReport ChartReport(const ClientChart& chart) {
    ReportDescription d;
    d.formName = QString::fromLatin1(chart.formName);
    d.caption = QString::fromUtf8(chart.caption);
    d.dataNo = QString::fromLatin1(chart.dataNo);
    d.monthDates = false;
    d.datePresets = false;
    d.sumFields = {QString::fromLatin1(chart.footerLabel), QStringLiteral("Qty")};
    ChartColumns columns;
    columns.labelField = QString::fromLatin1(chart.labelField);
    columns.valueField = QStringLiteral("Qty");
    columns.rlblValueField = columns.labelField;
    columns.refreshButton = chart.refreshButton;
    return {d, [d, columns](QWidget* owner) -> TfrmRootReport* {
                return new TfrmRootQryChart(owner, d, columns);
            }};
}

} // namespace

QVector<RegisteredReport> ClientChartReports() {
    static const ClientChart charts[] = {
        {"frmQryClientLevel", "客户等级分析统计", "SQLQryClientLevel", "LevelName", "LevelName", false},
        {"frmQryClientSource", "客户来源分析", "SqlQryClientSource", "KHSoureceName", "KHSoureceName", true},
        {"frmQryClientKind", "客户类型分析", "SQLQryClientKind", "ClientKindName", "ClientKindName", true},
        {"frmQryClientIndustry", "客户行业分析", "SQLQryClientIndustry", "IndustryName", "IndustryName",
         true},
        {"frmQryClientStatus", "客户状态分析", "SQLQryClientStatus", "KhStatusName", "KHStatusName", true},
    };
    QVector<RegisteredReport> reports;
    for (const ClientChart& chart : charts)
        reports.append(ChartReport(chart));
    return reports;
}
