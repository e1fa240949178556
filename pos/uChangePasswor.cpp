/*
 * Lets the logged-in cashier change their own password. FormShow checks the right to do so and
 * closes the dialog again if it is missing; confirm() hands the three entries to
 * ChangeCashierPassword and turns its result into a message or an accepted dialog. No check of the
 * entries is made here, so the rules for old and new passwords live in that function.
 */
#include "pos/uChangePasswor.h"

#include "core/CashierRights.h"
#include "core/Messages.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/uRootInput.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

TfrmChangePasswor::TfrmChangePasswor(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmChangePasswor")) {
    setWindowTitle(QStringLiteral("修改密码"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The object name repeats the member name, and all three fields hide what is typed.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    suiEdtOldPSW = edit("suiEdtOldPSW");
    suiEdtNewPSw = edit("suiEdtNewPSw");
    suiNewPWSCfg = edit("suiNewPWSCfg");
    form->addRow(label("lblOld", "旧密码"), suiEdtOldPSW);
    form->addRow(label("lblNew", "新密码"), suiEdtNewPSw);
    form->addRow(label("lblNewCfg", "新密码确认"), suiNewPWSCfg);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确 定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取 消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    AttachScreenKeyboard({suiEdtOldPSW, suiEdtNewPSw, suiNewPWSCfg});
    setMinimumWidth(340);
}

void TfrmChangePasswor::FormShow() {
    TfrmRootDialog::FormShow();
    // Starts as false so that a database error during the check counts as a refusal.
    bool allowed = false;
    try {
        allowed = HasPosRight(rtChangePwd);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    // Queued, so the close runs from the event loop after FormShow has returned and not in the
    // middle of showing the window.
    if (!allowed) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmChangePasswor::confirm() {
    PasswordChange result;
    try {
        // The number comes from the login global and not from a field, so only the current
        // cashier's password can be addressed. Both the server and the client connection are
        // handed over.
        result = ChangeCashierPassword(TDMFM::instance().conServer, TDMFM::instance().conClient, strPosCashierNo,
                                       suiEdtOldPSW->text(), suiEdtNewPSw->text(), suiNewPWSCfg->text());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        return;
    }
    // A wrong old password and a mismatch both return without accepting, so the entries stay in
    // place for correction.
    if (result == PasswordChange::WrongOldPassword) {
        ShowInfo(QStringLiteral("您输入的用户帐号不正确。"));
        suiEdtOldPSW->setFocus();
        suiEdtOldPSW->selectAll();
        return;
    }
    if (result == PasswordChange::Mismatch) {
        ShowInfo(QStringLiteral("您输入新密码与新密码确认不一致。"));
        suiEdtNewPSw->setFocus();
        suiNewPWSCfg->selectAll();
        return;
    }
    // Reached for every result other than the two handled above, so a new failure value in
    // PasswordChange needs its own branch before this line.
    accept();
}

} // namespace pos
