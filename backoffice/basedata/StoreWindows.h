#pragma once
// The smaller master records of the back office, each a base-data list with
// its record editor: warehouses, settlement accounts (cash and bank with their
// running balance), expense and income items filed under their category
// tree, brands, and the business types of other stock in/out documents; and
// the selectors of warehouses, settlement accounts and expense items that
// the lookups open. The routines they save through live in StoreData.h.

#include "core/ui/DataControls.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSelect.h"

#include <QGroupBox>
#include <QStringList>
#include <QVariantList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// ---- shared pieces ----------------------------------------------------------------------------------

// A group of radio buttons over one field: button i writes value i; a Null
// field (or a value no button has) checks none.
class TsuiDBRadioGroup : public QGroupBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit TsuiDBRadioGroup(QWidget* parent = nullptr);
    // The buttons' captions and the values they stand for, in order.
    void setItems(const QStringList& captions, const QVariantList& values);
    QRadioButton* button(int i) const;
    // The index of the checked button, -1 for none.
    int itemIndex() const;

    void setDataField(DataSet* dataSet, const QString& fieldName) override;
    DataSet* dataSet() const override { return m_link.dataSet(); }
    QString dataField() const override { return m_link.fieldName(); }
    void refreshFromData() override;
    void setDataReadOnly(bool readOnly) override;
    bool isDataReadOnly() const override { return m_effectiveReadOnly; }
  signals:
    void editFailed(const QString& message);

  private:
    void applyReadOnly();
    DataFieldLink m_link;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    QVariantList m_values;
    bool m_ownReadOnly = false;
    bool m_effectiveReadOnly = false;
};

// Fills a list's report button ("报表") with copies of main-menu items, found
// by their object names in the main window's menu ("-" adds a separator), and
// shows the button. A copy is enabled exactly while its item is, so a
// shortcut to a report that is not built yet stays disabled. Without a main
// window (a list opened on its own) the button stays hidden.
void AddReportShortcuts(TfrmRootBaseInfo& list, const QStringList& menuItemNames);

// The save steps these editors share: the editor's checks, the record saved
// in one transaction (the base save), "保存成功！" closing by itself, then a
// new record ("保留当前数据继续录入") or the editor closed. A failure shows
// "保存失败！" with the reason, puts the focus on the code and leaves the
// record in edit with what was typed.
class TfrmBaseDataEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    using TfrmRootSet::TfrmRootSet;
    void suibtSaveClick() override;

  protected:
    // False (after saying why) when the record may not be saved yet.
    virtual bool CheckFields() { return CheckRequiredFields(); }
    // After continuing: a new record with the values of the saved one.
    virtual void PrepareNextRecord() {}
    // Where the focus goes after a failure (the code edit).
    virtual QWidget* CodeEdit() const { return nullptr; }
};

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

// ---- settlement accounts ----------------------------------------------------------------------------

// A cash or bank account: code, name, bank account number, its accounting
// subject (one of those under "货币资金") and its opening amount. The
// running balance is never edited here: a changed opening amount moves it
// by the difference, as an increment inside the saving transaction, so
// whatever the documents posted meanwhile stays.
class TfrmRePayEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmRePayEdit(QWidget* owner = nullptr);

    TsuiDBEdit *suidbAccSubjectCode, *suidbAccSubjectName, *suidbBankNo, *suidbBeginAmount;
    QLabel* lblTypeNo;
    TsuiDBLookupCombo* cmbTypeNo; // the subject
    DataSet* dtsSubjects;         // the subjects under "货币资金"

    void IniForm() override;

  protected:
    bool CheckFields() override;
    void PrepareRecord(Connection& c) override;
    void SaveDetails(Connection& c) override;
    QWidget* CodeEdit() const override { return suidbAccSubjectCode; }

  private:
    Decimal m_balanceShift; // taken in PrepareRecord, applied in SaveDetails
};

class TfrmRePayTypeInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmRePayTypeInfo(QWidget* owner = nullptr);

  protected:
    void FormShow() override;
};

class TfrmSelectRePay : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectRePay(QWidget* owner = nullptr);
};

// ---- expense and income items ------------------------------------------------------------------------

// An expense or income item: code, name, category (picked from the expense
// and income tree; a new item starts in the category chosen in the list's
// tree) and remark.
class TfrmExepenseEdit : public TfrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TfrmExepenseEdit(QWidget* owner = nullptr);

    TsuiDBEdit *suidbExpenseCode, *suidbExpenseName, *suidbMemo;
    QLabel* lblTypeName;
    QLineEdit* edtTypeName; // the category's name (read-only)
    QPushButton* btnType;   // picks the category

    void IniForm() override;
    void SetEditControlsEnabled() override;
    bool HasUnsavedChanges() const override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    // The category button: the category tree as a picker.
    void btnTypeClick();
    // Makes the category the item's.
    void SetCategory(const QString& typeNo, const QString& typeName);

  protected:
    bool CheckFields() override;
    void PrepareRecord(Connection& c) override;
    void PrepareNextRecord() override;
    QWidget* CodeEdit() const override { return suidbExpenseCode; }

  private:
    QString m_presetTypeNo; // the list's category for a new item
};

class TfrmExpenseInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmExpenseInfo(QWidget* owner = nullptr);

  protected:
    void FormShow() override;
};

// Opens on the income category when the other-income document asked for it
// (blnIncomeExpense), on the expenditure category otherwise.
class TfrmSelectExpense : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectExpense(QWidget* owner = nullptr);
    void IniForm() override;

  protected:
    void FormShow() override;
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
