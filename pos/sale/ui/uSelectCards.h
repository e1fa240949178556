#pragma once
// The card of a sale (TfrmSelectCards, "选择会员卡/储值卡"): the cashier types
// or swipes a card code or the telephone number on it; the card is checked
// (stopped, expired, password) and attached to the sale. Online, three
// services on the card: points (F4), top-up of a stored-value card (F5) and
// the card's password (F9). Beside it the two small dialogs of the card
// password: its entry (TfrmCardPSWInput) and its change (TfrmChangeCardPSW).

#include "core/db/DataSet.h"
#include "pos/Root.h"
#include "pos/uRootInput.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pos {

class TfrmSelectCards : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelectCards(QWidget* owner = nullptr);
    bool blnSave = false;
    QLineEdit* suiEdtCardCode;
    QLabel *lblCardType, *lblSalesType, *lblHolder, *lblSendOperator, *lblSendDate, *lblBeginDate;
    QLabel *lblDiscountCaption, *lblDiscount, *lblAmountCaption, *lblAmount, *lblPoints;
    QPushButton *btnPoints, *btnTopUp, *btnPassword, *btnOK, *btnCancel;
    DataSet card;

    void ReadCard();      // Enter in the edit
    void Confirm();       // F12
    void PointsService(); // F4
    void TopUp();         // F5
    void ChangePassword(); // F9

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void clearCard();
    void showCard();
    bool needsCardOnline();
};

// "会员/储值卡密码输入": OK checks the typed password against the card's.
class TfrmCardPSWInput : public TfrmRootInput {
    Q_OBJECT
  public:
    explicit TfrmCardPSWInput(QWidget* owner = nullptr);
    QString CardCode;

  protected:
    void pressOK() override;
};

// The change of a card's password: old, new and confirmation.
class TfrmChangeCardPSW : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmChangeCardPSW(QWidget* owner = nullptr);
    QString CarCode;
    QLabel* lblCardCode;
    QLineEdit *edtOld, *edtNew, *edtConfirm;
    QPushButton *btnOK, *btnCancel;

  protected:
    void FormShow() override;

  private:
    void confirm();
};

} // namespace pos
