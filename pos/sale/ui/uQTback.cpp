/*
 * Lets the cashier pick an earlier sale and tick which of its lines come back. FormShow sets the
 * date range and runs Query, which fills the upper grid from sales; a change of the current sale
 * makes loadLines reopen lines for the lower grid, so only one sale's lines can be chosen at a
 * time. The ticks live in the Checked field of lines, and choose() turns them into strROrderNo and
 * strRSerilNo. The caller sets the goods filter and excluded before showing the dialog, because
 * Query reads them at once.
 */
#include "pos/sale/ui/uQTback.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/Returns.h"
#include "pos/sale/ui/DialogButtons.h"
#include "pos/sale/ui/SaleGrid.h"
#include "pos/uRootInput.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

namespace {
} // namespace

// Builds and wires the widgets without reading data: m_loading is still true here, so loadLines
// returns at once until FormShow has run.
TfrmQTback::TfrmQTback(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmQTback")) {
    setWindowTitle(QStringLiteral("选择退货单"));
    resize(900, 560);
    auto* layout = new QVBoxLayout(this);
    auto* query = new QHBoxLayout;
    auto* dateCaption = new QLabel(QStringLiteral("单据日期"), this);
    dateCaption->setObjectName(QStringLiteral("lblDate"));
    dtBeginDate = new QDateEdit(this);
    dtBeginDate->setObjectName(QStringLiteral("dtBeginDate"));
    dtEndDate = new QDateEdit(this);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateEdit* d : {dtBeginDate, dtEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto* dash = new QLabel(QStringLiteral(" - "), this);
    // Marked like the value labels elsewhere in these dialogs: a bare dash has nothing to
    // translate.
    dash->setProperty("tessNoTranslate", true);
    auto* orderCaption = new QLabel(QStringLiteral("单号"), this);
    orderCaption->setObjectName(QStringLiteral("lblOrder"));
    edtORder = new QLineEdit(this);
    edtORder->setObjectName(QStringLiteral("edtORder"));
    auto* goodsCaption = new QLabel(QStringLiteral("商品编号"), this);
    goodsCaption->setObjectName(QStringLiteral("lblGoods"));
    suiEdtGoods = new QLineEdit(this);
    suiEdtGoods->setObjectName(QStringLiteral("suiEdtGoods"));
    btnQuery = SaleDialogButton(this, "btnQuery", "查 询");
    for (QWidget* w : std::initializer_list<QWidget*>{dateCaption, dtBeginDate, dash, dtEndDate, orderCaption, edtORder,
                                                      goodsCaption, suiEdtGoods, btnQuery})
        query->addWidget(w);
    layout->addLayout(query);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    dbgMain = MakeSaleGrid(splitter, "dbgMain", sales,
                           {{"OrderNo", "单据编号"},
                            {"OrderDate", "单据日期"},
                            {"ShopName", "零售店"},
                            {"EmployeeName", "导购员"},
                            {"CardCode", "会员卡号"},
                            {"HolderName", "持卡人"},
                            {"CashierName", "收银员"}});
    // Checked has to stay the first column, because the header click and the caption changes
    // address it as section 0.
    dbgDetail = MakeSaleGrid(splitter, "dbgDetail", lines,
                             {{"Checked", "全选"},
                              {"GoodsCode", "商品编号"},
                              {"BarCode", "商品条码"},
                              {"GoodsName", "商品名称"},
                              {"ColorName", "颜色"},
                              {"Model", "规格"},
                              {"BaseUnit", "单位"},
                              {"SizeName", "尺码"},
                              {"Price", "价格"},
                              {"Discount", "折扣"},
                              {"Quantity", "数量"},
                              {"ReturnQuantity", "已退货数量"},
                              {"Amount", "金额"}});
    dbgMain->setColumnWidth(0, 170); // the order number
    dbgMain->setColumnWidth(1, 150);
    splitter->addWidget(dbgMain);
    splitter->addWidget(dbgDetail);
    layout->addWidget(splitter, 1);
    btnSelect = SaleDialogButton(this, "btnSelect", "选 择");
    btnExit = SaleDialogButton(this, "btnExit", "退 出");
    AddButtonRow(layout, btnSelect, btnExit);

    // Database errors are caught inside the slot, since Qt does not support exceptions that leave
    // a slot and pass through its event loop.
    connect(btnQuery, &QPushButton::clicked, this, [this] {
        try {
            Query();
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        }
    });
    connect(btnSelect, &QPushButton::clicked, this, [this] { choose(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the lower grid on the current sale, however the current row was moved.
    connect(&sales, &DataSet::currentChanged, this, [this] {
        try {
            loadLines();
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        }
    });
    // A double click flips the tick. A missing or null Checked counts as unticked, so the first
    // double click on such a line ticks it.
    connect(dbgDetail, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        const QVariant v = lines.valueAt(i.row(), QStringLiteral("Checked"));
        setChecked(i.row(), !(v.isValid() && !v.isNull() && v.toInt() != 0));
    });
    connect(dbgDetail->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0) toggleAll();
    });
    AttachScreenKeyboard({edtORder, suiEdtGoods});
}

// Starts each showing with a fresh period and empty outputs. With intPosBackDays at 7 the range
// begins a week before today. The clock is the one choose() checks the period against.
void TfrmQTback::FormShow() {
    TfrmRootDialog::FormShow();
    m_loading = true;
    const QDate today = GetServerOrLocalTime().date();
    dtBeginDate->setDate(today.addDays(-intPosBackDays));
    dtEndDate->setDate(today);
    strROrderNo.clear();
    strRSerilNo.clear();
    try {
        // Cleared before Query, which ends in loadLines; with the flag still set the lower grid
        // would stay unfilled.
        m_loading = false;
        Query();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    dbgMain->setFocus();
}

// Collects the filter from the edits and the caller's inputs and reopens sales with it. The typed
// texts are trimmed, so blanks alone count as no entry.
void TfrmQTback::Query() {
    ReturnQuery q;
    q.storeNo = strPosStoreNo;
    q.beginDate = dtBeginDate->date();
    q.endDate = dtEndDate->date();
    q.orderNo = edtORder->text().trimmed();
    q.goodsCode = suiEdtGoods->text().trimmed();
    q.goodsNo = strGoods;
    q.colorNo = strColorNo;
    q.sizeNo = strSizeNo;
    q.excluded = excluded;
    OpenReturnableSales(ModeConnection(), q, sales);
    if (sales.rowCount() > 0) {
        sales.first();
        dbgMain->selectRow(0);
    }
    // Called directly as well as through currentChanged, so that a result without a current row
    // also closes the lines of the sale shown before.
    loadLines();
}

// Reopens lines for the current sale, or closes them when there is none. May throw on a database
// error; the callers catch it.
void TfrmQTback::loadLines() {
    if (m_loading) return;
    if (!sales.isActive() || sales.currentRow() < 0) {
        if (lines.isActive()) lines.close();
        return;
    }
    OpenReturnableLines(ModeConnection(), sales.text(QStringLiteral("OrderNo")), excluded, lines);
    // Newly opened lines start a new round of the header toggle, so its state and caption go back
    // to "全选" together.
    m_allTicked = false;
    if (auto* m = qobject_cast<CaptionedModel*>(dbgDetail->model())) m->setCaption(0, "全选");
}

// Writes go through the current row of lines, so the row is moved for each write and put back at
// the end. An invalid row or closed lines are ignored.
void TfrmQTback::setChecked(int row, bool checked) {
    if (!lines.isActive() || row < 0 || row >= lines.rowCount()) return;
    const int keep = lines.currentRow();
    lines.setCurrentRow(row);
    // A gift line names the line that earned it (where the lines carry that link).
    const bool linked = lines.hasField(QStringLiteral("CXSerialNo"));
    // Zero stands for a line that is no gift, and also for lines without the link field.
    const qint64 gift = linked ? lines.asInt(QStringLiteral("CXSerialNo")) : 0;
    // Only unticking a gift asks; ticking one does not. A refusal puts the current row back and
    // leaves Checked as it was.
    if (!checked && gift > 0 &&
        !AskYesNo(QStringLiteral("该商品是另一个商品的赠品或者礼品。您确定要改变勾选状态吗？"))) {
        lines.setCurrentRow(keep);
        return;
    }
    lines.setValue(QStringLiteral("Checked"), checked ? 1 : 0);
    lines.post();
    // The gifts the line earned go with it.
    const qint64 serial = lines.asInt(QStringLiteral("SerialNo"));
    // A line with SerialNo 3 takes along the rows whose CXSerialNo is 3. Their Checked is written
    // directly instead of through setChecked, so no question comes up for them and the step goes
    // one level deep.
    for (int r = 0; linked && r < lines.rowCount(); ++r) {
        if (r == row || lines.valueAt(r, QStringLiteral("CXSerialNo")).toLongLong() != serial) continue;
        lines.setCurrentRow(r);
        lines.setValue(QStringLiteral("Checked"), checked ? 1 : 0);
        lines.post();
    }
    lines.setCurrentRow(keep);
}

// Sets every line to the same state. It writes Checked directly, so the gift question of
// setChecked is not asked here.
void TfrmQTback::toggleAll() {
    if (!lines.isActive()) return;
    // The flag remembers the last header click, not the actual ticks: after some lines were ticked
    // by hand, the first click still ticks all of them.
    m_allTicked = !m_allTicked;
    const int keep = lines.currentRow();
    for (int r = 0; r < lines.rowCount(); ++r) {
        lines.setCurrentRow(r);
        lines.setValue(QStringLiteral("Checked"), m_allTicked ? 1 : 0);
        lines.post();
    }
    lines.setCurrentRow(keep);
    // The title reads what a click on it does next.
    if (auto* m = qobject_cast<CaptionedModel*>(dbgDetail->model())) m->setCaption(0, m_allTicked ? "全不选" : "全选");
}

// Closes the dialog only with a sale inside the return period and at least one ticked line;
// otherwise it stays open.
void TfrmQTback::choose() {
    if (!sales.isActive() || sales.currentRow() < 0) return;
    // The period is tested again here, because the begin date can be edited to reach further back
    // than intPosBackDays. A non-empty text is the reason for refusal.
    const QString period = CheckReturnPeriod(GetServerOrLocalTime(), sales.asDateTime(QStringLiteral("OrderDate")),
                                             intPosBackDays);
    if (!period.isEmpty()) {
        ShowInfo(period);
        return;
    }
    QStringList serials;
    if (lines.isActive())
        for (int r = 0; r < lines.rowCount(); ++r) {
            const QVariant v = lines.valueAt(r, QStringLiteral("Checked"));
            if (v.isValid() && !v.isNull() && v.toInt() != 0)
                serials << lines.valueAt(r, QStringLiteral("SerialNo")).toString();
        }
    strROrderNo = sales.text(QStringLiteral("OrderNo"));
    // Ticked serial numbers 2 and 5 become "2,5", in the order of the rows.
    strRSerilNo = serials.join(QLatin1Char(','));
    if (!serials.isEmpty()) accept();
}

} // namespace pos
