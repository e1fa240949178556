#pragma once
// The employee list beside the department tree, its record editor and the
// employee selector. An employee may be a salesperson (CountermanFlag), whom
// documents name as responsible, and a shop assistant (QTEmployeeFlag) of one
// retail shop, whom that shop's tills offer.

#include "backoffice/basedata/EditorPages.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/uSelect.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TsuiDBCheckBox;
class TsuiDBComboBox;
class TsuiDBEdit;
class TsuiDBLookupCombo;

// One employee. A new one starts as a salesperson in the department chosen in
// the list's tree; an empty code becomes the next three-digit code before
// anything is checked; a shop assistant needs a shop.
class TfrmEmployeeEdit : public TfrmPagedEdit {
    Q_OBJECT
  public:
    explicit TfrmEmployeeEdit(QWidget* owner = nullptr);

    QWidget* pnlFields;
    TsuiDBEdit *suidbEmployeeCode, *suidbEmployeeName;
    TsuiDBEdit* suiDepartment; // the department's name; picked with btDepartment
    QPushButton* btDepartment;
    TsuiDBComboBox *cmbSex, *cmbDiploma;
    TsuiDBCheckBox *suichkCountMan, *suichkStop, *suidbQTEmployee;
    QLabel* lblShop;
    TsuiDBLookupCombo* suidbShop;
    TsuiDBLookupCombo* ShopTemNo; // kept hidden; emptied with the shop
    DataSet *dtsShop, *dtsShopTem;

    void IniForm() override;
    void suibtSaveClick() override;
    // Picks the department in the department tree (not in view mode).
    void btDepartmentClick();

  protected:
    void PrepareRecord(Connection& c) override;

  private:
    void openShops();
    void openShopGroups(const QString& shopNo);
    void showShop();
    void fieldChanged(int field);
};

// The employees, beside the department tree (loaded level by level); a click
// on a department shows the employees under it and presets it for the next
// addition.
class TfrmEmployeeInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmEmployeeInfo(QWidget* owner = nullptr);

  protected:
    void FormShow() override;

  private:
    bool m_translating = false;
};

// Picks an employee (the employee and salesperson lookups open it).
class TfrmSelectEmployee : public TfrmSelect {
    Q_OBJECT
  public:
    explicit TfrmSelectEmployee(QWidget* owner = nullptr);
};
