#pragma once
// "销售订单转主生产计划单" (TfrmAutoCreatePlan): the open sales-order lines of
// products by delivery day, order number and goods code; the ticked ones
// become master production plans, each with its own quantity and finish date.

#include "core/ui/Root.h"

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;

class TfrmAutoCreatePlan : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmAutoCreatePlan(QWidget* owner = nullptr);

    QLineEdit *bgtBeginDate, *dbtEndDate, *suiEdtOrder, *suiEdtGoodsCode;
    QPushButton *suiButton1, *suiButton2, *suiButton3; // "查询", "转成主生产计划单", "取 消"
    DataGrid* dbgAutoPlan;
    DataSet* dtsAutoPlan;

    void suiButton1Click(); // the query
    void suiButton2Click(); // the conversion

  protected:
    void FormShow() override;
};
