#pragma once
// The window of the purchase order and of the sales order: one bill window
// configured by its kind's OrderSettings. The header carries the partner
// (supplier or client), the ordering store, the delivery date, department,
// salesperson and memo, the settle-type group (of whose boxes only "预付" /
// "预收" is shown: an order entered here is a plain order or pays in advance;
// one written with another settle type by other means is approved, un-approved
// and reversed all the same), the advance and its settlement account; the
// sales order also shows the client's credit position. Both show the approval
// panel and the red reversal. The returns are the same window with all three
// boxes shown and the order button that loads an order's received lines.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/trade/OrderKinds.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class TfrmRootSelectOrder;
class TsuiDBDateEdit;

class TfrmTradeOrder : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    // The kind must outlive the window.
    explicit TfrmTradeOrder(const OrderKind& kind, QWidget* owner = nullptr);
    ~TfrmTradeOrder() override;

    const OrderKind& orderKind() const { return m_order; }
    const OrderSettings& settings() const { return m_order.settings(); }

    // ---- components (objectName = member name) -----------------------------------------
    TsuiDBEdit* suidbPartner; // "suidbSupplier" / "suidbClient"
    TsuiDBEdit *suidbStoreName, *suidbDepartment, *suidbCounterMan, *suidbMemo, *suidbPreAmount,
        *suidbRePayType;
    TsuiDBDateEdit* dbDtDeleryDate = nullptr; // orders only
    // The return's order number and its order button (returns only).
    TsuiDBEdit* suidbReturnOrder = nullptr; // "suidbBuyOrder" / "suidbSaleOrder"
    QPushButton* bt = nullptr;
    QPushButton* btSelectRePay;
    QGroupBox* grbSelectType;
    QCheckBox *chkSelectStore, *chkSelectPay, *chkSelectPayNStore;
    // The sales order's credit figures (null on the purchase order).
    QLabel *lblNeedRecive = nullptr, *lblMaxDay = nullptr, *lblMaxAmount = nullptr;

    // Runs a picker modally and returns the chosen number (empty: none).
    // Tests replace it; by default the picker's exec().
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;

    void bCheckExecute() override;
    void bQueryExecute() override;
    int PickClient() override;
    // The three credit labels from the master's client (the sales order only).
    void RefreshCreditLabels(bool debtOnly = false);
    // The purchase order's line check: a quantity below what was received goes back to it.
    void QuantityChanged();
    // The return's order button: an approved order of its partner and store,
    // its received lines loaded (a new return only).
    void btClick();

  protected:
    void FormShow() override;
    void AfterEngineStep() override;

  private:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    void afterSave();

    const OrderKind& m_order;
    int m_quantityHook = 0;
};

// "采购订单".
class TfrmBuyOrder : public TfrmTradeOrder {
    Q_OBJECT
  public:
    explicit TfrmBuyOrder(QWidget* owner = nullptr);
};

// "销售订单".
class TfrmSaleOrder : public TfrmTradeOrder {
    Q_OBJECT
  public:
    explicit TfrmSaleOrder(QWidget* owner = nullptr);
};

// "采购退回单": all three settle boxes, the order button.
class TfrmBuyReturnOrder : public TfrmTradeOrder {
    Q_OBJECT
  public:
    explicit TfrmBuyReturnOrder(QWidget* owner = nullptr);
};

// "销售退回单".
class TfrmSaleReturnOrder : public TfrmTradeOrder {
    Q_OBJECT
  public:
    explicit TfrmSaleReturnOrder(QWidget* owner = nullptr);
};
