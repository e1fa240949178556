/*
 * Runs a list window where the rows of one dictionary statement are browsed, narrowed, edited
 * through a separate editor window, deleted and exported. The constructor builds the controls; the
 * showing order then reaches IniForm, which fetches the statement and its key field and opens the
 * rows, and FormShow fills the category tree last. The tree, the keyword search and the query
 * dialog keep separate conditions, which CurrentCondition joins whenever openRows reloads. m_ready
 * is the shared gate: until IniForm has set it, openRows, OpenEditor and bQueryExecute do nothing.
 * Editing and deleting start from CurrentKey, the key of the current row.
 */
#include "core/ui/RootBaseInfo.h"

#include "core/ActionErrors.h"
#include "core/BaseDataInUse.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/db/Connection.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/GridExport.h"
#include "core/ui/RootSet.h"
#include "core/ui/uSetColumns.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A column name for SQL: letters, digits and underscores, optionally behind a
// table alias ("a.ColorCode").
bool isColumnName(const QString& name) {
    // One or two parts pass: "ColorCode" gives one and "a.ColorCode" two, while "x.a.ColorCode"
    // gives three and is refused. The name is later written into the SQL text, where it cannot be
    // bound as a value.
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() > 2) return false;
    for (const QString& p : parts)
        if (!IsSafeIdentifier(p)) return false;
    return true;
}
} // namespace

// The datasets must exist before buildForm, which hands dtsBaseData to the grid. As children of
// the window they are freed with it.
TfrmRootBaseInfo::TfrmRootBaseInfo(QWidget* owner, const QString& formName) : TfrmRootMDI(owner, formName) {
    dtsBaseData = new DataSet(this);
    dtsBaseData->setObjectName(QStringLiteral("dtsBaseData"));
    dtsQuery = new DataSet(this);
    dtsQuery->setObjectName(QStringLiteral("dtsQuery"));
    buildForm();
    // Decided once from the form name; IniForm reads it to know whether the client restriction has
    // to be fetched before the rows are opened.
    blnClientVisibility = strModuleNo == QLatin1String("frmClientInfo") ||
                          strModuleNo == QLatin1String("frmClientManage");
}

TfrmRootBaseInfo::~TfrmRootBaseInfo() = default;

void TfrmRootBaseInfo::buildForm() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    suitbHead = new QToolBar(this);
    suitbHead->setObjectName(QStringLiteral("suitbHead"));
    suitbHead->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(suitbHead);

    // The tool bar creates the button itself when the action is added, so it is fetched back to
    // get its name and width. The button follows the action's text and enabled state, so switching
    // the action is enough to switch the button.
    auto addButton = [this](QAction* a, const char* name, const QString& caption) {
        a->setText(caption);
        suitbHead->addAction(a);
        auto* b = qobject_cast<QToolButton*>(suitbHead->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(55);
        return b;
    };
    suitbAdd = addButton(bAdd, "suitbAdd", QStringLiteral("新  增 "));
    suitbEdit = addButton(bEdit, "suitbEdit", QStringLiteral("修  改"));
    suitbDeleteOrder = addButton(bDeleteOrder, "suitbDeleteOrder", QStringLiteral("删  除"));
    suitbHead->addSeparator();
    suipopReport = new QMenu(this);
    suipopReport->setObjectName(QStringLiteral("suipopReport"));
    suipopReport->addAction(QStringLiteral("保存列界面"))->setObjectName(QStringLiteral("MenuItem1"));
    suipopReport->addAction(QStringLiteral("修改模块列"))->setObjectName(QStringLiteral("MenuItem2"));
    bbtAA = new QToolButton(this);
    bbtAA->setObjectName(QStringLiteral("bbtAA"));
    bbtAA->setText(QStringLiteral("报表"));
    bbtAA->setMenu(suipopReport);
    bbtAA->setPopupMode(QToolButton::InstantPopup);
    // Inside a tool bar a widget is shown or hidden through the action addWidget returns, not
    // through the widget itself.
    suitbHead->addWidget(bbtAA)->setVisible(false); // shown by lists that offer reports
    suitbExcel = addButton(bExcel, "suitbExcel", QStringLiteral("导出"));
    suitbQuery = addButton(bQuery, "suitbQuery", QStringLiteral("查  询"));
    suitbPrint = addButton(bPrint, "suitbPrint", QStringLiteral("打 印"));
    // The button holds the same menu object that BuildPrintMenu fills later, so it needs no update
    // when the templates are read.
    suitbPrint->setMenu(suiPrintMenu);
    suitbPrint->setPopupMode(QToolButton::InstantPopup);
    suitbQuit = addButton(bQuit, "suitbQuit", QStringLiteral("退  出"));
    bAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    bEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    bQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The keyword search, at the right of the tool bar.
    auto* spacer = new QWidget(suitbHead);
    // The empty widget takes the spare width and so pushes the search controls to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    suitbHead->addWidget(spacer);
    auto* search = new QWidget(suitbHead);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(4, 0, 6, 0);
    lblKeyword = new QLabel(QStringLiteral("关键字"), search);
    lblKeyword->setObjectName(QStringLiteral("lblKeyword"));
    edtKeyword = new QLineEdit(search);
    edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
    edtKeyword->setMinimumWidth(160);
    edtKeyword->setClearButtonEnabled(true);
    btnSearch = new QPushButton(QStringLiteral("查找"), search);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    searchLayout->addWidget(lblKeyword);
    searchLayout->addWidget(edtKeyword);
    searchLayout->addWidget(btnSearch);
    suitbHead->addWidget(search);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tvType = new QTreeWidget(Panel1);
    tvType->setObjectName(QStringLiteral("tvType"));
    tvType->setHeaderHidden(true);
    panelLayout->addWidget(tvType);
    // Stays hidden unless FormShow finds a category table name in strTypeTableName.
    Panel1->setVisible(false);
    dbgBaseInfo = new DataGrid(Splitter1);
    dbgBaseInfo->setObjectName(QStringLiteral("dbgBaseInfo"));
    dbgBaseInfo->setReadOnly(true);
    dbgBaseInfo->setDataSet(dtsBaseData);
    dbgBaseInfo->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBaseInfo->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy the grid would not emit customContextMenuRequested, and suiDetailMenu
    // would not open.
    dbgBaseInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Extra width goes to the grid when the window grows; the tree keeps its size until the
    // splitter is dragged.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 600});
    layout->addWidget(Splitter1, 1);
    // Says that an advanced query narrows the rows (hidden without one).
    lblQuery = new QLabel(this);
    lblQuery->setObjectName(QStringLiteral("lblQuery"));
    lblQuery->setStyleSheet(QStringLiteral("QLabel { background: #fff4c2; color: #6b4e00; padding: 3px 6px; }"));
    lblQuery->setWordWrap(true);
    lblQuery->setVisible(false);
    // Index 0 is the tool bar and index 1 was the splitter, so the marker lands between the two.
    layout->insertWidget(1, lblQuery);

    N1 = suiDetailMenu->addAction(QStringLiteral("保存列界面"));
    N1->setObjectName(QStringLiteral("N1"));
    NEdtColumn = suiDetailMenu->addAction(QStringLiteral("修改模块列"));
    NEdtColumn->setObjectName(QStringLiteral("NEdtColumn"));

    connect(bAdd, &QAction::triggered, this, [this] { bAddExecute(); });
    connect(bEdit, &QAction::triggered, this, [this] { bEditExecute(); });
    connect(bDeleteOrder, &QAction::triggered, this, [this] { bDeleteOrderExecute(); });
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
    connect(bExcel, &QAction::triggered, this, [this] { bExcelExecute(); });
    connect(bQuit, &QAction::triggered, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, [this] { btSaveDeskClick(); });
    connect(NEdtColumn, &QAction::triggered, this, [this] { NEdtColumnClick(); });
    connect(dbgBaseInfo, &DataGrid::cellDoubleClicked, this, [this](int, int) { dbgBaseInfoDblClick(); });
    // The signal gives a point relative to the grid, while popup expects screen coordinates.
    connect(dbgBaseInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { suiDetailMenu->popup(dbgBaseInfo->mapToGlobal(p)); });
    // Del deletes from the grid only, so a Delete typed in the search edit stays there.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), dbgBaseInfo);
    // The focus is usually on the view inside the grid, so its children must count too; the
    // default context would make Del work in the whole window.
    del->setContext(Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] {
        if (bDeleteOrder->isEnabled()) bDeleteOrder->trigger();
    });
    connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { Search(edtKeyword->text()); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(edtKeyword->text()); });
    connect(tvType, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { tvTypeClick(node); });
    resize(860, 520);
}

// ---- opening ------------------------------------------------------------------------------------

void TfrmRootBaseInfo::FormShow() {
    // The inherited call runs the rights check and IniForm, so the rows are already open when the
    // tree is filled. This method runs again when a hidden top-level window is shown again, which
    // is why the tree is cleared first.
    TfrmRootMDI::FormShow();
    if (!isOpened()) return;
    // Drops the two entries made in buildForm at every opened showing. A derived window that adds
    // its own entries must do so after this call, or they are lost.
    suipopReport->clear();
    if (!strTypeTableName.isEmpty()) {
        Panel1->setVisible(true);
        tvType->clear();
        auto* root = new QTreeWidgetItem(tvType, {TranslateText(strTypeRootCaption)});
        // The root carries empty node data, so a click on it leaves no category number or name for
        // new records.
        SetNodeData(root, TNodeData{});
        // A failed read is reported and the window stays open with the rows IniForm loaded,
        // perhaps with an incomplete tree.
        try {
            if (blnTreeByParent)
                LoadTypeTree(tvType, root, QStringLiteral("0"));
            else
                LoadTypeTreeByCode(tvType);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("存取数据库错误！"));
        }
        // Selecting in code does not emit itemClicked, so tvTypeClick does not run and the rows
        // are not read a second time.
        tvType->setCurrentItem(root);
    }
}

void TfrmRootBaseInfo::IniForm() {
    TfrmRootMDI::IniForm();
    // Reset first because this method runs again on a later showing: an early return below must
    // not leave the list working with an older statement or key.
    m_ready = false;
    // Taken first, so a list that fails to open never leaves the hand-over
    // to a window opened later.
    if (blnTakesPresetWhere && !strPresetWhere.isEmpty()) {
        // The condition moves into cndWhere, which is not reset here, so it still applies when the
        // window is shown again. Clearing the source keeps it from being added twice.
        cndWhere &= strPresetWhere;
        strPresetWhere = Condition();
    }
    Connection& c = ListConnection();
    strBSQL = OpenModuleSQL(c, strMDataSQL);
    if (strBSQL.isEmpty()) return;
    strBTableKey = GetModuleKeyField(c, strMDataSQL);
    if (strBTableKey.isEmpty()) return;
    // Fetched anew at each run. If the read fails the method returns with m_ready still false, so
    // the client list does not open without its restriction.
    m_clientRight = Condition();
    if (blnClientVisibility) {
        try {
            m_clientRight = ClientRightFilter(c, strCurUserNo, strCurUserCode).condition;
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("打开数据失败！原因："));
            return;
        }
    }
    // Must come before openRows, which refuses to run without it. It stays true when the opening
    // fails, so a later refresh can try again.
    m_ready = true;
    if (!openRows()) return;
    initDbGrid(dbgBaseInfo, strMDataSQL);
    BuildPrintMenu();
}

// Six parts are joined with AND, and each is replaced on its own. After a search for "abc", a
// click on a category changes m_typeCondition only, so the rows must match both.
Condition TfrmRootBaseInfo::CurrentCondition() const {
    return Condition(strWhere) && cndWhere && m_clientRight && m_typeCondition && m_queryCondition && m_searchCondition;
}

// Rereads the rows under all current conditions. It returns false when the list is not ready or
// the database reports an error, which it has then already shown, so callers only need to skip
// their next step.
bool TfrmRootBaseInfo::openRows() {
    if (!m_ready) return false;
    try {
        dtsBaseData->open(ListConnection(), strBSQL, CurrentCondition());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        return false;
    }
    return true;
}

void TfrmRootBaseInfo::RefreshList() {
    // Moves to the first row after a reload; RunDelete calls openRows directly because it keeps
    // its place instead.
    if (openRows()) dtsBaseData->first();
}

void TfrmRootBaseInfo::initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) {
    if (!DBGridEh1) return;
    // The freeze is lifted while the inherited method replaces the columns and set again on the
    // new ones.
    DBGridEh1->setFrozenColumns(0);
    TfrmRootMDI::initDbGrid(DBGridEh1, strDataNo);
    DBGridEh1->setFrozenColumns(2); // code and name stay in view when scrolling sideways
}

bool TfrmRootBaseInfo::CanPrint() {
    if (dtsBaseData->isActive() && !dtsBaseData->isEmpty()) return true;
    ShowInfo(QStringLiteral("没有可打印的数据。"));
    return false;
}

bool TfrmRootBaseInfo::event(QEvent* e) {
    // Lets other code ask for a reload by sending the window this event. It ends here and is not
    // passed on to the inherited handler.
    if (e->type() == QEvent::Type(WM_REFRESHLIST)) {
        RefreshList();
        e->accept();
        return true;
    }
    return TfrmRootMDI::event(e);
}

// An empty result means there is no usable record: the dataset is closed, has no current row or no
// key field, or the key is null. Callers test for empty and stop.
QString TfrmRootBaseInfo::CurrentKey() const {
    if (!dtsBaseData->isActive() || dtsBaseData->currentRow() < 0 || !dtsBaseData->hasField(strBTableKey))
        return QString();
    if (dtsBaseData->isNull(strBTableKey)) return QString();
    return dtsBaseData->text(strBTableKey);
}

void TfrmRootBaseInfo::locateKey(const QString& key) {
    if (key.isEmpty() || !dtsBaseData->isActive() || !dtsBaseData->hasField(strBTableKey)) return;
    // The key may be missing from the rows, for instance when a search or category hides the
    // record; the first row then becomes current. An empty key leaves the position as it is.
    if (!dtsBaseData->locate(strBTableKey, key)) dtsBaseData->first();
}

// ---- the editor ---------------------------------------------------------------------------------

void TfrmRootBaseInfo::PrepareEditor(TfrmRootSet& editor, int mode, const QString& key) {
    editor.strTableName = strMTableName;
    editor.strTableKey = strBTableKey;
    editor.strBaseSQL = strBSQL; // the editor puts the record's condition in place of "%s"
    // The category last clicked in the tree, so the editor knows under which one the user was
    // working; both values are empty after a click on the root.
    editor.strTypeNOValue = strBTypeNoValue;
    editor.strTypeNameValue = strBTypeNameValue;
    editor.strKeyValue = key;
    editor.intEdit = mode;
    // The editor's own actions (saving a new record, the continue box) ask this list's rights.
    editor.strRightModuleNo = strModuleNo;
}

// Mode 1 adds, 2 changes and 3 views. The editor is set up again before each run because the same
// window object serves all three. Nothing is reloaded here: the final step only moves within the
// rows dtsBaseData holds by then.
void TfrmRootBaseInfo::OpenEditor(int mode, const QString& key) {
    if (!frmSRootSet || !m_ready) return;
    PrepareEditor(*frmSRootSet, mode, key);
    frmSRootSet->exec();
    // Back on the record: the one saved (an addition's new key) or the one viewed.
    const QString back = frmSRootSet && !frmSRootSet->strKeyValue.isEmpty() ? frmSRootSet->strKeyValue : key;
    locateKey(back);
}

void TfrmRootBaseInfo::bAddExecute() {
    // Adding is refused while the organisation mark is blank or only spaces; changing and viewing
    // do not ask for it.
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    OpenEditor(1, QString());
}

void TfrmRootBaseInfo::bEditExecute() {
    const QString key = CurrentKey();
    if (!frmSRootSet || key.isEmpty()) return;
    // Only changing is refused for these keys; a double click still opens them in mode 3.
    if (strSystemKeys.contains(key)) {
        ShowInfo(QStringLiteral("不能修改系统数据！"));
        return;
    }
    OpenEditor(2, key);
}

void TfrmRootBaseInfo::dbgBaseInfoDblClick() {
    const QString key = CurrentKey();
    if (!frmSRootSet || key.isEmpty()) return;
    OpenEditor(3, key);
}

// ---- deleting -----------------------------------------------------------------------------------

void TfrmRootBaseInfo::DeleteRecord(Connection& c, const QString& key) {
    // Table and column names cannot be bound, so they are checked before they enter the SQL text;
    // the key itself is bound.
    if (!IsSafeIdentifier(strMTableName) || !IsSafeIdentifier(strBTableKey))
        throw DbError(QStringLiteral("invalid table or key name: %1.%2").arg(strMTableName, strBTableKey));
    QSqlQuery q =
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(strMTableName, strBTableKey), {key});
    // No row hit means someone else removed it first. Throwing makes RunDelete leave before its
    // commit, so no log line is kept for a delete that did not happen.
    if (q.numRowsAffected() == 0)
        throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
}

// Returns true once the delete is committed, even if the log line failed or the rows could not be
// read again afterwards. On false nothing was deleted and the user has been told why.
bool TfrmRootBaseInfo::RunDelete(const QString& key, const QString& refusedText) {
    Connection& c = ListConnection();
    bool logWritten = false;
    QString logError;
    try {
        TransactionGuard guard(c);
        // Rows that name this one without a foreign key refuse it here, in the
        // delete's own transaction; the foreign keys refuse the rest.
        RefuseIfInUse(c, strMTableName, key);
        DeleteRecord(c, key);
        // The log line commits with the delete, or goes with it.
        logWritten = TryWriteUserLog(c, strCurUserName,
                                     TranslateText(QStringLiteral("删除")) + QLatin1Char(' ') +
                                         (strModuleCName.isEmpty() ? windowTitle() : strModuleCName) + key,
                                     &logError);
        guard.commit();
    } catch (const DbError& e) {
        // Only a row other rows still refer to is "in use"; a lock, a lost
        // connection or a row already gone says what it is.
        if (e.isForeignKeyViolation())
            ShowInfo(refusedText, e.message());
        else
            ReportActionError(e);
        return false;
    }
    if (!logWritten) ShowUserLogFailure(logError); // shown once the lock is gone
    // Taken before the reload, because the deleted key can no longer be looked up. Of five rows,
    // deleting index 2 leaves index 2, the former next row; deleting index 4 gives min(4, 3) = 3,
    // the new last row.
    const int row = dtsBaseData->currentRow();
    if (openRows() && !dtsBaseData->isEmpty()) {
        if (!dtsBaseData->setCurrentRow(qMin(row, dtsBaseData->rowCount() - 1))) dtsBaseData->last();
    }
    return true;
}

void TfrmRootBaseInfo::bDeleteOrderExecute() {
    const QString key = CurrentKey();
    if (key.isEmpty()) return;
    // Lists may carry either flag field or neither. A missing field or a null value does not
    // protect the record; only the value 1 does.
    for (const QString& flag : {QStringLiteral("SysFlag"), QStringLiteral("SystemFlag")})
        if (dtsBaseData->hasField(flag) && !dtsBaseData->isNull(flag) && dtsBaseData->asInt(flag) == 1) {
            ShowError(QStringLiteral("系统默认，不能删除。"));
            return;
        }
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return;
    RunDelete(key, QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
}

// ---- searching and querying ---------------------------------------------------------------------

void TfrmRootBaseInfo::Search(const QString& keyword) {
    // A blank keyword leaves the condition empty, which lifts the earlier search.
    const QString k = keyword.trimmed();
    Condition found;
    if (!k.isEmpty()) {
        const Dialect& dialect = ListConnection().dialect();
        const QString pattern = Dialect::containsPattern(k);
        // One match in any of the fields is enough, so the parts are joined with OR. The field
        // name goes into the SQL text and is checked first; the keyword pattern is bound.
        for (const QString& field : strSearchFields)
            if (isColumnName(field)) found = found || Condition(dialect.likeCI(field), {pattern});
    }
    SearchWith(found);
}

void TfrmRootBaseInfo::SearchWith(const Condition& found) {
    // Replaces the previous search and does not narrow it further; category and query conditions
    // stay in force.
    m_searchCondition = found;
    RefreshList();
}

void TfrmRootBaseInfo::bQueryExecute() {
    if (!m_ready) return;
    Condition where;
    QString explain;
    bool confirmed = false;
    // Cancelling or closing the dialog leaves the earlier query and its marker untouched, so an
    // empty condition counts only when it was confirmed.
    if (!ShowFilterDialog(*this, *dtsQuery, where, explain, &confirmed) || !confirmed) return;
    // Confirmed without rows ("清  空" then "确  定"): every row again.
    m_queryCondition = where;
    m_queryExplain = where.isEmpty() ? QString() : explain;
    ShowQueryMarker();
    RefreshList();
}

void TfrmRootBaseInfo::ShowQueryMarker() {
    const bool active = !m_queryCondition.isEmpty();
    lblQuery->setVisible(active);
    if (!active) {
        lblQuery->clear();
        return;
    }
    // Falls back to the condition's own text when the dialog gave no explanation, so an active
    // query is never shown without its content.
    lblQuery->setText(TranslateText(QStringLiteral("查询条件")) + QStringLiteral(": ") +
                      (m_queryExplain.isEmpty() ? m_queryCondition.text() : m_queryExplain));
}

void TfrmRootBaseInfo::bExcelExecute() {
    try {
        ExportGrid(ExportSourceFromGrid(*dbgBaseInfo), windowTitle(), this);
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}

// ---- the category tree --------------------------------------------------------------------------

CategoryTableDef TfrmRootBaseInfo::TypeTableDef() const {
    CategoryTableDef def;
    def.table = strTypeTableName;
    def.keyColumn = strBTypeNo;
    def.codeColumn = strBTypeCode;
    def.nameColumn = strBTypeName;
    def.parentColumn = strParentFieldName;
    return def;
}

// Starts from the children of parentKey and uses each key found as the parent for the next level,
// with one read per node. The tree argument serves only to expand the result. Database errors pass
// to the caller, and FormShow reports them.
void TfrmRootBaseInfo::LoadTypeTree(QTreeWidget* tree, QTreeWidgetItem* parentNode, const QString& parentKey) {
    if (!parentNode) return;
    const CategoryTableDef def = TypeTableDef();
    // Level by level; a key met twice (a cycle in bad data) is not followed again.
    QVector<QPair<QTreeWidgetItem*, QString>> level{{parentNode, parentKey}};
    QSet<QString> seen;
    while (!level.isEmpty()) {
        QVector<QPair<QTreeWidgetItem*, QString>> next;
        for (const auto& [node, key] : level)
            for (const CategoryRow& row : ReadCategoryChildren(ListConnection(), def, key)) {
                // Each key enters the tree once, which also ends the loop. A row whose key and
                // parent are both "0" appears once under the root; reading its children then finds
                // only keys already seen.
                if (seen.contains(row.key)) continue;
                seen.insert(row.key);
                next.push_back({AddCategoryNode(node, row), row.key});
            }
        level = next;
    }
    if (tree) tree->expandAll();
}

void TfrmRootBaseInfo::LoadTypeTreeByCode(QTreeWidget* tree) {
    if (!tree) return;
    LoadCategoryTreeByCode(ListConnection(), TypeTableDef(), tree);
    tree->expandAll();
}

void TfrmRootBaseInfo::tvTypeClick(QTreeWidgetItem* node) {
    if (!node) return;
    const TNodeData data = NodeDataOf(node);
    // Set before the filter test below, so a list without a filter field still passes the clicked
    // category on to the editor.
    strBTypeNoValue = data.SonID;
    strBTypeNameValue = data.SonID.isEmpty() ? QString() : data.Soncaption;
    if (strTypeFilterField.isEmpty() || !isColumnName(strTypeFilterField)) return;
    // The category and everything under it: the tree code as a bound prefix.
    m_typeCondition = TreeCodeCondition(ListConnection().dialect(), strTypeFilterField, data.AutoValue);
    RefreshList();
}

// ---- menus --------------------------------------------------------------------------------------

QAction* TfrmRootBaseInfo::AddMenuItemCopy(QMenu* menu, QAction* item) {
    if (!menu || !item) return nullptr;
    QAction* copy = menu->addAction(item->text());
    copy->setObjectName(item->objectName());
    // A shortcut to a window not built yet (or hidden by rights) stays as
    // disabled as the main menu's item, now and when that changes.
    copy->setEnabled(item->isEnabled());
    // The copy is the connection's context, so the link ends when either action is deleted and the
    // captured pointers are not used after that.
    connect(item, &QAction::changed, copy, [copy, item] { copy->setEnabled(item->isEnabled()); });
    // Triggering goes through the original action, so whatever is connected there runs for the
    // copy too.
    connect(copy, &QAction::triggered, item, &QAction::trigger);
    return copy;
}

void TfrmRootBaseInfo::btSaveDeskClick() {
    // Saved under the same key IniForm gives to initDbGrid, so the next building of the columns
    // reads this layout.
    SaveColumnLayout(dbgBaseInfo, strMDataSQL);
}

void TfrmRootBaseInfo::NEdtColumnClick() {
    EditModuleColumnsAsAdmin(this, ListConnection(), strMDataSQL);
}
