#pragma once
// The payables, receivables and cash and bank reports (QryAccounts.cpp).

#include "backoffice/reports/QryStockInOut.h"
#include "backoffice/reports/RunningBalance.h"

#include <functional>

// "应付款明细表", "应收款明细表" and the base of "现金银行明细表": the running
// balance after every opening of the rows, whoever opened them; rows in the
// statement's order (no sorting by title); a double click opens the row's
// document by its number. The payables and receivables details query the
// current month as soon as they show.
class TfrmQryBalanceDetail : public TfrmQryCKInOut {
    Q_OBJECT
  public:
    TfrmQryBalanceDetail(QWidget* owner, const ReportDescription& description,
                         std::function<RunningBalanceColumns()> columns, bool queryAtShow);
    void dtsReportAfterOpen() override;
    void OpenDrillDown(int viewType) override;

  protected:
    void FormShow() override;

  private:
    std::function<RunningBalanceColumns()> m_columns;
    bool m_queryAtShow;
};

// "现金银行明细表": a double click opens the document window of the row's kind.
class TfrmQryAccountDetail : public TfrmQryBalanceDetail {
    Q_OBJECT
  public:
    TfrmQryAccountDetail(QWidget* owner, const ReportDescription& description);
    void OpenDrillDown(int viewType) override;
};

// The document window of an account-detail row's kind as shown (translated
// in English): "采购付款" frmJHPay, "销售收款" frmXSPay, "其他费用" frmCWExpense,
// "其他收入" frmCWIncome, "转账支出" and "转账收入" frmCWBank; empty for any
// other kind (the opening row).
QString AccountRowDocumentForm(const QString& shownType);
