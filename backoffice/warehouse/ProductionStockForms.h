#pragma once
// The windows of the material issue ("领料单"), the material return ("退料单")
// and the finished-goods receipt ("生产入库单"): stock-bill windows whose
// header names the workshop and the taker, returner or handler. Issue and
// return take the lines of an approved, unfinished manufacturing order of
// their workshop with "选生产单".

#include "backoffice/warehouse/StockBillForm.h"

class TfrmProductionStockBill : public TfrmStockBill {
    Q_OBJECT
  public:
    TfrmProductionStockBill(const StockBillKind& kind, const QString& personCaption, bool takesOrders,
                            QWidget* owner = nullptr);
    // "选生产单": the lines of a manufacturing order of the workshop, appended
    // (the open quantity on an issue, the issued one on a return).
    void btBBClick();

  private:
    bool m_issue;
};

class TfrmSCTakeMaterial : public TfrmProductionStockBill {
    Q_OBJECT
  public:
    explicit TfrmSCTakeMaterial(QWidget* owner = nullptr);
};
class TfrmReturnMaterial : public TfrmProductionStockBill {
    Q_OBJECT
  public:
    explicit TfrmReturnMaterial(QWidget* owner = nullptr);
};
class TfrmSCInStoreOrder : public TfrmProductionStockBill {
    Q_OBJECT
  public:
    explicit TfrmSCInStoreOrder(QWidget* owner = nullptr);
};
