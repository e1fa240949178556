#pragma once
// Settlement accounts (cash and bank accounts with their running balance) and
// expense and income items filed under their category tree, each a base-data
// list with its record editor, and the selectors their lookups open. The
// routines they save through live in StoreData.h.

#include "backoffice/basedata/BaseDataEdit.h"
#include "core/ui/uSelect.h"

class QLabel;
class QLineEdit;
class QPushButton;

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
