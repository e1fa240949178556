/*
 * Hands clients over to other operators, or shares them, in two steps. The first page lists the
 * clients the current operator may see and keeps the ticks in the SelectFlag field of dtsClient;
 * the second moves rows between two operator datasets and takes a reason. Finish gathers ticks,
 * chosen operators and reason into one OwnerChange for ChangeClientOwner. The constructor only
 * builds the controls, so IniForm has to run before there is data to work on. Sharing and moving
 * use the same form and differ by m_mode.
 */
#include "backoffice/retail/clients/ShareMoveClient.h"
#include "core/ActionErrors.h"

#include "backoffice/basedata/CategoryLists.h"
#include "core/ui/TypeBase.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {
// The operators that may receive clients: active, not administrators.
const QString kOperatorSql = QStringLiteral(
    "SELECT a.UserNo, a.UserCode, a.UserName, b.DepartmentName FROM JBUser a "
    "LEFT JOIN JBDepartment b ON b.DepartmentNo = a.DepartmentNo "
    "WHERE COALESCE(a.SystemFlag, 0) = 0 AND COALESCE(a.StopFlag, 0) = 0");

// The caption is read as UTF-8 because it may be Chinese; the object name is plain ASCII, for
// which Latin-1 is enough.
QPushButton* button(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Gives both operator grids the same look. UserNo and DepartmentName are in the datasets but not
// shown; MoveOperator still carries them along.
void operatorColumns(DataGrid* grid) {
    grid->setColumns({GridColumn::forField(QStringLiteral("UserCode"), QStringLiteral("操作员代码"), 100),
                      GridColumn::forField(QStringLiteral("UserName"), QStringLiteral("操作员名称"), 120)});
    grid->setReadOnly(true);
}
} // namespace

// Runs no query: the lists are filled in IniForm.
TfrmShareMoveClient::TfrmShareMoveClient(OwnerChangeMode mode, QWidget* owner, const QString& formName,
                                         const QString& caption)
    : TfrmRootMDI(owner, formName), m_mode(mode) {
    buildUi(caption);
}

// Builds both pages and wires the buttons. Widgets are created with a parent, so Qt deletes them
// together with the form. The connections at the end need the controls of both pages, which is why
// they come after everything else.
void TfrmShareMoveClient::buildUi(const QString& caption) {
    setWindowTitle(caption);
    dtsClient = new DataSet(this);
    dtsOperator = new DataSet(this);
    dtsSelectOperator = new DataSet(this);

    auto* layout = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("suiPageControl1"));
    layout->addWidget(pages);

    // ---- page 1: the clients -------------------------------------------------------------
    auto* page1 = new QWidget(pages);
    page1->setObjectName(QStringLiteral("TabSheet1"));
    auto* p1 = new QVBoxLayout(page1);
    auto* query = new QGroupBox(QStringLiteral("查询客户"), page1);
    query->setObjectName(QStringLiteral("grpQuery"));
    auto* q = new QGridLayout(query);
    const auto label = [&](const char* text, const char* name, int row, int col) {
        auto* l = new QLabel(QString::fromUtf8(text), query);
        l->setObjectName(QString::fromLatin1(name));
        q->addWidget(l, row, col);
    };
    const auto edit = [&](const char* name, int row, int col) {
        auto* e = new QLineEdit(query);
        e->setObjectName(QString::fromLatin1(name));
        q->addWidget(e, row, col);
        return e;
    };
    const auto combo = [&](const char* name, int row, int col) {
        auto* c = new QComboBox(query);
        c->setObjectName(QString::fromLatin1(name));
        q->addWidget(c, row, col);
        return c;
    };
    label("客户编号", "lblClientCode", 0, 0);
    suiEdtClientCode = edit("suiEdtClientCode", 0, 1);
    label("客户名称", "lblClientName", 0, 2);
    suiEdtClientNAme = edit("suiEdtClientNAme", 0, 3);
    label("客户类别", "lblClientType", 0, 4);
    // Built by hand rather than with edit(), because the field shares its grid cell with the pick
    // button through a nested layout.
    suiEdtClientType = new QLineEdit(query);
    suiEdtClientType->setObjectName(QStringLiteral("suiEdtClientType"));
    btnClientType = button(".......", "btnClientType", query);
    btnClientType->setFixedWidth(40);
    auto* typeBox = new QHBoxLayout;
    typeBox->setSpacing(2);
    typeBox->addWidget(suiEdtClientType, 1);
    typeBox->addWidget(btnClientType);
    q->addLayout(typeBox, 0, 5);
    // QLineEdit has no double-click signal, so eventFilter watches this field and opens the
    // category list from there.
    suiEdtClientType->installEventFilter(this);
    label("客户等级", "lblLevel", 1, 0);
    suiCmbLevel = combo("suiCmbLevel", 1, 1);
    label("客户来源", "lblSource", 1, 2);
    suiCmbSource = combo("suiCmbSource", 1, 3);
    label("客户状态", "lblStatus", 1, 4);
    suiCmbStatus = combo("suiCmbStatus", 1, 5);
    btnQuery = button("查   询", "btnQuery", query);
    q->addWidget(btnQuery, 1, 6);
    p1->addWidget(query);

    dbgClient = new DataGrid(page1);
    dbgClient->setObjectName(QStringLiteral("dbgClient"));
    dbgClient->setDataSet(dtsClient);
    // SelectFlag has to stay the first column: the read-only loop, the check box and the
    // double-click handler below all address it as column 0.
    dbgClient->setColumns({GridColumn::forField(QStringLiteral("SelectFlag"), QStringLiteral("选择"), 45),
                           GridColumn::forField(QStringLiteral("ClientCode"), QStringLiteral("客户代码"), 90),
                           GridColumn::forField(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 150),
                           GridColumn::forField(QStringLiteral("TypeName"), QStringLiteral("客户区域"), 90),
                           GridColumn::forField(QStringLiteral("LevelName"), QStringLiteral("客户级别"), 80),
                           GridColumn::forField(QStringLiteral("ClientKindName"), QStringLiteral("客户类型"), 80),
                           GridColumn::forField(QStringLiteral("KHSoureceName"), QStringLiteral("客户来源"), 80),
                           GridColumn::forField(QStringLiteral("KHStatusNAme"), QStringLiteral("客户状态"), 80),
                           GridColumn::forField(QStringLiteral("CreaditNAme"), QStringLiteral("信用等级"), 80),
                           GridColumn::forField(QStringLiteral("IndustryName"), QStringLiteral("行业类型"), 80),
                           GridColumn::forField(QStringLiteral("Demand"), QStringLiteral("客户需求描述"), 160)});
    // Only the tick may change: it is a check box, the rest reads only.
    for (int col = 0; col < dbgClient->columnCount(); ++col) dbgClient->setColumnReadOnly(col, col != 0);
    {
        // The flag is set in a copy of the column list, so it reaches the grid only through the
        // setColumns call that follows.
        QVector<GridColumn> cols = dbgClient->columns();
        cols[0].checkBox = true;
        dbgClient->setColumns(cols);
    }
    p1->addWidget(dbgClient, 1);
    auto* b1 = new QHBoxLayout;
    btnSelectAll = button("全选", "btnSelectAll", page1);
    btnClearAll = button("全清", "btnClearAll", page1);
    btnNext = button("下一步", "btnNext", page1);
    btnCancel1 = button("取  消", "btnCancel1", page1);
    b1->addWidget(btnSelectAll);
    b1->addWidget(btnClearAll);
    b1->addStretch();
    b1->addWidget(btnNext);
    b1->addWidget(btnCancel1);
    p1->addLayout(b1);
    pages->addWidget(page1);

    // ---- page 2: the operators and the reason ------------------------------------------------
    auto* page2 = new QWidget(pages);
    page2->setObjectName(QStringLiteral("TabSheet2"));
    auto* p2 = new QVBoxLayout(page2);
    grpOperator = new QGroupBox(QStringLiteral("选择所属用户"), page2);
    grpOperator->setObjectName(QStringLiteral("grpOperator"));
    auto* g = new QHBoxLayout(grpOperator);
    dbCmbOperator = new QComboBox(grpOperator);
    dbCmbOperator->setObjectName(QStringLiteral("dbCmbOperator"));
    g->addWidget(dbCmbOperator, 1);
    // Hidden until IniForm finds that an administrator is moving clients; nobody else chooses a
    // source operator.
    grpOperator->setVisible(false);
    p2->addWidget(grpOperator);
    auto* lists = new QHBoxLayout;
    dbgOperator = new DataGrid(page2);
    dbgOperator->setObjectName(QStringLiteral("dbgOperator"));
    dbgOperator->setDataSet(dtsOperator);
    operatorColumns(dbgOperator);
    dbgSelectOPerator = new DataGrid(page2);
    dbgSelectOPerator->setObjectName(QStringLiteral("dbgSelectOPerator"));
    dbgSelectOPerator->setDataSet(dtsSelectOperator);
    operatorColumns(dbgSelectOPerator);
    auto* moves = new QVBoxLayout;
    btnAdd = button(">", "btnAdd", page2);
    btnAddAll = button(">>", "btnAddAll", page2);
    btnRemove = button("<", "btnRemove", page2);
    btnRemoveAll = button("<<", "btnRemoveAll", page2);
    moves->addStretch();
    for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll}) moves->addWidget(b);
    moves->addStretch();
    lists->addWidget(dbgOperator, 1);
    lists->addLayout(moves);
    lists->addWidget(dbgSelectOPerator, 1);
    p2->addLayout(lists, 1);
    auto* reasonLabel = new QLabel(QStringLiteral("转移原因"), page2);
    reasonLabel->setObjectName(QStringLiteral("lblMoveReason"));
    p2->addWidget(reasonLabel);
    suiMoveReason = new QTextEdit(page2);
    suiMoveReason->setObjectName(QStringLiteral("suiMoveReason"));
    // Pasted text loses its formatting at once, which matches Finish reading the reason as plain
    // text.
    suiMoveReason->setAcceptRichText(false);
    suiMoveReason->setMaximumHeight(90);
    p2->addWidget(suiMoveReason);
    auto* b2 = new QHBoxLayout;
    btnPrior = button("上一步", "btnPrior", page2);
    btnFinish = button("完  成", "btnFinish", page2);
    btnCancel2 = button("取  消", "btnCancel2", page2);
    b2->addWidget(btnPrior);
    b2->addStretch();
    b2->addWidget(btnFinish);
    b2->addWidget(btnCancel2);
    p2->addLayout(b2);
    pages->addWidget(page2);

    // Every action catches its own failure: nothing escapes into the event loop.
    const auto guarded = [this](auto f) {
        // Both this wrapper and f are captured by value, since the connection calls them long
        // after buildUi has returned.
        return [this, f]() {
            try {
                f();
            } catch (const DbError& e) {
                ReportActionError(e);
            }
        };
    };
    connect(btnQuery, &QPushButton::clicked, this, guarded([this] { Query(); }));
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { Prior(); });
    // Closing here drops the choices: ChangeClientOwner is called from Finish alone.
    connect(btnCancel1, &QPushButton::clicked, this, &QWidget::close);
    connect(btnCancel2, &QPushButton::clicked, this, &QWidget::close);
    connect(btnAdd, &QPushButton::clicked, this, [this] { MoveOperator(true, false); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { MoveOperator(true, true); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { MoveOperator(false, false); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { MoveOperator(false, true); });
    connect(dbgOperator, &DataGrid::cellDoubleClicked, this, [this] { MoveOperator(true, false); });
    connect(dbgSelectOPerator, &DataGrid::cellDoubleClicked, this, [this] { MoveOperator(false, false); });
    connect(btnClientType, &QPushButton::clicked, this, [this] { PickClientType(); });
    // A double click on a client's other cells ticks or unticks it (the check
    // box itself answers a single click).
    connect(dbgClient, &DataGrid::cellDoubleClicked, this, [this](int row, int col) {
        // Column 0 is left out because the check box there already reacts to the click, and a
        // second toggle would undo it. The row test keeps out positions that have no client behind
        // them.
        if (col == 0 || row < 0 || row >= dtsClient->rowCount()) return;
        dtsClient->setCurrentRow(row);
        dtsClient->edit();
        // Any non-zero flag counts as ticked, so 0 becomes 1 and 1 becomes 0. ChosenClients reads
        // the flag by the same rule.
        dtsClient->setValue(QStringLiteral("SelectFlag"), dtsClient->asInt(QStringLiteral("SelectFlag")) ? 0 : 1);
        dtsClient->post();
    });
    connect(btnFinish, &QPushButton::clicked, this, [this] { Finish(); });
    resize(900, 560);
}

// Fills a filter box from the first column of the query. Clearing first means that running IniForm
// again does not double the entries.
void TfrmShareMoveClient::fillList(QComboBox* combo, const QString& sql) {
    combo->clear();
    // The blank entry comes first and lets the user leave this filter out; Query then passes an
    // empty text for it.
    combo->addItem(QString());
    QSqlQuery q = FormConnection().query(sql);
    while (q.next()) combo->addItem(q.value(0).toString());
}

// Loads everything the pages show and goes back to the first one. The visibility condition must be
// known before the client list is opened, and m_admin before deciding whether the source operator
// box appears.
void TfrmShareMoveClient::IniForm() {
    TfrmRootMDI::IniForm();
    Connection& c = FormConnection();
    pages->setCurrentIndex(0);
    m_admin = IsSystemAdmin(c, strCurUserCode);
    // Kept in the member because each later Query combines it with the search terms.
    strFixWhere = ClientRightFilter(c, strCurUserNo, strCurUserCode).condition;
    // The empty braces stand for a query without search terms, so the first list is narrowed by
    // the visibility condition and not by the filter fields.
    P_MoveShareClient(c, MoveShareClientCondition(c.dialect(), {}, strFixWhere), *dtsClient);
    dtsOperator->open(c, kOperatorSql);
    // The base statement ends inside its WHERE clause, so the added term yields no rows but the
    // same columns. The chosen list needs those fields from the start, because MoveOperator
    // appends to it by field name.
    dtsSelectOperator->open(c, kOperatorSql + QStringLiteral(" AND 1=2"));
    if (m_mode == OwnerChangeMode::Move && m_admin) {
        dbCmbOperator->clear();
        // The box shows the UserName and keeps the UserNo as item data; Finish takes the source
        // operator's number and name from these two.
        QSqlQuery q = c.query(QStringLiteral("SELECT UserNo, UserName FROM JBUser WHERE COALESCE(StopFlag, 0) = 0 "
                                             "AND COALESCE(SystemFlag, 0) = 0 ORDER BY UserCode"));
        while (q.next()) dbCmbOperator->addItem(q.value(1).toString(), q.value(0).toString());
        dbCmbOperator->setCurrentIndex(dbCmbOperator->count() > 0 ? 0 : -1);
        grpOperator->setVisible(true);
    } else {
        grpOperator->setVisible(false);
    }
    fillList(suiCmbSource, QStringLiteral("SELECT KHSoureceName FROM KHBSourece ORDER BY KHSoureceCode"));
    fillList(suiCmbLevel, QStringLiteral("SELECT LevelName FROM JBClientLevel ORDER BY LevelCode"));
    fillList(suiCmbStatus, QStringLiteral("SELECT KHStatusNAme FROM KHBStatus ORDER BY KHStatusCode"));
}

void TfrmShareMoveClient::Query() {
    // Never a query without the operator's visibility.
    if (strFixWhere.isEmpty()) strFixWhere = ClientRightFilter(FormConnection(), strCurUserNo, strCurUserCode).condition;
    // All terms are names or codes as the user sees them. The boxes hold no keys, only the texts
    // from fillList, and PickClientType likewise enters the category's name.
    MoveShareQuery query;
    query.clientCode = suiEdtClientCode->text().trimmed();
    query.clientName = suiEdtClientNAme->text().trimmed();
    query.typeName = suiEdtClientType->text().trimmed();
    query.levelName = suiCmbLevel->currentText().trimmed();
    query.sourceName = suiCmbSource->currentText().trimmed();
    query.statusName = suiCmbStatus->currentText().trimmed();
    P_MoveShareClient(FormConnection(),
                      MoveShareClientCondition(FormConnection().dialect(), query, strFixWhere), *dtsClient);
}

// Lets the user pick the client category from a modal list. The unique_ptr deletes the list on
// return; with the parent alone, each pick would leave another one alive until this form is
// deleted.
void TfrmShareMoveClient::PickClientType() {
    const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(QStringLiteral("frmClientTpye"), this));
    if (!tree) return;
    tree->exec();
    // An empty number is taken as nothing chosen, and the text already in the field stays. The
    // number is only tested; the name becomes the search term.
    if (tree->strReturnTypeNo.isEmpty()) return;
    suiEdtClientType->setText(tree->strReturnTypeName);
}

// Returning true stops the event here, so the line edit does not also select the word under the
// mouse. Everything else goes on to the base class.
bool TfrmShareMoveClient::eventFilter(QObject* watched, QEvent* e) {
    if (watched == suiEdtClientType && e->type() == QEvent::MouseButtonDblClick) {
        PickClientType();
        return true;
    }
    return TfrmRootMDI::eventFilter(watched, e);
}

// Sets or clears the tick of every listed client. Values are written to the dataset's current row,
// so the loop has to walk the cursor through the rows.
void TfrmShareMoveClient::SelectAll(bool on) {
    const int row = dtsClient->currentRow();
    for (int i = 0; i < dtsClient->rowCount(); ++i) {
        dtsClient->setCurrentRow(i);
        dtsClient->edit();
        dtsClient->setValue(QStringLiteral("SelectFlag"), on ? 1 : 0);
        dtsClient->post();
    }
    // Puts the cursor back where the user had it; a negative row means there was none to restore.
    if (row >= 0) dtsClient->setCurrentRow(row);
}

// Returns the ClientNo of each ticked row, in list order. A dataset that is not open gives an
// empty list, which Next treats like no tick at all.
QStringList TfrmShareMoveClient::ChosenClients() const {
    QStringList chosen;
    if (!dtsClient->isActive()) return chosen;
    for (int i = 0; i < dtsClient->rowCount(); ++i)
        if (dtsClient->valueAt(i, QStringLiteral("SelectFlag")).toInt() != 0)
            chosen << dtsClient->valueAt(i, QStringLiteral("ClientNo")).toString();
    return chosen;
}

// Goes to the second page only with at least one client ticked. The reason gets a line naming the
// operator and the action: for an operator called A who moves clients, untranslated, it reads
// "操作员：A  转移客户". It is appended, so text already typed is kept.
void TfrmShareMoveClient::Next() {
    if (ChosenClients().isEmpty()) {
        ShowInfo(QStringLiteral("请选择客户"));
        return;
    }
    suiMoveReason->append(TranslateText(QStringLiteral("操作员：")) + strCurUserName +
                          QStringLiteral("  ") + (m_mode == OwnerChangeMode::Move ? TranslateText(QStringLiteral("转移客户"))
                                                           : TranslateText(QStringLiteral("共享客户"))));
    pages->setCurrentIndex(1);
}

// Only the page changes: ticks, chosen operators and the reason stay as they are.
void TfrmShareMoveClient::Prior() { pages->setCurrentIndex(0); }

// Moves the current operator, or all of them, from one list to the other. IniForm starts with a
// full list and an empty one, and each move adds a row on one side and removes it from the other,
// so an operator is not offered and chosen at once. An empty source list ends the call without any
// change.
void TfrmShareMoveClient::MoveOperator(bool toChosen, bool all) {
    DataSet* from = toChosen ? dtsOperator : dtsSelectOperator;
    DataSet* to = toChosen ? dtsSelectOperator : dtsOperator;
    if (!from->isActive() || !to->isActive() || from->isEmpty()) return;
    const auto moveCurrent = [&] {
        to->append();
        // These are the columns selected by kOperatorSql; a column added there is lost in a move
        // unless it is also named here.
        for (const char* field : {"UserNo", "UserCode", "UserName", "DepartmentName"})
            to->setValue(QString::fromLatin1(field), from->value(QString::fromLatin1(field)));
        to->post();
        // Removal comes last because the values are read from this same current row.
        from->remove();
    };
    if (all) {
        // Each pass takes away the first row, so the loop ends when the list is used up: three
        // operators take three passes and arrive in their old order.
        while (!from->isEmpty()) {
            from->first();
            moveCurrent();
        }
    } else if (from->currentRow() >= 0) {
        moveCurrent();
    }
}

// Carries out the change and closes the form. False means that no operator was chosen, the
// question was declined or the database refused; the form then stays open with its entries.
bool TfrmShareMoveClient::Finish() {
    const bool move = m_mode == OwnerChangeMode::Move;
    if (dtsSelectOperator->isEmpty()) {
        ShowInfo(move ? QStringLiteral("请选择需转移的目的操作员") : QStringLiteral("请选择需共享的目的操作员"));
        return false;
    }
    // Only a move asks for confirmation; when sharing, the test stops at its first half and no
    // question appears.
    if (move && !AskYesNo(QStringLiteral("确实要转移客户资料？"))) return false;
    OwnerChange change;
    change.mode = m_mode;
    // The ticks are read again from dtsClient, which the second page does not alter.
    change.clientNos = ChosenClients();
    change.reasons = suiMoveReason->toPlainText();
    // By default the current operator is the source. This also holds for an administrator who
    // shares, since the block below applies to moves only.
    change.sourceUserNo = strCurUserNo;
    change.oldOpName = strCurUserName;
    if (move && m_admin) {
        // An administrator hands clients on from the operator chosen above.
        change.sourceUserNo = dbCmbOperator->currentData().toString();
        change.oldOpName = dbCmbOperator->currentText();
    }
    // Every row of the chosen list becomes a target, so one change can name several operators,
    // each with number and name.
    for (int i = 0; i < dtsSelectOperator->rowCount(); ++i)
        change.targets << OwnerTarget{dtsSelectOperator->valueAt(i, QStringLiteral("UserNo")).toString(),
                                      dtsSelectOperator->valueAt(i, QStringLiteral("UserName")).toString()};
    try {
        ChangeClientOwner(FormConnection(), change);
    } catch (const DbError& e) {
        // No close() on this path: the user can correct the choice or press the button again
        // without starting over.
        ReportActionError(e,
                          move ? QStringLiteral("转移资料失败！原因：") : QStringLiteral("共享失败！原因："));
        return false;
    }
    ShowInfo(move ? QStringLiteral("转移资料完毕") : QStringLiteral("共享完毕"));
    close();
    return true;
}

// Sharing: no confirmation, and the source operator box stays hidden even for an administrator.
TfrmShareClient::TfrmShareClient(QWidget* owner)
    : TfrmShareMoveClient(OwnerChangeMode::Share, owner, QStringLiteral("frmShareClient"),
                          QStringLiteral("共享客户资料")) {}

// Moving: Finish asks first, and an administrator may choose whose clients are handed on.
TfrmMoveClient::TfrmMoveClient(QWidget* owner)
    : TfrmShareMoveClient(OwnerChangeMode::Move, owner, QStringLiteral("frmMoveClient"),
                          QStringLiteral("转移客户资料")) {}
