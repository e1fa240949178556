/*
 * Builds the password dialog and carries out the change for the logged-in operator. The
 * constructor creates the widgets, IniForm fills in the operator's name from the globals, and
 * suibtOKClick hands the three typed texts to ChangeOwnPassword. The result decides which message
 * is shown and which edit gets the focus; the dialog is accepted only after a successful change.
 */
#include "backoffice/shell/uChangePasswoed.h"

#include "backoffice/shell/OperatorRights.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmChangePasswoed::TfrmChangePasswoed(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmChangePasswoed")) {
    setWindowTitle(QStringLiteral("修改密码"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setVerticalSpacing(10);
    auto* lblUser = new QLabel(QStringLiteral("操作员"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblUseName = new QLabel(this);
    lblUseName->setObjectName(QStringLiteral("lblUseName"));
    grid->addWidget(lblUser, 0, 0, Qt::AlignRight);
    grid->addWidget(lblUseName, 0, 1);
    // Builds one caption and edit pair in the given grid row and returns the edit. It captures the
    // local grid by reference, so it must not outlive the constructor.
    auto masked = [&](int row, const QString& caption, const char* labelName, const char* name) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(labelName));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        grid->addWidget(l, row, 0, Qt::AlignRight);
        grid->addWidget(e, row, 1);
        return e;
    };
    suiOldPasword = masked(1, QStringLiteral("旧密码"), "lblOld", "suiOldPasword");
    suiNewPassword = masked(2, QStringLiteral("新密码"), "lblNew", "suiNewPassword");
    suiConfirPasswod = masked(3, QStringLiteral("新密码确认"), "lblConfirm", "suiConfirPasswod");
    auto* buttons = new QHBoxLayout;
    suibtOK = new QPushButton(QStringLiteral("确    定"), this);
    suibtOK->setObjectName(QStringLiteral("suibtOK"));
    suibtCancel = new QPushButton(QStringLiteral("取    消"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    // QDialog gives its push buttons autoDefault, so without these two calls Enter in an edit
    // could click one of them.
    suibtOK->setAutoDefault(false);
    suibtCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(suibtOK);
    buttons->addWidget(suibtCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(suibtOK, &QPushButton::clicked, this, &TfrmChangePasswoed::suibtOKClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(340, 200);
}

void TfrmChangePasswoed::IniForm() {
    TfrmRootDialog::IniForm();
    lblUseName->setText(strCurUserName);
    suiOldPasword->setFocus();
}

void TfrmChangePasswoed::suibtOKClick() {
    PasswordChangeResult r = PasswordChangeResult::Changed;
    try {
        r = ChangeOwnPassword(FormConnection(), strCurUserCode, suiOldPasword->text(), suiNewPassword->text(),
                              suiConfirPasswod->text());
    } catch (const std::exception& e) {
        // An exception leaves the dialog open with the typed texts still in place, so the operator
        // can try again.
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    // Refusals return from inside the switch and only Changed reaches the success message below. A
    // new result value needs its own returning case, or it would be reported as saved.
    switch (r) {
    case PasswordChangeResult::WrongOldPassword:
        ShowError(QStringLiteral("您输入的旧密码不正确。"));
        suiOldPasword->setFocus();
        return;
    case PasswordChangeResult::ConfirmationDiffers:
        ShowError(QStringLiteral("您输入新密码与新密码确认不一致。"));
        suiConfirPasswod->setFocus();
        return;
    case PasswordChangeResult::Changed:
        break;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    accept();
}
