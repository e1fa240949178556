#pragma once
// The window of the stock documents: one bill window configured by its
// kind's StockBillSettings. The header carries the store (the transfer: the
// out-store and the in-store), department, salesperson and memo; other stock
// in and out adds its class box and its business-type box; the transfer's
// header menu prints the labels of its goods. All show the approval panel
// and the red reversal.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/warehouse/StockBillKinds.h"

#include <functional>

class TfrmRootDialog;
class TfrmRootSelectOrder;
class TsuiDBComboBox;

class TfrmStockBill : public TfrmRootOrderBill {
    Q_OBJECT
  public:
    // The kind must outlive the window.
    explicit TfrmStockBill(const StockBillKind& kind, QWidget* owner = nullptr);

    const StockBillKind& stockKind() const { return m_stock; }
    const StockBillSettings& settings() const { return m_stock.settings(); }

    // ---- components (objectName = member name); null where the kind has none ---------------
    TsuiDBEdit *suidbStoreName = nullptr, *suidbOutStoreName = nullptr, *suidbInStoreName = nullptr;
    TsuiDBEdit *suidbDepartment, *suidbCounterMan, *suidbMemo;
    TsuiDBComboBox *suiCmbStoreType = nullptr, *suidblkbInOutType = nullptr;
    QAction* N20 = nullptr; // "条码打印" of the transfer

    // Runs a picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    // Runs the barcode-label dialog modally; tests replace it.
    std::function<void(TfrmRootDialog& dialog)> runLabels;

    void bAddExecute() override;
    void bEditExecute() override;
    void bQueryExecute() override;
    void N20Click(); // "条码打印"
    // The business types of the class now in the master (all while none is chosen).
    void suiCmbStoreTypeChange();

  protected:
    void FormShow() override;
    void AfterEngineStep() override;

  private:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    void afterSave();
    int currentClass() const;

    const StockBillKind& m_stock;
    bool m_typeOpen = false; // the class was chosen while entering: the type box is open
    int m_classHook = 0;
};

// The six windows' classes.
class TfrmInitStoreGoods : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmInitStoreGoods(QWidget* owner = nullptr);
};
class TfrmCKMove : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKMove(QWidget* owner = nullptr);
};
class TfrmCKOtherInOut : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKOtherInOut(QWidget* owner = nullptr);
};
class TfrmCKLose : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKLose(QWidget* owner = nullptr);
};
