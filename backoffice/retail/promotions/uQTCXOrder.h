#pragma once
// "促销方案设置" (TfrmQTCXOrder): the promotion scheme on the bill window, with
// its period, its mode and the mode's figures in the header and one line per
// goods. The mode decides which figures and line columns are shown (the mode
// layout). "统一打折" sets one discount on every line, "加载所有商品" replaces
// the lines by every goods that is not stopped. "选择促销方案"
// (TfrmSelectCXOrder) picks a stored scheme. Showing the window makes the
// rebate goods "ZS001" when it is missing. The routines are PromotionKind.h's.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/documents/RootSelectOrder.h"

#include <functional>

class QGroupBox;
class QPushButton;
class TsuiDBComboBox;
class TsuiDBDateEdit;

class TfrmSelectCXOrder : public TfrmRootSelectOrder {
    Q_OBJECT
  public:
    explicit TfrmSelectCXOrder(QWidget* owner = nullptr);
    // Schemes are found by number and status, not by document date.
    void IniForm() override;
};

class TfrmQTCXOrder : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    explicit TfrmQTCXOrder(QWidget* owner = nullptr);

    // ---- components (objectName = member name) ------------------------------------------
    TsuiDBEdit* suidbMemo;
    TsuiDBDateEdit *dbdtBegin, *dbdtEnd;
    TsuiDBComboBox* dbCXFlag;
    QGroupBox* GroupBox1;
    TsuiDBEdit *suidbCXQty, *suiDBGiftQty, *suidbAddAmt;
    QLabel *Label9, *lblBuy, *lblGifg, *lblS, *lblAddAmount, *Lable8;
    QPushButton *suiBtDiscount, *suiButton1;

    // Runs the picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    // Asks for the common discount (ok false: cancelled); tests replace it.
    std::function<QString(const QString& title, const QString& prompt, bool* ok)> askText;

    void bAddExecute() override;
    void bEditExecute() override;
    void bQueryExecute() override;
    void SetFooterSums() override {}
    // Shows the figures and line columns of the mode now in the master.
    void ApplyModeLayout();
    void suiBtDiscountClick(); // "统一打折"
    void suiButton1Click();    // "加载所有商品"

  protected:
    void FormShow() override;
    void AfterEngineStep() override;

  private:
    bool editing() const;
    void focusFailedCheck();
    const DataSet* m_fillGoods = nullptr; // the goods row filling the current line
};
