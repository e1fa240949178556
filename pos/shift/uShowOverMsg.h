#pragma once
// "交班信息框": closes the open shift when shown and shows its figures; "打印"
// prints the hand-over slip (as text to the printer's device, or with the
// hand-over template), "退出" leaves without printing.

#include "pos/Root.h"
#include "pos/shift/Shift.h"

class QLabel;
class QPushButton;

namespace pos {

class TfrmShowOverMsg : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmShowOverMsg(QWidget* owner = nullptr);
    QLabel *lblCashierName, *lblOnAmount, *lblSaleAmount, *lblGetAmount, *lblOverAmount, *lblTimeTotal, *lblTime;
    QPushButton *btnPrint, *btnExit;
    ShiftSummary summary;
    bool closed = false; // the shift was closed when the window was shown

  protected:
    void FormShow() override;

  private:
    void print();
};

// The template of the hand-over slip in the program folder's SysFile/
// (QTOverE.frf in English, QTOver.frf in Chinese).
QString HandOverTemplatePath();

} // namespace pos
