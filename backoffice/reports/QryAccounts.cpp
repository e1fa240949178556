#include "backoffice/reports/QryAccounts.h"

#include "backoffice/reports/QryStockInOut.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDrill.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

// What the company owes its suppliers, what its clients owe it, and its cash
// and bank accounts: a total per partner or account over a period, and a
// detail of the period's documents with the balance carried from row to row.
//
// The four payables and receivables windows and the two account windows take
// their dates, code and name as named parameters (the panel's condition only
// explains the query); an empty code or name means every partner. A total
// row opens its detail over the same dates, restricted to its partner; a
// payables or receivables row opens its document by the number's prefix, an
// account row by its kind. The details compute their balances after every
// opening of their rows, "刷新" included. The two dunning lists query as any
// report, "欠款天数" a number bound as one.

namespace {

QueryInputDef AccountsParameter(QueryInputDef def, const char* name) {
    def.parameter = QString::fromLatin1(name);
    def.emptyAsText = true; // the statements test "= ''": never a Null
    return def;
}

// The date pair of every window: named parameters, or the condition on OrderDate.
QVector<QueryInputDef> AccountsDates(bool parameters) {
    QueryInputDef begin =
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit);
    QueryInputDef end =
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit);
    if (parameters) {
        begin.parameter = QStringLiteral("BeginDate");
        end.parameter = QStringLiteral("EndDate");
        begin.dayBounds = end.dayBounds = true;
    }
    return {begin, end};
}

ReportDescription AccountsWindow(const char* formName, const char* caption, const char* dataNo,
                                 int viewFormType) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.queryMode = ReportQueryMode::Parameters;
    d.advancedQuery = false;
    d.inputs = AccountsDates(true);
    d.translatedFields = {QStringLiteral("Type")};
    return d;
}

// The partner inputs of the payables (supplier) or receivables (client) windows.
QVector<QueryInputDef> PartnerInputs(bool supplier) {
    if (supplier)
        return {
            AccountsParameter(PanelInput("suiedtSupplierCode", "SupplierCode", "供应商编号", qctTextEqual),
                              "SupplierCode"),
            AccountsParameter(
                PanelInput("suiEdtSupplierName", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier),
                "SupplierName")};
    return {
        AccountsParameter(PanelInput("suiedtClientCode", "ClientCode", "客户编号", qctTextEqual),
                          "ClientCode"),
        AccountsParameter(PanelInput("suiEdtClientName", "ClientName", "客户名称", qctTextEqual, rlkClient),
                          "ClientName")};
}

QVector<QueryInputDef> AccountInputs() {
    return {AccountsParameter(PanelInput("suiEdtAccSubjectCode", "AccountCode", "账户编号", qctTextContains),
                              "AccSubjectCode"),
            AccountsParameter(
                PanelInput("suiEdtAccSubjectName", "AccSubjectName", "账户名称", qctTextEqual, rlkAccount),
                "AccSubjectName")};
}

// A total opens its detail with the row's partner in the detail's inputs.
void DrillToPartnerDetail(ReportDescription& d, const char* target, const char* codeInput,
                          const char* codeField, const char* nameInput, const char* nameField) {
    d.drillDown.targetForm = QString::fromLatin1(target);
    d.drillDown.inputs << DrillInputFill{QString::fromLatin1(codeInput), QString(),
                                         QString::fromLatin1(codeField)};
    d.drillDown.inputs << DrillInputFill{QString::fromLatin1(nameInput), QString(),
                                         QString::fromLatin1(nameField)};
}

ReportDescription PayTotal() {
    ReportDescription d = AccountsWindow("frmQryPayTotal", "应付款汇总表", "SQLQryPayTotal", 1);
    d.inputs += PartnerInputs(true);
    d.sumFields = {"SupplierCode", "BeginAmount", "HKAmount",     "FYAmount",
                   "YFAmount",     "FKAmount",    "AdjustAmount", "EndAmount"};
    DrillToPartnerDetail(d, "frmQryPayDetail", "suiedtSupplierCode", "SupplierCode", "suiEdtSupplierName",
                         "SupplierName");
    return d;
}

ReportDescription PayDetail() {
    ReportDescription d = AccountsWindow("frmQryPayDetail", "应付款明细表", "SQLQryPayDetail", 0);
    d.inputs += PartnerInputs(true);
    d.sumFields = {"SupplierCode", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount"};
    d.drillDown.kind = ReportDrillKind::Document;
    return d;
}

ReportDescription RecTotal() {
    ReportDescription d = AccountsWindow("frmQryRecTotal", "应收款汇总表", "SQLQryRecTotal", 1);
    d.inputs += PartnerInputs(false);
    d.sumFields = {"ClientCode", "BeginAmount", "HKAmount",     "FYAmount",
                   "YSAmount",   "SKAmount",    "AdjustAmount", "EndAmount"};
    DrillToPartnerDetail(d, "frmQryRecDetail", "suiedtClientCode", "ClientCode", "suiEdtClientName",
                         "ClientName");
    return d;
}

ReportDescription RecDetail() {
    ReportDescription d = AccountsWindow("frmQryRecDetail", "应收款明细表", "SQLQryRecDetail", 0);
    d.inputs += PartnerInputs(false);
    d.sumFields = {"ClientCode", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"};
    d.drillDown.kind = ReportDrillKind::Document;
    return d;
}

ReportDescription AccountTotal() {
    ReportDescription d = AccountsWindow("frmQryAccountTotal", "现金银行汇总表", "SqlQryAccountTotal", 1);
    d.inputs += AccountInputs();
    d.sumFields = {"AccSubjectCode", "BeginAmount", "NowInAmount", "NowOutAmount", "EndAmount"};
    // The name as stored (AccountName): AccSubjectName shows the system
    // accounts' names translated in English, which the statement would not find.
    DrillToPartnerDetail(d, "frmQryAccountDetail", "suiEdtAccSubjectCode", "AccSubjectCode",
                         "suiEdtAccSubjectName", "AccountName");
    return d;
}

ReportDescription AccountDetail() {
    ReportDescription d = AccountsWindow("frmQryAccountDetail", "现金银行明细表", "SqlQryAccountDetail", 2);
    d.inputs += AccountInputs();
    d.sumFields = {"OrderNo", "NowInAmount", "NowOutAmount"};
    return d;
}

ReportDescription Dunning(const char* formName, const char* caption, const char* dataNo, bool supplier,
                          const char* owedField) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = 2;
    d.inputs = AccountsDates(false);
    const QueryInputDef employee =
        PanelInput("suiEdtEmployeeName", "EmployeeName", "业务员名称", qctTextEqual, rlkSalesman);
    if (supplier)
        d.inputs << employee << PanelInput("suiEdtSupplierCode", "SupplierCode", "供应商编号", qctTextEqual)
                 << PanelInput("suiEdtSupplierName", "SupplierName", "供应商名称", qctTextEqual, rlkSupplier);
    else
        d.inputs << PanelInput("suiEdtClientName", "ClientName", "客户名称", qctTextEqual, rlkClient)
                 << PanelInput("suiEdtClientCode", "ClientCode", "客户编号", qctTextEqual) << employee;
    // Documents owing at least that many whole days, counted to the server's today.
    d.inputs << PanelInput("suiEdtDay", "QKDays", "欠款天数", qctNumGreaterOrEqual);
    d.sumFields = {"OrderNO", "Amount", "PayAmount", QString::fromLatin1(owedField), "AdjustAmount"};
    d.translatedFields = {QStringLiteral("Type")};
    return d;
}

struct AccountsDetailKind {
    QString type;     // the row's Type, untranslated
    QString formName; // the document window
};

// The account detail's row kinds and the windows they open.
const QVector<AccountsDetailKind>& AccountRowKinds() {
    static const QVector<AccountsDetailKind> kinds = {
        {QStringLiteral("采购付款"), QStringLiteral("frmJHPay")},
        {QStringLiteral("销售收款"), QStringLiteral("frmXSPay")},
        {QStringLiteral("其他费用"), QStringLiteral("frmCWExpense")},
        {QStringLiteral("其他收入"), QStringLiteral("frmCWIncome")},
        {QStringLiteral("转账支出"), QStringLiteral("frmCWBank")},
        {QStringLiteral("转账收入"), QStringLiteral("frmCWBank")},
    };
    return kinds;
}

} // namespace

QString AccountRowDocumentForm(const QString& shownType) {
    // The row may hold the Chinese text or show it translated.
    const QString type = TranslateText(shownType.trimmed());
    if (type.isEmpty()) return QString();
    for (const AccountsDetailKind& k : AccountRowKinds())
        if (type == TranslateText(k.type)) return k.formName;
    return QString();
}

// ---- the windows ---------------------------------------------------------------------------

TfrmQryBalanceDetail::TfrmQryBalanceDetail(QWidget* owner, const ReportDescription& description,
                                           std::function<RunningBalanceColumns()> columns, bool queryAtShow)
    : TfrmQryCKInOut(owner, description), m_columns(std::move(columns)), m_queryAtShow(queryAtShow) {
    // Each balance follows the rows above it: a title click sorts nothing.
    dbgReport->setSortingEnabled(false);
}

void TfrmQryBalanceDetail::dtsReportAfterOpen() {
    TfrmQryCKInOut::dtsReportAfterOpen();
    ApplyRunningBalance(*dtsReport, m_columns());
}

void TfrmQryBalanceDetail::FormShow() {
    TfrmQryCKInOut::FormShow();
    // The current month's rows at once.
    if (m_queryAtShow && isOpened()) suiBtQueryClick();
}

void TfrmQryBalanceDetail::OpenDrillDown(int) {
    RunAction([&] { DrillToDocument(*this); });
}

TfrmQryAccountDetail::TfrmQryAccountDetail(QWidget* owner, const ReportDescription& description)
    : TfrmQryBalanceDetail(owner, description, AccountBalanceColumns, false) {}

void TfrmQryAccountDetail::OpenDrillDown(int) {
    RunAction([&] {
        if (!dtsReport->isActive() || dtsReport->currentRow() < 0) return;
        const QString orderNo = dtsReport->text(QStringLiteral("OrderNo"));
        if (orderNo.isEmpty()) return;
        const QString form = AccountRowDocumentForm(dtsReport->text(QStringLiteral("Type")));
        if (form.isEmpty()) return; // an opening row, or a kind no window shows
        const DocumentWindowDef* def = DocumentWindowByForm(form);
        OpenDocumentWindow(form, def ? def->caption : QString(), orderNo, this);
    });
}

QVector<RegisteredReport> AccountReports() {
    return {
        RegisteredReport{
            PayTotal(),
            [](QWidget* owner) -> TfrmRootReport* { return new TfrmQryCKInOut(owner, PayTotal()); }},
        RegisteredReport{PayDetail(),
                         [](QWidget* owner) -> TfrmRootReport* {
                             return new TfrmQryBalanceDetail(owner, PayDetail(), PayableBalanceColumns, true);
                         }},
        RegisteredReport{
            RecTotal(),
            [](QWidget* owner) -> TfrmRootReport* { return new TfrmQryCKInOut(owner, RecTotal()); }},
        RegisteredReport{RecDetail(),
                         [](QWidget* owner) -> TfrmRootReport* {
                             return new TfrmQryBalanceDetail(owner, RecDetail(), ReceivableBalanceColumns,
                                                             true);
                         }},
        RegisteredReport{
            AccountTotal(),
            [](QWidget* owner) -> TfrmRootReport* { return new TfrmQryCKInOut(owner, AccountTotal()); }},
        RegisteredReport{AccountDetail(),
                         [](QWidget* owner) -> TfrmRootReport* {
                             return new TfrmQryAccountDetail(owner, AccountDetail());
                         }},
        RegisteredReport{
            Dunning("frmQryClientTotal", "客户催款统计表", "SqlQryClientQKTotal", false, "QKAmount"), {}},
        RegisteredReport{
            Dunning("frmQrySupplierTotal", "供应商欠款统计", "SqlQrySupplierTotal", true, "FKAmount"), {}},
    };
}
