/*
 * Edits the company's master data in one dialog: IniForm reads the stored record into the fields,
 * and saving collects them into the same structure, checks it and writes it back. The organisation
 * code is locked once it is in use, and after a successful save it is also copied to the global
 * that holds it for the running program. Checks come before any write, and a failed check or save
 * leaves the dialog open with the typed values intact. A key press can also switch a menu item of
 * the main window.
 */
#include "backoffice/shell/uOrgan.h"

#include "backoffice/shell/Main.h"
#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/RightAtAction.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The length limit holds for setText as well as for typing, so a stored value longer than the
// limit would be cut when loaded and saved back shortened. Keep each limit at least as long as
// what the database may hold.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// The spin box clamps to its range: a stored 50 would show, and be saved, as 40.
QSpinBox* lengthBox(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 40);
    return s;
}
} // namespace

TfrmOrgan::TfrmOrgan(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmOrgan")) {
    setWindowTitle(QStringLiteral("本单位信息"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    suidbOrganNO = edit(this, "suidbOrganNO", 20);
    // At most four digits. The pattern also accepts an empty or shorter text, so the number of
    // digits is not enforced while typing.
    suidbOrganCode = edit(this, "suidbOrganCode", 4);
    // Only digits can be typed; a pasted text is checked again when saving.
    suidbOrganCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), suidbOrganCode));
    suidbOrganName = edit(this, "suidbOrganName", 100);
    suidbTelephone = edit(this, "suidbTelephone", 50);
    suidbFax = edit(this, "suidbFax", 50);
    suidbLegMan = edit(this, "suidbLegMan", 50);
    suidbAddress = edit(this, "suidbAddress", 200);
    suidbEmail = edit(this, "suidbEmail", 100);
    suidbUrl = edit(this, "suidbUrl", 200);
    suidbMemo = new QPlainTextEdit(this);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setMaximumHeight(70);
    const auto label = [this](const QString& text) { return new QLabel(text, this); };
    // Four columns hold two pairs of label and field. Name, address, web address and memo span the
    // last three columns.
    grid->addWidget(label(QStringLiteral("单位编号")), 0, 0);
    grid->addWidget(suidbOrganNO, 0, 1);
    grid->addWidget(label(QStringLiteral("机构标识")), 0, 2);
    grid->addWidget(suidbOrganCode, 0, 3);
    grid->addWidget(label(QStringLiteral("单位名称")), 1, 0);
    grid->addWidget(suidbOrganName, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("电   话")), 2, 0);
    grid->addWidget(suidbTelephone, 2, 1);
    grid->addWidget(label(QStringLiteral("传    真")), 2, 2);
    grid->addWidget(suidbFax, 2, 3);
    grid->addWidget(label(QStringLiteral("法    人")), 3, 0);
    grid->addWidget(suidbLegMan, 3, 1);
    grid->addWidget(label(QStringLiteral("Email")), 3, 2);
    grid->addWidget(suidbEmail, 3, 3);
    grid->addWidget(label(QStringLiteral("地    址")), 4, 0);
    grid->addWidget(suidbAddress, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("网    址")), 5, 0);
    grid->addWidget(suidbUrl, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("备    注")), 6, 0, Qt::AlignTop);
    grid->addWidget(suidbMemo, 6, 1, 1, 3);
    root->addLayout(grid);
    auto* barcode = new QHBoxLayout;
    suiDBPre = lengthBox(this, "suiDBPre");
    suiDBLast = lengthBox(this, "suiDBLast");
    barcode->addWidget(label(QStringLiteral("条码格式：")));
    barcode->addWidget(label(QStringLiteral("前缀去除")));
    barcode->addWidget(suiDBPre);
    barcode->addWidget(label(QStringLiteral("位")));
    barcode->addSpacing(16);
    barcode->addWidget(label(QStringLiteral("后缀去除")));
    barcode->addWidget(suiDBLast);
    barcode->addWidget(label(QStringLiteral("位")));
    barcode->addStretch();
    root->addLayout(barcode);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("确  定"), this);
    save->setObjectName(QStringLiteral("suidbSave"));
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName(QStringLiteral("suidbCancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TfrmOrgan::suidbSaveClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmOrgan::reject);
    resize(560, 380);
}

// Asks the database at each call and lets its errors through, so call it inside a try as IniForm
// does.
bool TfrmOrgan::CheckUsedFlag() { return OrganFlagInUse(MainConnection()); }

// An error is reported rather than thrown. Because the whole record is read before the first field
// is set, a failed read leaves the fields as they were.
void TfrmOrgan::IniForm() {
    TfrmRootDialog::IniForm();
    try {
        const OrganInfo i = ReadOrganInfo(MainConnection());
        suidbOrganNO->setText(i.organNo);
        suidbOrganCode->setText(i.organCode);
        suidbOrganName->setText(i.organName);
        suidbTelephone->setText(i.telephone);
        suidbFax->setText(i.fax);
        suidbLegMan->setText(i.legMan);
        suidbAddress->setText(i.address);
        suidbEmail->setText(i.email);
        suidbUrl->setText(i.url);
        suidbMemo->setPlainText(i.memo);
        suiDBPre->setValue(i.firstLen);
        suiDBLast->setValue(i.lastLen);
        // Read-only instead of disabled or skipped: the text stays in the field, so collect still
        // picks up the code and saves it unchanged.
        suidbOrganCode->setReadOnly(CheckUsedFlag());
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Number, code and name are trimmed, so " 001 " is checked and stored as "001". The other texts
// are taken exactly as typed, with their spaces.
OrganInfo TfrmOrgan::collect() const {
    OrganInfo i;
    i.organNo = suidbOrganNO->text().trimmed();
    i.organCode = suidbOrganCode->text().trimmed();
    i.organName = suidbOrganName->text().trimmed();
    i.telephone = suidbTelephone->text();
    i.fax = suidbFax->text();
    i.legMan = suidbLegMan->text();
    i.address = suidbAddress->text();
    i.email = suidbEmail->text();
    i.url = suidbUrl->text();
    i.memo = suidbMemo->toPlainText();
    i.firstLen = suiDBPre->value();
    i.lastLen = suiDBLast->value();
    return i;
}

void TfrmOrgan::suidbSaveClick() {
    // The edit right is asked for at the moment of saving, so an operator without it can still
    // open the dialog and read the data.
    if (!CurrentOperatorMay(MainConnection(), strModuleNo, QStringLiteral("bEdit"))) return;
    const OrganInfo info = collect();
    const OrganCheck check = CheckOrganInfo(info);
    if (!check.ok()) {
        ShowInfo(check.message);
        // The check names the offending field, and the focus goes there with its text selected for
        // retyping. Anything other than number or name falls through to the code, so a new checked
        // field needs its own branch here.
        QLineEdit* e = check.field == OrganField::OrganNo     ? suidbOrganNO
                       : check.field == OrganField::OrganName ? suidbOrganName
                                                              : suidbOrganCode;
        e->setFocus();
        e->selectAll();
        return;
    }
    try {
        // Both connections are passed, with the account number, since the save takes the account's
        // own database and msdb. On failure the dialog stays open and the global below keeps its
        // old value.
        SaveOrganInfo(MainConnection(), MsdbConnection(), intAccountNo, info);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    // Done only after the save succeeded, so the running program does not use a code that was not
    // stored. It takes the trimmed value from info, not the field's text.
    strOrgDptNo = info.organCode;
    accept();
}

// F2 flips the item's visibility in each main window found, so a second press restores it. True
// marks the key as handled, and other keys go to the base class.
bool TfrmOrgan::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        // The developer's menu of the main window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<TfrmMain*>(w))
                if (QAction* item = main->menuItem(QStringLiteral("NDesign"))) item->setVisible(!item->isVisible());
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}
