#pragma once
// "选择零售店": binds the till to one of the shops no till has claimed yet.
// The claim is conditional on the server (another till may have taken the
// shop meanwhile: then the list is refreshed); only after it the shop is
// written to the settings file.

#include "pos/Root.h"

class QComboBox;
class QPushButton;

namespace pos {

class TfrmSelectShop : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelectShop(QWidget* owner = nullptr);
    bool blnSelect = false;
    QComboBox* dtslistShop; // key ShopNo (item data), shown ShopName
    QPushButton *btnOK, *btnCancel, *btnRefresh;
    void refreshList();

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void confirm();
};

} // namespace pos
