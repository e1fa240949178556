/*
 * Lets the cashier pick one suspended sale and hands back its number. FormShow opens the list into
 * sales, and each change of its current row reloads lines, so the lower grid follows the upper
 * one. Enter or a double click ends in choose(), which fills strHalOrderNo and sets blnSave; the
 * caller should use the number only when blnSave is true.
 */
#include "pos/sale/ui/uHaltSaleOrder.h"

#include "core/Messages.h"
#include "pos/DMFM.h"
#include "pos/sale/SuspendedSales.h"
#include "pos/sale/ui/SaleGrid.h"

#include <QKeyEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace pos {

TfrmHaltSaleOrder::TfrmHaltSaleOrder(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmHaltSaleOrder")) {
    setWindowTitle(QStringLiteral("选择挂单"));
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    dbgMain = MakeSaleGrid(splitter, "dbgMain", sales,
                           {{"OrderNo", "单据编号"},
                            {"OrderDate", "单据日期"},
                            {"CashierName", "收银员"},
                            {"EmployeeName", "导购员"},
                            {"Amount", "金额"}});
    dbgDetail = MakeSaleGrid(splitter, "dbgDetail", lines,
                             {{"SerialNo", "序号"},
                              {"GoodsCode", "商品代码"},
                              {"BarCode", "条码"},
                              {"GoodsName", "商品名称"},
                              {"ColorName", "颜色"},
                              {"SizeName", "尺码"},
                              {"Discount", "折扣"},
                              {"Price", "价格"},
                              {"Quantity", "数量"},
                              {"Amount", "金额"},
                              {"Memo", "备注"}});
    // The detail grid takes no focus, so the keyboard stays in the sales grid, where FormKeyDown
    // expects Enter.
    dbgDetail->setFocusPolicy(Qt::NoFocus);
    dbgMain->setColumnWidth(0, 170); // the order number
    dbgMain->setColumnWidth(1, 150);
    splitter->addWidget(dbgMain);
    splitter->addWidget(dbgDetail);
    layout->addWidget(splitter);
    connect(&sales, &DataSet::currentChanged, this, [this] { loadLines(); });
    connect(dbgMain, &QTableView::doubleClicked, this, [this] { choose(); });
}

void TfrmHaltSaleOrder::FormShow() {
    TfrmRootDialog::FormShow();
    // Clears the last choice, so closing the dialog without choosing returns nothing.
    blnSave = false;
    strHalOrderNo.clear();
    try {
        OpenSuspendedSales(TDMFM::instance().conClient, sales);
        // Called directly so that the lower grid is filled without relying on the open to signal a
        // row change.
        loadLines();
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    dbgMain->setFocus();
    if (sales.rowCount() > 0) dbgMain->selectRow(0);
}

void TfrmHaltSaleOrder::loadLines() {
    // The order of the tests matters: the row is asked for only on an open set, and the field only
    // on a valid row.
    const QString number = sales.isActive() && sales.currentRow() >= 0 ? sales.text(QStringLiteral("OrderNo")) : QString();
    if (number.isEmpty()) {
        // With no current sale the old lines are closed, so they do not stay on view under an
        // empty list.
        if (lines.isActive()) lines.close();
        return;
    }
    OpenSuspendedLines(TDMFM::instance().conClient, number, lines);
}

bool TfrmHaltSaleOrder::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focused == dbgMain) {
        choose();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

void TfrmHaltSaleOrder::choose() {
    // Enter on an empty list does nothing and the dialog stays open.
    if (!sales.isActive() || sales.currentRow() < 0) return;
    strHalOrderNo = sales.text(QStringLiteral("OrderNo"));
    // A row without a number cannot be chosen; blnSave stays false.
    if (strHalOrderNo.isEmpty()) return;
    blnSave = true;
    accept();
}

} // namespace pos
