/*
 * Declares the password dialog: IniForm prepares it for the current operator, and suibtOKClick
 * attempts the change and accepts on success.
 */
#pragma once
// "修改密码": the logged-in operator changes his own password.

#include "core/ui/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmChangePasswoed : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmChangePasswoed(QWidget* owner = nullptr);
    QLabel* lblUseName;
    QLineEdit *suiOldPasword, *suiNewPassword, *suiConfirPasswod;
    QPushButton *suibtOK, *suibtCancel;
    void IniForm() override;
    void suibtOKClick();
};
