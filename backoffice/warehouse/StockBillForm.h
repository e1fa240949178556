#pragma once
// The window of the stock documents: one bill window configured by its
// kind's StockBillSettings. The header carries the store (the transfer: the
// out-store and the in-store), department, salesperson and memo; other stock
// in and out adds its class box and its business-type box; the transfer's
// header menu prints the labels of its goods. All show the approval panel
// and the red reversal.

#include "backoffice/documents/RootOrderBill.h"
#include "backoffice/warehouse/StockBillKinds.h"

#include "core/db/Decimal.h"

#include <functional>

class TfrmRootDialog;
class TfrmRootSelectOrder;
class TsuiDBComboBox;
class QToolButton;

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
    // The product of combining and splitting.
    TsuiDBEdit *suidbGoodsName = nullptr, *suidbQuantity = nullptr;
    // The product's cost price and value (read-only).
    TsuiDBEdit *suidbPrice = nullptr, *suidbAmount = nullptr;
    QToolButton* suitbGoodsName = nullptr;
    TsuiDBComboBox *cmbColor = nullptr, *cmbSize = nullptr;
    QAction* N20 = nullptr; // "条码打印" of the transfer, "导入期初" of the opening stock

    // Runs a picker modally and returns the chosen number; tests replace it.
    std::function<QString(TfrmRootSelectOrder& picker)> runPicker;
    // Runs the barcode-label dialog modally; tests replace it.
    std::function<void(TfrmRootDialog& dialog)> runLabels;
    // Asks for the opening stock's text file (empty: cancelled); tests replace it.
    std::function<QString()> chooseImportFile;

    void bAddExecute() override;
    void bEditExecute() override;
    void bQueryExecute() override;
    void N20Click(); // "条码打印", or "导入期初" on the opening stock
    // Fills the opening stock being entered from the text file: each line's
    // goods (made when unknown) into the first free line; the first line
    // that fails stops the import with "发生错误。", the lines before it kept.
    void ImportOpeningStock(const QString& path);
    // Combining and splitting: the product chosen by the text of its name
    // (the selector on the goods made of others when no name matches), its
    // components as the lines, its colours and sizes; nothing chosen clears it.
    void PickProductGoods(const QString& text);
    void suitbGoodsNameClick();
    // The product's quantity changed: the lines follow from the last quantity
    // that was not 0 (a 0 is refused with a notice and scales nothing).
    void ScaleComponentLinesToQuantity();
    // The master's cost from the lines: CKAmount their sum, CKPrice per product.
    void ProductCostFromLines();
    // The business types of the class now in the master (all while none is chosen).
    void suiCmbStoreTypeChange();

  protected:
    void FormShow() override;
    void AfterEngineStep() override;
    void SetsuiToolar() override;

  private:
    TsuiDBEdit* dataEdit(const char* name, const QString& field, int tag = 0);
    void afterSave();
    int currentClass() const;
    void loadProductColorsSizes(bool chooseFirst);
    Decimal m_oldQty; // the product's last quantity that was not 0

    const StockBillKind& m_stock;
    bool m_typeOpen = false; // the class was chosen while entering: the type box is open
    int m_classHook = 0;
};

// The transfer's own arithmetic after a change of the line's field: the unit
// quantity and the quantity by the line's UnitRate (never divided by 0), the
// mixed-unit text, Amount = Quantity × Price, CKAmount = Quantity × CKPrice.
void TransferLineChange(DataSet& line, const QString& field);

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
class TfrmCKCombine : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKCombine(QWidget* owner = nullptr);
};
class TfrmCKDepart : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKDepart(QWidget* owner = nullptr);
};
class TfrmCKLose : public TfrmStockBill {
    Q_OBJECT
  public:
    explicit TfrmCKLose(QWidget* owner = nullptr);
};
