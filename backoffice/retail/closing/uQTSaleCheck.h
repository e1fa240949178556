#pragma once
// "零售数据检查": the store, goods, colours and sizes whose open till
// quantity the stock does not cover, exported on "导 出" by an operator who
// holds the day closing's (frmQTDaySale_Total) right to export.

#include "core/ui/Root.h"

class DataGrid;
class DataSet;
class QPushButton;

class TfrmQTSaleCheck : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmQTSaleCheck(QWidget* owner = nullptr);
    DataGrid* DBGridEh1;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
    // The list shown (not owned).
    void setShortfalls(DataSet* list);
    void suiButton1Click();
};
