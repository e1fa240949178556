#pragma once
// "修改密码": the cashier's own password, online only (right 5).

#include "pos/Root.h"

class QLineEdit;
class QPushButton;

namespace pos {

class TfrmChangePasswor : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmChangePasswor(QWidget* owner = nullptr);
    QLineEdit *suiEdtOldPSW, *suiEdtNewPSw, *suiNewPWSCfg;
    QPushButton *btnOK, *btnCancel;

  protected:
    void FormShow() override;

  private:
    void confirm();
};

} // namespace pos
