/*
 * Keeps a table of categories as a tree the operator can browse, change, export or pick from. The
 * tree dialog fills its tree by tree code or by parent key and stores each row's keys in the node,
 * so later actions work from the current node. Adding and editing pass through one node editor:
 * the dialog sets its fields, runs exec() and then reads strName, which is empty unless a save
 * went through. After a change the affected node is updated in place and the tree is not read
 * again. Database errors are caught and reported in the handlers, while the loaders and ExportTo
 * let them reach their caller.
 */
#include "core/ui/TypeBase.h"

#include "core/ActionErrors.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/GridExport.h"
#include "core/ui/OpenerRights.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---- tree nodes ---------------------------------------------------------------------------------

namespace {
// The slot is used through SetNodeData and NodeDataOf, so the layout of the stored list has to
// agree in those two functions alone.
constexpr int kNodeRole = Qt::UserRole + 1;
} // namespace

// The four texts are stored by position: parent key, own key, caption, tree code. NodeDataOf reads
// them back in the same order, so a new member must be added to both and to the size check there.
void SetNodeData(QTreeWidgetItem* node, const TNodeData& data) {
    if (!node) return;
    node->setData(0, kNodeRole, QStringList{data.ParentID, data.SonID, data.Soncaption, data.AutoValue});
}

// Gives an empty TNodeData for a null node or one that never got its data, so callers need no
// check of their own before reading the members.
TNodeData NodeDataOf(const QTreeWidgetItem* node) {
    TNodeData d;
    if (!node) return d;
    const QStringList v = node->data(0, kNodeRole).toStringList();
    if (v.size() == 4) d = TNodeData{v[0], v[1], v[2], v[3]};
    return d;
}

// The node is created as a child of the parent and appears at once as its last child; the tree
// owns it from then on.
QTreeWidgetItem* AddCategoryNode(QTreeWidgetItem* parent, const CategoryRow& row) {
    auto* node = new QTreeWidgetItem(parent, {row.name});
    SetNodeData(node, TNodeData{row.parentKey, row.key, row.name, row.autoCode});
    return node;
}

// Needs the root node to be in the tree already, since rows without an ancestor hang below it; on
// an empty tree nothing is read. A row finds only ancestors placed before it, so the rows must
// come with parents ahead of their children.
void LoadCategoryTreeByCode(Connection& c, const CategoryTableDef& def, QTreeWidget* tree) {
    if (!tree || tree->topLevelItemCount() == 0) return;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Read before painting is switched off: if the read throws, the tree is still left with its
    // updates enabled.
    const QVector<CategoryRow> rows = ReadCategoriesByCode(c, def);
    tree->setUpdatesEnabled(false);
    QHash<QString, QTreeWidgetItem*> byCode;
    byCode.reserve(rows.size());
    for (const CategoryRow& row : rows) {
        const int depth = TreeCodeDepth(row.autoCode);
        QTreeWidgetItem* node = nullptr;
        // A code without even one whole level has no place below the root, so its row becomes a
        // top-level node after the root. The root stays the first top-level item, which rootNode
        // relies on.
        if (depth < 1) {
            node = new QTreeWidgetItem(tree, {row.name});
            SetNodeData(node, TNodeData{row.parentKey, row.key, row.name, row.autoCode});
        } else {
            // The nearest ancestor present: the longest whole-level prefix of the code.
            QTreeWidgetItem* parent = root;
            // Each level takes eight characters of the code. A row at depth 3 looks for the node
            // of its first 16 characters, then of its first 8, and stays under the root when
            // neither is there; a missing middle level therefore moves the row up instead of
            // losing it.
            for (int level = depth - 1; level >= 1; --level)
                if (QTreeWidgetItem* p = byCode.value(row.autoCode.left(level * 8))) {
                    parent = p;
                    break;
                }
            node = AddCategoryNode(parent, row);
        }
        // Registered under its full code so that deeper rows find it by prefix; of two rows with
        // the same code the later one receives the children that follow.
        byCode.insert(row.autoCode, node);
    }
    tree->setUpdatesEnabled(true);
    tree->expandAll();
}

// Starts from the parent key "0", the value bAddExecute gives a category added directly under the
// root. Every node placed costs one read of its children, and a failed read leaves the nodes
// placed so far in the tree.
void LoadCategoryTreeByParent(Connection& c, const CategoryTableDef& def, QTreeWidgetItem* root) {
    if (!root) return;
    // Breadth first; a key met twice (a cycle in bad data) is not followed again.
    QVector<QPair<QTreeWidgetItem*, QString>> level{{root, QStringLiteral("0")}};
    QSet<QString> seen;
    while (!level.isEmpty()) {
        QVector<QPair<QTreeWidgetItem*, QString>> next;
        for (const auto& [node, key] : level)
            for (const CategoryRow& row : ReadCategoryChildren(c, def, key)) {
                // The first place a key is met wins. With A below B and B below A, the second
                // meeting is skipped, no new level comes of it and the loop ends.
                if (seen.contains(row.key)) continue;
                seen.insert(row.key);
                next.push_back({AddCategoryNode(node, row), row.key});
            }
        // The next level is collected in a list of its own because the current one is still being
        // walked; it replaces it only when the walk is over.
        level = next;
    }
    if (root->treeWidget()) root->treeWidget()->expandAll();
}

// ---- the node editor ------------------------------------------------------------------------------

TfrmTypeEdit::TfrmTypeEdit(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    setWindowTitle(QStringLiteral("类别编辑"));
    blnSkipOpenLog = true; // part of its tree, which logged the opening
    dtsDialog = new DataSet(this);
    dtsDialog->setObjectName(QStringLiteral("dtsDialog"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    m_body = new QWidget(this);
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    lblCode = new QLabel(QStringLiteral("类别编号"), m_body);
    lblCode->setObjectName(QStringLiteral("Label1"));
    lblName = new QLabel(QStringLiteral("类别名称"), m_body);
    lblName->setObjectName(QStringLiteral("Label2"));
    suidbCode = new TsuiDBEdit(m_body);
    suidbCode->setObjectName(QStringLiteral("suidbCode"));
    suidnName = new TsuiDBEdit(m_body);
    suidnName->setObjectName(QStringLiteral("suidnName"));
    grid->addWidget(lblCode, 0, 0);
    grid->addWidget(suidbCode, 0, 1);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(suidnName, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(m_body);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suibtSave = new QPushButton(QStringLiteral("保存"), this);
    suibtSave->setObjectName(QStringLiteral("suibtSave"));
    suibtQuit = new QPushButton(QStringLiteral("退出"), this);
    suibtQuit->setObjectName(QStringLiteral("suibtQuit"));
    for (QPushButton* b : {suibtSave, suibtQuit}) {
        // Keeps Enter in an edit from pressing a button, which a dialog does by default with its
        // push buttons.
        b->setAutoDefault(false);
        b->setMinimumWidth(75);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(suibtSave, &QPushButton::clicked, this, &TfrmTypeEdit::suibtSaveClick);
    connect(suibtQuit, &QPushButton::clicked, this, &TfrmTypeEdit::reject);
    resize(320, 150);
}

TfrmTypeEdit::~TfrmTypeEdit() = default;

// The names are kept as well as bound: suibtSaveClick checks the two fields by name and TableDef
// hands them on as columns.
void TfrmTypeEdit::BindFields(const QString& codeField, const QString& nameField) {
    strFieldCode = codeField;
    strFieldName = nameField;
    suidbCode->setDataField(dtsDialog, codeField);
    suidnName->setDataField(dtsDialog, nameField);
}

// Meant to be called once per editor, because the memo goes to the fixed grid row 2 below code and
// name.
TsuiDBMemo* TfrmTypeEdit::AddMemo(const QString& field, const QString& label) {
    auto* grid = static_cast<QGridLayout*>(m_body->layout());
    auto* caption = new QLabel(label, m_body);
    caption->setObjectName(QStringLiteral("lblMemo"));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* memo = new TsuiDBMemo(m_body);
    memo->setObjectName(QStringLiteral("suiDBMemo"));
    memo->setFixedHeight(70);
    memo->setDataField(dtsDialog, field);
    grid->addWidget(caption, 2, 0);
    grid->addWidget(memo, 2, 1);
    // Makes room for the memo's fixed 70 pixels and 10 more for spacing; the constructor's height
    // of 150 becomes 230.
    resize(width(), height() + 80);
    return memo;
}

// The texts are kept besides being shown, since the messages about an empty code or name are built
// from them.
void TfrmTypeEdit::SetLabels(const QString& codeLabel, const QString& nameLabel) {
    m_codeLabel = codeLabel;
    m_nameLabel = nameLabel;
    lblCode->setText(codeLabel);
    lblName->setText(nameLabel);
}

CategoryTableDef TfrmTypeEdit::TableDef() const {
    CategoryTableDef def;
    def.table = strTableName;
    def.keyColumn = KeyNo;
    def.codeColumn = strFieldCode;
    def.nameColumn = strFieldName;
    // Without a parent field the definition keeps its default parent column.
    if (!strFieldPID.isEmpty()) def.parentColumn = strFieldPID;
    return def;
}

// Reads the record afresh at each showing, after the base class has had its say; a refused showing
// touches no data.
void TfrmTypeEdit::showEvent(QShowEvent* e) {
    TfrmRootDialog::showEvent(e);
    if (!m_refused) OpenRecord();
}

// Clears the results of the previous showing before anything can fail, so an opener never takes an
// old strName for a new save. When the read fails or a name is not acceptable, the dialog stays up
// without an open record and suibtSaveClick does nothing.
void TfrmTypeEdit::OpenRecord() {
    strName.clear();
    strSavedKey.clear();
    strSavedAutoCode.clear();
    m_codeFilled = false;
    dtsDialog->close();
    // Table and key column are put into the statement as text because names cannot be bound, so
    // they must pass as plain identifiers first; the key value itself is bound.
    if (!IsSafeIdentifier(strTableName) || !IsSafeIdentifier(KeyNo)) return;
    try {
        // Opening and appending belong to the same step, so a repeat on a new connection starts
        // from a freshly opened dataset and cannot lack the new row.
        ReadAfterReconnect(FormConnection(), [&] {
            if (blnAdding) {
                // The condition 1=2 returns the columns without any row; the append then supplies
                // the single row to be typed into.
                dtsDialog->open(FormConnection(),
                                QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(strTableName));
                dtsDialog->append();
            } else {
                dtsDialog->open(FormConnection(),
                                QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(strTableName, KeyNo),
                                QVariantList{strKeyValue});
            }
        });
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        return;
    }
    suidbCode->setFocus();
    suidbCode->selectAll();
}

// Works in a fixed order: take over what was typed, fill an empty code, check code and name, then
// write. The dialog closes with accept() only after a successful write; on each failure it stays
// open with the row as it was before the write.
void TfrmTypeEdit::suibtSaveClick() {
    if (!dtsDialog->isActive()) return;
    // A value still being typed is not in the dataset yet, and the checks below read the dataset,
    // not the edits.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* control = dynamic_cast<DataAwareControl*>(w)) control->commitEdit();
    if (dtsDialog->isEmpty()) dtsDialog->append();
    Connection& c = FormConnection();
    try {
        // An empty code gets the next three-digit code at once (it is checked
        // again, and taken for good, under the lock when the row is saved).
        if (dtsDialog->text(strFieldCode).trimmed().isEmpty()) {
            dtsDialog->setValue(strFieldCode, ReadAfterReconnect(c, [&] {
                                    return NextFixedWidthCode(c, strTableName, strFieldCode,
                                                              kCategoryCodeWidth);
                                }));
            // Tells SaveCategoryRow that the code came from the numbering and was not chosen by
            // the operator.
            m_codeFilled = true;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    if (dtsDialog->text(strFieldCode).trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(m_codeLabel));
        suidbCode->setFocus();
        return;
    }
    if (dtsDialog->text(strFieldName).trimmed().isEmpty()) {
        ShowInfo(EmptyFieldText(m_nameLabel));
        suidnName->setFocus();
        return;
    }
    // Copied after the code was filled in, so a failed save brings back the typed values together
    // with that code.
    const std::unique_ptr<DataSet> before = dtsDialog->clone();
    CategoryParent parent;
    // An empty parent key means a category directly under the root, which the table marks with
    // "0".
    parent.key = strPIDValue.isEmpty() ? QStringLiteral("0") : strPIDValue;
    parent.autoCode = strPAutoValue;
    try {
        // Saved over a new connection when the server dropped the session
        // while the dialog stood open; each try starts from the typed row.
        bool again = false;
        const CategorySaved saved = WriteAfterReconnect(c, [&] {
            // The exchange yields false on the first run, which uses the row as it is, and true on
            // any later one, which first undoes what the earlier run changed in it.
            if (std::exchange(again, true)) dtsDialog->copyFrom(*before);
            return SaveCategoryRow(c, TableDef(), *dtsDialog, blnAdding, parent, m_codeFilled);
        });
        // Set only once the write has returned. The tree dialog takes a filled strName as the sign
        // of success and builds or renames its node from these values.
        strName = saved.name;
        strSavedKey = saved.key;
        strSavedAutoCode = saved.autoCode;
    } catch (const CategoryRefusal& e) {
        // A refusal concerns the data typed, so its own text is shown and the focus returns to the
        // code for another attempt.
        dtsDialog->copyFrom(*before);
        ShowInfo(e.message());
        suidbCode->setFocus();
        return;
    } catch (const DbError& e) {
        dtsDialog->copyFrom(*before);
        ReportActionError(e, QStringLiteral("保存失败！"));
        return;
    }
    accept();
}

void TfrmTypeEdit::closeEvent(QCloseEvent* e) {
    TfrmRootDialog::closeEvent(e);
    // The pending row is dropped only when the base class let the window close; if it kept the
    // window open, the typed values must survive.
    if (e->isAccepted() && dtsDialog->isActive()) dtsDialog->cancelAll();
}

// ---- the tree dialog ----------------------------------------------------------------------------------

TfrmTypeBase::TfrmTypeBase(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    suitreeBase = new QTreeWidget(this);
    suitreeBase->setObjectName(QStringLiteral("suitreeBase"));
    suitreeBase->setHeaderHidden(true);
    suitreeBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(suitreeBase, 1);

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text, QAction* action) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
        action->setText(text);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        // Follows later changes of the action; the call after it takes over the state the action
        // already has, for which no signal will come.
        connect(action, &QAction::changed, b, [b, action]() { b->setEnabled(action->isEnabled()); });
        b->setEnabled(action->isEnabled());
        return b;
    };
    suibtAdd = button("suibtAdd", QStringLiteral("新 增"), bAdd);
    suibtEdit = button("suibtEdit", QStringLiteral("修  改"), bEdit);
    suibtDelete = button("suibtDelete", QStringLiteral("删   除"), bDeleteOrder);
    // The export is the window's guarded 导出: the rights check greys it.
    suiButton1 = button("suiButton1", QStringLiteral("导出"), bExcel);
    buttons->addStretch(1);
    suibtQuit = button("suibtQuit", QStringLiteral("退   出"), bQuit);
    layout->addLayout(buttons);

    connect(bAdd, &QAction::triggered, this, &TfrmTypeBase::bAddExecute);
    connect(bEdit, &QAction::triggered, this, &TfrmTypeBase::bEditExecute);
    connect(bDeleteOrder, &QAction::triggered, this, &TfrmTypeBase::bDeleteOrderExecute);
    connect(bExcel, &QAction::triggered, this, &TfrmTypeBase::bExportExecute);
    connect(bQuit, &QAction::triggered, this, &TfrmTypeBase::reject);
    connect(suitreeBase, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { ReturnSelectedType(); });
    resize(380, 420);
}

TfrmTypeBase::~TfrmTypeBase() = default;

CategoryTableDef TfrmTypeBase::TableDef() const {
    CategoryTableDef def;
    def.table = strTableName;
    def.keyColumn = strSelfID;
    def.nameColumn = strName;
    // The code column is known to the node editor, which got it in BindFields. Without an editor,
    // or before its fields are bound, the key column stands in as the code.
    def.codeColumn =
        frmTypeEdit && !frmTypeEdit->strFieldCode.isEmpty() ? frmTypeEdit->strFieldCode : strSelfID;
    if (!strParaID.isEmpty()) def.parentColumn = strParaID;
    return def;
}

// The root is recognised by position, as the first top-level item, not by its data; the handlers
// compare against it to keep it from being picked, edited or deleted.
QTreeWidgetItem* TfrmTypeBase::rootNode() const {
    return suitreeBase->topLevelItemCount() > 0 ? suitreeBase->topLevelItem(0) : nullptr;
}

void TfrmTypeBase::FormCreate() {
    LoadTree();
    strReturnTypeNo.clear();
    strPickedTypeNo.clear();
    strPickedTypeName.clear();
}

// The root is made before either loader runs, since both need it. It carries the window title and
// empty node data, and it remains, with whatever was placed before the error, when loading fails.
void TfrmTypeBase::LoadTree() {
    suitreeBase->clear();
    auto* root = new QTreeWidgetItem(suitreeBase, {windowTitle()});
    SetNodeData(root, TNodeData{});
    try {
        if (blnTreeByParent)
            LoadCategoryTreeByParent(FormConnection(), TableDef(), root);
        else
            LoadCategoryTreeByCode(FormConnection(), TableDef(), suitreeBase);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    suitreeBase->expandAll();
}

void TfrmTypeBase::FormShow() {
    TfrmRootDialog::FormShow();
    suitreeBase->setFocus();
    // Something is made current at once because all actions and the Enter key work on the current
    // node; the root is taken only when there are no categories.
    if (QTreeWidgetItem* root = rootNode(); root && root->childCount() > 0)
        suitreeBase->setCurrentItem(root->child(0));
    else if (root)
        suitreeBase->setCurrentItem(root);
}

// Owned by the main window the dialog serves to maintain the table; under any other owner, or
// none, it is a picker that returns the chosen category.
bool TfrmTypeBase::IsMaintenance() const {
    return parentWidget() && parentWidget()->objectName() == QLatin1String("frmMain");
}

bool TfrmTypeBase::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const bool handled = TfrmRootDialog::FormKeyDown(focused, e);
    // Enter is taken here whatever the base class answered, and reported as handled even when
    // ReturnSelectedType returns nothing, as it does in maintenance or on the root.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ReturnSelectedType();
        return true;
    }
    return handled;
}

// Reached by Enter and by double click. The caption comes from the node's data, not its visible
// text, which is why bEditExecute has to renew both.
void TfrmTypeBase::ReturnSelectedType() {
    QTreeWidgetItem* node = suitreeBase->currentItem();
    if (IsMaintenance() || !node || node == rootNode()) return;
    const TNodeData data = NodeDataOf(node);
    strReturnTypeNo = data.SonID;
    strPickedTypeNo = data.SonID;
    strReturnAutoCode = data.AutoValue;
    strReturnTypeName = data.Soncaption.trimmed();
    strPickedTypeName = strReturnTypeName;
    accept();
}

// Reads the flag from the table at each call, so a mark set since the tree was loaded counts.
// Tables without a flag column have no such rows and cost no read. Errors go to the caller, which
// must catch them.
bool TfrmTypeBase::isSystemRow(const QString& key) {
    if (strSysFlagField.isEmpty()) return false;
    return LookupFieldValue(FormConnection(), strTableName, strSelfID, strSysFlagField, key).trimmed() ==
           QLatin1String("1");
}

// The new category goes below the current node. Everything the shared editor needs is set anew
// here, because it may still hold the values of an earlier edit.
void TfrmTypeBase::bAddExecute() {
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    QTreeWidgetItem* node = suitreeBase->currentItem();
    if (!node || !frmTypeEdit) return;
    const bool underRoot = node == rootNode();
    const TNodeData parent = NodeDataOf(node);
    TfrmTypeEdit& editor = *frmTypeEdit;
    editor.strTableName = strTableName;
    editor.KeyNo = strSelfID;
    editor.strFieldPID = strParaID;
    editor.blnAdding = true;
    editor.strKeyValue.clear();
    try {
        // Under the root the parent is key "0" with no tree code. Elsewhere the tree code is read
        // from the table, not taken from the node, and a failed read stops the addition before the
        // editor opens.
        editor.strPIDValue = underRoot ? QStringLiteral("0") : parent.SonID;
        editor.strPAutoValue =
            underRoot ? QString() : GetTypeAutoCode(FormConnection(), strTableName, strSelfID, parent.SonID);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    editor.exec();
    // exec() runs its own event loop, in which the editor may be destroyed, so the pointer is
    // checked before the reference is used again.
    if (!frmTypeEdit) return;
    strCaption = editor.strName;
    strPAutoVaue = editor.strPAutoValue;
    // An empty name means the editor was left without saving, so the tree gets no node.
    if (strCaption.isEmpty()) return;
    // The node carries the key and tree code the editor wrote.
    QTreeWidgetItem* child =
        AddCategoryNode(node, CategoryRow{editor.strSavedKey, editor.strPIDValue, QString(), strCaption,
                                          editor.strSavedAutoCode});
    node->setExpanded(true);
    suitreeBase->setCurrentItem(child);
}

// The system mark is checked before the editor opens, so such a row cannot even be typed into.
void TfrmTypeBase::bEditExecute() {
    QTreeWidgetItem* node = suitreeBase->currentItem();
    if (!node || node == rootNode() || !frmTypeEdit) return;
    const TNodeData data = NodeDataOf(node);
    try {
        if (isSystemRow(data.SonID)) {
            ShowError(QStringLiteral("系统默认，不能修改。"));
            return;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    TfrmTypeEdit& editor = *frmTypeEdit;
    editor.strTableName = strTableName;
    editor.KeyNo = strSelfID;
    editor.strFieldPID = strParaID;
    editor.blnAdding = false;
    editor.strKeyValue = data.SonID;
    editor.strPIDValue = data.ParentID;
    editor.strPAutoValue.clear();
    editor.exec();
    if (!frmTypeEdit || editor.strName.isEmpty()) return;
    node->setText(0, editor.strName);
    // Only the caption is replaced; key, parent and tree code stay those of the node, as the node
    // also keeps its place in the tree.
    TNodeData renamed = data;
    renamed.Soncaption = editor.strName;
    SetNodeData(node, renamed);
}

// Checks go from cheap to costly: children in the tree, the system mark in the table, the
// operator's consent, and last DeleteCategory.
void TfrmTypeBase::bDeleteOrderExecute() {
    QTreeWidgetItem* node = suitreeBase->currentItem();
    if (!node || node == rootNode()) return;
    if (node->childCount() > 0) {
        ShowError(QString::fromUtf8(kCategoryHasChildrenText));
        return;
    }
    const TNodeData data = NodeDataOf(node);
    try {
        if (isSystemRow(data.SonID)) {
            ShowError(QStringLiteral("系统默认，不能删除。"));
            return;
        }
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    if (!AskYesNo(QStringLiteral("确实要删除该节点吗？"))) return;
    QString detail;
    CategoryDeleteResult result = CategoryDeleteResult::InUse;
    try {
        result = DeleteCategory(FormConnection(), TableDef(), data.SonID, &detail);
    } catch (const std::exception& e) {
        // Only rows that refer to the node make it "in use"; any other failure shows its own reason.
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // DeleteCategory can still report children although the node showed none, since the tree may
    // be older than the table. The node goes only after the row was deleted; in the other cases it
    // stays.
    switch (result) {
    case CategoryDeleteResult::Deleted:
        // Destroying the item also takes it out of the tree widget.
        delete node;
        break;
    case CategoryDeleteResult::HasChildren:
        ShowError(QString::fromUtf8(kCategoryHasChildrenText));
        break;
    case CategoryDeleteResult::InUse:
        ShowError(QString::fromUtf8(kCategoryInUseText), detail);
        break;
    }
}

// Exports the table's rows, not the tree's nodes. Sorting by AutoCode puts a parent before its
// descendants, as its code is the beginning of theirs; the key settles equal codes. Database and
// export errors reach the caller.
bool TfrmTypeBase::ExportTo(const QString& fileName) {
    DataSet rows;
    OpenDataSetSQL(FormConnection(), rows,
                   QStringLiteral("SELECT * FROM %1 ORDER BY AutoCode, %2").arg(strTableName, strSelfID));
    ExportSource source = ExportSourceFor(rows);
    // The columns' captions from the tree's dictionary entry, where it has one.
    QHash<QString, QString> captions;
    QSqlQuery q = FormConnection().query(
        QStringLiteral("SELECT SqFieldName, SqCFieldName FROM XTSqlField WHERE DataNo=?"),
        {ModuleFieldsKey(FormConnection(), strModuleNo)});
    while (q.next())
        captions.insert(q.value(0).toString().toLower(), q.value(1).toString());
    // Names are compared in lower case on both sides, so differing case in dictionary and table
    // does not matter. A column without an entry, or with an empty one, keeps the caption
    // ExportSourceFor gave it.
    for (ExportColumn& column : source.columns) {
        const QString caption = captions.value(column.fieldName.toLower());
        if (!caption.isEmpty()) column.caption = TranslateText(caption);
    }
    ExportToFile(source, fileName, windowTitle());
    return true;
}

void TfrmTypeBase::bExportExecute() {
    // Asked where the workbook is written, whatever road triggered it.
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bExcel")))) return;
    const QString fileName = AskExportFileName(windowTitle(), this);
    // No file name means the operator cancelled, so nothing is read or written.
    if (fileName.isEmpty()) return;
    // The two failures are told apart: a database error gets the usual heading with its reason,
    // while an ExportError already carries the text to show.
    try {
        ExportTo(fileName);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}
