#pragma once
// "销售订单与库存对比表" with its footer bar: tick rows ("全选", "全不选"),
// pick a supplier, and "转成采购订单" orders the ticked shortfalls
// (SalesOrderToPurchase.h). The report itself is the catalogue's description.

#include "backoffice/reports/RootReport.h"

class QCheckBox;

class TfrmQryXSOrderToJH : public TfrmRootReport {
    Q_OBJECT
  public:
    explicit TfrmQryXSOrderToJH(QWidget* owner);

    QString strSupplierNo; // the SupplierNo picked with the footer's button; typing clears it

    QPushButton *SpeedButton1, *SpeedButton2; // "全选", "全不选"
    QCheckBox* suiCheckBox1;                  // "不足数为0的不采购"
    QLineEdit* suiEdit2;                      // the supplier shown
    QPushButton* suiButton1;                  // "......." the supplier lookup
    QPushButton* suiButton2;                  // "转成采购订单"

    void initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) override;

    void SelectAll(bool ticked);
    void suiButton1Click();
    void suiButton2Click();

  private:
    void buildFooter();
};
