#pragma once
// Warehouses, brands and the business types of other stock in/out documents,
// each a base-data list with its record editor, and the warehouse selector
// the warehouse lookup opens. The routines they save through live in
// StoreData.h.

#include "backoffice/basedata/BaseDataEdit.h"
#include "core/ui/uSelect.h"

class QLabel;

// ---- warehouses ----------------------------------------------------------------------------------------

// A warehouse: code (the next free three-digit code when left empty), name,
// place, area, keeper (an employee picked with the button), remark, stopped
// flag, and the sale price level its shops sell at, offered only in the
// point-of-sale account; elsewhere the level the row had is kept.
class TfrmStoreEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmStoreEdit(QWidget* owner = nullptr);

    TsuiDBEdit *suidbStoreCode, *suidbStoreName, *suidbPlace, *suidbLAndHeight, *suidbEmployeeName,
        *suidbMemo;
    QPushButton* btnEmployee; // picks the keeper
    TsuiDBCheckBox* suichkStopFlag;
    QLabel* lblPriceLevel;
    TsuiDBComboBox* cmbPriceLevel; // blank (0), "销价级别1" ... "销价级别4"
    TsuiDBCheckBox* suichkMrpFlag; // kept hidden

    void IniForm() override;
    void SetEditControlsEnabled() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    // The keeper button: the employee lookup; the chosen employee becomes the keeper.
    void btnEmployeeClick();

  protected:
    void PrepareRecord(Connection& c) override;
    void PrepareNextRecord() override;
    QWidget* CodeEdit() const override { return suidbStoreCode; }
};

class TfrmStoreInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmStoreInfo(QWidget* owner = nullptr);

  protected:
    void FormShow() override;
};

class TfrmSelectStore : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectStore(QWidget* owner = nullptr);
};

// ---- brands ---------------------------------------------------------------------------------------------

class TfrmBrandEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmBrandEdit(QWidget* owner = nullptr);
    TsuiDBEdit *suidbBrandCode, *suidbBrandName;
    TsuiDBCheckBox* suichkStopFlag;

  protected:
    void PrepareRecord(Connection& c) override;
    void PrepareNextRecord() override;
    QWidget* CodeEdit() const override { return suidbBrandCode; }
};

class TfrmBrandInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmBrandInfo(QWidget* owner = nullptr);
};

// ---- other in/out business types -----------------------------------------------------------------------

// A business type of the other stock in/out document: its name and whether
// it books stock in (0) or out (1). Its key is the largest key plus one, by
// number, taken under the table's lock; types added here are no system rows.
class TfrmInOutTypeEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmInOutTypeEdit(QWidget* owner = nullptr);
    TsuiDBEdit* suidbName;
    TsuiDBRadioGroup* rgInOutFlag; // "入库类 " 0, "出库类" 1

  protected:
    bool CheckFields() override;
    QString NewRecordKey(Connection& c) override;
    void PrepareRecord(Connection& c) override;
    void PrepareNextRecord() override;
    QWidget* CodeEdit() const override { return nullptr; }
};

class TfrmInOutTypeInFo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmInOutTypeInFo(QWidget* owner = nullptr);
};
