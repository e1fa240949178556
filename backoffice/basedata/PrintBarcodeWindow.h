#pragma once
// The barcode-label dialog "条码打印": a list of label rows (one per
// colour-size barcode, with its number of labels) filled from one goods item,
// from the colour-size lines of a document, or from goods the operator picks,
// and printed through a label template, into a workbook, into five text files
// or straight to the label printer.
//
// The opener sets strGoodsNo (one goods item; the main menu gives "01", which
// no goods has, so the list starts empty) or the three document fields, then
// shows the dialog modally. The list is loaded when the dialog is shown.

#include "core/ui/Root.h"

#include <functional>

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;

class TfrmPrintBarcode : public TfrmRootDialog {
    Q_OBJECT
    // What an opener hands over, also by name to an opener that holds the
    // dialog only as the widget the window catalog made.
    Q_PROPERTY(QString strGoodsNo MEMBER strGoodsNo)
    Q_PROPERTY(QString strBTableDetail MEMBER strBTableDetail)
    Q_PROPERTY(QString strBTableDetailCS MEMBER strBTableDetailCS)
    Q_PROPERTY(QString strBOrderNo MEMBER strBOrderNo)
  public:
    explicit TfrmPrintBarcode(QWidget* owner = nullptr);

    // ---- in ------------------------------------------------------------------------------
    QString strGoodsNo;        // the goods whose barcodes are listed
    QString strBTableDetail;   // a document's detail table
    QString strBTableDetailCS; // a document's colour-size table
    QString strBOrderNo;       // the document's number

    // Asks for the file an export writes (title and filter given); an empty
    // answer cancels. Tests replace it; by default a file dialog.
    std::function<QString(const QString& title, const QString& filter)> chooseFile;

    // ---- components ----------------------------------------------------------------------
    QLineEdit* edtGoods;
    QPushButton *btSelectGoods, *btDeleteLine, *btExcel, *btText, *btDirectPrint, *btPrint, *btQuit;
    DataGrid* dbgBarCode;
    DataSet* dtsBarCode; // the label list
    DataSet* dtsPrint;   // one row per label, which the label templates print

    // ---- operations ----------------------------------------------------------------------
    // The exports ("导出Excel", "导出文本") test the module's "bExcel" and the
    // prints (a template of the print menu, "直接打印") its "bPrint" where they
    // run; the label list itself is the operator's scratch and needs no right.
    // Loads the list from the document (all three fields set) or the goods item.
    void LoadLabels();
    // "选商品" and Enter in the goods edit: the goods whose code is typed, else the goods selector.
    void btSelectGoodsClick();
    // Adds the barcode rows of one goods item (also what the goods selector hands over).
    int AddGoods(const QString& goodsNo);
    void btDeleteLineClick();
    void btExcelClick();
    void btTextClick();
    void btDirectPrintClick();
    void btPrintClick();

    bool CanPrint() override { return true; }
    // Builds the print rows; prints only when there is at least one label.
    void PrintMenuClick(QAction* item) override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  protected:
    void FormShow() override;
    bool event(QEvent* e) override;

  private:
    void setColumnTitles();
};
