#pragma once
// The window of the purchase receipt and of the sales delivery: one bill
// window configured by its kind's InOutSettings. The header carries the
// partner (supplier or client), the store, the type box, the source number
// with its button "选单", department, salesperson, memo and the settle-at-once
// box with its account and amount; the delivery also shows the client's
// credit (debt, credit days, credit amount). Both show the approval panel and
// the red reversal.
//
// TfrmCKJHOrder and TfrmCKXSOrder are the two documents' windows; whatever
// the delivery does differently is read from the settings, not written twice.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/trade/InOutKinds.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class TfrmRootDialog;
class TfrmRootSelectOrder;
class TsuiDBComboBox;

class TfrmInOutOrder : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    // The kind must outlive the window.
    explicit TfrmInOutOrder(const InOutKind& kind, QWidget* owner = nullptr);
    ~TfrmInOutOrder() override;

    const InOutKind& inOutKind() const { return m_inOut; }
    const InOutSettings& settings() const { return m_inOut.settings(); }
    bool isDelivery() const { return settings().sales; }

    // ---- components (objectName = member name) -----------------------------------------
    TsuiDBEdit* suidbPartner; // "suidbSupplier" on the receipt, "suidbClient" on the delivery
    TsuiDBEdit *suidbStoreName, *suidbBuyOrder, *suidbDepartment, *suidbCounterMan, *suidbMemo,
        *suidbRePayType, *suidbPayAmount;
    TsuiDBComboBox* suiCmbInStoreType;
    QPushButton *bt, *btSelectRePay;
    QCheckBox* chkCollateMoney;
    QLabel* lblDBPayAmount; // the paid (collected) amount so far
    // The delivery's credit figures (null on the receipt).
    QLabel *lblNeedRecive = nullptr, *lblMaxDay = nullptr, *lblMaxAmount = nullptr;
    QAction* N20 = nullptr; // "条码打印" (receipt only)

    // Runs a picker modally and returns the chosen number (empty: none).
    // Tests replace it; by default the picker's exec().
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    // Runs the barcode-label dialog modally; tests replace it.
    std::function<void(TfrmRootDialog& dialog)> runLabels;

    // ---- handlers ------------------------------------------------------------------------
    void bAddExecute() override;
    void bEditExecute() override;
    void bCheckExecute() override;
    void bQueryExecute() override;
    int PickClient() override;
    void btClick();  // "选单"
    void N20Click(); // "条码打印"
    // A settled-at-once document being entered: PatchAmount := the lines' total.
    void FollowLineTotal();
    // The three credit labels from the master's client (the delivery only).
    void RefreshCreditLabels(bool debtOnly = false);

  protected:
    void FormShow() override;
    void AfterEngineStep() override;
    void SetsuiToolar() override;

  private:
    QWidget* place(const char* labelName, const QString& caption, QWidget* control, QWidget* button, int row,
                   int column, int span = 1);
    void placeFigure(const char* captionName, const QString& caption, QLabel* value, int row, int column);
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    void afterSave();
    void showValueLabels();
    // "选单" has brought the lines of an order or a return (BillOrderNo is set).
    bool hasSource() const;

    const InOutKind& m_inOut;
    int m_amountHook = 0;
};

// The purchase receipt's window ("采购入库单").
class TfrmCKJHOrder : public TfrmInOutOrder {
    Q_OBJECT
  public:
    explicit TfrmCKJHOrder(QWidget* owner = nullptr);
};

// The sales delivery's window ("销售出库单").
class TfrmCKXSOrder : public TfrmInOutOrder {
    Q_OBJECT
  public:
    explicit TfrmCKXSOrder(QWidget* owner = nullptr);
};
