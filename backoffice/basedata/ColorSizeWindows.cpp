/*
 * Builds the editors, lists and selectors for colours, sizes and their groups from the kind
 * records, so the same code serves both sorts. Lists and selectors mostly hand table, key and
 * search names to their base classes and create the matching editor. The colour and size editor
 * fills in a missing code while the record is being written. The group editor keeps two row sets,
 * the members outside the group and those inside, and moves rows between them until SaveRecord
 * writes the inside ones with the group. For this the base IniForm must have opened the record
 * before the outside list is loaded.
 */
#include "backoffice/basedata/ColorSizeWindows.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DetailSection.h"
#include "core/ui/PickerField.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


// ---- colour and size editor -----------------------------------------------------------------------

QVector<EditorField> ColorSizeEditorFields(const ColorSizeKind& kind) {
    // The code is unique but not marked required: PrepareRecord fills an empty one during saving,
    // and the placeholder tells the user so.
    EditorField code{kind.codeField, kind.codeCaption, QStringLiteral("lblCode"), QStringLiteral("suidbCode")};
    code.unique = true; // codes end the colour-size barcodes: one code, one barcode
    code.placeholder = QStringLiteral("自动编号");
    EditorField name{kind.nameField, kind.nameCaption, QStringLiteral("lblName"), QStringLiteral("suidbName")};
    name.required = true;
    EditorField memo{QStringLiteral("Memo"), QStringLiteral("备     注"), QStringLiteral("lblMemo"),
                     QStringLiteral("suidbMemo")};
    return {code, name, memo};
}

TfrmColorSizeEdit::TfrmColorSizeEdit(const ColorSizeKind& kind, QWidget* owner)
    : TfrmRootSet(owner, kind.editForm), m_kind(kind) {
    // PlaceFields has to run before the FieldLabel and FieldEdit calls, which look up the widgets
    // it made by their column names. The kind is kept as a reference, so it must outlive the
    // window, as the static kind records do.
    setWindowTitle(kind.editCaption);
    QGridLayout* grid = PlaceFields(ColorSizeEditorFields(kind));
    // rowCount() is the index just past the last row, so this empty row takes the spare height and
    // the fields stay together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    lblCode = FieldLabel(kind.codeField);
    lblName = FieldLabel(kind.nameField);
    lblMemo = FieldLabel(QStringLiteral("Memo"));
    suidbCode = FieldEdit(kind.codeField);
    suidbName = FieldEdit(kind.nameField);
    suidbMemo = FieldEdit(QStringLiteral("Memo"));
    resize(400, 180);
}

void TfrmColorSizeEdit::IniForm() {
    // The base goes first, so the focus set here is the one that stays.
    TfrmRootSet::IniForm();
    suidbCode->setFocus();
}

void TfrmColorSizeEdit::PrepareRecord(Connection& c) {
    DataSet& ds = *dtsBaseInfo;
    // A code of blanks only counts as empty and is replaced by the next free number. Otherwise the
    // trimmed text is used: " 012 " is stored as "012", while "012" is left untouched because the
    // comparison below finds no difference. If no number could be drawn either, the exception
    // stops the save with the code's caption in its message.
    QString code = ds.text(m_kind.codeField).trimmed();
    if (code.isEmpty()) code = NextColorSizeCode(c, m_kind);
    if (code.isEmpty()) throw DbError(EmptyFieldText(m_kind.codeCaption));
    // The description table's uniqueness check follows, under the same lock.
    if (ds.text(m_kind.codeField) != code) ds.setValue(m_kind.codeField, code);
}

void TfrmColorSizeEdit::suibtSaveClick() {
    // Saving can also be asked for by calling this method directly, so the button's state is
    // checked here as well.
    if (!suibtSave->isEnabled()) return;
    if (!CheckRequiredFields()) return;
    try {
        // False means there was nothing to write, so the window closes without a success message.
        if (!SaveRecord()) {
            accept(); // nothing changed
            return;
        }
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        suidbCode->setFocus();
        // Puts the record back into editing after a refused save, so the user can correct the code
        // and try again. The checks skip this when no row is there to edit.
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
    // A condition that is true for each row, so the list adds no restriction of its own.
    strWhere = QStringLiteral("1=1");
    strMTableName = kind.table;
    strBTableKey = kind.keyField;
    strSearchFields = {kind.codeField, kind.nameField};
    // This is compared with the row key, not the code. An ordinary row may well carry the code
    // "001", the first one NextColorSizeCode hands out, and is not protected by that.
    strSystemKeys = {kSystemColorSizeKey};
    frmSRootSet = new TfrmColorSizeEdit(kind, this);
}

// ---- group editor ---------------------------------------------------------------------------------------

TfrmGroupEdit::TfrmGroupEdit(const ColorSizeGroupKind& kind, QWidget* owner)
    : TfrmRootSet(owner, kind.editForm), m_kind(kind) {
    setWindowTitle(kind.editCaption);
    const ColorSizeKind& member = *kind.member;
    // The editor is the parent, so Qt deletes this row set together with it.
    dtsSource = new DataSet(this);
    dtsSource->setObjectName(QStringLiteral("dtsSource"));

    auto* body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(8, 8, 8, 0);
    // The description table: the group's name, required with the group's own text.
    auto* fields = new QWidget(pnlBody);
    // The name and the picker get a panel of their own, so their grid stays apart from the two
    // lists that share the width below.
    fields->setObjectName(QStringLiteral("pnlFields"));
    EditorField name{kind.nameField, kind.nameCaption, QStringLiteral("lblName"), QStringLiteral("suidbName")};
    name.required = true;
    name.missingText = kind.nameMissingText;
    QGridLayout* grid = PlaceFields({name}, fields);
    grid->setContentsMargins(0, 0, 0, 0);
    lblName = FieldLabel(kind.nameField);
    suidbName = FieldEdit(kind.nameField);
    // A member by its code, or from the selector.
    lblPick = new QLabel(member.pickCaption, fields);
    lblPick->setObjectName(QStringLiteral("lblPick"));
    pkMember = new TDBPickerField(fields);
    pkMember->setObjectName(QStringLiteral("pkMember"));
    pkMember->setLookup({member.table, member.keyField, member.codeField, member.nameField});
    pkMember->setConnection(&RecordConnection());
    // The opener runs long after this constructor has returned. The captured reference leads to
    // the static kind record and not to a local object, so it still holds then.
    pkMember->setOpener(SelectorOpener([&member](QWidget* owner) -> TfrmSelect* {
        return new TfrmColorSizeSelect(member, owner);
    }));
    // Row 0 holds the group name placed by PlaceFields, so the picker goes into row 1.
    grid->addWidget(lblPick, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(pkMember, 1, 1);
    body->addWidget(fields);

    const QVector<GridColumn> columns = {GridColumn::forField(member.codeField, member.codeCaption, 80),
                                         GridColumn::forField(member.nameField, member.nameCaption, 130)};
    dbgSource = new DataGrid(pnlBody);
    dbgSource->setObjectName(QStringLiteral("dbgSource"));
    dbgSource->setDataSet(dtsSource);
    dbgSource->setColumns(columns);
    dbgSource->setReadOnly(true);
    dbgSource->setSortingEnabled(false);

    // The members: the group's detail rows, written back with the group row.
    sectMembers = new TDetailSection(pnlBody);
    sectMembers->setObjectName(QStringLiteral("sectMembers"));
    DetailSectionDef def;
    def.table = kind.detailTable;
    def.masterKeyField = kind.keyField;
    // The single parameter is the group key. For colour groups this gives SELECT b.ColorNo,
    // b.ColorCode, b.ColorName FROM JBCGroupDetail a JOIN JBColor b ON a.ColorNo=b.ColorNo WHERE
    // a.CGroupNo=? ORDER BY b.ColorCode.
    def.statement = QStringLiteral("SELECT b.%1, b.%2, b.%3 FROM %4 a JOIN %5 b ON a.%1=b.%1 WHERE a.%6=? ORDER BY b.%2")
                        .arg(member.keyField, member.codeField, member.nameField, kind.detailTable, member.table,
                             kind.keyField);
    // Only the member's key is written to the detail table; code and name come from the join and
    // are there for display.
    def.writeFields = {member.keyField};
    def.columns = columns;
    sectMembers->setDefinition(def);
    AddDetailSection(sectMembers);
    // The right-hand grid and its rows belong to the section. The editor only borrows the
    // pointers, so what the buttons move is exactly what the section saves.
    dbgdst = sectMembers->grid();
    dbgdst->setObjectName(QStringLiteral("dbgdst"));
    dtsdst = sectMembers->rows();
    dtsdst->setObjectName(QStringLiteral("dtsdst"));

    auto makeButton = [&](const QString& text, const char* objectName) {
        auto* b = new QPushButton(text, pnlBody);
        b->setObjectName(QString::fromLatin1(objectName));
        // Qt makes push buttons in a dialog auto-default, so without this the Enter key in the
        // name or picker field could trigger a move.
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
    lists->addWidget(sectMembers, 1);
    body->addLayout(lists, 1);

    connect(btnAdd, &QPushButton::clicked, this, [this] { MoveCurrent(true); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { MoveAll(true); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { MoveCurrent(false); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { MoveAll(false); });
    // The cell position is ignored, because MoveCurrent works on the row set's current row.
    connect(dbgSource, &DataGrid::cellDoubleClicked, this, [this](int, int) { MoveCurrent(true); });
    connect(dbgdst, &DataGrid::cellDoubleClicked, this, [this](int, int) { MoveCurrent(false); });
    connect(pkMember, &TDBPickerField::picked, this, [this](const PickedRow& row) {
        if (row.key.isEmpty()) return;
        TakeMember(row);
        pkMember->resetValue(); // ready for the next code
    });

    // The members are saved with the group; continuing with a copy has no meaning here.
    suichkContinue->setVisible(false);
    resize(560, 440);
}

void TfrmGroupEdit::IniForm() {
    // The base opens the group record and its members; the outside list can only be loaded after
    // that.
    TfrmRootSet::IniForm();
    openLists();
    suidbName->setFocus();
}

void TfrmGroupEdit::openLists() {
    // The members were opened with the record (the detail section); the source is the rest.
    const ColorSizeKind& member = *m_kind.member;
    // A new group has no stored members yet, so the empty key excludes nothing and the whole
    // colour or size table is offered.
    const QString key = intEdit == 1 ? QString() : strKeyValue;
    Connection& c = RecordConnection();
    try {
        // For colour groups the text reads SELECT * FROM JBColor WHERE ColorNo NOT IN (SELECT
        // ColorNo FROM JBCGroupDetail WHERE CGroupNo=?) ORDER BY ColorCode.
        dtsSource->open(c,
                        QStringLiteral("SELECT * FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3 WHERE %4=?) ORDER BY %5")
                            .arg(member.table, member.keyField, m_kind.detailTable, m_kind.keyField,
                                 member.codeField),
                        {key});
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

void TfrmGroupEdit::SetEditControlsEnabled() {
    TfrmRootSet::SetEditControlsEnabled();
    // Mode 3 is viewing. Double clicks do not pass through these buttons, which is why MoveCurrent
    // tests the mode again.
    for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll})
        b->setEnabled(intEdit != 3);
}

void TfrmGroupEdit::TakeMember(const PickedRow& row) {
    if (intEdit == 3 || row.key.isEmpty()) return;
    const ColorSizeKind& member = *m_kind.member;
    // locate() makes the found row the current one, and that is the row MoveCurrent then takes.
    // Going this way also removes it from the left list.
    if (dtsSource->isActive() && dtsSource->locate(member.keyField, row.key)) {
        MoveCurrent(true);
        return;
    }
    sectMembers->appendRow({{member.keyField, row.key}, {member.codeField, row.code}, {member.nameField, row.name}});
}

void TfrmGroupEdit::MoveCurrent(bool toGroup) {
    if (intEdit == 3) return; // a view stores nothing, so it moves nothing
    DataSet& from = toGroup ? *dtsSource : *dtsdst;
    // A move changes both row sets, so both must be open, and an empty list has no current row to
    // take.
    if (!from.isActive() || !dtsSource->isActive() || !dtsdst->isActive() || from.currentRow() < 0) return;
    const ColorSizeKind& member = *m_kind.member;
    // The values are copied out before either list changes. Only key, code and name are taken,
    // because the left list selects all columns of the member table while the section has just
    // these three.
    QVariantMap values;
    for (const QString& f : {member.keyField, member.codeField, member.nameField})
        values.insert(f, from.value(f));
    // In both directions the row is added to the other list first and removed from its own
    // afterwards, so a failure while adding does not lose it.
    if (toGroup) {
        sectMembers->appendRow(values);
        dtsSource->remove();
    } else {
        dtsSource->append();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            dtsSource->setValue(it.key(), it.value());
        dtsSource->post();
        sectMembers->removeCurrentRow();
    }
}

void TfrmGroupEdit::MoveAll(bool toGroup) {
    DataSet& from = toGroup ? *dtsSource : *dtsdst;
    if (intEdit == 3 || !from.isActive()) return;
    while (from.rowCount() > 0) {
        // A move takes the row out of this list, so the next one to go is at the top again.
        from.first();
        MoveCurrent(toGroup);
    }
}

QStringList TfrmGroupEdit::MemberKeys() const {
    QStringList keys;
    if (!dtsdst->isActive()) return keys;
    // The column is looked up once and the rows are read by index, which leaves the current row,
    // and so the user's selection, where it is.
    const int f = dtsdst->fieldIndex(m_kind.member->keyField);
    for (int r = 0; r < dtsdst->rowCount(); ++r)
        keys << dtsdst->valueAt(r, f).toString();
    return keys;
}

void TfrmGroupEdit::suibtSaveClick() {
    if (!suibtSave->isEnabled()) return;
    if (!CheckRequiredFields()) return;
    bool saved = false;
    try {
        saved = SaveRecord(); // the group row and its members in one transaction
    } catch (const DbError& e) {
        if (e.isConnectionLost()) {
            ReportActionError(e);
        } else {
            // Nothing was written; the reason follows the group editors' own text.
            ShowError(QStringLiteral("保存失败，已存在相同编号或名称"), e.message());
        }
        suidbName->setFocus();
        if (dtsBaseInfo->isActive() && dtsBaseInfo->currentRow() >= 0) dtsBaseInfo->edit();
        return;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("保存失败，已存在相同编号或名称"), ExceptionText(e));
        suidbName->setFocus();
        return;
    }
    // Only a save that wrote something says so.
    if (saved) ShowInfoAutoClose(QStringLiteral("保存成功！"));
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
    // Groups have no code column, so only the name can be searched.
    strSearchFields = {kind.nameField};
    strSystemKeys = {kSystemColorSizeKey};
    frmSRootSet = new TfrmGroupEdit(kind, this);
}

void TfrmGroupInfo::bDeleteOrderExecute() {
    const QString key = CurrentKey();
    if (key.isEmpty()) return;
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return;
    // The system group is turned away before the database is asked.
    if (key == kSystemColorSizeKey) {
        ShowError(QStringLiteral("不能删除系统数据！"));
        return;
    }
    try {
        // This early check gives the user a clear answer before the deletion starts. It runs
        // outside the deleting transaction, so it does not replace the one in DeleteGroup.
        if (GroupInUse(ListConnection(), m_kind, key)) {
            ShowError(QStringLiteral("已发生业务，不能删除！"));
            return;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    RunDelete(key, QStringLiteral("该资料已发生了业务关系,不能删除。"));
}

void TfrmGroupInfo::DeleteRecord(Connection& c, const QString& key) {
    // A group is spread over two tables, so its deletion goes to DeleteGroup, which clears the
    // detail rows, then the group row, and repeats the use check.
    DeleteGroup(c, m_kind, key);
}

// ---- selectors ------------------------------------------------------------------------------------------

TfrmColorSizeSelect::TfrmColorSizeSelect(const ColorSizeKind& kind, QWidget* owner)
    : TfrmSelect(owner, QStringLiteral("frmSelect") + kind.table) {
    // The form name passed to the base is made from the table, for example frmSelectJBColor, so
    // the colour and size selectors have different names although they share a class.
    setWindowTitle(kind.pickCaption);
    strMDataSQL = kind.dataNo;
    strTableKey = kind.keyField;
    strCodeFieldName = kind.codeField;
    strNameFieldName = kind.nameField;
    strMTableName = kind.table;
    // The module name is that of the list form, such as frmColorInfo, so the selector and the list
    // go by the same one.
    strRightModuleNo = kind.listForm;
    frmSRootSet = new TfrmColorSizeEdit(kind, this);
}

TfrmGroupSelect::TfrmGroupSelect(const ColorSizeGroupKind& kind, QWidget* owner)
    : TfrmSelect(owner, QStringLiteral("frmSelect") + kind.table) {
    // The group record has no caption for picking, so the selector shows the list's caption.
    setWindowTitle(kind.listCaption);
    strMDataSQL = kind.dataNo;
    strTableKey = kind.keyField;
    strCodeFieldName = kind.keyField; // a group has no code of its own
    strNameFieldName = kind.nameField;
    strMTableName = kind.table;
    strRightModuleNo = kind.listForm;
    frmSRootSet = new TfrmGroupEdit(kind, this);
}
