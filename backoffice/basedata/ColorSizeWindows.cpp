#include "backoffice/basedata/ColorSizeWindows.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


// ---- colour and size editor -----------------------------------------------------------------------

TfrmColorSizeEdit::TfrmColorSizeEdit(const ColorSizeKind& kind, QWidget* owner)
    : TfrmRootSet(owner, kind.editForm), m_kind(kind) {
    setWindowTitle(kind.editCaption);
    auto* grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(12, 12, 12, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto row = [&](int r, const QString& caption, const char* labelName, const char* editName, QLabel*& label,
                   TsuiDBEdit*& edit, const QString& field) {
        label = new QLabel(caption, pnlBody);
        label->setObjectName(QString::fromLatin1(labelName));
        edit = new TsuiDBEdit(pnlBody);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setDataField(dtsBaseInfo, field);
        grid->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(edit, r, 1);
    };
    row(0, kind.codeCaption, "lblCode", "suidbCode", lblCode, suidbCode, kind.codeField);
    row(1, kind.nameCaption, "lblName", "suidbName", lblName, suidbName, kind.nameField);
    row(2, QStringLiteral("备     注"), "lblMemo", "suidbMemo", lblMemo, suidbMemo, QStringLiteral("Memo"));
    suidbCode->setPlaceholderText(TranslateText(QStringLiteral("自动编号")));
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    resize(400, 180);
}

void TfrmColorSizeEdit::IniForm() {
    TfrmRootSet::IniForm();
    suidbCode->setFocus();
}

void TfrmColorSizeEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    QString code = ds.text(m_kind.codeField).trimmed();
    if (code.isEmpty()) code = NextColorSizeCode(c, m_kind);
    if (code.isEmpty()) throw DbError(EmptyFieldText(m_kind.codeCaption));
    // Codes end the colour-size barcodes: two rows with one code would print the same barcode.
    if (ColorSizeCodeTaken(c, m_kind, code, ds.text(m_kind.keyField)))
        throw DbError(Bracketed(m_kind.codeCaption) + code + QLatin1Char(' ') +
                      TranslateText(QStringLiteral("已存在。")));
    if (ds.text(m_kind.codeField) != code) ds.setValue(m_kind.codeField, code);
}

void TfrmColorSizeEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    CommitControlEdits();
    if (dtsBaseInfo->isActive() && dtsBaseInfo->text(m_kind.nameField).trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(m_kind.nameCaption));
        suidbName->setFocus();
        return;
    }
    try {
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败！"), ExceptionText(e));
        suidbCode->setFocus();
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    if (suichkContinue->isChecked()) {
        AddData();
        // The copied code belongs to the row just saved; the next one gets its own.
        if (dtsBaseInfo->state() == DataSetState::Insert) dtsBaseInfo->setValue(m_kind.codeField, QVariant());
        suidbCode->setFocus();
    } else {
        accept();
    }
}

// ---- colour and size list -----------------------------------------------------------------------------

TfrmColorSizeInfo::TfrmColorSizeInfo(const ColorSizeKind& kind, QWidget* owner)
    : TfrmRootBaseInfo(owner, kind.listForm) {
    setWindowTitle(kind.listCaption);
    strMDataSQL = kind.dataNo;
    strWhere = QStringLiteral("1=1");
    strMTableName = kind.table;
    strBTableKey = kind.keyField;
    strSearchFields = {kind.codeField, kind.nameField};
    strSystemKeys = {kSystemColorSizeKey};
    frmSRootSet = new TfrmColorSizeEdit(kind, this);
}

// ---- group editor ---------------------------------------------------------------------------------------

TfrmGroupEdit::TfrmGroupEdit(const ColorSizeGroupKind& kind, QWidget* owner)
    : TfrmRootSet(owner, kind.editForm), m_kind(kind) {
    setWindowTitle(kind.editCaption);
    dtsSource = new DataSet(this);
    dtsSource->setObjectName(QStringLiteral("dtsSource"));
    dtsdst = new DataSet(this);
    dtsdst->setObjectName(QStringLiteral("dtsdst"));

    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(8, 8, 8, 0);
    auto* nameRow = new QHBoxLayout;
    lblName = new QLabel(kind.nameCaption, pnlBody);
    lblName->setObjectName(QStringLiteral("lblName"));
    suidbName = new TsuiDBEdit(pnlBody);
    suidbName->setObjectName(QStringLiteral("suidbName"));
    suidbName->setDataField(dtsBaseInfo, kind.nameField);
    nameRow->addWidget(lblName);
    nameRow->addWidget(suidbName, 1);
    body->addLayout(nameRow);

    const ColorSizeKind& member = *kind.member;
    const QVector<GridColumn> columns = {GridColumn::forField(member.codeField, member.codeCaption, 80),
                                         GridColumn::forField(member.nameField, member.nameCaption, 130)};
    auto makeGrid = [&](DataSet* ds, const char* name) {
        auto* g = new DataGrid(pnlBody);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSet(ds);
        g->setColumns(columns);
        g->setReadOnly(true);
        g->setSortingEnabled(false);
        return g;
    };
    dbgSource = makeGrid(dtsSource, "dbgSource");
    dbgdst = makeGrid(dtsdst, "dbgdst");

    auto makeButton = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, pnlBody);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFixedWidth(44);
        return b;
    };
    btnAdd = makeButton(QStringLiteral(">"), "btnAdd");
    btnAddAll = makeButton(QStringLiteral(">>"), "btnAddAll");
    btnRemove = makeButton(QStringLiteral("<"), "btnRemove");
    btnRemoveAll = makeButton(QStringLiteral("<<"), "btnRemoveAll");
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(dbgSource, 1);
    lists->addLayout(buttons);
    lists->addWidget(dbgdst, 1);
    body->addLayout(lists, 1);

    connect(btnAdd, &QPushButton::clicked, this, [this] { MoveCurrent(true); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { MoveAll(true); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { MoveCurrent(false); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { MoveAll(false); });
    connect(dbgSource, &DataGrid::cellDoubleClicked, this, [this](int, int) { MoveCurrent(true); });
    connect(dbgdst, &DataGrid::cellDoubleClicked, this, [this](int, int) { MoveCurrent(false); });

    // The members are saved with the group; continuing with a copy has no meaning here.
    suichkContinue->setVisible(false);
    resize(560, 420);
}

void TfrmGroupEdit::IniForm() {
    TfrmRootSet::IniForm();
    openLists();
    suidbName->setFocus();
}

void TfrmGroupEdit::openLists() {
    m_membersChanged = false;
    const ColorSizeKind& member = *m_kind.member;
    const QString key = intEdit == 1 ? QString() : strKeyValue;
    Connection& c = RecordConnection();
    try {
        dtsSource->open(c,
                        QStringLiteral("SELECT * FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3 WHERE %4=?) ORDER BY %5")
                            .arg(member.table, member.keyField, m_kind.detailTable, m_kind.keyField,
                                 member.codeField),
                        {key});
        dtsdst->open(c,
                     QStringLiteral("SELECT b.* FROM %1 a JOIN %2 b ON a.%3=b.%3 WHERE a.%4=? ORDER BY b.%5")
                         .arg(m_kind.detailTable, member.table, member.keyField, m_kind.keyField,
                              member.codeField),
                     {key});
    } catch (const DbError& e) {
        ShowError(QStringLiteral("打开数据失败！原因："), e.message());
    }
}

void TfrmGroupEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        b->setEnabled(intEdit != 3);
}

void TfrmGroupEdit::MoveCurrent(bool toGroup) {
    if (intEdit == 3) return; // a view stores nothing, so it moves nothing
    DataSet& from = toGroup ? *dtsSource : *dtsdst;
    DataSet& to = toGroup ? *dtsdst : *dtsSource;
    if (!from.isActive() || !to.isActive() || from.currentRow() < 0) return;
    const ColorSizeKind& member = *m_kind.member;
    to.append();
    for (const QString& f : {member.keyField, member.codeField, member.nameField})
        to.setValue(f, from.value(f));
    to.post();
    from.remove();
    m_membersChanged = true;
}

void TfrmGroupEdit::MoveAll(bool toGroup) {
    DataSet& from = toGroup ? *dtsSource : *dtsdst;
    if (intEdit == 3 || !from.isActive()) return;
    while (from.rowCount() > 0) {
        from.first();
        MoveCurrent(toGroup);
    }
}

QStringList TfrmGroupEdit::MemberKeys() const {
    QStringList keys;
    if (!dtsdst->isActive()) return keys;
    const int f = dtsdst->fieldIndex(m_kind.member->keyField);
    for (int r = 0; r < dtsdst->rowCount(); ++r)
        keys << dtsdst->valueAt(r, f).toString();
    return keys;
}

bool TfrmGroupEdit::HasUnsavedChanges() const {
    return m_membersChanged || TfrmRootSet::HasUnsavedChanges();
}

void TfrmGroupEdit::SaveDetails(Connection& c) {
    WriteGroupMembers(c, m_kind, strKeyValue, MemberKeys());
}

void TfrmGroupEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    CommitControlEdits();
    if (dtsBaseInfo->isActive() && dtsBaseInfo->text(m_kind.nameField).trimmed().isEmpty()) {
        ShowInfo(m_kind.nameMissingText);
        suidbName->setFocus();
        return;
    }
    try {
        SaveRecord(); // the group row and its members in one transaction
    } catch (const std::exception& e) {
        // Nothing was written; the reason follows the group editors' own text.
        ShowError(QStringLiteral("保存失败，已存在相同编号或名称"), ExceptionText(e));
        suidbName->setFocus();
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    }
    m_membersChanged = false;
    ShowInfoAutoClose(QStringLiteral("保存成功！"));
    accept();
}

// ---- group list -------------------------------------------------------------------------------------------

TfrmGroupInfo::TfrmGroupInfo(const ColorSizeGroupKind& kind, QWidget* owner)
    : TfrmRootBaseInfo(owner, kind.listForm), m_kind(kind) {
    setWindowTitle(kind.listCaption);
    strMDataSQL = kind.dataNo;
    strWhere = QStringLiteral("1=1");
    strMTableName = kind.table;
    strBTableKey = kind.keyField;
    strSearchFields = {kind.nameField};
    strSystemKeys = {kSystemColorSizeKey};
    frmSRootSet = new TfrmGroupEdit(kind, this);
}

void TfrmGroupInfo::bDeleteOrderExecute() {
    const QString key = CurrentKey();
    if (key.isEmpty()) return;
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return;
    if (key == kSystemColorSizeKey) {
        ShowError(QStringLiteral("不能删除系统数据！"));
        return;
    }
    try {
        if (GroupInUse(ListConnection(), m_kind, key)) {
            ShowError(QStringLiteral("已发生业务，不能删除！"));
            return;
        }
    } catch (const DbError& e) {
        ShowError(QStringLiteral("存取数据库错误！"), e.message());
        return;
    }
    RunDelete(key, QStringLiteral("该资料已发生了业务关系,不能删除。"));
}

void TfrmGroupInfo::DeleteRecord(Connection& c, const QString& key) {
    DeleteGroup(c, m_kind, key);
}
