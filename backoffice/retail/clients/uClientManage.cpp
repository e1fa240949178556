/*
 * Shows the client list with a tab of related records for each ClientPages entry, and lets the
 * operator add, change, view and delete those records or pass clients to other operators. The page
 * index ties the parts together: ClientPages, the tabs, pageGrids, pageData and pageSql are all
 * addressed by the same number. The constructor builds and connects the widgets, IniForm then
 * reads the page statements, and from there a change of client or tab runs OpenPage, which queries
 * the active page. The record actions work on the current tab's current row, through a modal
 * editor or a transaction.
 */
#include "backoffice/retail/clients/uClientManage.h"
#include "core/ActionErrors.h"

#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "backoffice/retail/clients/ShareMoveClient.h"
#include "core/BaseDataInUse.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

// The list is built on the first call and the same object is returned after that, so references to
// its entries stay valid. Its order is the order of the tabs. The last entry has an empty table,
// which the record actions test in order to do nothing there.
const QVector<ClientPage>& ClientPages() {
    static const QVector<ClientPage> pages = {
        {"KH_SQLContact", "KHContact", "ContactNo", "联系记录"},
        {"KH_SQLContactMan", "KHContactMan", "LinkManNo", "联系人"},
        {"KH_SQLSaleChance", "KHSaleChance", "SaleChanceNo", "销售机会"},
        {"KH_SQLSever", "KHServer", "KHSeverNo", "服务记录"},
        {"KH_SQLInterview", "KHInterview", "InteviewNo", "回访记录"},
        {"KH_SQLCompact", "KHCompact", "CompactNo", "相关合同"},
        {"KH_SQLStop", "KHStop", "StopNo", "终止合作"},
        {"KH_SQLOPChange", "", "KHOPChangeNo", ""},
    };
    return pages;
}

namespace {
// Tab captions and grid object names, matched to ClientPages by position. The constructor counts
// up to ClientPages().size(), 8 at present, so a page added there needs an entry at the same place
// in both arrays, or the loop reads past their ends.
const char* const kTabs[] = {"联 系 记 录", "联 系 人", "销 售 机 会", "服 务 记 录",
                             "回 访 记 录", "相 关 合 同", "终 止 客 户", "经手人变更记录"};
const char* const kGrids[] = {"dbgContact", "dbgContactMAn", "dbgSaleChance", "dbgServer",
                              "dbgInterview", "dbgCompact",  "dbgStop",       "dbgChangeOp"};
} // namespace

TfrmClientManage::TfrmClientManage(QWidget* owner) : TfrmRootBaseInfo(owner, QStringLiteral("frmClientManage")) {
    setWindowTitle(QStringLiteral("客户进程管理"));
    // These strings set up the client list of the base class. The prefixes a. and t. have to match
    // the aliases used in the list's statement.
    strMDataSQL = QStringLiteral("SQLClient");
    strWhere = QStringLiteral("1=1");
    strMTableName = QStringLiteral("JBClient");
    strBTableKey = QStringLiteral("ClientNo");
    strSearchFields = {QStringLiteral("a.ClientCode"), QStringLiteral("a.ClientName")};
    strTypeTableName = QStringLiteral("JBClientType");
    strBTypeNo = QStringLiteral("TypeNo");
    strBTypeCode = QStringLiteral("TypeCode");
    strBTypeName = QStringLiteral("TypeName");
    strParentFieldName = QStringLiteral("ParentNo");
    strTypeFilterField = QStringLiteral("t.AutoCode");
    blnClientVisibility = true;
    frmSRootSet = new TfrmClientEdit(this);

    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    suipopClientDetail = new QMenu(this);
    suipopClientDetail->setObjectName(QStringLiteral("suipopClientDetail"));
    NAdd = suipopClientDetail->addAction(QStringLiteral("新增"));
    NAdd->setObjectName(QStringLiteral("NAdd"));
    NEdit = suipopClientDetail->addAction(QStringLiteral("修改"));
    NEdit->setObjectName(QStringLiteral("NEdit"));
    NDelete = suipopClientDetail->addAction(QStringLiteral("删除"));
    NDelete->setObjectName(QStringLiteral("NDelete"));
    NOpen = suipopClientDetail->addAction(QStringLiteral("打开"));
    NOpen->setObjectName(QStringLiteral("NOpen"));
    // Grid and data set are appended in step, so pageGrids[i] and pageData[i] belong to
    // ClientPages()[i]. The grids share one pop-up menu; which page an action means is read from
    // the current tab when it runs.
    for (int i = 0; i < ClientPages().size(); ++i) {
        auto* ds = new DataSet(this);
        auto* grid = new DataGrid(suiPageControl1);
        grid->setObjectName(QString::fromLatin1(kGrids[i]));
        grid->setDataSet(ds);
        grid->setReadOnly(true);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint& p) { suipopClientDetail->popup(grid->mapToGlobal(p)); });
        // The page without a table has no editor, so a double click is not connected there.
        if (!ClientPages()[i].table.isEmpty())
            connect(grid, &DataGrid::cellDoubleClicked, this, [this] { ViewRecord(); });
        suiPageControl1->addTab(grid, QString::fromUtf8(kTabs[i]));
        pageGrids << grid;
        pageData << ds;
    }
    // The statements start out empty and OpenPage returns on an empty one, so signals that arrive
    // before IniForm has filled them query nothing. The tab signal is connected only after the
    // loop, because adding the first tab already changes the current index.
    pageSql.resize(ClientPages().size());
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(suiPageControl1, 1);
    connect(suiPageControl1, &QTabWidget::currentChanged, this, [this] { OpenPage(); });
    connect(dbgBaseInfo, &DataGrid::currentRowChanged, this, [this] { OpenPage(); });
    // A list reopened without rows moves no current row: its reset says so.
    connect(dtsBaseData, &DataSet::reset, this, [this] { OpenPage(); });

    // Wraps a menu action so that a DbError ends in a message here, since an exception must not
    // travel out through Qt's signal delivery. f is captured by value because the wrapper outlives
    // the constructor.
    const auto guarded = [this](auto f) {
        return [this, f]() {
            try {
                f();
            } catch (const DbError& e) {
                ReportActionError(e);
            }
        };
    };
    connect(NAdd, &QAction::triggered, this, guarded([this] { AddRecord(); }));
    connect(NEdit, &QAction::triggered, this, guarded([this] { EditRecord(); }));
    connect(NOpen, &QAction::triggered, this, guarded([this] { ViewRecord(); }));
    connect(NDelete, &QAction::triggered, this, guarded([this] { DeleteRecordOfPage(); }));

    // The client grid's own menu gains the share and the hand-over.
    NShareClient = new QAction(QStringLiteral("共享客户"), this);
    NShareClient->setObjectName(QStringLiteral("NShareClient"));
    NMoveClient = new QAction(QStringLiteral("移交客户"), this);
    NMoveClient->setObjectName(QStringLiteral("NMoveClient"));
    suiDetailMenu->addSeparator();
    suiDetailMenu->addAction(NShareClient);
    suiDetailMenu->addAction(NMoveClient);
    connect(NShareClient, &QAction::triggered, this, guarded([this] { OpenShareMove(false); }));
    connect(NMoveClient, &QAction::triggered, this, guarded([this] { OpenShareMove(true); }));
    resize(980, 680);
}

// The base class is set up first. Should that already run OpenPage, the page statements are still
// empty and it returns, so the pages get their first rows from the call at the end.
void TfrmClientManage::IniForm() {
    TfrmRootBaseInfo::IniForm();
    Connection& c = FormConnection();
    for (int i = 0; i < ClientPages().size(); ++i) {
        // Each page is caught by itself, so one failure does not keep the others from loading. A
        // page whose OpenModuleSQL failed keeps an empty statement, and OpenPage skips it.
        try {
            pageSql[i] = OpenModuleSQL(c, ClientPages()[i].dataNo);
            initDbGrid(pageGrids[i], ClientPages()[i].dataNo);
        } catch (const DbError& e) {
            ReportActionError(e, QStringLiteral("打开数据失败！原因："));
        }
    }
    if (intLanguage == 1)
        for (DataGrid* g : pageGrids) TranslateDBGridEh(g);
    // Setting index 0 emits currentChanged only if another tab was current, so OpenPage is called
    // directly to fill the first page.
    suiPageControl1->setCurrentIndex(0);
    OpenPage();
}

// Without a selected category the first top-level one is judged instead. With 3 children below it
// the add is refused; with 0 it goes on to the base class. An empty tree gives no node and is not
// refused here.
void TfrmClientManage::bAddExecute() {
    QTreeWidgetItem* node = tvType->currentItem();
    if (!node && tvType->topLevelItemCount() > 0) node = tvType->topLevelItem(0);
    if (node && node->childCount() > 0) {
        ShowError(QStringLiteral("只能在最后一级增加！"));
        return;
    }
    TfrmRootBaseInfo::bAddExecute();
}

// Only the active page is queried. The others may still hold the previous client's rows, but they
// are hidden, and switching to one runs this method again. A page with an empty statement returns
// at once and leaves the menu items as they were.
void TfrmClientManage::OpenPage() {
    const int page = suiPageControl1->currentIndex();
    if (page < 0 || page >= pageSql.size() || pageSql[page].isEmpty()) return;
    const QString client = CurrentKey();
    // Without a client (the list emptied by a search or a query) no page
    // shows another client's records, and nothing acts on them. A record is
    // added, changed or deleted under the window's own rights to add, change
    // and delete, as greyed as its tool bar.
    const std::pair<QAction*, const char*> items[] = {
        {NAdd, "bAdd"}, {NEdit, "bEdit"}, {NDelete, "bDeleteOrder"}, {NOpen, nullptr}};
    for (const auto& [item, right] : items)
        item->setEnabled(!client.isEmpty() && (!right || FormGrants(this, QString::fromLatin1(right))));
    // All pages are closed, not just the active one, so none keeps rows of a client that is no
    // longer current.
    if (client.isEmpty()) {
        for (DataSet* ds : pageData)
            ds->close();
        return;
    }
    // The filter names a.ClientNo, so each page statement must give the alias a to a table with
    // that column.
    pageData[page]->open(FormConnection(), pageSql[page], Condition::equals(QStringLiteral("a.ClientNo"), client));
    const QString name = ClientPages()[page].name;
    // The texts carry the page name, for example 新增 followed by 联系人 on the second page.
    // DeleteRecordOfPage also writes NDelete's text into the log, so it matters beyond the
    // display.
    NAdd->setText(TranslateText(QStringLiteral("新增")) + TranslateText(name));
    NEdit->setText(TranslateText(QStringLiteral("修改")) + TranslateText(name));
    NDelete->setText(TranslateText(QStringLiteral("删除")) + QLatin1Char(' ') + TranslateText(name));
    NOpen->setText(TranslateText(QStringLiteral("打开")));
}

// An empty result means there is no record to act on: the page is closed, has no current row, or
// its statement lacks the key column. The callers stop on it.
QString TfrmClientManage::pageKey(int page) const {
    DataSet* ds = pageData[page];
    const QString key = ClientPages()[page].key;
    if (!ds->isActive() || ds->currentRow() < 0 || !ds->hasField(key)) return QString();
    return ds->text(key);
}

// Mode 1 adds, 2 changes and 3 views. For an add the key is empty, so no row is looked up again
// afterwards.
void TfrmClientManage::openEditor(int mode, const QString& key) {
    const int page = suiPageControl1->currentIndex();
    const ClientPage& p = ClientPages()[page];
    TfrmClientRecordEdit* editor = CreateClientRecordEditor(p.table, this);
    // The editor is deleted by hand after exec(), so closing it must not delete it as well.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->strBaseSQL = pageSql[page];
    editor->strKeyValue = key;
    editor->intEdit = mode;
    editor->strClientNo = CurrentKey();
    // While the editor runs, this index makes event() apply refresh notices to the page. The -1
    // set afterwards hands them back to the base class.
    m_refreshPage = page;
    editor->exec();
    delete editor;
    m_refreshPage = -1;
    // Back on the record it worked on, while it still exists.
    if (!key.isEmpty() && pageData[page]->isActive()) pageData[page]->locate(p.key, key);
}

void TfrmClientManage::AddRecord() {
    const int page = suiPageControl1->currentIndex();
    if (ClientPages()[page].table.isEmpty()) return;
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bAdd")))) return;
    if (strOrgDptNo.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请在本单位信息中设置机构标志"));
        return;
    }
    if (CurrentKey().isEmpty()) return;
    openEditor(1, QString());
}

void TfrmClientManage::EditRecord() {
    const int page = suiPageControl1->currentIndex();
    if (ClientPages()[page].table.isEmpty()) return;
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bEdit")))) return;
    const QString key = pageKey(page);
    if (key.isEmpty()) return;
    openEditor(2, key);
}

// A double click gets here without passing the menu item that OpenPage greys, so table and key are
// tested again.
void TfrmClientManage::ViewRecord() {
    const int page = suiPageControl1->currentIndex();
    if (ClientPages()[page].table.isEmpty()) return;
    const QString key = pageKey(page);
    if (key.isEmpty()) return;
    openEditor(3, key);
}

// The checks and the question to the user come before the transaction, so it is not held open
// while a message box waits.
bool TfrmClientManage::DeleteRecordOfPage() {
    const int page = suiPageControl1->currentIndex();
    const ClientPage& p = ClientPages()[page];
    if (p.table.isEmpty()) return false;
    if (!GrantedOrRefused(FormGrants(this, QStringLiteral("bDeleteOrder")))) return false;
    const QString key = pageKey(page);
    if (key.isEmpty()) return false;
    DataSet* ds = pageData[page];
    if (ds->hasField(QStringLiteral("SysFlag")) && ds->asInt(QStringLiteral("SysFlag")) == 1) {
        ShowError(QStringLiteral("系统默认，不能删除。"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("确实要删除该资料吗？"))) return false;
    const int row = ds->currentRow();
    Connection& c = FormConnection();
    bool logWritten = false;
    QString logError;
    try {
        // A DbError thrown before commit() skips it, so the quoted goods are not lost while their
        // sale chance stays.
        TransactionGuard guard(c);
        // A contact person whom records name stays.
        RefuseIfInUse(c, p.table, key);
        // A sale chance goes with its quoted goods.
        if (p.table == QLatin1String("KHSaleChance"))
            c.exec(QStringLiteral("DELETE FROM KHSaleChanceDetail WHERE SaleChanceNo = ?"), {key}).finish();
        // Table and column names cannot be bound as parameters, so they are taken from the fixed
        // ClientPages entry; the key value is bound.
        c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(p.table, p.key), {key}).finish();
        // The log tells only of a delete that happened: it commits with it.
        logWritten = TryWriteUserLog(c, strCurUserName,
                                     TranslateText(QStringLiteral("删除")) + QLatin1Char(' ') +
                                         windowTitle() + NDelete->text() + key,
                                     &logError);
        guard.commit();
    } catch (const DbError& e) {
        if (!ReportedAsLostConnection(e)) ShowInfo(QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
        return false;
    }
    // A log entry that could not be written does not stop the commit. It is reported only now,
    // when the delete already stands.
    if (!logWritten) ShowUserLogFailure(logError);
    ds->reopen();
    // Keeps the cursor near the deleted row. Deleting index 4 of 5 rows leaves 4, and min(4, 3)
    // selects the new last row; deleting index 1 selects the row that moved up.
    if (ds->rowCount() > 0) ds->setCurrentRow(qMin(row, ds->rowCount() - 1));
    return true;
}

// An open wizard is found by its form name and reused. New or reused, it then gets the current
// client's code as its search text and is queried again, so it always shows this client. The
// administrator check applies to the move alone.
void TfrmClientManage::OpenShareMove(bool move) {
    if (!dtsBaseData->isActive() || dtsBaseData->currentRow() < 0) return;
    if (move && IsSystemAdmin(FormConnection(), strCurUserCode)) {
        ShowInfo(QStringLiteral("系统管理员不能移交客户，请共享客户！"));
        return;
    }
    const QString formName = move ? QStringLiteral("frmMoveClient") : QStringLiteral("frmShareClient");
    auto* w = qobject_cast<TfrmShareMoveClient*>(FindOpenWindow(formName));
    const bool fresh = !w;
    if (fresh) {
        if (move)
            w = new TfrmMoveClient(this);
        else
            w = new TfrmShareClient(this);
        // The pointer is not kept: the window deletes itself on closing, and the next call looks
        // it up by name.
        w->setAttribute(Qt::WA_DeleteOnClose);
        ShowFormInMdi(w, this);
    }
    w->suiEdtClientCode->setText(dtsBaseData->text(QStringLiteral("ClientCode")));
    w->Query();
    w->showNormal();
}

// Takes the refresh notice only while openEditor has a page set. Returning true ends it here, so
// the base class does not handle it too.
bool TfrmClientManage::event(QEvent* e) {
    if (e->type() == QEvent::Type(WM_REFRESHLIST) && m_refreshPage >= 0) {
        // An editor of a page saved: that page shows the change.
        if (pageData[m_refreshPage]->isActive()) pageData[m_refreshPage]->reopen();
        e->accept();
        return true;
    }
    return TfrmRootBaseInfo::event(e);
}
