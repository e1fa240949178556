#pragma once
// The money documents as descriptions of three document families on the
// document engine:
//  - the supplier payment (JHPay, "采购付款单") and the customer receipt
//    (XSReceive, "销售收款单"): five pay types, lines settling receipts,
//    deliveries and expenses; what the receipt does differently is data in
//    PaySettings, the life cycle is PayKind's;
//  - the purchase and the sales expense (JHExpense "采购费用单", XSExpense
//    "销售费用单"): ExpenseKind over ExpenseSettings;
//  - the finance documents, other expense (CWExpense "其他费用单"), other
//    income (CWInCome "其他收入单") and bank transfer (CWBank "银行存取款单"):
//    FinanceKind over FinanceSettings.
// The postings are db/PostingPayBill.h's, db/PostingExpense.h's and
// db/PostingFinance.h's. Also here, without widgets: the settlement list's
// condition, the lines the settlement dialog hands back, and the automatic
// spread of an amount over the lines.

#include "backoffice/documents/DocumentKind.h"
#include "core/db/Condition.h"
#include "core/db/Decimal.h"
#include "db/PostingFinance.h"
#include "platform/db/Dialect.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct PayBillSide;
struct ExpenseSide;

// ---- payments and receipts --------------------------------------------------------------

struct PaySettings {
    bool sales = false;
    QString moduleNo, caption;      // frmJHPay, "采购付款单" / frmXSPay, "销售收款单"
    QString table;                  // JHPay / XSReceive (and its Detail)
    QStringList keys;               // SQLJHPay, SQLJHPayDetail / SQLXSPay, SQLXSPayDetail
    QString partnerNo, partnerName; // SupplierNo, SupplierName / ClientNo, ClientName
    QString partnerCaption;         // "供应商" / "客户"
    QString partnerControl;         // suidbSupplier / suidbClient
    QString typeCaption;            // "付款类型" / "收款类型"
    QString amountCaption;          // "付款金额" / "收款金额"
    QString mismatchText;           // "付款金额必须与付款明细的总金额相等！" / 收款 ...
    QStringList payTypes;           // the five items, keys 1 to 5
    QString picker;                 // TfrmSelectJHPay / TfrmSelectXSPay
    QString selectCaption;          // "选 单" / "选  单"
    QString autoCaption;            // "自动付款" / "自动收款"
    // The settlement dialog: class, caption, dictionary key, query button.
    QString dialogClass, dialogCaption, dialogKey, dialogQuery;
    const PayBillSide* side = nullptr;
};

class PayKind : public DocumentKind {
  public:
    explicit PayKind(const PaySettings& s);
    const PaySettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    // The receipt's ninth check: a pay-type-3 receipt above the client's
    // advance asks whether to go on.
    QString confirmSave(Connection& c, const DataSet& master, const DataSet& lines) const override;
    void save(DocumentContext& ctx) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

    // Whether a pay type names the documents it settles (1 and 3): only those
    // keep and store lines.
    static bool HasLines(int payType) { return payType == 1 || payType == 3; }
    // Pay types 3 and 4 move no money: no settlement account.
    static bool HasAccount(int payType) { return payType != 3 && payType != 4; }

  private:
    PaySettings m_s;
};

const PayKind& SupplierPayKind();
const PayKind& ClientReceiptKind();

struct MoneyCheck {
    QString text;
    QString focus;
};
MoneyCheck FirstFailedPayCheck(const PayKind& kind, const DataSet& master, const DataSet& lines);

// The settlement list's condition: approved, neither red nor reversed, still
// open documents of the partner, dated within the days (an indexable range),
// whose number contains the fragment (a bound, escaped LIKE; nothing for
// blanks). An invalid day leaves that end open.
Condition SettlementListCondition(const Dialect& dialect, const QString& partnerField,
                                  const QString& partnerNo, const QDate& begin, const QDate& end,
                                  const QString& fragment);
// The standing part alone (open documents of the partner), for the advanced query.
Condition SettlementStandingCondition(const QString& partnerField, const QString& partnerNo);

// Appends one payment line per chosen row of the settlement list (its
// columns as the list names them: PDOrderNo, OrderDate, BillOrderNo, ...),
// each with the next SerialNo after `serial` (advanced), NowCollated the open
// amount and Adjust 0. A document already among the lines is skipped; the
// skipped numbers are returned, in order.
QStringList AddSettlementLines(DataSet& lines, const QList<QVariantMap>& chosen, int& serial);

// Spreads `amount` over the lines in their order: each line with a
// PayOrderNo takes its open amount (|NeedPayAmount| - |RealPayAmount|) while
// that is not more than what is left, else what is left; lines once nothing
// is left take 0. Lines without PayOrderNo and every Adjust stay; Amount
// follows NowCollated + Adjust.
void AutoDistribute(DataSet& lines, const Decimal& amount);

// ---- expenses -------------------------------------------------------------------------------

struct ExpenseSettings {
    bool sales = false;
    QString moduleNo, caption;      // frmJHExpense, "采购费用单" / frmXSExpense, "销售费用单"
    QString table;                  // JHExpense / XSExpense
    QStringList keys;               // SQLJHExpense, SQLJHExpenseDetail / ...
    QString billName;               // JHExpense / "XSExpens"
    QString partnerNo, partnerName; // SupplierNo, SupplierName / ClientNo, ClientName
    QString partnerCaption;         // "供应商" / "客户"
    QString partnerControl;         // suidbSupplier / suidbClient
    QString picker;                 // TfrmSelectJHExpense / TfrmSelectXSExpense
    QString link;                   // JHPayOrderNO / XSReceiveOrderNO
    const ExpenseSide* side = nullptr;
};

class ExpenseKind : public DocumentKind {
  public:
    explicit ExpenseKind(const ExpenseSettings& s);
    const ExpenseSettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

  private:
    ExpenseSettings m_s;
};

const ExpenseKind& PurchaseExpenseKind();
const ExpenseKind& SalesExpenseKind();
// The three expense types as stored, in the drop-down's order.
QStringList ExpenseTypes();
MoneyCheck FirstFailedExpenseCheck(const ExpenseKind& kind, const DataSet& master, const DataSet& lines);

// ---- finance documents ------------------------------------------------------------------

struct FinanceSettings {
    FinanceDocument document = FinanceDocument::Expense;
    QString moduleNo,
        caption; // frmCWExpense "其他费用单", frmCWIncome "其他收入单", frmCWBank "银行存取款单"
    QString table;    // CWExpense / CWInCome / CWBank
    QStringList keys; // SQLCWExpense, SQLCWExpenseDetail ...
    QString picker;   // TfrmSelectCWExpense / TfrmSelectCWInCome / TfrmSelectCWBank
    bool hasAccount() const { return document != FinanceDocument::Bank; }
};

class FinanceKind : public DocumentKind {
  public:
    explicit FinanceKind(const FinanceSettings& s);
    const FinanceSettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

  private:
    FinanceSettings m_s;
};

const FinanceKind& OtherExpenseKind();
const FinanceKind& OtherIncomeKind();
const FinanceKind& BankTransferKind();
MoneyCheck FirstFailedFinanceCheck(const FinanceKind& kind, const DataSet& master, const DataSet& lines);
