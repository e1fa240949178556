#pragma once
// "用户登陆": an administrator of the account logs in again before the
// account is deleted.

#include "core/ui/Root.h"

class QComboBox;
class QLineEdit;

class TfrmOpertorLogin : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmOpertorLogin(QWidget* owner = nullptr);

    int Loginflag = 0;
    // The re-login check on the main connection (on the account to be deleted);
    // the password, as typed, is compared in C++ against the stored hash, and
    // the operator it matched must be a system administrator.
    bool CheckOPerator(const QString& name, const QString& password);

    QComboBox* suicmbName = nullptr;
    QLineEdit* suicmbPassword = nullptr;

  public slots:
    void suibtOKClick();

  protected:
    void FormShow() override;
};
