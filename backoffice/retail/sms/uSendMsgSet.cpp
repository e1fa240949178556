/*
 * Edits the company's account for bulk messages and checks it with the provider's service before
 * storing it. IniForm loads the service settings, which ShowFigures and Confirm both use, so it
 * has to run before either. It then fills the inputs from the database and, when an account
 * exists, asks the service for its figures. Confirm goes through local check, login, storing and
 * fresh figures in that order, and leaves the dialog open when the check or the login fails.
 */
#include "backoffice/retail/sms/uSendMsgSet.h"
#include "core/ActionErrors.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSendMsgSet::TfrmSendMsgSet(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSendMsgSet")) {
    setWindowTitle(QStringLiteral("短短信群发登陆设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [this](const char* text, const char* name) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    edtCmpName = edit("edtCmpName");
    edtCmpPassword = edit("edtCmpPassword");
    edtCmpPassword->setEchoMode(QLineEdit::Password);
    edtSign = edit("edtSign");
    form->addRow(label("用户名", "lblCmpName"), edtCmpName);
    form->addRow(label("密码", "lblCmpPassword"), edtCmpPassword);
    form->addRow(label("短信签名", "lblSign"), edtSign);
    layout->addLayout(form);
    lblAmount = label("", "lblAmount");
    lblPrice = label("", "lblPrice");
    lblQuanity = label("", "lblQuanity");
    for (QLabel* l : {lblAmount, lblPrice, lblQuanity}) layout->addWidget(l);
    auto* buttons = new QHBoxLayout;
    suibtOK = new QPushButton(QStringLiteral("确定"), this);
    suibtOK->setObjectName(QStringLiteral("suibtOK"));
    suibtCancel = new QPushButton(QStringLiteral("取消"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    buttons->addStretch();
    buttons->addWidget(suibtOK);
    buttons->addWidget(suibtCancel);
    layout->addLayout(buttons);
    connect(suibtOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(360, 240);
}

// A database failure is reported and leaves the inputs as they were. A service failure does not
// reach this handler, as ShowFigures deals with it itself.
void TfrmSendMsgSet::IniForm() {
    TfrmRootDialog::IniForm();
    m_settings = MsgProviderSettingsOfProgram();
    for (QLabel* l : {lblAmount, lblPrice, lblQuanity}) l->clear();
    try {
        const SmsAccount a = ReadSmsAccount(FormConnection());
        edtCmpName->setText(a.cmpName);
        edtCmpPassword->setText(a.cmpPassword);
        edtSign->setText(a.sign);
        // With no account stored yet there is nothing to ask about, so a first opening does not
        // contact the service.
        if (!a.cmpName.isEmpty()) ShowFigures(a.cmpName, a.cmpPassword);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

// The last argument of QryQuantity selects the figure: 0 the balance, 2 the unit price, 1 the
// message count. All three are fetched before a label is set, so a failure at the third leaves the
// labels empty rather than partly filled.
bool TfrmSendMsgSet::ShowFigures(const QString& name, const QString& password) {
    for (QLabel* l : {lblAmount, lblPrice, lblQuanity}) l->clear();
    try {
        const Service1Soap soap = MsgService(m_settings);
        const double amount = soap.QryQuantity(name, password, 0);
        const double price = soap.QryQuantity(name, password, 2);
        const double quantity = soap.QryQuantity(name, password, 1);
        lblAmount->setText(TranslateText(QStringLiteral("帐户余额：")) + QString::number(amount));
        lblPrice->setText(TranslateText(QStringLiteral("单价：")) + QString::number(price));
        lblQuanity->setText(TranslateText(QStringLiteral("可发短信量：")) + QString::number(quantity));
        return true;
    } catch (const SoapError& e) {
        ShowError(QStringLiteral("连接失败，请与供应商联系！"), e.message());
        return false;
    }
}

bool TfrmSendMsgSet::Confirm() {
    // The signature is trimmed only for this test; it is stored as typed, outer spaces included.
    if (edtSign->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("短信签名不能为空！"));
        edtSign->setFocus();
        return false;
    }
    SmsAccount a;
    a.cmpName = edtCmpName->text();
    a.cmpPassword = edtCmpPassword->text();
    a.sign = edtSign->text();
    int answer = 0;
    try {
        answer = MsgService(m_settings).UserLog(a.cmpName, a.cmpPassword);
    } catch (const SoapError& e) {
        // The service could not be asked: nothing is stored.
        ShowError(QStringLiteral("连接失败，请与供应商联系！"), e.message());
        return false;
    }
    // Only the answer 0 lets the account be stored. 1 points the user to the name and password, -1
    // to the connection, and any other number gets the general login message.
    if (answer == 1) {
        ShowInfo(QStringLiteral("登陆失败，请确认用户名和密码！"));
        return false;
    }
    if (answer == -1) {
        ShowInfo(QStringLiteral("连接失败，请与供应商联系！"));
        return false;
    }
    if (answer != 0) {
        ShowInfo(QStringLiteral("登陆失败，请与供应商联系！"));
        return false;
    }
    try {
        SaveSmsAccount(FormConnection(), a);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("保存失败，原因："));
        accept();
        return false;
    }
    // The account is already stored here, so a failure to fetch the figures shows its message but
    // changes neither the closing nor the result.
    ShowFigures(a.cmpName, a.cmpPassword);
    accept();
    return true;
}
