/*
 * Lists a partner's settlement documents and hands the selected rows back in chosen, for receipts
 * and payments alike. Showing the form loads the module's statement into MainSQL and opens the
 * last fifteen days; the date query and the advanced filter then reopen the same list through
 * openMain with another condition. Selecting copies rows into chosen and accepts, leaving empties
 * it and rejects. strWhere and SupplierNo go into each of these conditions, so they have to be set
 * before the form is shown.
 */
#include "backoffice/trade/SettlementDialog.h"

#include "core/ActionErrors.h"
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
#include "platform/db/Dialect.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// Text that is no real day, such as 2024-02-30 or an empty box, gives an invalid QDate, which
// btQueryClick tests for.
QDate dayOf(const QString& text) {
    return QDate::fromString(text.trimmed(), kDayFormat);
}
} // namespace

TfrmSelectPayDetail::TfrmSelectPayDetail(const PaySettings& settings, QWidget* owner)
    : TfrmRootDialog(owner, settings.sales ? QStringLiteral("frmSelectReciveDetail")
                                           : QStringLiteral("frmSelectPayDetail")),
      m_s(settings) {
    setObjectName(settings.sales ? QStringLiteral("frmSelectReciveDetail")
                                 : QStringLiteral("frmSelectPayDetail"));
    setWindowTitle(settings.dialogCaption);
    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    dtsQuery = new DataSet(this);
    dtsQuery->setObjectName(QStringLiteral("dtsQuery"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // This helper and the next add to the top row at once, so the order of the calls is the order
    // on screen.
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, top);
        l->setObjectName(QString::fromLatin1(name));
        topLayout->addWidget(l);
    };
    const auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(top);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        topLayout->addWidget(e);
        return e;
    };
    label("Label1", QStringLiteral("单据日期"));
    dbtBeginDate = edit("dbtBeginDate", 100);
    dbtBeginDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    label("Label2", QStringLiteral(" - "));
    dbtEndDate = edit("dbtEndDate", 100);
    dbtEndDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    label("Label3", QStringLiteral("单号"));
    edtOrderNo = edit("edtOrderNo", 140);
    btQuery = new QPushButton(settings.dialogQuery, top);
    btQuery->setObjectName(QStringLiteral("btQuery"));
    // An auto-default button in a QDialog would be pressed by Enter in one of the edit boxes.
    btQuery->setAutoDefault(false);
    topLayout->addWidget(btQuery);
    topLayout->addStretch(1);
    layout->addWidget(top);

    dbgMain = new DataGrid(this);
    dbgMain->setObjectName(QStringLiteral("dbgMain"));
    dbgMain->setReadOnly(true);
    dbgMain->setDataSet(dtsMain);
    // btSelectClick asks for selectedRows(), which counts only rows selected across their full
    // width, so single cells must not be selectable. The extended mode lets several documents be
    // taken at once.
    dbgMain->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMain->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgMain->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dbgMain, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    // Unlike the helpers above, this one only creates the button; the loop below places them all.
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    };
    btSelect = button("btSelect", QStringLiteral("选择"));
    suiButton3 = button("suiButton3", QStringLiteral("高级查询"));
    suiButton4 = button("suiButton4", QStringLiteral("打印"));
    suiButton4->hide();
    suiButton5 = button("suiButton5", QStringLiteral("导出"));
    suiButton6 = button("suiButton6", QStringLiteral("退出"));
    bottomLayout->addStretch(1);
    for (QPushButton* b : {btSelect, suiButton3, suiButton4, suiButton5, suiButton6})
        bottomLayout->addWidget(b);
    layout->addWidget(bottom);

    suiMainMenu = new QMenu(this);
    suiMainMenu->setObjectName(QStringLiteral("suiMainMenu"));
    N1 = suiMainMenu->addAction(QStringLiteral("保存界面"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = suiMainMenu->addAction(settings.sales ? QStringLiteral("修改模块列设置")
                                               : QStringLiteral("修改模块列"));
    N2->setObjectName(QStringLiteral("N2"));
    // Saved under the same key that initDbGrid is given in IniForm.
    connect(N1, &QAction::triggered, this, [this] { SaveColumnLayout(dbgMain, m_s.dialogKey); });
    connect(N2, &QAction::triggered, this, [this] {
        RunAction([this] { EditModuleColumnsAsAdmin(this, FormConnection(), m_s.dialogKey); });
    });
    connect(dbgMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { suiMainMenu->popup(dbgMain->mapToGlobal(at)); });
    connect(btQuery, &QPushButton::clicked, this, [this] { RunAction([this] { btQueryClick(); }); });
    connect(btSelect, &QPushButton::clicked, this, [this] { RunAction([this] { btSelectClick(); }); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton3Click(); }); });
    connect(suiButton5, &QPushButton::clicked, this, [this] { RunAction([this] { suiButton5Click(); }); });
    connect(suiButton6, &QPushButton::clicked, this, [this] { suiButton6Click(); });
    // The clicked cell is ignored: a double click takes the current selection, just as the select
    // button does.
    connect(dbgMain, &DataGrid::cellDoubleClicked, this,
            [this](int, int) { RunAction([this] { btSelectClick(); }); });
    resize(900, 520);
}

TfrmSelectPayDetail::~TfrmSelectPayDetail() = default;

// Looks nothing up and lets the dialog open. Export is the exception, where the opener's right is
// asked for.
bool TfrmSelectPayDetail::CheckModuleRights() {
    OpNoViewRight = false;
    return true;
}

void TfrmSelectPayDetail::FormShow() {
    // Part of its opener: no rights check and no log line.
    IniForm();
    TranslateComponent();
    // The list goes out only as far as the document window's "导  出" may.
    suiButton5->setEnabled(OpenerGrants(this, QStringLiteral("bExcel")));
    dbgMain->view()->setFocus();
    m_opened = true;
}

// The partner's restriction without dates or number, as the advanced filter needs it. The && is
// Condition's own operator, which joins two conditions into one; it is not a boolean test.
Condition TfrmSelectPayDetail::partnerCondition() const {
    return strWhere && SettlementStandingCondition(m_s.partnerNo, SupplierNo);
}

// Without a statement under the module key the list stays closed and the date boxes are not
// filled. Otherwise the range runs from fifteen days back up to today: on 2024-03-20 it starts at
// 2024-03-05.
void TfrmSelectPayDetail::IniForm() {
    chosen.clear();
    MainSQL = OpenModuleSQL(FormConnection(), m_s.dialogKey);
    if (MainSQL.isEmpty()) return;
    const QDate today = QDate::currentDate();
    dbtBeginDate->setText(today.addDays(-15).toString(kDayFormat));
    dbtEndDate->setText(today.toString(kDayFormat));
    strBeginDate = dbtBeginDate->text();
    strEndDate = dbtEndDate->text();
    openMain(strWhere &&
             SettlementListCondition(Dialect(FormConnection().engine()), m_s.partnerNo, SupplierNo,
                                     dayOf(strBeginDate), dayOf(strEndDate), QString()));
    // Runs even when openMain failed, so the grid gets its columns set up in either case.
    initDbGrid(dbgMain, m_s.dialogKey);
}

// Opens the list for a condition and tells whether that worked. A database error is reported here
// and not passed on, so callers need only the result. m_listCondition changes only after a
// successful open and therefore still names the last condition that worked.
bool TfrmSelectPayDetail::openMain(const Condition& where) {
    if (MainSQL.isEmpty()) return false;
    try {
        // Text and values must come from the same condition, or the placeholders and the bound
        // values would not match.
        dtsMain->open(FormConnection(), SelectStatementText(MainSQL, where), where.values());
    } catch (const DbError& e) {
        ReportActionError(e, QStringLiteral("SQL语句存在语法错误。"));
        return false;
    }
    m_listCondition = where;
    return true;
}

// Both dates are required. strBeginDate and strEndDate are taken over only after the checks, so a
// refused entry leaves the last accepted range in them.
void TfrmSelectPayDetail::btQueryClick() {
    const QDate begin = dayOf(dbtBeginDate->text()), end = dayOf(dbtEndDate->text());
    if (!begin.isValid() || !end.isValid()) {
        ShowInfo(QStringLiteral("请选择开始日期和结束日期！"));
        return;
    }
    if (const QString refusal = NulCharacterRefusal(edtOrderNo->text(), QStringLiteral("单号"));
        !refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    strBeginDate = dbtBeginDate->text();
    strEndDate = dbtEndDate->text();
    openMain(strWhere && SettlementListCondition(Dialect(FormConnection().engine()), m_s.partnerNo,
                                                 SupplierNo, begin, end, edtOrderNo->text()));
}

// The filter replaces the date range and number instead of narrowing them; only strWhere and the
// partner still apply. Cancelling, an empty filter or a failed open leaves the boxes as they were.
void TfrmSelectPayDetail::suiButton3Click() {
    Condition advanced;
    QString explain;
    if (!ShowFilterDialog(*this, *dtsQuery, advanced, explain) || advanced.isEmpty()) return;
    if (!openMain(partnerCondition() && advanced)) return;
    // Emptied because they no longer describe the list. The date query then refuses until both
    // dates are entered again.
    dbtBeginDate->clear();
    dbtEndDate->clear();
    edtOrderNo->clear();
    if (!dtsMain->isEmpty()) dtsMain->first();
}

// Accepts even with nothing selected, so the caller has to look at chosen and not only at the
// dialog's result.
void TfrmSelectPayDetail::btSelectClick() {
    chosen.clear();
    QList<int> rows;
    if (QItemSelectionModel* sel = dbgMain->view()->selectionModel())
        for (const QModelIndex& i : sel->selectedRows())
            rows << i.row();
    // Only what is selected is returned: with no row selected, nothing.
    std::sort(rows.begin(), rows.end());
    // selectedRows() promises no order, so rows clicked as 4, 1, 2 are returned as 1, 2, 4, the
    // order of the list. unique removes only neighbouring duplicates and needs the sort before it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= dtsMain->rowCount()) continue;
        // Keyed by field name, so of two fields with the same name the later one's value remains.
        QVariantMap row;
        for (int f = 0; f < dtsMain->fieldCount(); ++f)
            row.insert(dtsMain->field(f).name, dtsMain->valueAt(r, f));
        chosen << row;
    }
    accept();
}

void TfrmSelectPayDetail::suiButton5Click() {
    // The right is asked again at the click and does not rest on the button having been disabled
    // in FormShow.
    if (!GrantedOrRefused(OpenerGrants(this, QStringLiteral("bExcel")))) return;
    try {
        ExportGrid(ExportSourceFromGrid(*dbgMain), windowTitle(), this);
    } catch (const ExportError& e) {
        ShowError(e.message());
    }
}

void TfrmSelectPayDetail::suiButton6Click() {
    // Empties an earlier selection, so a caller reading chosen after leaving finds nothing.
    chosen.clear();
    reject();
}

// The receipt form of the dialog: it differs only in always taking the settings of
// ClientReceiptKind.
TfrmSelectReciveDetail::TfrmSelectReciveDetail(QWidget* owner)
    : TfrmSelectPayDetail(ClientReceiptKind().settings(), owner) {}

// For a sales kind only the flag is read from kind; the settings then come from the receipt class
// itself.
TfrmSelectPayDetail* CreateSettlementDialog(const PayKind& kind, QWidget* owner) {
    if (kind.settings().sales) return new TfrmSelectReciveDetail(owner);
    return new TfrmSelectPayDetail(kind.settings(), owner);
}
