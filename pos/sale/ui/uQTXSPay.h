#pragma once
// Settling a sale at the till: the payment dialog (TfrmQTXSPay, "前台收款")
// takes the amount received and shows the change, rounds the payable off,
// splits the payment (bank card and voucher, or the stored-value card), writes
// the payment into the sale's header and saves the sale. Only after the save
// has committed do the pole display, the drawer and the receipt act.

#include "core/db/Decimal.h"
#include "pos/Root.h"

class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class TfrmQTXSPay : public TfrmRootDialog {
    Q_OBJECT
  public:
    TfrmQTXSPay(DataSet& header, DataSet& lines, QWidget* owner = nullptr);
    DataSet& dtsMain;
    DataSet& dtsDetail;
    Decimal CardPayAmount, CashAmount;                    // the stored-value card's split
    QString BankCardNo;                                   // stays empty
    Decimal BankCardAmount, CashCardAmount;               // bank card and voucher parts
    bool blnFinish = false;                               // the sale was saved
    bool blnPrint = true;                                 // print the receipt
    QLineEdit *suiEdtAmount, *suiEdtReciveAmount, *suiEdtBackAmount;
    QPushButton *btnRoundOff, *btnPrint, *btnCardPay, *btnBankCard, *btnRound, *btnOK, *btnCancel;
    QWidget* pnlKeypad;

    // The keys of the dialog (also behind the key labels).
    void CardPay();   // F2
    void BankCard();  // F4
    void RoundOff();  // F5
    void RoundWhole(); // F6
    void TogglePrint(); // F9
    void Confirm();   // F12

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void recomputeChange();
    void keypad(const QString& key);
    Decimal payable() const;
    bool storedValue() const;
};

// Shows a money amount as the payment dialogs do ("%-7.2f").
QString MoneyText(const Decimal& amount);

} // namespace pos
