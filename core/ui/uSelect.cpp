/*
 * Builds a modal picker whose rows come from one dictionary statement, and hands the chosen row's
 * key, code and name back to the caller. Showing the dialog runs IniForm, which loads the
 * statement, turns the opener's preset into a first search and fills the grid and the category
 * tree. Keyword searches and tree clicks each build a search condition and pass it to openRows,
 * which joins it to the opener's condition. Adding and editing go through a rights check and then
 * runEditor, which rereads the rows under the condition held in m_current. Database errors are
 * caught here and reported.
 */
#include "core/ActionErrors.h"
#include "core/ui/uSelect.h"
#include "core/AddRights.h"
#include "core/InputText.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootSet.h"
#include "core/ui/TypeBase.h"
#include "core/ui/uSetColumns.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

// The dataset has to exist before buildFrame runs, because buildFrame binds the grid to it.
TfrmSelect::TfrmSelect(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    dtsSelect = new DataSet(this);
    dtsSelect->setObjectName(QStringLiteral("dtsSelect"));
    buildFrame();
}

TfrmSelect::~TfrmSelect() = default;

void TfrmSelect::buildFrame() {
    setWindowTitle(QStringLiteral("资料选择"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("关键字"), top);
    label->setObjectName(QStringLiteral("Label1"));
    suiCodeWhere = new QLineEdit(top);
    suiCodeWhere->setObjectName(QStringLiteral("suiCodeWhere"));
    suiCodeWhere->setMinimumWidth(180);
    suicmbSelectType = new QComboBox(top);
    suicmbSelectType->setObjectName(QStringLiteral("suicmbSelectType"));
    // The order of these two items matters: IniForm and siobtQueryClick work by index, 0 for the
    // code and 1 for the name, not by the text.
    suicmbSelectType->addItem(QStringLiteral("按编号查询"), QStringLiteral("按编号查询"));
    suicmbSelectType->addItem(QStringLiteral("按名称查询"), QStringLiteral("按名称查询"));
    suicmbSelectType->setCurrentIndex(0);
    // As wide as its items in the operator's language (the English ones are longer).
    suicmbSelectType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    siobtQuery = new QPushButton(QStringLiteral("查询"), top);
    siobtQuery->setObjectName(QStringLiteral("siobtQuery"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. That is
    // switched off here and for the bottom buttons, since Enter is handled in FormKeyDown and
    // eventFilter.
    siobtQuery->setAutoDefault(false);
    lblHint = new QLabel(QStringLiteral("(说明：输入模糊编号或名称可查询相关信息)"), top);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->hide();
    topLayout->addWidget(label);
    topLayout->addWidget(suiCodeWhere, 1);
    topLayout->addWidget(suicmbSelectType);
    topLayout->addWidget(siobtQuery);
    topLayout->addWidget(lblHint);
    layout->addWidget(top);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    suiTreeSelect = new QTreeWidget(m_splitter);
    suiTreeSelect->setObjectName(QStringLiteral("suiTreeSelect"));
    suiTreeSelect->setHeaderHidden(true);
    suiTreeSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    suiTreeSelect->hide();
    dbgSelect = new DataGrid(m_splitter);
    dbgSelect->setObjectName(QStringLiteral("dbgSelect"));
    dbgSelect->setReadOnly(true);
    dbgSelect->setDataSet(dtsSelect);
    dbgSelect->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Key presses go to the inner table view, not to the DataGrid around it, so the filter that
    // catches Enter sits on the view.
    dbgSelect->view()->installEventFilter(this);
    dbgSelect->setContextMenuPolicy(Qt::CustomContextMenu);
    // With factors 0 and 1 the tree keeps its width when the dialog is resized and the grid takes
    // the difference.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({170, 530});
    layout->addWidget(m_splitter, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    };
    suibtSelect = button("suibtSelect", QStringLiteral("选择"));
    suibtAdd = button("suibtAdd", QStringLiteral("新 增"));
    suibtEdit = button("suibtEdit", QStringLiteral("修 改"));
    suibtQuit = button("suibtQuit", QStringLiteral("退出"));
    bottomLayout->addStretch(1);
    for (QPushButton* b : {suibtSelect, suibtAdd, suibtEdit, suibtQuit})
        bottomLayout->addWidget(b);
    layout->addWidget(bottom);

    // The add and edit buttons follow their actions (the rights are asked on use).
    bAdd->setText(QStringLiteral("新 增"));
    bEdit->setText(QStringLiteral("修 改"));
    connect(bAdd, &QAction::triggered, this, &TfrmSelect::bAddExecute);
    connect(bEdit, &QAction::triggered, this, &TfrmSelect::bEditExecute);
    // The buttons trigger the actions instead of calling the handlers, so a disabled action cannot
    // be run from its button. The changed signal below carries the action's enabled state back to
    // the button.
    connect(suibtAdd, &QPushButton::clicked, bAdd, &QAction::trigger);
    connect(suibtEdit, &QPushButton::clicked, bEdit, &QAction::trigger);
    connect(bAdd, &QAction::changed, suibtAdd, [this]() { suibtAdd->setEnabled(bAdd->isEnabled()); });
    connect(bEdit, &QAction::changed, suibtEdit, [this]() { suibtEdit->setEnabled(bEdit->isEnabled()); });
    connect(suibtSelect, &QPushButton::clicked, this, &TfrmSelect::suibtSelectClick);
    connect(suibtQuit, &QPushButton::clicked, this, &TfrmSelect::reject);
    connect(siobtQuery, &QPushButton::clicked, this, &TfrmSelect::siobtQueryClick);
    connect(suiTreeSelect, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { suiTreeSelectClick(item); });
    connect(dbgSelect, &DataGrid::cellDoubleClicked, this, [this](int, int) { suibtSelectClick(); });

    // The grid's menu: "保存界面" and "修改模块列"; the print menu's "保存界面".
    N2 = suiDetailMenu->addAction(QStringLiteral("保存界面"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = suiDetailMenu->addAction(QStringLiteral("修改模块列"));
    N3->setObjectName(QStringLiteral("N3"));
    N1 = suiPrintMenu->addAction(QStringLiteral("保存界面"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TfrmSelect::N1Click);
    connect(N2, &QAction::triggered, this, &TfrmSelect::N1Click);
    connect(N3, &QAction::triggered, this, &TfrmSelect::N3Click);
    connect(dbgSelect, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiDetailMenu->popup(dbgSelect->mapToGlobal(at)); });

    resize(720, 460);
}

bool TfrmSelect::CheckModuleRights() {
    OpNoViewRight = false;
    return true;
}

void TfrmSelect::FormShow() {
    // No input method, no rights check and no log line: a selector is part of its opener.
    IniForm();
    dbgSelect->view()->setFocus();
    TranslateComponent();
    TranslateComboBox(suicmbSelectType);
    m_opened = true;
}

// Prepares the dialog for one use. Without a statement it stops early, and m_statement stays
// empty, which also turns later openRows calls into no-ops.
void TfrmSelect::IniForm() {
    TfrmRootDialog::IniForm();
    // Cleared before anything can fail, so a dialog that is shown again and then cancelled does
    // not report the earlier choice. The return values are not cleared, so they mean something
    // only while blnSelect is true.
    blnSelect = false;
    m_statement = OpenModuleSQL(FormConnection(), strMDataSQL);
    if (m_statement.isEmpty()) return;
    if (strTableKey.isEmpty()) strTableKey = GetModuleKeyField(FormConnection(), strMDataSQL);
    strSelectSQL = SelectStatementText(m_statement, strWhereSelect);

    // The preset decides the first search and what the search edit shows.
    const Dialect& d = FormConnection().dialect();
    Condition preset;
    // The opener's text shows in the search edit: a NUL in it is named as
    // that edit's, and the rows open without it.
    const QString presetNul =
        NulCharacterRefusal(strCodeFieldValue + strNameFieldValue, QStringLiteral("关键字"));
    if (!presetNul.isEmpty()) {
        ShowInfo(presetNul);
        strCodeFieldValue.clear();
        strNameFieldValue.clear();
    }
    try {
        preset = SelectPresetCondition(d, strCodeFieldName, strNameFieldName, strCodeFieldValue,
                                       strNameFieldValue);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return;
    }
    // The code preset wins over the name preset in the search edit, and one of blanks only counts
    // as missing. With code "A1" and name "Bolt" the edit shows "A1" and the box stands on the
    // code search; with code " " it shows "Bolt" and the name search.
    if (!strCodeFieldValue.trimmed().isEmpty()) {
        suiCodeWhere->setText(strCodeFieldValue);
        suicmbSelectType->setCurrentIndex(0);
    } else if (!strNameFieldValue.trimmed().isEmpty()) {
        suiCodeWhere->setText(strNameFieldValue);
        suicmbSelectType->setCurrentIndex(1);
    } else {
        suiCodeWhere->clear();
        suicmbSelectType->setCurrentIndex(0);
    }
    // openRows reports its own database errors and returns normally, so the columns and the tree
    // are still set up when the first read fails.
    openRows(preset);
    initDbGrid(dbgSelect, strMDataSQL);
    dbgSelect->setFrozenColumns(0);
    LoadTree();
    blnSelect = false;
}

// Each search starts again from strWhereSelect, so searches replace one another and do not pile
// up: after S1 and then S2 the rows stand under the opener's condition and S2 only.
void TfrmSelect::openRows(const Condition& search) {
    if (m_statement.isEmpty()) return;
    // Stored as a member because runEditor reopens the rows under it and currentCondition() hands
    // it out. It is set before the read, so it names the requested condition even if the read
    // fails.
    m_current = strWhereSelect && search;
    try {
        // A session the server dropped while the selector stood open: read again over the new one.
        ReadAfterReconnect(FormConnection(), [&] {
            // Text and bound values both come from m_current, so the placeholders and the values
            // stay in step, also when the read is repeated.
            dtsSelect->open(FormConnection(), SelectStatementText(m_statement, m_current),
                            m_current.values());
        });
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
    }
}

void TfrmSelect::LoadTree() {
    suiTreeSelect->clear();
    const bool hasTree = !strTypeTableName.isEmpty();
    suiTreeSelect->setVisible(hasTree);
    if (!hasTree) return;
    // A splitter gives a pane that was hidden when it was laid out no width:
    // the tree gets its share back.
    const QList<int> sizes = m_splitter->sizes();
    // Sizes of {0, 700} become {170, 530}, which keeps the total. The qMax leaves the grid at
    // least one pixel when the splitter is narrower than the tree's share.
    if (sizes.size() == 2 && sizes[0] == 0) {
        const int tree = 170;
        m_splitter->setSizes({tree, qMax(1, sizes[0] + sizes[1] - tree)});
    }
    CategoryTableDef def;
    def.table = strTypeTableName;
    def.keyColumn = strBTypeNo;
    // A category table without a separate code column uses its key column as the code.
    def.codeColumn = strBTypeCode.isEmpty() ? strBTypeNo : strBTypeCode;
    def.nameColumn = strBTypeName;
    if (!strParentFieldName.isEmpty()) def.parentColumn = strParentFieldName;
    // Created first on the cleared tree, so it is top-level item 0, which is how
    // suiTreeSelectClick recognises it. It also stays if loading the categories fails, so a click
    // can still show all the opener's rows.
    auto* root = new QTreeWidgetItem(suiTreeSelect, {TranslateText(QStringLiteral("全部类别"))});
    root->setData(0, Qt::UserRole, QVariant());
    try {
        if (blnTreeByParent)
            LoadCategoryTreeByParent(FormConnection(), def, root);
        else
            LoadCategoryTreeByCode(FormConnection(), def, suiTreeSelect);
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
    suiTreeSelect->expandAll();
}

void TfrmSelect::siobtQueryClick() {
    // CodeOrName remains in force only when the box has neither item 0 nor item 1 current, for
    // example index -1.
    SelectSearchKind kind = SelectSearchKind::CodeOrName;
    if (suicmbSelectType->currentIndex() == 0) kind = SelectSearchKind::Code;
    if (suicmbSelectType->currentIndex() == 1) kind = SelectSearchKind::Name;
    if (const QString refusal = NulCharacterRefusal(suiCodeWhere->text(), QStringLiteral("关键字"));
        !refusal.isEmpty()) {
        ShowInfo(refusal);
        // A refused keyword leaves the rows and m_current as they were.
        return;
    }
    try {
        openRows(SelectSearchCondition(FormConnection().dialect(), strCodeFieldName, strNameFieldName, kind,
                                       suiCodeWhere->text()));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

void TfrmSelect::suiTreeSelectClick(QTreeWidgetItem* node) {
    if (!node) return;
    // The root shows every row of the opener's condition; a typed keyword is not kept.
    if (!node->parent() && suiTreeSelect->indexOfTopLevelItem(node) == 0) {
        openRows(Condition());
        return;
    }
    // The node's AutoValue is the tree code that is matched against strAutoCodeFieldName in the
    // rows.
    const TNodeData data = NodeDataOf(node);
    try {
        openRows(TreeCodeCondition(FormConnection().dialect(), strAutoCodeFieldName, data.AutoValue));
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
    }
}

// Shared by the select button, a double click and Enter in the grid. The guard keeps the dialog
// open when there is no current row to return.
void TfrmSelect::suibtSelectClick() {
    if (!dtsSelect->isActive() || dtsSelect->isEmpty() || dtsSelect->currentRow() < 0) return;
    // A column that is not configured, or that the statement does not deliver, gives an empty
    // string, so a selector without a name column still returns its key and code.
    auto textOf = [this](const QString& field) {
        return field.isEmpty() || !dtsSelect->hasField(field) ? QString() : dtsSelect->text(field);
    };
    returnKeyValue = textOf(strTableKey);
    returnCodeValue = textOf(strCodeFieldName);
    returnNameValue = textOf(strNameFieldName);
    // Set before accept() so that the opener finds it true once exec() returns.
    blnSelect = true;
    accept();
}

// Hands the record editor its table, key and statement, runs it modally and then refreshes the
// list. Mode 1 adds a record and mode 2 edits the current one. Callers check the rights and that
// frmSRootSet exists.
void TfrmSelect::runEditor(int mode) {
    // The table the editor writes is configuration, as the list's: a
    // statement's first "from" may well be a sub-query's table.
    if (!IsSafeIdentifier(strMTableName)) {
        ShowError(QStringLiteral("存取数据库错误！"),
                  QStringLiteral("the selector names no table to write: %1").arg(strMTableName));
        return;
    }
    const QString text = AddEditSQL.isEmpty() ? m_statement : OpenModuleSQL(FormConnection(), AddEditSQL);
    if (text.isEmpty()) return;
    QString key;
    // When adding, the key stays empty, so no existing record is named to the editor.
    if (mode == 2) key = dtsSelect->text(strTableKey);
    frmSRootSet->strTableName = strMTableName;
    frmSRootSet->strTableKey = strTableKey;
    frmSRootSet->strBaseSQL = text; // the editor fills its "%s" with the record's condition
    frmSRootSet->strKeyValue = key;
    frmSRootSet->strTypeNOValue.clear();
    frmSRootSet->strTypeNameValue.clear();
    frmSRootSet->intEdit = mode;
    // The editor's own actions (saving a new record, the continue box) ask the same module.
    frmSRootSet->strRightModuleNo = strRightModuleNo;
    frmSRootSet->exec();
    // The rows again, under the same condition; an edited row stays current.
    const int row = dtsSelect->currentRow();
    try {
        dtsSelect->reopen();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        return;
    }
    // frmSRootSet is a QPointer and turns null if the editor is destroyed while exec() runs, so it
    // is tested again before its key is read.
    const QString saved = frmSRootSet ? frmSRootSet->strKeyValue : QString();
    // A saved record may fall outside the current condition, and then locate fails. The old row
    // number is used instead if it still exists: row 4 is restored among 5 rows, but not among 4.
    if (!saved.isEmpty() && dtsSelect->locate(strTableKey, saved)) return;
    if (row >= 0 && row < dtsSelect->rowCount()) dtsSelect->setCurrentRow(row);
}

// A failed rights query counts as a refusal. It returns straight after the error report, so the
// operator does not also get the message about missing rights.
bool TfrmSelect::allowed(const QString& right) {
    try {
        // The one answer the module's list and the record editor's save give.
        if (OperatorMayTakeAction(FormConnection(), strRightModuleNo, right)) return true;
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("存取数据库错误！"));
        return false;
    }
    ShowInfo(QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。"));
    return false;
}

void TfrmSelect::bAddExecute() {
    if (!allowed(QStringLiteral("bAdd"))) return;
    // A new record needs the organisation number to be set; editing does not ask for it.
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志号！"));
        return;
    }
    if (frmSRootSet) runEditor(1);
}

void TfrmSelect::bEditExecute() {
    if (!allowed(QStringLiteral("bEdit"))) return;
    // Editing finds the record by its key, so a row whose key column is missing or null cannot be
    // opened.
    if (!frmSRootSet || !dtsSelect->isActive() || dtsSelect->currentRow() < 0 ||
        !dtsSelect->hasField(strTableKey) || dtsSelect->isNull(strTableKey))
        return;
    // Rows with SysFlag 1 are locked against editing. A statement that does not deliver the column
    // has no such lock.
    if (dtsSelect->hasField(QStringLiteral("SysFlag")) && dtsSelect->asInt(QStringLiteral("SysFlag")) == 1) {
        ShowError(QStringLiteral("系统默认，不能修改。"));
        return;
    }
    runEditor(2);
}

// Saves under the same dictionary key that IniForm passes to initDbGrid. Both menus' save items
// lead here.
void TfrmSelect::N1Click() {
    SaveColumnLayout(dbgSelect, strMDataSQL);
}

void TfrmSelect::N3Click() {
    EditModuleColumnsAsAdmin(this, FormConnection(), strMDataSQL, QStringLiteral("对不起，只有系统管理才有该权限！"));
}

bool TfrmSelect::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && focused == suiCodeWhere) {
        siobtQueryClick();
        // Returning true marks the key as handled, so the base class does not process the same
        // Enter.
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

bool TfrmSelect::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dbgSelect->view() && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Key_Return is the main Enter key and Key_Enter the keypad's. Returning true keeps the
        // press from reaching the table view.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            suibtSelectClick();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, e);
}
