/*
 * Runs the modal picker: it builds the window in code, loads the list and line statements by their
 * dictionary keys, and returns one document number in strOrderNo. FormShow calls IniForm, which
 * sets the default filters and opens the list; later queries, plain or advanced, go through the
 * same openMain. A change of the list's current row refills the lines through fillDetail, except
 * while m_detailFollows is false during an open. The opener must set strWhere before showing the
 * window, since the preset also decides whether the status box is locked.
 */
#include "RootSelectOrder.h"

#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SelectSearch.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/GridExport.h"
#include "core/ui/OpenerRights.h"
#include "core/ui/uSetColumns.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The same format writes the default days into the edits and reads them back, so what IniForm
// fills in always parses.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// Text that does not fit the format gives an invalid QDate, which btQueryClick tests before it
// builds a condition.
QDate dayOf(const QString& text) {
    return QDate::fromString(text.trimmed(), kDayFormat);
}
} // namespace

// The data sets must exist before buildFrame, which binds the grids to them and connects to
// dtsMain. No statement is read here, because a derived picker sets its dictionary keys only after
// this constructor has run. The data sets are children of the window and are freed with it.
TfrmRootSelectOrder::TfrmRootSelectOrder(QWidget* owner, const QString& formName)
    : TfrmRootDialog(owner, formName) {
    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    dtsDetail = new DataSet(this);
    dtsDetail->setObjectName(QStringLiteral("dtsDetail"));
    dtsQuery = new DataSet(this);
    dtsQuery->setObjectName(QStringLiteral("dtsQuery"));
    buildFrame();
}

TfrmRootSelectOrder::~TfrmRootSelectOrder() = default;

void TfrmRootSelectOrder::buildFrame() {
    setWindowTitle(QStringLiteral("单据选择"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // A label puts itself into the row at once, while edit() below only returns its widget; the
    // order of the calls is therefore the order on screen.
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, top);
        l->setObjectName(QString::fromLatin1(name));
        topLayout->addWidget(l);
    };
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(top);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        return e;
    };
    label("Label1", QStringLiteral("单据日期"));
    dbtBeginDate = edit("dbtBeginDate", 100);
    dbtBeginDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    topLayout->addWidget(dbtBeginDate);
    label("Label2", QStringLiteral(" - "));
    dbtEndDate = edit("dbtEndDate", 100);
    dbtEndDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    topLayout->addWidget(dbtEndDate);
    label("Label3", QStringLiteral("单号"));
    edtOrderNo = edit("edtOrderNo", 140);
    topLayout->addWidget(edtOrderNo);
    label("Label4", QStringLiteral("状态"));
    suicmbStatus = new QComboBox(top);
    suicmbStatus->setObjectName(QStringLiteral("suicmbStatus"));
    // The order must match the values of PickerStatus, because status() casts the index: the
    // second entry is index 1, Approved.
    for (const QString& s : {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("全部")})
        suicmbStatus->addItem(s, s);
    topLayout->addWidget(suicmbStatus);
    btQuery = new QPushButton(QStringLiteral("查找"), top);
    btQuery->setObjectName(QStringLiteral("btQuery"));
    // In a Qt dialog Enter presses an auto-default button; with this off on the buttons, Enter is
    // left to FormKeyDown and eventFilter.
    btQuery->setAutoDefault(false);
    topLayout->addWidget(btQuery);
    topLayout->addStretch(1);
    layout->addWidget(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    // A widget created with the splitter as its parent becomes its next pane, so no addWidget is
    // needed and the call order puts the list above the lines. The stretch factors below rely on
    // that order: index 0 is the list, index 1 the lines.
    auto grid = [&](const char* name, DataSet* ds) {
        auto* g = new DataGrid(splitter);
        g->setObjectName(QString::fromLatin1(name));
        g->setReadOnly(true);
        g->setDataSet(ds);
        g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        return g;
    };
    dbgMain = grid("dbgMain", dtsMain);
    // Only the list's view is watched, so Enter in the lines grid does not choose a document.
    dbgMain->view()->installEventFilter(this);
    dbgDetail = grid("dbgDetail", dtsDetail);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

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
    btSelect = button("btSelect", QStringLiteral("选择"));
    suiButton3 = button("suiButton3", QStringLiteral("高级查询"));
    suiButton4 = button("suiButton4", QStringLiteral("打印"));
    suiButton4->hide(); // the picker prints nothing
    suiButton5 = button("suiButton5", QStringLiteral("导出"));
    suiButton6 = button("suiButton6", QStringLiteral("退出"));
    bottomLayout->addStretch(1);
    for (QPushButton* b : {btSelect, suiButton3, suiButton4, suiButton5, suiButton6})
        bottomLayout->addWidget(b);
    layout->addWidget(bottom);

    suiMainMenu = new QMenu(this);
    suiMainMenu->setObjectName(QStringLiteral("suiMainMenu"));
    MenuItem1 = suiMainMenu->addAction(QStringLiteral("保存界面"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem2 = suiMainMenu->addAction(QStringLiteral("修改模块列"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));
    suiDetailGridMenu = new QMenu(this);
    suiDetailGridMenu->setObjectName(QStringLiteral("suiDetailGridMenu"));
    N1 = suiDetailGridMenu->addAction(QStringLiteral("保存界面"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = suiDetailGridMenu->addAction(QStringLiteral("修改模块列"));
    N2->setObjectName(QStringLiteral("N2"));
    // The lambdas read the dictionary keys when the menu is used, not now, since at this point a
    // derived picker has not set them yet.
    connect(MenuItem1, &QAction::triggered, this, [this] { saveLayout(dbgMain, strMDataSQL); });
    connect(MenuItem2, &QAction::triggered, this, [this] { editColumns(strMDataSQL); });
    connect(N1, &QAction::triggered, this, [this] { saveLayout(dbgDetail, strDDataSQL); });
    connect(N2, &QAction::triggered, this, [this] { editColumns(strDDataSQL); });
    connect(dbgMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiMainMenu->popup(dbgMain->mapToGlobal(at)); });
    connect(dbgDetail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiDetailGridMenu->popup(dbgDetail->mapToGlobal(at)); });

    connect(btQuery, &QPushButton::clicked, this, &TfrmRootSelectOrder::btQueryClick);
    connect(btSelect, &QPushButton::clicked, this, &TfrmRootSelectOrder::btSelectClick);
    connect(suiButton3, &QPushButton::clicked, this, &TfrmRootSelectOrder::suiButton3Click);
    connect(suiButton5, &QPushButton::clicked, this, &TfrmRootSelectOrder::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &TfrmRootSelectOrder::suiButton6Click);
    connect(dbgMain, &DataGrid::cellDoubleClicked, this, [this](int, int) { btSelectClick(); });
    // Opening the list can move the current row before the rows are translated and the condition
    // recorded; the flag holds the line query back until openMain runs it once itself. It starts
    // as false, so nothing is queried before the first open.
    connect(dtsMain, &DataSet::currentChanged, this, [this](int) {
        if (m_detailFollows) fillDetail();
    });
    resize(820, 560);
}

// Answers yes without asking for a right and clears the flag, so that no earlier refusal stays
// behind.
bool TfrmRootSelectOrder::CheckModuleRights() {
    OpNoViewRight = false;
    return true;
}

void TfrmRootSelectOrder::FormShow() {
    // A picker is part of its opener: no rights check and no log line.
    IniForm();
    TranslateComponent();
    // The list goes out only as far as the opening window's "导  出" may.
    suiButton5->setEnabled(OpenerGrants(this, QStringLiteral("bExcel")));
    // The focus goes to the inner view, which carries the event filter, so Enter chooses the
    // highlighted document straight away.
    dbgMain->view()->setFocus();
    m_opened = true;
}

// A combo box without a selection reports index -1; the bound turns that into 0, Unapproved, so
// the cast always gives a declared value.
PickerStatus TfrmRootSelectOrder::status() const {
    return PickerStatus(qBound(0, suicmbStatus->currentIndex(), 2));
}

void TfrmRootSelectOrder::IniForm() {
    // Clears the choice of an earlier showing, so closing the window without choosing leaves the
    // result empty.
    strOrderNo.clear();
    strMSQL = OpenModuleSQL(FormConnection(), strMDataSQL);
    // Without a list statement the filters stay unset, and openMain refuses every later query for
    // the same reason.
    if (strMSQL.isEmpty()) return;
    // A picker of documents without lines has no statement for them.
    strDSQL = strDDataSQL.isEmpty() ? QString() : OpenModuleSQL(FormConnection(), strDDataSQL);
    const QDate today = QDate::currentDate();
    // The range covers today and the 15 days before it: opened on the 20th, the edits show the 5th
    // to the 20th.
    dbtBeginDate->setText(PickerDefaultBegin(today).toString(kDayFormat));
    dbtEndDate->setText(today.toString(kDayFormat));
    strBeginDate = dbtBeginDate->text();
    strEndDate = dbtEndDate->text();
    // A preset that already demands approved documents fixes the box at index 1; left on
    // Unapproved, the two conditions would contradict each other and the list would be empty. This
    // has to come before status() is read for the first query.
    const bool approvedOnly = PresetMeansApproved(strWhere);
    suicmbStatus->setCurrentIndex(approvedOnly ? 1 : 0);
    suicmbStatus->setEnabled(!approvedOnly);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false while a
    // parent window is not shown yet, and the status filter would then be dropped. The result is
    // not tested: the grids get their columns even when the list could not be opened.
    openMain(PickerQueryCondition(strWhere, status(), !suicmbStatus->isHidden(), dayOf(strBeginDate),
                                  dayOf(strEndDate), QString()));
    initDbGrid(dbgMain, strMDataSQL);
    if (!strDDataSQL.isEmpty()) initDbGrid(dbgDetail, strDDataSQL);
    // Translating the entries does not disturb the filter, which goes by index and not by text.
    TranslateComboBox(suicmbStatus);
}

// Every return after the flag is cleared must set m_detailFollows again, otherwise the lines would
// stop following the list for the rest of the window's life. The condition's text goes into the
// statement while its values are passed separately, so both must come from the same Condition.
bool TfrmRootSelectOrder::openMain(const Condition& where) {
    if (strMSQL.isEmpty()) return false;
    // Opening moves the current row; the detail follows once, afterwards.
    m_detailFollows = false;
    // A NUL that came with the opener's condition is named by the column it
    // is compared with, as the list shows it; it is no fault of the statement.
    try {
        if (const QString refusal = ConditionNulRefusal(where.text(), where.values(),
                                                        [this](const QString& column) { return columnCaption(column); });
            !refusal.isEmpty()) {
            m_detailFollows = true;
            ShowInfo(refusal);
            return false;
        }
    } catch (const DbError& e) {
        // The captions could not be read: the one catch, which takes a lost
        // connection up again.
        m_detailFollows = true;
        ReportActionError(e);
        return false;
    }
    try {
        dtsMain->open(FormConnection(), SelectStatementText(strMSQL, where), where.values());
    } catch (const DbError& e) {
        m_detailFollows = true;
        ReportActionError(e, QStringLiteral("SQL语句存在语法错误。"));
        return false;
    }
    // Recorded only once the open has succeeded, so after a failed query listCondition() still
    // gives the last condition that worked.
    m_listCondition = where;
    translateMain();
    m_detailFollows = true;
    fillDetail();
    return true;
}

// Looks the column up in the module's field list, ignoring case. CClientName comes first and
// SqCFieldName stands in when it is empty; an unknown column or a module without fields gives an
// empty string.
QString TfrmRootSelectOrder::columnCaption(const QString& column) {
    DataSet fields;
    if (!OpenModuleFields(FormConnection(), strMDataSQL, fields)) return QString();
    for (fields.first(); !fields.eof(); fields.next())
        if (fields.text(QStringLiteral("SqFieldName")).compare(column, Qt::CaseInsensitive) == 0) {
            const QString caption = fields.text(QStringLiteral("CClientName"));
            return caption.isEmpty() ? fields.text(QStringLiteral("SqCFieldName")) : caption;
        }
    return QString();
}

// Called between the open and the first fillDetail. Controls are off during the replacements, and
// acceptChanges follows the last of them, before the controls come back.
void TfrmRootSelectOrder::translateMain() {
    // The translations change values the operator reads, not the rows.
    dtsMain->disableControls();
    TranslateDataSetFields(*dtsMain, QStringLiteral("CheckStatus,InOutFlagName,PayTypeName"));
    TranslateAdminName(*dtsMain, QStringLiteral("Operator,CheckMan"));
    TranslateAccountNames(*dtsMain, QStringLiteral("RePayName"));
    TranslateIncomeTypes(*dtsMain, QStringLiteral("ExpenseTypeName,ExpenseType"));
    dtsMain->acceptChanges();
    dtsMain->enableControls();
}

// Reads the number from the list's current row and opens the lines for it. Without a usable row
// the number is empty and PickerDetailCondition matches nothing, so the statement still runs and
// clears away the lines of the document shown before.
void TfrmRootSelectOrder::fillDetail() {
    if (strDSQL.isEmpty()) return;
    // An empty list, no current row or a statement without OrderNo all lead to the empty number.
    const QString orderNo = dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->currentRow() >= 0 &&
                                    dtsMain->hasField(QStringLiteral("OrderNo"))
                                ? dtsMain->text(QStringLiteral("OrderNo"))
                                : QString();
    const Condition where = PickerDetailCondition(orderNo);
    try {
        dtsDetail->open(FormConnection(), SelectStatementText(strDSQL, where), where.values());
        dtsDetail->disableControls();
        TranslateDataSetFields(*dtsDetail, QStringLiteral("CollateType"));
        dtsDetail->acceptChanges();
        dtsDetail->enableControls();
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("SQL语句存在语法错误。"));
    }
}

void TfrmRootSelectOrder::btQueryClick() {
    strBeginDate = dbtBeginDate->text();
    strEndDate = dbtEndDate->text();
    const QDate begin = dayOf(strBeginDate), end = dayOf(strEndDate);
    // Both days are required. After an advanced query the edits are blank, so this message appears
    // until they are filled in again.
    if (!begin.isValid() || !end.isValid()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                 TranslateText(QStringLiteral("开始日期")) + QStringLiteral("，") +
                 TranslateText(QStringLiteral("结束日期")) + QStringLiteral("】"));
        return;
    }
    // Checked before the text becomes part of a pattern; the caption is known here, so no
    // dictionary lookup is needed to name the field.
    if (const QString refusal = NulCharacterRefusal(edtOrderNo->text(), QStringLiteral("单号"));
        !refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    openMain(
        PickerQueryCondition(strWhere, status(), !suicmbStatus->isHidden(), begin, end, edtOrderNo->text()));
}

void TfrmRootSelectOrder::suiButton3Click() {
    Condition advanced;
    QString explain;
    // Cancelling, or confirming without any condition, leaves the list and the edits as they are.
    if (!ShowFilterDialog(*this, *dtsQuery, advanced, explain) || advanced.isEmpty()) return;
    // The explanation and the edits change only after the list has opened; on failure they still
    // belong to the list on screen. The status box keeps filtering here, which is why it is not
    // reset below.
    if (!openMain(PickerAdvancedCondition(strWhere, advanced, status(), !suicmbStatus->isHidden()))) return;
    strwhereExplain = explain;
    // The advanced query stands without days and number.
    dbtBeginDate->clear();
    dbtEndDate->clear();
    edtOrderNo->clear();
}

// Closes with accept() even when no row is current; strOrderNo is then empty, so an opener has to
// test the number and not only the dialog's result.
void TfrmRootSelectOrder::btSelectClick() {
    strOrderNo = dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->currentRow() >= 0 &&
                         dtsMain->hasField(QStringLiteral("OrderNo"))
                     ? dtsMain->text(QStringLiteral("OrderNo"))
                     : QString();
    accept();
}

void TfrmRootSelectOrder::suiButton5Click() {
    // The right is asked for again at the click, in addition to the button's state set in
    // FormShow. Only the list is exported, not the lines.
    if (!GrantedOrRefused(OpenerGrants(this, QStringLiteral("bExcel")))) return;
    try {
        ExportGrid(ExportSourceFromGrid(*dbgMain), windowTitle(), this);
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}

void TfrmRootSelectOrder::suiButton6Click() {
    // The result is emptied before closing, because openers read strOrderNo after exec().
    strOrderNo.clear();
    reject();
}

void TfrmRootSelectOrder::saveLayout(DataGrid* grid, const QString& dataNo) {
    SaveColumnLayout(grid, dataNo);
}

void TfrmRootSelectOrder::editColumns(const QString& dataNo) {
    EditModuleColumnsAsAdmin(this, FormConnection(), dataNo);
}

bool TfrmRootSelectOrder::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter in the filter edits queries instead of choosing; true marks the key as used, and other
    // keys go on to the base class.
    if (enter && (focused == edtOrderNo || focused == dbtBeginDate || focused == dbtEndDate)) {
        btQueryClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

bool TfrmRootSelectOrder::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dbgMain->view() && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btSelectClick();
            // Returning true keeps the key from the view, which would otherwise handle Enter as
            // well after the window has accepted.
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, e);
}
