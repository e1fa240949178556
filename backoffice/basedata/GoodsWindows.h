#pragma once
// The goods list and the goods editor. The editor edits one goods row with
// its codes, category, brand, units, prices, colour/size scheme and flags; its
// save runs the goods save (GoodsData.h) inside the record editor's saving
// transaction, which already holds the goods table's lock with the change
// number and a new goods item's key taken. Prices the operator may not see
// show "******", are read-only and are never written. The price breaks and the
// components are detail sections of the record, written in the same
// transaction. The list shows goods beside the category tree, with a quick
// search, masked prices, the goods reports and the goods delete.

#include "backoffice/basedata/EditorPages.h"
#include "backoffice/basedata/GoodsData.h"
#include "core/ui/RootBaseInfo.h"

#include <QStringList>

class DataGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBPickerField;
class TDetailSection;
class TsuiDBComboBox;
class TsuiDBEdit;
class TsuiDBLookupCombo;

// The goods' own colours or sizes (group management off): the ones to choose
// from and the chosen ones, moved with ">", ">>", "<" and "<<". One that the
// goods' stock, custom barcodes or documents use does not move back.
class TGoodsPickList : public QWidget {
    Q_OBJECT
  public:
    TGoodsPickList(bool colour, QWidget* parent = nullptr);
    // Loads every colour (size) and the chosen ones (keys) from the database.
    void load(Connection& c, const QStringList& chosen);
    QStringList chosenKeys() const;
    // The goods whose use is checked when a row moves back (empty: not saved).
    void setGoods(Connection* c, const QString& goodsNo);
    void setEditable(bool editable);
    void moveIn(bool all);
    void moveBack(bool all);

    QLineEdit* edtSearch;
    QListWidget *lstSource, *lstChosen;
    QPushButton *btIn, *btAllIn, *btBack, *btAllBack;

  signals:
    void changed();

  private:
    bool m_colour;
    Connection* m_connection = nullptr;
    QString m_goodsNo;
};

class TfrmGoodsEdit : public TfrmPagedEdit {
    Q_OBJECT
  public:
    explicit TfrmGoodsEdit(QWidget* owner = nullptr);

    QTabWidget* pgcPages;
    QWidget *tsBasic, *tsColorSize, *tsPrices, *tsCombine, *tsDiscount;
    TsuiDBEdit *suidbCode, *suidbName, *suidbBarCode;
    TDBPickerField* pkGoodsType; // the category
    TsuiDBLookupCombo* cmbBrand;
    QPushButton* btAddBrand; // "新增"
    TsuiDBComboBox *cmbCSOptions, *cmbBarcodeType;
    TsuiDBLookupCombo *cmbCGroup, *cmbSGroup;
    QLabel *lblCSOptions, *lblCGroup, *lblSGroup;
    TGoodsPickList *pickColors, *pickSizes;
    QPushButton *btAddColor, *btAddSize; // "新增颜色", "新增尺码"
    TDetailSection *sectCombine, *sectDiscount;
    QPushButton *btAddCombine, *btDelCombine, *btDelDiscount;
    QPushButton* btPrintBarcode = nullptr; // "打印条码"
    DataSet *dtsColorGroup, *dtsSizeGroup, *dsBrand;

    void IniForm() override;
    void suibtSaveClick() override;
    void SetEditControlsEnabled() override;
    bool HasUnsavedChanges() const override;
    // The brand editor in add mode; a saved brand becomes the goods' brand.
    void btAddBrandClick();
    // The multi-goods selector over assembled goods; each chosen item becomes a component.
    void btAddCombineClick();
    // Fills a component row with the goods; false (after "已存在。") when it is there already.
    bool AddComponentGoods(const QString& goodsNo);
    // "打印条码": the barcode-label dialog, modal, over the goods being edited.
    void btPrintBarcodeClick();
    // The price fields masked for the current operator.
    QStringList MaskedFields() const { return m_masked; }

  protected:
    void PrepareRecord(Connection& c) override;
    void SaveDetails(Connection& c) override;
    bool event(QEvent* e) override;

  private:
    void applyOption();
    void applyPriceMasks();
    void loadBrands();
    GoodsDetails details() const;
    GoodsGroupsBefore m_before;
    QStringList m_masked;
    bool m_pickChanged = false;
};

class TfrmGoodsInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmGoodsInfo(QWidget* owner = nullptr);

    QAction* bQuickSearch;
    QWidget* pnlQuik;
    QLineEdit *suiEdtCode, *suiEdtName;
    QPushButton* btQuickSearch; // "查 询"

    void QuickSearch();
    void bDeleteOrderExecute() override;
    // Edit, refusing the system goods.
    void EditCurrent();

  protected:
    void FormShow() override;
};
