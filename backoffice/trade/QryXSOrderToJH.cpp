/*
 * Shows the sales order stock report with a tick on each row and turns the ticked rows into a
 * purchase order for one supplier. The footer holds the tick buttons, the supplier pick and the
 * conversion button; the grid is opened for editing in its tick column alone. Ticks live in the
 * report's data set as SelectFlag, and the conversion reads them from there together with the
 * supplier number kept in strSupplierNo. After a successful conversion the query runs again.
 */
#include "backoffice/trade/QryXSOrderToJH.h"

#include "backoffice/reports/QrySalesOrderStock.h"
#include "backoffice/trade/SalesOrderToPurchase.h"
#include "core/ActionErrors.h"
#include "core/AddRights.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/OpenerRights.h"
#include "core/ui/QueryLookups.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmQryXSOrderToJH::TfrmQryXSOrderToJH(QWidget* owner) : TfrmRootReport(owner, SalesOrderStockDescription()) {
    buildFooter();
}

void TfrmQryXSOrderToJH::buildFooter() {
    auto* bar = new QHBoxLayout(pnlFooter);
    bar->setContentsMargins(6, 4, 6, 4);
    auto button = [this, bar](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlFooter);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, Enter would otherwise press an auto-default button, for instance while a
        // supplier is being typed.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("全选"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("全不选"));
    suiCheckBox1 = new QCheckBox(QStringLiteral("不足数为0的不采购"), pnlFooter);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    bar->addWidget(suiCheckBox1);
    bar->addSpacing(12);
    auto* label = new QLabel(QStringLiteral("供应商"), pnlFooter);
    label->setObjectName(QStringLiteral("lblSupplier"));
    bar->addWidget(label);
    suiEdit2 = new QLineEdit(pnlFooter);
    suiEdit2->setObjectName(QStringLiteral("suiEdit2"));
    suiEdit2->setMinimumWidth(160);
    bar->addWidget(suiEdit2);
    suiButton1 = button("suiButton1", QStringLiteral("......."));
    suiButton1->setProperty("tessNoTranslate", true);
    suiButton1->setFixedWidth(28);
    suiButton2 = button("suiButton2", QStringLiteral("转成采购订单"));
    bar->addStretch(1);
    pnlFooter->show();

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
    // The supplier ordered from is the one picked: a typed name is no pick.
    connect(suiEdit2, &QLineEdit::textEdited, this, [this] { strSupplierNo.clear(); });
}

// The base has to run first, since the columns changed below are the ones it sets up. Grids other
// than dbgReport keep the base's setup.
void TfrmQryXSOrderToJH::initDbGrid(DataGrid* DBGridEh1, const QString& strDataNo) {
    TfrmRootReport::initDbGrid(DBGridEh1, strDataNo);
    if (DBGridEh1 != dbgReport) return;
    // Only the tick changes, in memory: it is a check box, the rest reads only.
    dbgReport->setReadOnly(false);
    // Works on a copy of the columns, which takes effect through setColumns.
    QVector<GridColumn> columns = dbgReport->columns();
    for (GridColumn& column : columns) {
        const bool tick = column.fieldName.compare(QStringLiteral("SelectFlag"), Qt::CaseInsensitive) == 0;
        column.checkBox = tick;
        column.readOnly = !tick;
    }
    dbgReport->setColumns(columns);
    // Cells are selected singly, not as whole rows, so the tick cell can be entered by itself.
    dbgReport->view()->setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Walks the cursor through the rows, because setValue and post work on the current one. Controls
// are disabled meanwhile, so the grid does not follow each step.
void TfrmQryXSOrderToJH::SelectAll(bool ticked) {
    DataSet& rows = *dtsReport;
    if (!rows.isActive() || rows.isEmpty() || !rows.hasField(QStringLiteral("SelectFlag"))) return;
    const int at = rows.currentRow();
    rows.disableControls();
    // Restores the row and then enables the controls on leaving the function, also when post
    // throws. With the cursor on row 4 of 10, the loop alone would leave it on the last row.
    struct Follow {
        DataSet& ds;
        int row;
        ~Follow() {
            ds.setCurrentRow(row);
            ds.enableControls();
        }
    } follow{rows, at};
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.setCurrentRow(r);
        // Rows already in the wanted state are not edited or posted.
        if (rows.asBool(QStringLiteral("SelectFlag")) == ticked) continue;
        rows.setValue(QStringLiteral("SelectFlag"), ticked ? 1 : 0);
        rows.post();
    }
}

// Number and name are set together: a dialog closed without a pick clears both, so the field never
// shows a supplier whose number is gone. Without a registered lookup the button does nothing.
void TfrmQryXSOrderToJH::suiButton1Click() {
    const QueryLookup lookup = QueryLookupFor(rlkSupplier);
    if (!lookup) return;
    RunAction([&] {
        const std::optional<QueryLookupPick> pick = lookup(this);
        strSupplierNo = pick ? pick->code : QString();
        suiEdit2->setText(pick ? pick->name : QString());
    });
}

void TfrmQryXSOrderToJH::suiButton2Click() {
    // The conversion makes a purchase order: the purchase orders' 新增, not
    // this report's viewing right, lets it.
    bool may = false;
    // If reading the right fails, the method ends here without going on to GrantedOrRefused.
    if (!RunAction([&] { may = OperatorMayAdd(FormConnection(), QStringLiteral("frmBuyOrder")); }) ||
        !GrantedOrRefused(may))
        return;
    DataSet& rows = *dtsReport;
    QVector<SalesOrderShortfall> ticked;
    if (rows.isActive() && rows.hasField(QStringLiteral("SelectFlag"))) {
        // A tick just clicked may still be an unposted edit; posting it first lets the loop below
        // see it.
        if (rows.state() != DataSetState::Browse) rows.post();
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant flag = rows.valueAt(r, QStringLiteral("SelectFlag"));
            // A row never ticked may hold null, which counts as not ticked.
            if (flag.isNull() || flag.toInt() == 0) continue;
            SalesOrderShortfall row;
            row.orderNo = rows.valueAt(r, QStringLiteral("OrderNo")).toString();
            row.serialNo = rows.valueAt(r, QStringLiteral("SerialNo")).toInt();
            row.goodsNo = rows.valueAt(r, QStringLiteral("GoodsNo")).toString();
            row.colorNo = rows.valueAt(r, QStringLiteral("ColorNo")).toString();
            row.sizeNo = rows.valueAt(r, QStringLiteral("SizeNo")).toString();
            // Rows with a shortfall of 0 are collected too; the check box's state goes to the
            // conversion instead of filtering here.
            row.noStQty = Decimal::fromVariant(rows.valueAt(r, QStringLiteral("NoStQty")));
            ticked << row;
        }
    }
    // An empty list or an empty supplier number is passed on as it is; the answer comes back in
    // result.
    const SalesOrderConversion result = ConvertSalesOrdersToPurchaseOrder(
        FormConnection(), ticked, strSupplierNo, suiCheckBox1->isChecked(), strCurUserName);
    // Shown unless the conversion has already reported its outcome, so the user does not get two
    // messages.
    if (!result.reported) ShowInfo(result.message);
    // The rows read again: what was passed on is gone from the list, the ticks with it.
    if (result.outcome == SalesOrderConversion::Outcome::Done) suiBtQueryClick();
}
