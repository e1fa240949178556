/*
 * Edits component translations across modules in three panes: a group tree, the modules of a
 * group, and the component rows with two memos. Clicking a group fills m_modules, and clicking a
 * module fills m_rows. A search skips the tree and fills both datasets in one go. Modules are read
 * through FormConnection, while component rows are read and saved through TranslationConnection.
 * Edits gather in m_rows until SaveClick writes them.
 */
#include "core/ui/uTranslation.h"

#include "core/ActionErrors.h"
#include "core/CompentEditing.h"
#include "core/FormTranslation.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/uSetLanguage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// What a group node carries (TNodeData).
constexpr int kParentIdRole = Qt::UserRole;
// The id that NodeGroupNo reads back to build the condition for a group's modules.
constexpr int kSonIdRole = Qt::UserRole + 1;
constexpr int kCaptionRole = Qt::UserRole + 2;
constexpr int kAutoValueRole = Qt::UserRole + 3;

// Recreates the group hierarchy recursively below parent. Each item belongs to its parent item, so
// LoadGroupTree can drop a branch by deleting its top item.
void addGroups(QTreeWidgetItem* parent, const QVector<ModuleGroupNode>& nodes) {
    for (const ModuleGroupNode& n : nodes) {
        auto* item = new QTreeWidgetItem(parent, {n.caption});
        item->setData(0, kParentIdRole, n.parentId);
        item->setData(0, kSonIdRole, n.sonId);
        item->setData(0, kCaptionRole, n.caption);
        item->setData(0, kAutoValueRole, n.autoValue);
        addGroups(item, n.children);
    }
}

// Returns the widget it has just named, with its type kept, so creation and assignment fit on one
// line.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

// Lays out the three panes and wires them up without touching the database; IniForm loads the tree
// afterwards.
TfrmTranslation::TfrmTranslation(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmTranslation")), m_modules(std::make_unique<DataSet>()),
      m_rows(std::make_unique<DataSet>()) {
    setWindowTitle(QStringLiteral("模块翻译设置"));
    auto* root = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("模块名："), this));
    suiEdtModlueName = named(new QLineEdit(this), "suiEdtModlueName");
    bar->addWidget(suiEdtModlueName, 1);
    btnFind = named(new QPushButton(QStringLiteral("查找"), this), "btnFind");
    bar->addWidget(btnFind);
    bar->addStretch(2);
    root->addLayout(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    suiTreeGroup = named(new QTreeWidget(split), "suiTreeGroup");
    suiTreeGroup->setHeaderHidden(true);
    suiTreeGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The fixed root. LoadGroupTree looks it up as topLevelItem(0), and GroupClick recognises it
    // by its missing parent.
    auto* top = new QTreeWidgetItem(suiTreeGroup, {QStringLiteral("系统模块组")});
    top->setExpanded(true);

    dbgModule = named(new DataGrid(split), "dbgModule");
    dbgModule->setReadOnly(true);
    dbgModule->setDataSet(m_modules.get());
    // The second column is given an empty caption. Its field, ModuleNo, is the key that
    // ModuleClick and FindClick use to open component rows.
    dbgModule->setColumns({GridColumn::forField(QStringLiteral("ModuleName"), QStringLiteral("模块名称"), 130),
                           GridColumn::forField(QStringLiteral("ModuleNo"), QString(), 120)});

    auto* right = new QWidget(split);
    auto* rightLayout = new QGridLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    dbgGroupRight = named(new DataGrid(right), "dbgGroupRight");
    dbgGroupRight->setSortingEnabled(false);
    dbgGroupRight->setDataSet(m_rows.get());
    GridColumn other = GridColumn::forField(QStringLiteral("OtherOBJ"), QStringLiteral("组件名"), 140);
    other.readOnly = true;
    QVector<GridColumn> cols{other};
    for (const char* f : {"intLeft", "intWidth", "intTop", "intHeight"})
        cols << GridColumn::forField(QLatin1String(f), QString(), 60);
    dbgGroupRight->setColumns(cols);
    strChina = named(new QPlainTextEdit(right), "strChina");
    strEnglish = named(new QPlainTextEdit(right), "strEnglish");
    for (QPlainTextEdit* m : {strChina, strEnglish})
        m->setFixedHeight(60);
    rightLayout->addWidget(dbgGroupRight, 0, 0, 1, 2);
    rightLayout->addWidget(new QLabel(QStringLiteral("中文"), right), 1, 0, Qt::AlignTop);
    rightLayout->addWidget(strChina, 1, 1);
    rightLayout->addWidget(new QLabel(QStringLiteral("翻译"), right), 2, 0, Qt::AlignTop);
    rightLayout->addWidget(strEnglish, 2, 1);
    // The order of these calls fixes the panes from left to right, and the sizes below follow the
    // same order: 190 for the tree, 260 for the modules, 470 for the rows. Qt treats them as
    // proportions when the available width differs from their sum of 920.
    split->addWidget(suiTreeGroup);
    split->addWidget(dbgModule);
    split->addWidget(right);
    split->setSizes({190, 260, 470});
    root->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = named(new QPushButton(QStringLiteral("保存[F5]"), this), "btnSave");
    btnCancel = named(new QPushButton(QStringLiteral("取消[Esc]"), this), "btnCancel");
    // Keeps Enter from pressing a button, so that in the name field it can start the search
    // through FormKeyDown.
    for (QPushButton* b : {btnFind, btnSave, btnCancel})
        b->setAutoDefault(false);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    // Must come after the memos are created. From here on they follow the current row of m_rows,
    // whichever path opened the rows.
    BindCompentMemos(*m_rows, strChina, strEnglish);
    connect(suiTreeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { GroupClick(item); });
    // The signal belongs to the table view inside the grid. The clicked index is not needed,
    // because ModuleClick reads the dataset's current row.
    connect(dbgModule->view(), &QAbstractItemView::clicked, this, [this] { ModuleClick(); });
    connect(btnFind, &QPushButton::clicked, this, &TfrmTranslation::FindClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmTranslation::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRootDialog::reject);
    resize(960, 560);
}

// Both datasets are members and go before the child widgets do, so each grid has to release its
// dataset here.
TfrmTranslation::~TfrmTranslation() {
    dbgModule->setDataSet(nullptr);
    dbgGroupRight->setDataSet(nullptr);
}

// Gives an empty string for a null node and for the root, which carries no id.
QString TfrmTranslation::NodeGroupNo(const QTreeWidgetItem* node) {
    return node ? node->data(0, kSonIdRole).toString() : QString();
}

void TfrmTranslation::IniForm() {
    TfrmRootDialog::IniForm();
    LoadGroupTree();
}

void TfrmTranslation::LoadGroupTree() {
    QTreeWidgetItem* top = suiTreeGroup->topLevelItem(0);
    // Clears the old groups before loading, so a repeated call does not list them twice.
    // takeChildren detaches the items first, and deleting each one also deletes its subgroups.
    qDeleteAll(top->takeChildren());
    try {
        addGroups(top, ::LoadGroupTree(FormConnection()));
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    top->setExpanded(true);
}

// Shared by GroupClick and FindClick, which differ only in the condition they pass. An error is
// shown here and not passed on, so the caller carries on after a failed query.
void TfrmTranslation::OpenGroupModules(const Condition& where) {
    try {
        ::OpenGroupModules(FormConnection(), *m_modules, where);
        m_modules->first();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Replaces the component rows and goes to the first one, which also gives the memos a row to show.
// ModuleClick and FindClick both end here.
void TfrmTranslation::OpenCompentRows(const Condition& where) {
    try {
        ::OpenCompentRows(TranslationConnection(), *m_rows, where);
        m_rows->first();
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmTranslation::GroupClick(QTreeWidgetItem* node) {
    if (!node || !node->parent()) return; // the root leaves the module list as it was
    // Only the module list is replaced; the component rows stay until a module is clicked or a
    // search is run.
    OpenGroupModules(GroupModulesCondition(NodeGroupNo(node)));
}

void TfrmTranslation::ModuleClick() {
    // The tests run from left to right: the dataset must be open and have a current row before its
    // text is read.
    const bool has = m_modules->isActive() && m_modules->currentRow() >= 0 &&
                     !m_modules->text(QStringLiteral("ModuleNo")).isEmpty();
    // The condition 1=2 is true for no row, so without a usable module the grid is emptied and
    // does not keep the rows of the module shown before.
    OpenCompentRows(has ? CompentModuleCondition(m_modules->text(QStringLiteral("ModuleNo")))
                        : Condition(QStringLiteral("1=2")));
}

// Searches with the trimmed name and fills both panes. Typing Stock when the modules found have
// the numbers A, A and an empty one gives the list Stock, A: the typed text comes first, repeats
// are dropped and empty numbers are skipped.
void TfrmTranslation::FindClick() {
    const QString text = suiEdtModlueName->text().trimmed();
    // The modules found are listed; the rows of all of them (and of a form
    // named exactly so) are opened.
    OpenGroupModules(ModuleSearchCondition(FormConnection().dialect(), text));
    QStringList forms;
    if (!text.isEmpty()) forms << text;
    // The module query may have failed, since OpenGroupModules handles its own errors, so the
    // dataset is checked before its rows are walked.
    if (m_modules->isActive())
        for (int r = 0; r < m_modules->rowCount(); ++r) {
            const QString no = m_modules->valueAt(r, QStringLiteral("ModuleNo")).toString();
            if (!no.isEmpty() && !forms.contains(no)) forms << no;
        }
    OpenCompentRows(CompentModulesCondition(forms));
}

// Writes the edited component rows and leaves the dialog open whether or not that succeeds; a
// failure is shown as a message.
void TfrmTranslation::SaveClick() {
    try {
        SaveCompentRows(TranslationConnection(), *m_rows);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

bool TfrmTranslation::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Only a plain F5 saves. With a modifier such as Ctrl the key goes on to the base class.
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        SaveClick();
        return true;
    }
    // Covers both the main Enter key and the one on the keypad, but only while the name field has
    // the focus.
    if (focused == suiEdtModlueName && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        FindClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}
