#pragma once
// "参数设置" of the short messages: the company's provider account and its
// signature. The account is stored only once the provider accepts its name and
// password; the dialog shows the account's balance, unit price and remaining
// message count as the provider reports them.

#include "backoffice/retail/sms/MsgProvider.h"
#include "core/ui/Root.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSendMsgSet : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSendMsgSet(QWidget* owner = nullptr);

    void IniForm() override;

    QLineEdit* edtCmpName;
    QLineEdit* edtCmpPassword;
    QLineEdit* edtSign; // "短信签名"
    QLabel* lblAmount;
    QLabel* lblPrice;
    QLabel* lblQuanity;
    QPushButton* suibtOK;     // "确定"
    QPushButton* suibtCancel; // "取消"

    // "确定". True when the account was stored.
    bool Confirm();
    // Shows the provider's figures of the account (labels emptied first).
    // False with a message when the service could not be asked.
    bool ShowFigures(const QString& name, const QString& password);

  private:
    MsgProviderSettings m_settings;
};
