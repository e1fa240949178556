/*
 * Lets an administrator view and grant an operator's rights, module by module. A click on a group
 * loads its modules into m_modules and its right types into m_rights; choosing a module row then
 * marks the rights the operator holds there. These two lists are the real state: the grids are
 * redrawn from them and grid row i is list entry i. Ticks can change only in grant mode, and a
 * save passes the selected rights together with all ticked modules. Before another group or module
 * replaces the marks, resolveUnsaved settles a pending change.
 */
#include "backoffice/shell/uUserRightEdit.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Data kept on column 0 of a tree node: the group's number, and the code by which its modules and
// rights are read.
constexpr int kGroupNoRole = Qt::UserRole + 1;
constexpr int kAutoCodeRole = Qt::UserRole + 2;

QTableWidget* makeTickGrid(QWidget* parent, const char* name, const QString& nameCaption,
                           const QString& tickCaption) {
    auto* g = new QTableWidget(0, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({nameCaption, tickCaption});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    g->setColumnWidth(1, 64);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

// Items are created the first time a row is filled and reused later, so a redraw changes only text
// and tick. The row must already exist, which is why callers set the row count first.
void setRow(QTableWidget* g, int row, const QString& name, bool ticked) {
    auto* n = g->item(row, 0);
    if (!n) {
        n = new QTableWidgetItem;
        g->setItem(row, 0, n);
    }
    n->setText(name);
    auto* t = g->item(row, 1);
    if (!t) {
        t = new QTableWidgetItem;
        // Ticked by the window's rules only, never by the item itself.
        t->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(row, 1, t);
    }
    t->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QString chooseText(const QString& what) {
    return TranslateText(QStringLiteral("请选择")) + Bracketed(what);
}
} // namespace

TfrmUserRightEdit::TfrmUserRightEdit(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmUserRightEdit")) {
    setWindowTitle(QStringLiteral("权限设置"));
    // The administrator check below replaces the module rights check.
    blnSkipRightsCheck = true;

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* lblCurrent = new QLabel(QStringLiteral("当前编辑用户:"), this);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblUserName = new QLabel(this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    lblStatusCaption = new QLabel(QStringLiteral("当前状态"), this);
    lblStatusCaption->setObjectName(QStringLiteral("lblStatusCaption"));
    lblStatus = new QLabel(QStringLiteral("查看"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    head->addWidget(lblCurrent);
    head->addWidget(lblUserName);
    head->addSpacing(24);
    head->addWidget(lblStatusCaption);
    head->addWidget(lblStatus);
    head->addStretch(1);
    top->addLayout(head);

    auto* body = new QHBoxLayout;
    suiTreeGroup = new QTreeWidget(this);
    suiTreeGroup->setObjectName(QStringLiteral("suiTreeGroup"));
    suiTreeGroup->setHeaderHidden(true);
    suiTreeGroup->setMinimumWidth(200);
    auto* root = new QTreeWidgetItem(suiTreeGroup, {QStringLiteral("Type")});
    // "0" is also the parent number from which IniForm loads the top groups. This node gets no
    // auto code, and a click on it loads nothing.
    root->setData(0, kGroupNoRole, QStringLiteral("0"));
    body->addWidget(suiTreeGroup, 2);

    auto* middle = new QVBoxLayout;
    dbgModule = makeTickGrid(this, "dbgModule", QStringLiteral("模块名称"), QStringLiteral("选   择"));
    middle->addWidget(dbgModule, 1);
    auto* find = new QHBoxLayout;
    suiEdtModlueName = new QLineEdit(this);
    suiEdtModlueName->setObjectName(QStringLiteral("suiEdtModlueName"));
    spbtFind = new QPushButton(QStringLiteral("查找"), this);
    spbtFind->setObjectName(QStringLiteral("spbtFind"));
    // Keeps Enter in the search box for the find alone; an auto-default button in a dialog could
    // be pressed by the same key. The buttons in the bottom row are set the same way.
    spbtFind->setAutoDefault(false);
    find->addWidget(suiEdtModlueName, 1);
    find->addWidget(spbtFind);
    middle->addLayout(find);
    body->addLayout(middle, 3);

    dbgGroupRight = makeTickGrid(this, "dbgGroupRight", QStringLiteral("权限名称"), QStringLiteral("选  择"));
    body->addWidget(dbgGroupRight, 2);
    top->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    spbtView = button(QStringLiteral("授 权"), "spbtView");
    spbtSelectAll = button(QStringLiteral("全  选"), "spbtSelectAll");
    spbtClearAll = button(QStringLiteral("全 清"), "spbtClearAll");
    spbtSave = button(QStringLiteral("保  存"), "spbtSave");
    spbtQuit = button(QStringLiteral("取  消"), "spbtQuit");
    top->addLayout(buttons);

    connect(suiTreeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { suiTreeGroupClick(n); });
    // The signal also comes when only the column changes, hence the row comparison. m_filling
    // mutes it while the code itself fills the grid or moves the current cell.
    connect(dbgModule, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!m_filling && row != previous)
            RunAction([&] { ModuleRowChanged(row); }, QStringLiteral("存取数据库错误！"));
    });
    // Only the tick column toggles; a click on the name just selects the row. The current cell
    // moves on the mouse press, so ModuleRowChanged has run before this click arrives.
    connect(dbgModule, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 1) dbgModuleCellClick(row);
    });
    connect(dbgGroupRight, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 1) dbgGroupRightCellClick(row);
    });
    connect(spbtView, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtViewClick);
    connect(spbtSelectAll, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtSelectAllClick);
    connect(spbtClearAll, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtClearAllClick);
    connect(spbtSave, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtSaveClick);
    connect(spbtQuit, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtQuitClick);
    connect(spbtFind, &QPushButton::clicked, this, &TfrmUserRightEdit::spbtFindClick);
    connect(suiEdtModlueName, &QLineEdit::returnPressed, this, &TfrmUserRightEdit::spbtFindClick);
    resize(820, 520);
}

void TfrmUserRightEdit::IniForm() {
    TfrmRootDialog::IniForm();
    // Runs while the window is being shown: a failure closes it, shown once.
    const bool read = RunAction(
        [this] {
            if (!IsSystemAdmin(FormConnection(), strCurUserCode)) {
                ShowInfo(QStringLiteral("对不起，只有系统管理员有该权限！"));
                // Queued because the window is still being shown: the close runs once control is
                // back in the event loop.
                QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                return;
            }
            lblUserName->setText(strOPName);
            // Read once per opening. It decides whether grant mode can be entered and whether
            // stored rights are looked up at all.
            m_administratorEdited = IsSystemAdmin(FormConnection(), strOPCode);
            blnChange = false;
            setGrantMode(false);
            QTreeWidgetItem* root = suiTreeGroup->topLevelItem(0);
            // takeChildren only detaches the nodes, so they are deleted here; without this step a
            // second showing would list every group twice.
            qDeleteAll(root->takeChildren());
            loadGroups(root, QStringLiteral("0"));
            root->setExpanded(true);
        },
        QStringLiteral("存取数据库错误！"));
    if (!read) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Calls itself with each group's own number until a group has no children. The numbers must form a
// tree, since a group below itself would never end the recursion.
void TfrmUserRightEdit::loadGroups(QTreeWidgetItem* parent, const QString& parentNo) {
    for (const ModuleGroupRow& g : ModuleGroupChildren(FormConnection(), parentNo, intLanguage)) {
        auto* node = new QTreeWidgetItem(parent, {g.name});
        node->setData(0, kGroupNoRole, g.groupNo);
        node->setData(0, kAutoCodeRole, g.autoCode);
        loadGroups(node, g.groupNo); // depth first: a hidden group hides its whole subtree
    }
}

// Yes saves and No drops the change, but either way the flag and the module ticks are cleared, so
// old ticks cannot carry over into the next save. The marks in m_rights are left for the caller to
// reload.
void TfrmUserRightEdit::resolveUnsaved() {
    if (!blnChange) return;
    if (AskYesNo(QStringLiteral("权限设置已改变！要保存设置吗？"))) spbtSaveClick();
    blnChange = false;
    for (ModuleRow& m : m_modules)
        m.selectFlag = false;
    showModules();
}

void TfrmUserRightEdit::suiTreeGroupClick(QTreeWidgetItem* node) {
    // Must come before the lists are replaced, because a save reads the ticks from m_modules and
    // m_rights.
    resolveUnsaved();
    if (!node || node == suiTreeGroup->topLevelItem(0)) return;
    const QString autoCode = node->data(0, kAutoCodeRole).toString();
    try {
        // Right types are read by the first four characters of the code, modules by the whole
        // code: "00010002" would give the rights of "0001". A shorter code is used as it is.
        m_rights = P_GroupRight(FormConnection(), autoCode.left(4), intLanguage);
        m_modules = P_IniModuleName(FormConnection(), autoCode, strOPN0, intLanguage);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        // After a failed read both lists are emptied, so the grids do not show the previous
        // group's rows under the newly chosen node.
        m_rights.clear();
        m_modules.clear();
    }
    showRights();
    showModules();
    if (!m_modules.isEmpty()) {
        // The handler is muted and then called directly, so it runs exactly once; if row 0 was
        // already current, the grid would send no signal.
        m_filling = true;
        dbgModule->setCurrentCell(0, 0);
        m_filling = false;
        ModuleRowChanged(0);
    }
}

void TfrmUserRightEdit::ModuleRowChanged(int row) {
    // Returns at once when no right was changed, so module ticks survive moving between rows.
    // Several modules can therefore be ticked first and the rights set afterwards.
    resolveUnsaved();
    if (row < 0 || row >= m_modules.size()) return;
    // For an administrator no stored rights are read; MarkModuleRights gets an empty set and the
    // flag instead.
    const QSet<int> granted =
        m_administratorEdited ? QSet<int>() : OperatorModuleRights(FormConnection(), strOPN0, m_modules[row].moduleId);
    MarkModuleRights(m_rights, granted, m_administratorEdited);
    showRights();
}

void TfrmUserRightEdit::setGrantMode(bool grant) {
    // 2 is grant mode and 1 is view mode; the click handlers test this value. The button names the
    // mode it switches to and the label the present one, so in view mode the button reads "授权" and
    // the label "查看".
    intViewFlag = grant ? 2 : 1;
    spbtView->setText(TranslateText(grant ? QStringLiteral("查看") : QStringLiteral("授权")));
    lblStatus->setText(TranslateText(grant ? QStringLiteral("授权") : QStringLiteral("查看")));
    spbtSelectAll->setVisible(grant);
    spbtClearAll->setVisible(grant);
    spbtSave->setVisible(grant);
}

void TfrmUserRightEdit::spbtViewClick() {
    if (intViewFlag == 1) {
        if (m_administratorEdited) {
            ShowInfo(QStringLiteral("系统管理员拥有全部权限，不需要授权。"));
            return;
        }
        setGrantMode(true);
    } else {
        setGrantMode(false); // unsaved ticks stay
    }
}

void TfrmUserRightEdit::dbgModuleCellClick(int row) {
    if (intViewFlag != 2 || row < 0 || row >= m_modules.size()) return;
    // Picks a target for the save and does not set blnChange; only a toggled right does that.
    m_modules[row].selectFlag = !m_modules[row].selectFlag;
    showModules();
}

void TfrmUserRightEdit::dbgGroupRightCellClick(int row) {
    if (intViewFlag != 2 || row < 0 || row >= m_rights.size()) return;
    const int module = dbgModule->currentRow();
    // The current module itself has to be ticked, not just some other one, before a right can be
    // changed.
    if (module < 0 || module >= m_modules.size() || !m_modules[module].selectFlag) {
        ShowWarning(chooseText(QStringLiteral("模块名称")));
        return;
    }
    ToggleRight(m_rights, row);
    showRights();
    // Keeps the current cell on the tick that was clicked, after the grid has been redrawn.
    dbgGroupRight->setCurrentCell(row, 1);
    blnChange = true;
}

// Covers the modules of the loaded group only and, like a single tick, does nothing in view mode.
void TfrmUserRightEdit::setAllModuleTicks(bool on) {
    if (intViewFlag != 2) return;
    for (ModuleRow& m : m_modules)
        m.selectFlag = on;
    showModules();
}

void TfrmUserRightEdit::spbtSaveClick() {
    if (m_modules.isEmpty()) return;
    // One list of rights goes with all the ticked modules: with modules 3 and 5 ticked and rights
    // 1 and 2 selected, the call gets 3, 5 and 1, 2.
    QList<int> modules, rights;
    for (const ModuleRow& m : m_modules)
        if (m.selectFlag) modules << m.moduleId;
    for (const GroupRightRow& r : m_rights)
        if (r.selected()) rights << r.rightTypeNo;
    try {
        SaveOperatorRights(FormConnection(), strOPN0, modules, rights);
    } catch (const std::exception& e) {
        ReportActionError(e, QStringLiteral("保存失败！"));
    }
    blnChange = false;
}

void TfrmUserRightEdit::spbtQuitClick() {
    if (blnChange) {
        // Yes saves and keeps the dialog open, No drops the change and goes on to close. Without a
        // change the dialog closes with no question.
        if (AskYesNo(QStringLiteral("权限设置已改变！要保存设置吗？"))) {
            spbtSaveClick();
            return; // saved; the dialog stays open
        }
        blnChange = false;
    }
    close();
}

void TfrmUserRightEdit::spbtFindClick() {
    if (m_modules.isEmpty()) {
        ShowInfo(chooseText(QStringLiteral("模块组")));
        return;
    }
    dbgModule->setFocus();
    const QString text = suiEdtModlueName->text();
    // Starts at the last row, which stays the result when nothing matches: 5 modules and no match
    // give row 4. Empty search text is contained in any name, so it gives row 0.
    int found = int(m_modules.size()) - 1;
    for (int i = 0; i < m_modules.size(); ++i)
        if (m_modules[i].moduleName.contains(text, Qt::CaseSensitive)) {
            found = i;
            break;
        }
    // Moving to another row fires the row handler, so a search loads that module's rights and may
    // first ask about unsaved ones.
    dbgModule->setCurrentCell(found, 0);
}

void TfrmUserRightEdit::showModules() {
    // Changing the row count can move the current cell; the flag keeps that from being taken for
    // the user choosing another module.
    m_filling = true;
    const int current = dbgModule->currentRow();
    dbgModule->setRowCount(int(m_modules.size()));
    for (int i = 0; i < m_modules.size(); ++i)
        setRow(dbgModule, i, m_modules[i].moduleName, m_modules[i].selectFlag);
    // The old row is restored only if it still exists, for example not row 6 after a change to a
    // group with 3 modules.
    if (current >= 0 && current < m_modules.size()) dbgModule->setCurrentCell(current, dbgModule->currentColumn());
    m_filling = false;
}

// Needs no m_filling guard, since this grid has a handler for clicks only and none for a change of
// current cell.
void TfrmUserRightEdit::showRights() {
    dbgGroupRight->setRowCount(int(m_rights.size()));
    for (int i = 0; i < m_rights.size(); ++i)
        setRow(dbgGroupRight, i, m_rights[i].rightTypeName, m_rights[i].selected());
}
