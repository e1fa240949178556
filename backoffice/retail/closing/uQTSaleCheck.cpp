/*
 * Shows the shortfall rows of the retail check in a grid and exports them. The caller opens the
 * data set, hands it over through setShortfalls before showing the window, and keeps it alive
 * until the window is gone. The export takes its rows from the grid and its title from the window.
 */
#include "backoffice/retail/closing/uQTSaleCheck.h"

#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridExport.h"
#include "core/ui/RightAtAction.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmQTSaleCheck::TfrmQTSaleCheck(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmQTSaleCheck")) {
    setWindowTitle(QStringLiteral("零售数据检查"));
    auto* outer = new QVBoxLayout(this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    outer->addWidget(DBGridEh1, 1);
    auto* buttons = new QHBoxLayout;
    suiButton1 = new QPushButton(QStringLiteral("导 出"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("退 出"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    for (QPushButton* b : {suiButton1, suiButton2})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    outer->addLayout(buttons);
    connect(suiButton1, &QPushButton::clicked, this, &TfrmQTSaleCheck::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &QWidget::close);
    resize(830, 420);
}

void TfrmQTSaleCheck::setShortfalls(DataSet* list) {
    DBGridEh1->setDataSet(list);
    // The field names must match the column aliases of RetailShortfallSelect; the titles are
    // translated as the columns are built.
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"StoreCode", "仓库编号"}, {"StoreName", "仓库名称"}, {"GoodsCode", "商品编号"},
                   {"GoodsName", "商品名称"}, {"ColorName", "颜色"},     {"SizeName", "尺码"},
                   {"XSQty", "零售数量"},     {"CKQty", "库存数量"},     {"TQty", "合计数量"}};
    QVector<GridColumn> grid;
    for (const auto& c : columns) {
        // The format set below goes by the ending "Qty", which fits XSQty, CKQty and TQty: 2.5000
        // is shown as 2.5.
        GridColumn column = GridColumn::forField(QLatin1String(c.field), TranslateText(QString::fromUtf8(c.title)), 86);
        // Quantities as the tills count them, without trailing zeros.
        if (QLatin1String(c.field).endsWith(QLatin1String("Qty"))) column.displayFormat = QStringLiteral("0.####");
        grid << column;
    }
    DBGridEh1->setColumns(grid);
}

void TfrmQTSaleCheck::suiButton1Click() {
    // The list is part of the day closing: its export is that module's "导出".
    if (!CurrentOperatorMay(FormConnection(), QStringLiteral("frmQTDaySale_Total"), QStringLiteral("bExcel")))
        return;
    // Failures while reading the grid or writing the export are reported here, so none leaves the
    // click handler as an exception.
    try {
        ExportGrid(ExportSourceFromGrid(*DBGridEh1), windowTitle(), this);
    } catch (const std::exception& e) {
        ReportActionError(e);
    }
}
