#pragma once
// The warehouse's in/out reports and its current stock (QryStockInOut.cpp).

#include "backoffice/reports/RootReport.h"

// "仓库出入库汇总表" and the base of "仓库出入库明细表": their statement takes
// named parameters only; the panel's condition explains the query and is
// handed to a drill-down, never put into the statement.
class TfrmQryCKInOut : public TfrmRootReport {
    Q_OBJECT
  public:
    TfrmQryCKInOut(QWidget* owner, const ReportDescription& description);
    void suiBtQueryClick() override;
};

// "仓库出入库明细表": a double click opens the row's document.
class TfrmQryCKDetail : public TfrmQryCKInOut {
    Q_OBJECT
  public:
    TfrmQryCKDetail(QWidget* owner, const ReportDescription& description);
    void OpenDrillDown(int viewType) override;
};

// "库存数量明细表": "颜色尺码" shows the colours and sizes of the current row.
class TfrmQryCKCurrStoreDetail : public TfrmRootReport {
    Q_OBJECT
  public:
    TfrmQryCKCurrStoreDetail(QWidget* owner, const ReportDescription& description);
    void ToolButton2Click() override;
};

// The colour-size stock of one goods item in one store, its two keys bound
// (goods, store).
QString CurrStoreColourSizeStatement();
