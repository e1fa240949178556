/*
 * Lets an administrator pick a module in a tree and edit that module's client column settings in a
 * grid. IniForm fills the tree, and a click or a search ends in suiTreeModuleClick, which loads
 * the module's rows into the shared dataset m_columns that the grid shows. Edits reach blnChange
 * through the dataset's rowChanged signal, and SaveClick writes the dataset back. strIniDataNo has
 * to be set before the dialog is shown, because IniForm uses it to jump straight to one module.
 * The two free functions at the end open the dialog that way.
 */
#include "core/ui/uSetColumns.h"

#include "core/ActionErrors.h"
#include "core/ColumnSettings.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Globals.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RightAtAction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
// Roles under which addNodes stores a module's data on column 0 of its tree item. FindClick
// rebuilds its search tree from the number and the caption, and findItem matches on the number.
constexpr int kDataNoRole = Qt::UserRole;       // SonName
constexpr int kDataTypeRole = Qt::UserRole + 1; // ParentName
constexpr int kCaptionRole = Qt::UserRole + 2;  // Soncaption

// Sets the object name and hands the same pointer back, so a widget can be created, named and
// assigned in one expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Mirrors the node tree recursively. Passing the parent to the constructor attaches the item and
// gives the parent ownership of it, so deleting a parent item removes its whole branch.
void addNodes(QTreeWidgetItem* parent, const QVector<ModuleNode>& nodes) {
    for (const ModuleNode& n : nodes) {
        auto* item = new QTreeWidgetItem(parent, {n.caption});
        item->setData(0, kDataNoRole, n.dataNo);
        item->setData(0, kDataTypeRole, n.dataType);
        item->setData(0, kCaptionRole, n.caption);
        addNodes(item, n.children);
    }
}

// Depth-first search below parent, which is not itself tested. The first match in display order
// wins, and null means that no descendant carries the number.
QTreeWidgetItem* findItem(QTreeWidgetItem* parent, const QString& dataNo) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* c = parent->child(i);
        if (c->data(0, kDataNoRole).toString() == dataNo) return c;
        if (QTreeWidgetItem* hit = findItem(c, dataNo)) return hit;
    }
    return nullptr;
}
} // namespace

// Builds the widgets first and connects the signals last. No database access happens here; the
// tree is filled by IniForm.
TfrmSetColumns::TfrmSetColumns(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmSetColumns")), m_columns(std::make_unique<DataSet>()) {
    setWindowTitle(QStringLiteral("模块列设置"));
    auto* root = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("模块名称"), this));
    suiEdtModlueName = named(new QLineEdit(this), "suiEdtModlueName");
    bar->addWidget(suiEdtModlueName, 1);
    btnFind = named(new QPushButton(QStringLiteral("查找"), this), "btnFind");
    bar->addWidget(btnFind);
    suiEdtDataNo = named(new QLineEdit(this), "suiEdtDataNo");
    suiEdtDataNo->hide();
    bar->addStretch(2);
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    suiTreeModule = named(new QTreeWidget(this), "suiTreeModule");
    suiTreeModule->setHeaderHidden(true);
    suiTreeModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suiTreeModule->setFixedWidth(230);
    // LoadModuleTree and FindClick take this item as topLevelItem(0), so it must exist before
    // either runs. Modules hang below it, and it carries no module number itself.
    auto* top = new QTreeWidgetItem(suiTreeModule, {QStringLiteral("系统模块")});
    top->setExpanded(true);
    body->addWidget(suiTreeModule);
    dbgColumns = named(new DataGrid(this), "dbgColumns");
    dbgColumns->setSortingEnabled(false);
    dbgColumns->setDataSet(m_columns.get());
    buildGrid();
    body->addWidget(dbgColumns, 1);
    root->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    btnDefault = named(new QPushButton(QStringLiteral("恢复默认值"), this), "btnDefault");
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    btnSave = named(new QPushButton(QStringLiteral("保   存"), this), "btnSave");
    btnCancel = named(new QPushButton(QStringLiteral("取  消"), this), "btnCancel");
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them. FormKeyDown gives Enter in the name field its own meaning.
    for (QPushButton* b : {btnFind, btnDefault, btnSave, btnCancel})
        b->setAutoDefault(false);
    root->addLayout(buttons);

    connect(suiTreeModule, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { suiTreeModuleClick(item); });
    connect(btnFind, &QPushButton::clicked, this, &TfrmSetColumns::FindClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetColumns::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRootDialog::reject);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmSetColumns::DefaultClick);
    // An edit of a client column marks the settings changed.
    connect(m_columns.get(), &DataSet::rowChanged, this, [this] {
        // Filling the dataset can also report row changes; m_loading keeps those from counting as
        // the operator's edits.
        if (!m_loading) blnChange = true;
    });
    resize(820, 520);
}

// The member m_columns is destroyed before the base class deletes the child widgets, so the grid
// must let go of the dataset while both still exist.
TfrmSetColumns::~TfrmSetColumns() {
    dbgColumns->setDataSet(nullptr);
}

// Shows each default value as read-only and its client counterpart as editable. For example,
// FieldWidth is a locked column 60 wide, while ClientWidth is 75 wide and can be typed into.
void TfrmSetColumns::buildGrid() {
    const struct {
        const char* field;
        const char* caption;
        int width;
        bool readOnly;
    } cols[] = {{"SqCFieldName", "默认列名", 130, true}, {"FieldWidth", "宽 度", 60, true},
                {"VisibleFlag", "默认可见", 65, true},   {"CClientName", "自定义列名", 130, false},
                {"ClientWidth", "自定义宽度", 75, false}, {"ClientVisibleFlag", "是否可见", 65, false}};
    QVector<GridColumn> columns;
    for (const auto& c : cols) {
        GridColumn g = GridColumn::forField(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        g.readOnly = c.readOnly;
        columns << g;
    }
    dbgColumns->setColumns(columns);
}

// The root item has no data under this role, so it gives an empty string just as a null node does.
QString TfrmSetColumns::NodeDataNo(const QTreeWidgetItem* node) {
    return node ? node->data(0, kDataNoRole).toString() : QString();
}

void TfrmSetColumns::IniForm() {
    TfrmRootDialog::IniForm();
    // The settings are every operator's columns: an administrator's change,
    // whichever road opened the dialog (the main menu, a tile, a window's
    // "修改模块列"). Anyone else reads the refusal and the dialog closes unread.
    if (!CurrentOperatorIsAdministrator(FormConnection())) {
        // Queued so that the dialog closes once control is back in the event loop, not in the
        // middle of its own initialisation.
        QMetaObject::invokeMethod(this, &TfrmRootDialog::reject, Qt::QueuedConnection);
        return;
    }
    // The tree must be loaded before FindClick below, which searches the items on display and not
    // the database.
    LoadModuleTree();
    blnChange = false;
    blnSave = false;
    suiEdtDataNo->setText(strIniDataNo);
    if (!strIniDataNo.isEmpty()) FindClick();
}

// Rebuilds everything below the root item. The old children are detached and deleted first, so
// calling it again does not duplicate modules. If the query throws, the error is shown and the
// root stays without children.
void TfrmSetColumns::LoadModuleTree() {
    QTreeWidgetItem* top = suiTreeModule->topLevelItem(0);
    qDeleteAll(top->takeChildren());
    try {
        addNodes(top, ::LoadModuleTree(FormConnection()));
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    suiTreeModule->expandAll();
    suiTreeModule->setFocus();
}

// Replaces the contents of m_columns with one module's columns and moves to the first row. The
// exception is caught inside, so m_loading is reset after a database error too; if it stayed set,
// later edits would no longer mark blnChange.
void TfrmSetColumns::OpenModuleColumns(const QString& dataNo) {
    m_loading = true;
    try {
        ::OpenModuleColumns(FormConnection(), *m_columns, dataNo);
        m_columns->first();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    m_loading = false;
}

void TfrmSetColumns::suiTreeModuleClick(QTreeWidgetItem* node) {
    // Only a leaf below the root counts as a module. The parent test matters when the tree is
    // empty: the root then has no children either and would pass for a module.
    if (!node || node->childCount() > 0 || !node->parent()) return;
    // SaveClick sets blnSave only in a direct opening. Comparing it with the earlier value tells
    // whether the save just made has closed the dialog, in which case no other module should be
    // loaded.
    const bool savedBefore = blnSave;
    if (blnChange && AskYesNo(QStringLiteral("列设置已改变！要保存设置吗？"))) SaveClick();
    // Answering no drops the pending edits, since the load below replaces the rows.
    blnChange = false;
    if (blnSave && !savedBefore) return; // that save ended a direct opening
    OpenModuleColumns(NodeDataNo(node));
}

// Finds a module by the typed name and the hidden number, selects its item and then follows the
// same path as a mouse click, including the question about pending edits. Without a hit nothing
// changes.
void TfrmSetColumns::FindClick() {
    QTreeWidgetItem* top = suiTreeModule->topLevelItem(0);
    QVector<ModuleNode> tree;
    // Search the tree as shown: the nodes carry what FindModuleNode needs.
    std::function<void(QTreeWidgetItem*, QVector<ModuleNode>&)> collect = [&](QTreeWidgetItem* p,
                                                                              QVector<ModuleNode>& out) {
        for (int i = 0; i < p->childCount(); ++i) {
            ModuleNode n;
            n.dataNo = p->child(i)->data(0, kDataNoRole).toString();
            n.caption = p->child(i)->data(0, kCaptionRole).toString();
            // The children are collected before the node is appended, because appending copies it;
            // children added to n afterwards would be missing from the tree.
            collect(p->child(i), n.children);
            out << n;
        }
    };
    collect(top, tree);
    // The result points into the local tree, so it is valid only until this function returns.
    // findItem then maps it back to the widget item by its number.
    const ModuleNode* hit = FindModuleNode(tree, suiEdtModlueName->text(), suiEdtDataNo->text());
    if (!hit) return;
    QTreeWidgetItem* item = findItem(top, hit->dataNo);
    if (!item) return;
    suiTreeModule->scrollToItem(item);
    suiTreeModule->setCurrentItem(item);
    suiTreeModuleClick(item);
}

// Writes the dataset after asking for the administrator right again. On an error it returns early,
// which leaves blnChange as it was and the dialog open.
void TfrmSetColumns::SaveClick() {
    if (!CurrentOperatorIsAdministrator(FormConnection())) return;
    try {
        SaveModuleColumns(FormConnection(), *m_columns);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    blnChange = false;
    // A non-empty strIniDataNo marks a direct opening. It is cleared before accept, and blnSave
    // tells the caller that the settings were written. Opened from the menu, the dialog stays open
    // for further modules.
    if (!strIniDataNo.isEmpty()) {
        strIniDataNo.clear();
        suiEdtDataNo->clear();
        blnSave = true;
        accept();
    }
}

// Works on the tree's current item, with the same leaf test as suiTreeModuleClick. The right is
// checked before the confirmation, so an operator who is refused is not asked to confirm first.
void TfrmSetColumns::DefaultClick() {
    QTreeWidgetItem* node = suiTreeModule->currentItem();
    if (!node || node->childCount() > 0 || !node->parent()) return;
    if (!CurrentOperatorIsAdministrator(FormConnection())) return;
    if (!AskYesNo(QStringLiteral("确认要恢复默认值吗？"))) return;
    try {
        RestoreDefaultColumns(FormConnection(), NodeDataNo(node));
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

bool TfrmSetColumns::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both
    // are tested.
    if (focused == suiEdtModlueName && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        FindClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

bool EditModuleColumns(QWidget* owner, const QString& dataNo) {
    TfrmSetColumns dialog(owner);
    // Must be set before exec, because IniForm reads it to select the module.
    dialog.strIniDataNo = dataNo;
    dialog.exec();
    if (dialog.blnSave) ShowInfo(QStringLiteral("模块列已保存，重新打开此窗体可改变列设置。"));
    return dialog.blnSave;
}

// Checks the operator before any dialog is built, so the caller's own refusal text is shown. Only
// DbError is handled here; another exception type passes to the caller.
void EditModuleColumnsAsAdmin(QWidget* owner, Connection& c, const QString& dataNo, const QString& refusal) {
    if (dataNo.isEmpty()) return;
    bool admin = false;
    try {
        admin = IsSystemAdmin(c, strCurUserCode);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    if (!admin) {
        ShowInfo(refusal);
        return;
    }
    EditModuleColumns(owner, dataNo);
}
