#pragma once
// "自定义条码": the custom barcodes of goods variants in an editable grid on
// the report base, with the colour-size picker of its colour and size cells.
// The rows are stored through SaveCustomBarcodes (GoodsBarcodes.h); the
// import reads the whole workbook first, so a file that cannot be read leaves
// the grid as it was.

#include "backoffice/basedata/GoodsBarcodes.h"
#include "backoffice/reports/RootReport.h"
#include "core/ui/Root.h"

#include <QVector>

class Connection;
class DataGrid;
class DataSet;
class QEvent;
struct WorkbookSheet;

// One sheet row of a custom-barcode workbook that names a goods item with a
// colour of its colour group and a size of its size group.
struct CustomBarcodeImportRow {
    QString goodsNo, goodsCode, goodsName;
    QString colorNo, colorCode, colorName;
    QString sizeNo, sizeCode, sizeName;
    QString barCode;
};

// Reads the first sheet (titles in its first row: "商品编号", "颜色名称",
// "尺码名称", "条形码", optional "商品名称", "颜色编号", "尺码编号"); rows
// missing one of the four, or whose colour or size is not of the goods' group,
// are skipped. Throws ExcelError for a file that cannot be read, for a
// sheet without one of the four titles (naming it), and for the first row
// holding a NUL or a barcode longer than its column (naming the row and the
// title: "第3行：【条形码】不能超过50个字符。"), before anything is asked or shown.
QVector<CustomBarcodeImportRow> ReadCustomBarcodeWorkbook(Connection& c, const QString& fileName,
                                                          const CustomBarcodeProgress& progress = {});
// The same for a sheet already read. The goods, colour and size names are
// read once for the whole sheet, not per row. Progress is told as the rows
// are matched; when it returns false the import stops and gives no rows.
QVector<CustomBarcodeImportRow> MatchCustomBarcodeSheet(Connection& c, const WorkbookSheet& sheet,
                                                        const CustomBarcodeProgress& progress = {});

// "选择颜色尺码": one colour (intType 1) or size (2) of a group.
class TfrmSelectColorSize : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSelectColorSize(QWidget* owner = nullptr);

    int intType = 1;
    QString strGroupNo;
    QString strGoodsName;
    QString strCSNo = QStringLiteral("aaaa");
    QString strCode;
    QString strColorSizeName;

    DataGrid* grdList;
    DataSet* dtsList;

    // Takes the current row and closes.
    void TakeCurrentRow();

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class TfrmSetBarCode : public TfrmRootReport {
    Q_OBJECT
  public:
    explicit TfrmSetBarCode(QWidget* owner = nullptr);

    QToolButton *tbSave, *tbDeleteRow, *tbDeleteBarcode, *tbImport;

    void IniForm() override;
    // The dictionary's layout; the goods code, colour and size cells (when
    // present and not read-only) get the "…" button, which empties the cell so
    // its change handler opens the goods selector or the colour-size picker.
    void initDbGrid(DataGrid* grid, const QString& strDataNo) override;
    void suiBtQueryClick() override;
    // Puts the goods of the first row of goods into the current grid row, then
    // asks for its colour and size.
    virtual void SetRowGoods(DataSet& goods, const QString& barcode);

    void SaveClick();          // "保存"
    void DeleteRowClick();     // "删除行"
    void DeleteBarcodeClick(); // "删除条码"
    void ImportClick();        // "导入": asks for the file
    void ImportFile(const QString& fileName);

  protected:
    void FormShow() override;
    bool event(QEvent* e) override;

  private:
    void cellButtonClicked(int row, const QString& fieldName);
    void goodsCodeChanged();
    void colourChanged();
    void sizeChanged();
    void attachHooks();
    int m_hook = -1;
};
