#pragma once
// "钱箱金额": the cash counted into the drawer when a shift opens. It starts
// with the closing cash of the last hand-over and takes numbers only.

#include "pos/uRootInput.h"

namespace pos {

class TfrmGetBoxMoney : public TfrmRootInput {
    Q_OBJECT
  public:
    explicit TfrmGetBoxMoney(QWidget* owner = nullptr);

  protected:
    void FormShow() override;
};

} // namespace pos
