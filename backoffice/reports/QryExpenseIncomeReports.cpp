#include "backoffice/reports/QryExpenseIncomeReports.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportDrill.h"
#include "core/Globals.h"

// The expense pair lists every line of the purchase expense ("CY"), sales
// expense ("XF") and other expense ("FY") documents of the period, one row
// per expense item in the total; the income pair the lines of the other
// income documents ("SR"). A total's row opens its detail on the total's
// condition and the row's item, with the dates, salesman and department
// copied and the item's name put into the detail's item input. Their
// statements (db/dictionary/reports_expense_income.sql) select from a derived
// table named b (expenses) or c (income), so the panel's b.ExpenseName and
// c.ExpenseName and the plain names both reach their columns.

QString ExpenseDocumentForm(const BillNoOptions& options, const QString& orderNo) {
    const QString prefix = DocumentNoPrefix(options, orderNo);
    if (prefix == QLatin1String("XF")) return QStringLiteral("frmXSExpense");
    if (prefix == QLatin1String("FY")) return QStringLiteral("frmCWExpense");
    if (prefix == QLatin1String("CY")) return QStringLiteral("frmJHExpense");
    return QString();
}

namespace {

// The expense detail: its rows are of three kinds, each opening its own
// window; a number of any other kind opens nothing.
class TfrmQryExpenseDetail : public TfrmRootReport {
  public:
    using TfrmRootReport::TfrmRootReport;
    void OpenOrderByNo(const QString& orderNo) override {
        if (ExpenseDocumentForm(CurrentBillNoOptions(), orderNo).isEmpty()) {
            strOpenOrderNo.clear();
            return;
        }
        TfrmRootReport::OpenOrderByNo(orderNo);
    }
};

QVector<QueryInputDef> ExpenseIncomePanel(const char* itemField, int itemLookup) {
    return {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        PanelInput("suiedtExpense", itemField, "费用项目", qctTextContains, itemLookup),
        PanelInput("suiEdtEmployee", "EmployeeName", "业务员名称", qctTextEqual, rlkSalesman),
        PanelInput("suiEdtDepartment", "DepartmentName", "部门名称", qctTextEqual, rlkDepartment),
    };
}

ReportDescription ExpenseIncomeReport(const char* formName, const char* caption, const char* dataNo,
                                      int viewFormType, const char* labelField) {
    ReportDescription d;
    d.formName = QString::fromLatin1(formName);
    d.caption = QString::fromUtf8(caption);
    d.dataNo = QString::fromLatin1(dataNo);
    d.viewFormType = viewFormType;
    d.sumFields = {QString::fromLatin1(labelField), QStringLiteral("Amount")};
    d.drillDown.kind = viewFormType == 1 ? ReportDrillKind::DetailReport : ReportDrillKind::Document;
    return d;
}

// A total's drill: its item (an item without a code finds the lines without one).
void DrillByItem(ReportDescription& total, const char* detailForm, const char* alias) {
    total.drillDown.targetForm = QString::fromLatin1(detailForm);
    total.drillDown.keyFields = {QStringLiteral("ExpenseCode")};
    total.drillDown.keyExpressions = {
        QStringLiteral("COALESCE(%1.ExpenseCode,'')").arg(QLatin1String(alias))};
    total.drillDown.inputs = {
        DrillInputFill{QStringLiteral("suiEdtEmployee"), QString(), QString()},
        DrillInputFill{QStringLiteral("suiEdtDepartment"), QString(), QString()},
        DrillInputFill{QStringLiteral("suiedtExpense"), QString(), QStringLiteral("ExpenseName")},
    };
}

} // namespace

QVector<RegisteredReport> ExpenseIncomeReports() {
    ReportDescription expenseTotal =
        ExpenseIncomeReport("frmQryExpenseTotal", "费用汇总表", "SQLExpenseTotal", 1, "ExpenseCode");
    DrillByItem(expenseTotal, "frmQryExpenseDetail", "b");
    ReportDescription expenseDetail =
        ExpenseIncomeReport("frmQryExpenseDetail", "费用明细表", "SQLExpenseDetail", 2, "OrderNo");
    // No window named: the number's prefix names it (three kinds).
    for (ReportDescription* d : {&expenseTotal, &expenseDetail})
        d->inputs = ExpenseIncomePanel("b.ExpenseName", rlkNone);
    expenseDetail.translatedFields = {QStringLiteral("OrderType")};

    ReportDescription incomeTotal =
        ExpenseIncomeReport("frmQryInComeTotal", "其他收入单汇总表", "SQLCWIncomeTotal", 1, "ExpenseCode");
    DrillByItem(incomeTotal, "frmQryInComeDetail", "c");
    incomeTotal.inputs = ExpenseIncomePanel("c.ExpenseName", rlkNone);
    ReportDescription incomeDetail =
        ExpenseIncomeReport("frmQryInComeDetail", "其他收入单明细表", "SQLIncomeDetail", 2, "OrderNo");
    incomeDetail.drillDown.targetForm = QStringLiteral("frmCWIncome");
    incomeDetail.inputs = ExpenseIncomePanel("c.ExpenseName", rlkExpense);

    const auto expenseDetailWindow = [expenseDetail](QWidget* owner) -> TfrmRootReport* {
        return new TfrmQryExpenseDetail(owner, expenseDetail);
    };
    return {RegisteredReport{expenseTotal, {}}, RegisteredReport{expenseDetail, expenseDetailWindow},
            RegisteredReport{incomeTotal, {}}, RegisteredReport{incomeDetail, {}}};
}
