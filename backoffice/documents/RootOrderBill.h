#pragma once
// The bill window: the document window (TfrmRootOrder) with everything that
// concerns entering a goods or money bill. Header lookups wired by the Tag of
// their edits and buttons (MasterLookups), goods lines entered by code, name,
// barcode or the goods selector with their prices, units and arithmetic
// (LineEntry), colour-size quantities through the colour-size dialog and the
// views of the lines with their colours and sizes (CSLines, TfrmCSShowForm),
// the barcode panel and count files (BarcodeEntry), the settle-type boxes of
// orders and returns, and the settle-at-once box of receipts and deliveries.
//
// A bill form gives its header controls their Tag in its constructor; the
// wiring happens when the window is set up (IniForm), once.

#include "backoffice/documents/CSLines.h"
#include "backoffice/documents/RootOrder.h"
#include "core/ui/DataGrid.h"

#include <QHash>
#include <QPointer>

class BarcodeEntry;
enum class BillImportLayout;
class LineEntry;
class MasterLookups;
class QCheckBox;
class QLineEdit;

// The settle-type boxes of orders and returns: the box, the SettleTypeFlag it
// stands for and the right it needs.
struct SettleTypeBox {
    const char* box;
    int value;
    const char* right;
};
const QVector<SettleTypeBox>& SettleTypeBoxes();

class TfrmRootOrderBill : public TfrmRootOrder {
    Q_OBJECT
  public:
    explicit TfrmRootOrderBill(const DocumentKind& kind, QWidget* owner = nullptr);
    ~TfrmRootOrderBill() override;

    int intSeria() { return engine().intSeria; }
    int intShow = 0; // the lines' view: 0 lines, 1 sizes across, 2 colours across

    LineEntry& lineEntry() { return *m_lineEntry; }
    MasterLookups& masterLookups() { return *m_lookups; }
    BarcodeEntry& barcodeEntry() { return *m_barcode; }

    // ---- components (objectName = member name) -----------------------------------------
    QWidget* pnlBarcodeInput;
    QLabel *lblBarcodeQty, *lblBarcode;
    QLineEdit *suiEdtBarcodeQty, *suiEdtBarcode;
    QMenu* mnuShowStyle;
    QAction *mnuSizeHorizontal, *mnuColorHorizontal, *mnuTotalColorSize;
    QAction *N18, *N19, *NQGoods;
    DataSet* dtsDetailShow;

    // ---- the operations a bill may replace --------------------------------------------------
    virtual int PickClient(); // the client lookup into the master
    virtual int GetCSEditMode();
    // Opens the colour-size dialog for the current line; its total goes into the field.
    void OpenCSForm(const QString& fieldName, int mode);
    // The line column a goods kept by colour and size takes only from the
    // colour-size dialog, and the rows' column the dialog fills ("Quantity").
    virtual QString CSQuantityField() const;

    void IniForm() override;
    void bAddExecute() override;
    void bEditExecute() override;
    void bCheckExecute() override;
    void bUnCheckExecute() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

    // ---- handlers ---------------------------------------------------------------------------
    // "导入": the layout, the workbook, then ImportBillFile.
    void btAAClick();
    // Fills the bill being edited from the workbook: the checks' refusal or
    // the failure in the error box, else every row added through the barcode
    // entry. The bill stays unsaved in editing; its filler rows come back.
    void ImportBillFile(const QString& fileName, BillImportLayout layout);
    void N18Click();
    void N19Click();
    void NQGoodsClick();
    void BarcodeEnter();
    void SettleBoxClicked(QCheckBox* box, bool checked);
    void SettleTypeFlagChanged();
    void CollateMoneyClicked(bool checked);
    void DetailCellDoubleClicked(int row, int column);
    void ShowCSView(CSView mode);
    void ShowTotalView();
    // The ellipsis of a line column: the goods selector, the unit dialog, the line store, the expense item.
    void LineColumnButton(const QString& fieldName);

  protected:
    void AfterEngineStep() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A template whose variable "StortStr" holds a sort text prints the lines
    // in that order; the grid is back in SerialNo order afterwards.
    void PrepareReportHook(ReportTemplate& report) override;
    void PrintMenuClick(QAction* item) override;

  private:
    void wireByTag();
    void setControlsEnabled(const QStringList& names, bool enabled);
    void clearSettleAccount();
    void setSettleTypeFlag(int value);
    bool quantityThroughDialog() const;
    void assignSerialIfMissing();
    QString currentColumnField() const;

    bool m_printSorted = false;
    QString m_keptSort;
    std::unique_ptr<LineEntry> m_lineEntry;
    std::unique_ptr<MasterLookups> m_lookups;
    std::unique_ptr<BarcodeEntry> m_barcode;
    int m_serialHook = 0;
    // The largest line number among the raw rows read so far: a file of
    // thousands of lines reads each row once, not once per line.
    int m_serialRowsRead = 0;
    qint64 m_serialLargest = 0;
    int m_defaultCSHook = 0;
    bool m_wired = false;
    QHash<QWidget*, int> m_taggedEdits; // data-aware edits wired by Tag
    QHash<QWidget*, QString> m_typing;  // a tagged edit being typed in: its name when entered
    QVector<GridColumn> m_lineColumns;  // the lines view's columns
};
