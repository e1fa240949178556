#pragma once
// The operators: the list "操作员及权限" (TfrmUserInfo) on the base-data list,
// its record editor "操作员编辑" (TfrmUserEdit), and the toolbar button "权限"
// that opens the rights editor for the operator of the current row.

#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TsuiDBCheckBox;
class TsuiDBEdit;

// Code, name, password (twice) and the stop flag of one operator. The
// password boxes are not bound to the stored value: they start empty, both
// left empty keep the stored password when an operator is edited, and a
// typed password is stored as a salted hash.
class TfrmUserEdit : public TfrmRootSet {
    Q_OBJECT
  public:
    explicit TfrmUserEdit(QWidget* owner = nullptr);

    QLabel *lblCode, *lblName, *lblPassword, *lblPswConfir;
    TsuiDBEdit *suidbCode, *suidbName;
    QLineEdit *suidbPassword, *suidbPswConfir; // masked with "*"
    TsuiDBCheckBox* suidbchkStop;              // "停用"

    void IniForm() override;
    void suibtSaveClick() override;
    bool HasUnsavedChanges() const override;

  protected:
    void PrepareRecord(Connection& c) override;
};

class TfrmUserInfo : public TfrmRootBaseInfo {
    Q_OBJECT
  public:
    explicit TfrmUserInfo(QWidget* owner = nullptr);
    // "权限": the rights editor for the current row's operator, modally.
    void bbtAAClick();

  protected:
    void DeleteRecord(Connection& c, const QString& key) override;
};
