/*
 * Lists the notices of FZAffiche and edits them one at a time. TfrmAfficheInfo configures its base
 * class with the table, key and search fields, shows the current row under the grid and owns a
 * TfrmAfficheEdit as its editor. Its edit and delete commands go through mayChangeCurrent before
 * the base class acts. The editor adds a memo for the content to the base layout, requires text in
 * it, and stamps new notices with date and author.
 */
#include "backoffice/shell/uAfficheInfo.h"
#include "core/ActionErrors.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/Connection.h"
#include "core/ui/DataControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Authorship is decided by name, not by user code. Blanks at either end are ignored but case
// counts: "Anna " matches "Anna", while "anna" does not.
bool MayChangeNotice(bool isAdministrator, const QString& author, const QString& operatorName) {
    return isAdministrator || author.trimmed() == operatorName.trimmed();
}

// ---- the editor ---------------------------------------------------------------------------------

TfrmAfficheEdit::TfrmAfficheEdit(QWidget* owner) : TfrmBaseDataEdit(owner, QStringLiteral("frmAfficheEdit")) {
    setWindowTitle(QStringLiteral("公告栏编辑"));
    EditorField subject{QStringLiteral("AfficheSubject"), QStringLiteral("公告主题"),
                        QStringLiteral("lblAfficheSubject"), QStringLiteral("suidbAfficheSubject")};
    // Covers the subject only. The memo below is not among the fields given to PlaceFields, so
    // CheckFields tests it separately.
    subject.required = true;
    QGridLayout* grid = PlaceFields({subject});
    // The edit comes from the placed fields, so it can be fetched only after PlaceFields has run.
    suidbAfficheSubject = FieldEdit(subject.field);
    auto* label = new QLabel(QStringLiteral("公告内容"), grid->parentWidget());
    label->setObjectName(QStringLiteral("lblAfficheContent"));
    suidbAfficheContent = new TsuiDBMemo(grid->parentWidget());
    suidbAfficheContent->setObjectName(QStringLiteral("suidbAfficheContent"));
    suidbAfficheContent->setDataField(dtsBaseInfo, QStringLiteral("AfficheContent"));
    grid->addWidget(label, 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(suidbAfficheContent, 1, 1);
    suichkContinue->setVisible(false);
    resize(520, 340);
}

void TfrmAfficheEdit::SetEditControlsEnabled() {
    TfrmBaseDataEdit::SetEditControlsEnabled();
    // The memo was added by this class, so its state is set here after the base class has done its
    // own controls. In mode 3 the content can be read but not changed; in other modes it is
    // editable.
    suidbAfficheContent->setDataReadOnly(intEdit == 3);
}

bool TfrmAfficheEdit::CheckFields() {
    if (!CheckRequiredFields()) return false;
    CommitControlEdits();
    // Trimmed, so content made up only of blanks and line breaks counts as empty.
    if (suidbAfficheContent->toPlainText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("【") + TranslateText(QStringLiteral("公告内容")) + QStringLiteral("】") +
                 TranslateText(QStringLiteral("不能为空。")));
        suidbAfficheContent->setFocus();
        return false;
    }
    return true;
}

void TfrmAfficheEdit::PrepareRecord(Connection& c) {
    // Only mode 1, a new notice, is stamped. Leaving early in the other modes preserves the stored
    // author, on which the right to change the notice rests.
    if (intEdit != 1) return;
    dtsBaseInfo->setValue(QStringLiteral("AfficheDate"), GetServerTime(c));
    // The same variable that mayChangeCurrent compares later, so an operator can go on to edit
    // what he posted.
    dtsBaseInfo->setValue(QStringLiteral("AfficheMan"), strCurUserName);
}

// ---- the list -------------------------------------------------------------------------------------

TfrmAfficheInfo::TfrmAfficheInfo(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmAfficheInfo")) {
    setWindowTitle(QStringLiteral("公告栏"));
    strMDataSQL = QStringLiteral("SQLFZAffiche");
    // Holds for every row, so the list is unrestricted unless another condition replaces it.
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("FZAffiche");
    strBTableKey = QStringLiteral("AfficheNo");
    strSearchFields = {QStringLiteral("AfficheSubject"), QStringLiteral("AfficheContent"),
                       QStringLiteral("AfficheMan")};
    blnTakesPresetWhere = true;

    // The current notice, read-only, under the grid.
    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("pnlDetail"));
    auto* grid = new QGridLayout(detail);
    grid->setContentsMargins(8, 6, 8, 6);
    // The captions are plain char literals with Chinese text and need fromUtf8; the object names
    // are ASCII, so Latin-1 is enough for them.
    auto addLabel = [&](const char* name, const char* caption, int row, int col) {
        auto* l = new QLabel(QString::fromUtf8(caption), detail);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, col, Qt::AlignRight | Qt::AlignTop);
    };
    // Bound to dtsBaseData, the list's own rows, so the edits show its current notice. Read-only
    // leaves changes to the editor, which is reached through the author check.
    auto makeEdit = [&](const char* name, const char* field) {
        auto* e = new TsuiDBEdit(detail);
        e->setObjectName(QLatin1String(name));
        e->setDataField(dtsBaseData, QLatin1String(field));
        e->setDataReadOnly(true);
        return e;
    };
    addLabel("lblAfficheDate", "公告日期", 0, 0);
    dtAfficheDate = makeEdit("dtAfficheDate", "AfficheDate");
    grid->addWidget(dtAfficheDate, 0, 1);
    addLabel("lblAfficheMan", "公告人", 0, 2);
    suidbeAfficheMan = makeEdit("suidbeAfficheMan", "AfficheMan");
    grid->addWidget(suidbeAfficheMan, 0, 3);
    addLabel("lblAfficheSubject", "公告主题", 1, 0);
    suidbAfficheSubject = makeEdit("suidbAfficheSubject", "AfficheSubject");
    grid->addWidget(suidbAfficheSubject, 1, 1, 1, 3);
    addLabel("lblAfficheContent", "公告内容", 2, 0);
    suidbAfficheContent = new TsuiDBMemo(detail);
    suidbAfficheContent->setObjectName(QStringLiteral("suidbAfficheContent"));
    suidbAfficheContent->setDataField(dtsBaseData, QStringLiteral("AfficheContent"));
    suidbAfficheContent->setDataReadOnly(true);
    suidbAfficheContent->setMaximumHeight(110);
    grid->addWidget(suidbAfficheContent, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Adding to the existing layout puts the panel after what the base class has placed there.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->addWidget(detail);

    // The list is its parent, so Qt deletes the editor together with the list.
    frmSRootSet = new TfrmAfficheEdit(this);
}

// Asks for the administrator right afresh at each command instead of remembering it. If the
// database cannot answer, the error is reported here and the result is false, so a notice is not
// changed on an unconfirmed right.
bool TfrmAfficheInfo::mayChangeCurrent() {
    bool admin = false;
    try {
        admin = IsSystemAdmin(ListConnection(), strCurUserCode);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    return MayChangeNotice(admin, dtsBaseData->text(QStringLiteral("AfficheMan")), strCurUserName);
}

void TfrmAfficheInfo::bEditExecute() {
    // With no current notice the command ends silently; otherwise an empty list would answer with
    // the refusal about the author.
    if (CurrentKey().isEmpty()) return;
    if (!mayChangeCurrent()) {
        ShowInfo(QStringLiteral("只有公告人本人才可以修改！"));
        return;
    }
    TfrmRootBaseInfo::bEditExecute();
}

// Keeps the order of bEditExecute: a current key, then the author check, and only then the base
// class, which carries out the deletion.
void TfrmAfficheInfo::bDeleteOrderExecute() {
    if (CurrentKey().isEmpty()) return;
    if (!mayChangeCurrent()) {
        ShowInfo(QStringLiteral("只有公告人本人才可以删除！"));
        return;
    }
    TfrmRootBaseInfo::bDeleteOrderExecute();
}
