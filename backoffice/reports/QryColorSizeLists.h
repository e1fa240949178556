#pragma once
// The colour-size reports on dictionary statements: "仓库出入库汇总表（颜色尺码）"
// (named parameters, its own warehouse and category pickers),
// "销售订单完成情况表（颜色尺码）" and "库存数量明细表（颜色尺码竖排）".

#include "backoffice/reports/RootReport.h"

class QPushButton;

// "仓库出入库汇总表（颜色尺码）". The warehouse and the goods category are
// passed by their picked keys (strStoreNo, strTypeCode): the pickers set the
// shown name and the key together, and typing into either input clears its
// key, so the report never filters by a pick the input no longer shows.
class TfrmQryCKCSStoreList : public TfrmRootReport {
    Q_OBJECT
  public:
    explicit TfrmQryCKCSStoreList(QWidget* owner);

    QString strStoreNo;      // StoreNo of the warehouse picked
    QString strTypeCode;     // AutoCode of the goods category picked
    QPushButton* suiButton1; // the warehouse picker
    QPushButton* btSupplier; // the category picker

    void IniForm() override;
    void suiBtQueryClick() override;
    void suiButton1Click();
    void btSupplierClick();
    // The statement's parameters as the panel and the picks give them now.
    QVariantMap StoreListParameters() const;

  private:
    QPushButton* addPicker(const char* input, const char* name);
    void openParameters(bool empty);
};

ReportDescription CKCSStoreListDescription();
