/*
 * Asks for an administrator's name and password and tells the caller through Loginflag and the
 * dialog result whether they were right. Showing the dialog clears the flag and fills the name
 * list. The OK button and Enter in the password box both lead to the same check, and only a pass
 * sets the flag and closes the dialog as accepted. A refusal or a database error leaves it open
 * for another try.
 */
#include "backoffice/shell/uOpertorLogin.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/Rights.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TfrmOpertorLogin::TfrmOpertorLogin(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmOpertorLogin")) {
    setWindowTitle(QStringLiteral("用户登陆"));
    blnSkipRightsCheck = true;
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    suicmbName = new QComboBox(this);
    suicmbName->setObjectName(QStringLiteral("suicmbName"));
    suicmbPassword = new QLineEdit(this);
    suicmbPassword->setObjectName(QStringLiteral("suicmbPassword"));
    suicmbPassword->setEchoMode(QLineEdit::Password);
    form->addRow(new QLabel(QStringLiteral("用户名"), this), suicmbName);
    form->addRow(new QLabel(QStringLiteral("密码"), this), suicmbPassword);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("suibtOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("suibtCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmOpertorLogin::suibtOKClick);
    connect(suicmbPassword, &QLineEdit::returnPressed, this, &TfrmOpertorLogin::suibtOKClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmOpertorLogin::reject);
    resize(300, 130);
}

// The flag is reset and the list rebuilt at each show, so a dialog used twice neither keeps an
// earlier success nor lists names twice. A failed query is reported and the dialog stays open with
// the names read so far.
void TfrmOpertorLogin::FormShow() {
    Loginflag = 0;
    TfrmRootDialog::FormShow();
    suicmbName->clear();
    try {
        QSqlQuery q = MainConnection().query(
            QStringLiteral("SELECT UserName FROM JBUser WHERE SystemFlag=1 ORDER BY UserNo"));
        while (q.next())
            suicmbName->addItem(q.value(0).toString());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    if (suicmbName->count() > 0) suicmbName->setCurrentIndex(0);
    suicmbPassword->setFocus();
}

// Each refusal shows its own message and returns false. A DbError is not caught here, so the
// caller has to handle it.
bool TfrmOpertorLogin::CheckOPerator(const QString& name, const QString& password) {
    Connection& c = MainConnection();
    if (!IsSystemAdminName(c, name)) {
        ShowInfo(QStringLiteral("只有系统管理员才可以进行该操作！"));
        return false;
    }
    // Several operators may share a display name: the one whose password
    // matched must itself be an administrator, not merely share the name of one.
    QSqlQuery q = c.query(QStringLiteral("SELECT Password, COALESCE(StopFlag,0), COALESCE(SystemFlag,0) FROM JBUser "
                                         "WHERE UserName=? ORDER BY UserNo"),
                          {name});
    bool matched = false, stopped = false, admin = false;
    while (q.next()) {
        // The first row whose hash fits decides, in UserNo order. Say operator 1 (no
        // administrator, password "a") and operator 2 (administrator, password "b") share a name:
        // "b" skips row 1 and passes on row 2, while "a" stops at row 1 and is refused.
        if (VerifyPassword(password, q.value(0).toString())) {
            matched = true;
            stopped = q.value(1).toInt() == 1;
            admin = q.value(2).toInt() == 1;
            break;
        }
    }
    // Releases the result set before the message boxes below, which wait for the user.
    q.finish();
    if (!matched) {
        ShowError(QStringLiteral("密码错误！"));
        return false;
    }
    if (!admin) {
        ShowInfo(QStringLiteral("只有系统管理员才可以进行该操作！"));
        return false;
    }
    // Tested last, so that an account is reported as stopped only to someone who gave its
    // password.
    if (stopped) {
        ShowError(QStringLiteral("该用户帐号已停止！请与系统管理员联系"));
        return false;
    }
    return true;
}

void TfrmOpertorLogin::suibtOKClick() {
    try {
        // The password as typed: it was saved as typed.
        if (!CheckOPerator(suicmbName->currentText().trimmed(), suicmbPassword->text())) return;
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // Set before accept, so the flag is already valid when exec returns to the caller.
    Loginflag = 1;
    accept();
}
