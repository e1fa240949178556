/*
 * Shows one barcode and its unit for entry or for viewing. The opener fills the public members
 * before exec(), IniForm copies them into the controls, and suibtOKClick copies them back once the
 * barcode is found not to be empty. The button ids, the positions in unitButton and the values of
 * intBarType are the same 0 to 2 and must stay in step.
 */
#include "backoffice/basedata/uBarCodeInPut.h"

#include "core/Messages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmBarCodeInPut::TfrmBarCodeInPut(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmBarCodeInPut")) {
    setWindowTitle(QStringLiteral("商品条码"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(10);

    auto* row = new QHBoxLayout;
    lblBarCode = new QLabel(QStringLiteral("条形码"), this);
    lblBarCode->setObjectName(QStringLiteral("lblBarCode"));
    suidbBarCode = new QLineEdit(this);
    suidbBarCode->setObjectName(QStringLiteral("suidbBarCode"));
    // QLineEdit also applies this limit to text set by the program, so it holds for what IniForm
    // shows.
    suidbBarCode->setMaxLength(40);
    row->addWidget(lblBarCode);
    row->addWidget(suidbBarCode, 1);
    layout->addLayout(row);

    auto* units = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    // Creates a unit button in the exclusive group and places it in the row; the id equals the
    // unit's index in unitButton.
    auto radio = [&](const char* name, const QString& text, int id) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        group->addButton(b, id);
        units->addWidget(b);
        return b;
    };
    suiRadioButton1 = radio("suiRadioButton1", QStringLiteral("基本单位"), 0);
    suiRadioButton2 = radio("suiRadioButton2", QStringLiteral("小件单位"), 1);
    suiRadioButton3 = radio("suiRadioButton3", QStringLiteral("大件单位"), 2);
    suiRadioButton1->setChecked(true);
    units->addStretch(1);
    layout->addLayout(units);

    auto* buttons = new QHBoxLayout;
    suibtOK = new QPushButton(QStringLiteral("确定[F5]"), this);
    suibtOK->setObjectName(QStringLiteral("suibtOK"));
    suibtCancel = new QPushButton(QStringLiteral("取消[Esc]"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    // Without this a dialog's push buttons answer Enter, which many scanners send after a code.
    suibtOK->setAutoDefault(false);
    suibtCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(suibtOK);
    buttons->addWidget(suibtCancel);
    layout->addLayout(buttons);

    connect(suibtOK, &QPushButton::clicked, this, &TfrmBarCodeInPut::suibtOKClick);
    connect(suibtCancel, &QPushButton::clicked, this, &TfrmBarCodeInPut::suibtCancelClick);
    resize(360, 140);
}

// An index outside 0 to 2 gives null, which IniForm relies on for an unknown unit.
QRadioButton* TfrmBarCodeInPut::unitButton(int index) const {
    switch (index) {
    case 0:
        return suiRadioButton1;
    case 1:
        return suiRadioButton2;
    case 2:
        return suiRadioButton3;
    default:
        return nullptr;
    }
}

// Reads strBarCode, intBarType and blnEdit once, so setting them after this has no effect on the
// controls.
void TfrmBarCodeInPut::IniForm() {
    TfrmRootDialog::IniForm();
    suidbBarCode->setText(strBarCode);
    suidbBarCode->setReadOnly(!blnEdit);
    suibtOK->setEnabled(blnEdit);
    for (QRadioButton* b : {suiRadioButton1, suiRadioButton2, suiRadioButton3})
        b->setEnabled(blnEdit);
    // A unit outside the three keeps the one checked before.
    if (QRadioButton* b = unitButton(intBarType)) b->setChecked(true);
    suidbBarCode->setFocus();
}

void TfrmBarCodeInPut::suibtOKClick() {
    // The slot can be called without a click, so the disabled state that marks view-only use is
    // tested here too.
    if (!suibtOK->isEnabled()) return;
    // Blanks around a scanned or typed code are not part of it.
    const QString code = suidbBarCode->text().trimmed();
    if (code.isEmpty()) {
        ShowError(QStringLiteral("条形码不能为空！"));
        suidbBarCode->setFocus();
        return;
    }
    // Reached only with a valid code: a refused one leaves both strBarCode and intBarType as the
    // opener set them.
    for (int i = 0; i < 3; ++i)
        if (unitButton(i)->isChecked()) intBarType = i;
    strBarCode = code;
    accept();
}

// Clears the barcode but not the unit, so after a cancel intBarType still holds the opener's
// value.
void TfrmBarCodeInPut::suibtCancelClick() {
    strBarCode.clear();
    reject();
}

// Plain F5 is consumed even when OK is disabled, so it does not reach the base class; F5 with a
// modifier does.
bool TfrmBarCodeInPut::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        if (suibtOK->isEnabled()) suibtOKClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}
