/*
 * Runs the operator list and the editor for one operator's record. Text fields and the stop flag
 * travel through the shared data set dtsBaseInfo, while the two password boxes stand outside it
 * and reach the record only in PrepareRecord. A save commits pending edits, checks code, name and
 * password pair in that order, and only then stores the record. The list opens the rights editor
 * for its current row and has its display columns translated after a data set reset.
 */
#include "backoffice/shell/uUserInfo.h"

#include "backoffice/shell/OperatorRights.h"
#include "core/Password.h"
#include "backoffice/shell/uUserRightEdit.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>


// ---- the editor ------------------------------------------------------------------------------

TfrmUserEdit::TfrmUserEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmUserEdit")) {
    setWindowTitle(QStringLiteral("操作员编辑"));
    // An administrator's row (its password, its stop flag) is an administrator's to change.
    strAdministratorFlag = QStringLiteral("SystemFlag");
    auto* grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(12, 12, 12, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto label = [&](int r, const QString& caption, const char* name) {
        auto* l = new QLabel(caption, pnlBody);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Binds the box to a column of dtsBaseInfo, so its text is read and checked through the data
    // set and not through the control.
    auto dbEdit = [&](int r, const char* name, const QString& field) {
        auto* e = new TsuiDBEdit(pnlBody);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(dtsBaseInfo, field);
        grid->addWidget(e, r, 1);
        return e;
    };
    // A plain line edit with no data field: what is typed here stays out of the record until
    // PrepareRecord converts it.
    auto masked = [&](int r, const char* name) {
        auto* e = new QLineEdit(pnlBody);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        grid->addWidget(e, r, 1);
        return e;
    };
    lblCode = label(0, QStringLiteral("操作员编号"), "lblCode");
    suidbCode = dbEdit(0, "suidbCode", QStringLiteral("UserCode"));
    lblName = label(1, QStringLiteral("操作员名称"), "lblName");
    suidbName = dbEdit(1, "suidbName", QStringLiteral("UserName"));
    lblPassword = label(2, QStringLiteral("密    码"), "lblPassword");
    suidbPassword = masked(2, "suidbPassword");
    lblPswConfir = label(3, QStringLiteral("密码 确认"), "lblPswConfir");
    suidbPswConfir = masked(3, "suidbPswConfir");
    suidbchkStop = new TsuiDBCheckBox(QStringLiteral("停用"), pnlBody);
    suidbchkStop->setObjectName(QStringLiteral("suidbchkStop"));
    suidbchkStop->setDataField(dtsBaseInfo, QStringLiteral("StopFlag"));
    grid->addWidget(suidbchkStop, 4, 1);
    grid->setColumnStretch(1, 1);
    // Row 5 holds no control and takes the spare height, which keeps rows 0 to 4 together at the
    // top.
    grid->setRowStretch(5, 1);
    resize(380, 260);
}

void TfrmUserEdit::IniForm() {
    TfrmRootSet::IniForm();
    // The stored password is never shown; in edit mode both boxes start empty.
    suidbPassword->clear();
    suidbPswConfir->clear();
    // With intEdit at 3 no password can be typed, so both boxes stay empty and add nothing to
    // HasUnsavedChanges.
    suidbPassword->setEnabled(intEdit != 3);
    suidbPswConfir->setEnabled(intEdit != 3);
    suidbCode->setFocus();
}

// The base class is asked first, but the password boxes are not bound to the data set, so text in
// either one is counted as a change here.
bool TfrmUserEdit::HasUnsavedChanges() const {
    return TfrmRootSet::HasUnsavedChanges() || !suidbPassword->text().isEmpty() ||
           !suidbPswConfir->text().isEmpty();
}

void TfrmUserEdit::PrepareRecord(Connection& c) {
    TfrmRootSet::PrepareRecord(c);
    DataSet& ds = *dtsBaseInfo;
    // Only a null flag is filled with 0; a value already in the record, such as a set SystemFlag,
    // is kept.
    if (ds.isNull(QStringLiteral("StopFlag"))) ds.setValue(QStringLiteral("StopFlag"), 0);
    if (ds.isNull(QStringLiteral("SystemFlag"))) ds.setValue(QStringLiteral("SystemFlag"), 0);
    // The test is for a null string, not an empty one: null means leave the Password column as it
    // is, and any other result is written to it.
    const QString stored = StoredPasswordFor(suidbPassword->text(), intEdit == 2);
    if (!stored.isNull()) ds.setValue(QStringLiteral("Password"), stored);
}

void TfrmUserEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    // Has to come before the checks, which read the data set and would otherwise miss text still
    // held in a control.
    CommitControlEdits();
    if (!dtsBaseInfo->isActive()) return;
    // Trimmed for the test only, so a code of nothing but spaces is refused while the stored value
    // keeps its spaces.
    if (dtsBaseInfo->text(QStringLiteral("UserCode")).trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("操作员编号")));
        suidbCode->setFocus();
        return;
    }
    if (dtsBaseInfo->text(QStringLiteral("UserName")).trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(QStringLiteral("操作员名称")));
        suidbName->setFocus();
        return;
    }
    const QString mismatch = CheckOperatorPasswordInput(suidbPassword->text(), suidbPswConfir->text());
    if (!mismatch.isEmpty()) {
        ShowInfo(mismatch);
        suidbPswConfir->setFocus();
        return;
    }
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        suidbCode->setFocus();
        // Puts the current row back into edit state after a failed save, so the user can correct
        // the entry and try again.
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    // Emptied before another record may be started; otherwise the next operator would begin with
    // this password and the form would still count as changed.
    suidbPassword->clear();
    suidbPswConfir->clear();
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    // AddData runs only when the box is ticked; if it is not ticked, or AddData returns false, the
    // dialog closes as accepted.
    if (suichkContinue->isChecked() && AddData()) {
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- the list --------------------------------------------------------------------------------

TfrmUserInfo::TfrmUserInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmUserInfo")) {
    setWindowTitle(QStringLiteral("操作员及权限"));
    strMDataSQL = QStringLiteral("SQLUser");
    // A condition that holds for every row, so by itself it filters nothing out.
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBUser");
    strBTableKey = QStringLiteral("UserNo");
    strSearchFields = {QStringLiteral("UserCode"), QStringLiteral("UserName")};
    frmSRootSet = new TfrmUserEdit(this);

    // The toolbar's spare button becomes "权限".
    bbtAA->setMenu(nullptr);
    // With no menu and no instant popup, a press on the button gives a plain clicked signal.
    bbtAA->setPopupMode(QToolButton::DelayedPopup);
    bbtAA->setText(QStringLiteral("权限"));
    // A widget placed in a QToolBar is shown or hidden through its action, so the action that
    // belongs to bbtAA has to be found first.
    for (QAction* a : suitbHead->actions())
        if (suitbHead->widgetForAction(a) == bbtAA) a->setVisible(true);
    connect(bbtAA, &QToolButton::clicked, this, &TfrmUserInfo::bbtAAClick);

    // The display columns show their texts in the window's language.
    connect(dtsBaseData, &DataSet::reset, this, [this] {
        static bool translating = false;
        // Stops a reset raised during the translation from starting it again. The texts are also
        // left alone unless intLanguage is 1 and the data set is open.
        if (translating || intLanguage != 1 || !dtsBaseData->isActive()) return;
        translating = true;
        TranslateDataSetFields(*dtsBaseData, QStringLiteral("IsSystemDefault,IsStopped"));
        translating = false;
    });
}

void TfrmUserInfo::DeleteRecord(Connection& c, const QString& key) { DeleteOperatorRecord(c, key); }

void TfrmUserInfo::bbtAAClick() {
    if (!dtsBaseData->isActive() || dtsBaseData->currentRow() < 0) return;
    // The three operator fields must be filled before exec(), because the editor's IniForm reads
    // the code and the name while the window is being shown.
    TfrmUserRightEdit editor(this);
    editor.strOPN0 = dtsBaseData->text(QStringLiteral("UserNo"));
    editor.strOPCode = dtsBaseData->text(QStringLiteral("UserCode"));
    editor.strOPName = dtsBaseData->text(QStringLiteral("UserName"));
    editor.exec();
}
