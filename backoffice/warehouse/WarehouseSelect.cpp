#include "backoffice/warehouse/WarehouseSelect.h"

#include "backoffice/documents/RootSelectOrder.h"

const QVector<WarehousePickerDef>& WarehousePickerDefs() {
    static const QVector<WarehousePickerDef> defs = {
        {"TfrmSelectCKInitStore", "frmSelectCKInitStore", QStringLiteral("选择期初库存录入单"),
         "SelectSQLInitStore", "SelectSQLInitStoreDetail"},
        {"TfrmSelectCKMove", "frmSelectCKMove", QStringLiteral("选择仓库调拨单"), "SQLSelectCKMove",
         "SQLSelectCKMoveDetail"},
        {"TfrmSelecCKOtherInOut", "frmSelecCKOtherInOut", QStringLiteral("选择其他出入库单"),
         "SQLSelectCKOther", "SQLSelectCKOtherDetail"},
        {"TfrmSelectCKCombine", "frmSelectCKCombine", QStringLiteral("选择组装单"), "SQLSelectCKCombine",
         "SQLSelectCKCombineDetail"},
        {"TfrmSelectCKDepart", "frmSelectCKDepart", QStringLiteral("选择拆卸单"), "SelectSQLCKDepart",
         "SelectSQLCKDepartDetail"},
        {"TfrmSelectCKLose", "frmSelectCKLose", QStringLiteral("选择报损单"), "SelectSQLCKLose",
         "SelectSQLCKLoseDetail"},
        {"TfrmSelectCKCheck", "frmSelectCKCheck", QStringLiteral("选择盘点单（方法一）"), "SQLSelectCKCheck",
         "SQLSelectCKCheckDetail"},
        {"TfrmSelectCKAllCheck", "frmSelectCKAllCheck", QStringLiteral("选择盘点单（方法二）"),
         "SQLSelectCKWholeCheck", "SQLSelectCKWholeCheckDetail"},
        {"TfrmSelectInputCheck", "frmSelectInputCheck", QStringLiteral("选择盘点数录入单（方法二）"),
         "SQLSelectCKSaveCheck", "SQLSelectCKSaveCheckDetail"},
        {"TfrmSelectCKAdjPrice", "frmSelectCKAdjPrice", QStringLiteral("选择成本调价单"), "SQLSelectCKAdjPrice",
         "SQLSelectCKAdjPriceDetail"},
    };
    return defs;
}

const WarehousePickerDef* WarehousePickerByClass(const QString& className) {
    for (const WarehousePickerDef& d : WarehousePickerDefs())
        if (d.className.compare(className, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

TfrmRootSelectOrder* CreateWarehousePicker(const QString& className, QWidget* owner) {
    const WarehousePickerDef* d = WarehousePickerByClass(className);
    if (!d) return nullptr;
    auto* picker = new TfrmRootSelectOrder(owner, d->formName);
    picker->setObjectName(d->formName);
    picker->strMDataSQL = d->masterKey;
    picker->strDDataSQL = d->detailKey;
    picker->setWindowTitle(d->caption);
    return picker;
}
