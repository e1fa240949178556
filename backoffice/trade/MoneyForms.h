#pragma once
// The windows of the money documents, each the bill window configured by its
// kind: the supplier payment and the customer receipt (TfrmJHPay, TfrmXSPay:
// the pay type, the settlement account, the amount, "选单" through the
// settlement dialog and the automatic spread), the purchase and sales
// expenses (TfrmJHExpense, TfrmXSExpense: the expense type, settled at once
// "结款" with its account) and the finance documents (TfrmCWExpense,
// TfrmCWIncome, TfrmCWBank). All show the approval panel and the red reversal.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/trade/MoneyKinds.h"

#include <QList>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QPushButton;
class TfrmRootSelectOrder;
class TfrmSelectPayDetail;
class TsuiDBComboBox;

// What every money window shares: header fields placed in pairs, the picker
// of "查询单", the focus of a refused save.
class TfrmMoneyBill : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    TfrmMoneyBill(const DocumentKind& kind, const QString& picker, QWidget* owner);

    // Runs a picker modally and returns the chosen number (empty: none).
    // Tests replace it; by default the picker's exec().
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    void bQueryExecute() override;

  protected:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    // The edit (and its button) with its label at the header's row and column pair.
    void place(const char* labelName, const QString& caption, QWidget* control, QWidget* button, int row,
               int column, int span = 1);
    // The account edit with its lookup button (Tag 4).
    QPushButton* accountButton();
    void FormShow() override;
    // The control the first failed check focuses, for a refused save.
    virtual QString failedFocus() const = 0;

  private:
    void afterSave();
    QString m_picker;
};

class TfrmPayBill : public TfrmMoneyBill {
    Q_OBJECT
  public:
    // The kind must outlive the window.
    explicit TfrmPayBill(const PayKind& kind, QWidget* owner = nullptr);
    const PaySettings& settings() const { return m_pay.settings(); }

    TsuiDBComboBox* suicmbPayType;
    TsuiDBEdit *suidbPartner, *suidbRePayType, *suidbPayAmount, *suidbDepartment, *suidbCounterMan,
        *suidbMemo;
    QPushButton *btSelectRePay, *spbtAutoPay;

    // Runs the settlement dialog modally and returns the chosen rows. Tests
    // replace it; by default the dialog's exec().
    std::function<QList<QVariantMap>(TfrmSelectPayDetail& dialog)> runSettlement;

    void bAddExecute() override;
    void bEditExecute() override;
    void btBBClick();        // "选 单" / "选  单"
    void spbtAutoPayClick(); // "自动付款" / "自动收款"
    // The operator chose another pay type (never a stored one shown).
    void suicmbPayTypeChange();

  protected:
    void FormShow() override;
    void AfterEngineStep() override;
    QString failedFocus() const override;

  private:
    int payType() const;
    bool entering();
    void setAccountEnabled(bool enabled);
    void discardLines();
    const PayKind& m_pay;
};

class TfrmJHPay : public TfrmPayBill {
    Q_OBJECT
  public:
    explicit TfrmJHPay(QWidget* owner = nullptr);
};

class TfrmXSPay : public TfrmPayBill {
    Q_OBJECT
  public:
    explicit TfrmXSPay(QWidget* owner = nullptr);
};

class TfrmExpenseBill : public TfrmMoneyBill {
    Q_OBJECT
  public:
    explicit TfrmExpenseBill(const ExpenseKind& kind, QWidget* owner = nullptr);
    const ExpenseSettings& settings() const { return m_expense.settings(); }

    TsuiDBComboBox* suidbExpenseType;
    TsuiDBEdit *suidbPartner, *suidbRePayType, *suidbDepartment, *suidbCounterMan, *suidbMemo;
    QPushButton* btSelectRePay;
    QCheckBox* chkCollateMoney;

    void bAddExecute() override;

  protected:
    void FormShow() override;
    void AfterEngineStep() override;
    QString failedFocus() const override;

  private:
    const ExpenseKind& m_expense;
};

class TfrmJHExpense : public TfrmExpenseBill {
    Q_OBJECT
  public:
    explicit TfrmJHExpense(QWidget* owner = nullptr);
};

class TfrmXSExpense : public TfrmExpenseBill {
    Q_OBJECT
  public:
    explicit TfrmXSExpense(QWidget* owner = nullptr);
};

class TfrmFinanceBill : public TfrmMoneyBill {
    Q_OBJECT
  public:
    explicit TfrmFinanceBill(const FinanceKind& kind, QWidget* owner = nullptr);
    const FinanceSettings& settings() const { return m_finance.settings(); }

    TsuiDBEdit* suidbRePayType = nullptr; // expense and income
    QPushButton* btSelectRePay = nullptr;
    TsuiDBEdit* suiDbAmount = nullptr; // bank
    TsuiDBEdit *suidbDepartment, *suidbCounterMan, *suidbMemo;

  protected:
    void AfterEngineStep() override;
    QString failedFocus() const override;

  private:
    const FinanceKind& m_finance;
};

class TfrmCWExpense : public TfrmFinanceBill {
    Q_OBJECT
  public:
    explicit TfrmCWExpense(QWidget* owner = nullptr);
};

class TfrmCWIncome : public TfrmFinanceBill {
    Q_OBJECT
  public:
    explicit TfrmCWIncome(QWidget* owner = nullptr);
};

class TfrmCWBank : public TfrmFinanceBill {
    Q_OBJECT
  public:
    explicit TfrmCWBank(QWidget* owner = nullptr);

  protected:
    // The bank document refuses the un-approval of a document not approved
    // in an error box, not the information box of the other documents.
    void bUnCheckExecute() override;
};
