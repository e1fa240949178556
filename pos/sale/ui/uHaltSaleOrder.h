#pragma once
// The list of suspended sales (TfrmHaltSaleOrder, "选择挂单"): the sales put
// aside at this till above, the lines of the current one below; a double
// click or Enter on a sale chooses it.

#include "core/db/DataSet.h"
#include "pos/Root.h"

class QTableView;

namespace pos {

class TfrmHaltSaleOrder : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmHaltSaleOrder(QWidget* owner = nullptr);
    bool blnSave = false;
    QString strHalOrderNo;
    DataSet sales, lines;
    QTableView *dbgMain, *dbgDetail;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void loadLines();
    void choose();
};

} // namespace pos
