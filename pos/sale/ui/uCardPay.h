#pragma once
// The stored-value card's part of a payment (TfrmCardPay, "储值卡支付"): how
// much of the sale the attached card pays and how much is added in cash.

#include "core/db/Decimal.h"
#include "pos/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class TfrmCardPay : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmCardPay(QWidget* owner = nullptr);
    Decimal fltRealAmount; // the sale's amount, set before showing
    bool blnOK = false;
    Decimal fltCardAmount, fltCashAmount;
    Decimal balance; // what the card may spend now
    QLabel *lblRealAmount, *lblCardCode, *lblDiscount, *lblAmount, *lblPayToTal;
    QLineEdit *suiEdtCardPay, *suiEdtCash;
    QPushButton *btnOK, *btnCancel;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void showTotal();
    void confirm();
};

// The bank card and voucher parts of a payment (TfrmBankCardPay, "银行卡/现金券").
class TfrmBankCardPay : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmBankCardPay(QWidget* owner = nullptr);
    Decimal fltRealAmount;
    bool blnOK = false;
    QString strBankNo;
    Decimal fltBankCardAmount, fltCardCashAmount, fltCashAmount;
    QLabel *lblRealAmount, *lblPayToTal;
    QLineEdit *suiEdtCardPay, *suiEdtCash, *suEdtCashCard;
    QPushButton *btnOK, *btnCancel;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void confirm();
};

// Lets only what an amount is typed with through: digits, ".", "-",
// Backspace, Tab and Enter.
void AttachAmountKeyFilter(QLineEdit* edit);

} // namespace pos
