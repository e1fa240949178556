#pragma once
// The return picker (TfrmQTback, "选择退货单"): the store's sales of the
// return period that still have lines to give back, and the lines of the
// current one, ticked to come back into the sale in hand.

#include "core/db/DataSet.h"
#include "pos/Root.h"

#include <QStringList>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pos {

class TfrmQTback : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmQTback(QWidget* owner = nullptr);
    // Inputs: one line's goods, colour and size (or empty), and the sold
    // lines already taken into the sale ("OrderNo|SerialNo"), left out.
    QString strGoods, strColorNo, strSizeNo;
    QStringList excluded;
    // Outputs: the chosen sale and the serial numbers of its ticked lines.
    QString strROrderNo, strRSerilNo;

    QDateEdit *dtBeginDate, *dtEndDate;
    QLineEdit *edtORder, *suiEdtGoods;
    QPushButton *btnQuery, *btnSelect, *btnExit;
    QTableView *dbgMain, *dbgDetail;
    DataSet sales, lines;

    void Query();
    // Ticks or unticks a line (its gifts follow).
    void setChecked(int row, bool checked);

  protected:
    void FormShow() override;

  private:
    void loadLines();
    void choose();
    void toggleAll();
    bool m_allTicked = false;
    bool m_loading = true;
};

} // namespace pos
