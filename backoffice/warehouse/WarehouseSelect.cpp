/*
 * Builds the document pickers of the warehouse and production windows from one table instead of a
 * class for each. A caller names a picker, its row is looked up, and a TfrmRootSelectOrder is
 * created and given the form name, caption and dictionary keys of that row. A further picker of
 * this sort needs only a new row.
 */
#include "backoffice/warehouse/WarehouseSelect.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "core/ui/DataGrid.h"

// Each row gives class name, form name, caption, documents key and lines key, in the order of the
// struct. The class names serve only as lookup text, so callers must use the spelling found here,
// as in "TfrmSelecCKOtherInOut". An empty lines key marks documents without lines, as for
// TfrmSelectSCMPlan.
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
        {"TfrmSelectSCMPlan", "frmSelectSCMPlan", QStringLiteral("选择主生产计划单"), "SQLSelectSCMPlan", ""},
        {"TfrmSelectSCManu", "frmSelectSCManu", QStringLiteral("选择生产单"), "SQLSelectSCManuOrder",
         "SQLSelectSCManuOrderDetail"},
        {"TfrmSelectSCTakeMaterial", "frmSelectSCTakeMaterial", QStringLiteral("选择领料单"),
         "SelectSCTakeMaterial", "SelectSCTakeMaterialDetail"},
        {"TfrmSelectReturnMaterial", "frmSelectReturnMaterial", QStringLiteral("选择退料单"),
         "SelectReturnMaterial", "SelectReturnMaterialDetail"},
        {"TfrmSelectSCInstore", "frmSelectSCInstore", QStringLiteral("选择生产入库单"), "SQLSelectSCInStore",
         "SQLSelectSCInStoreDetail"},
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

// Case is ignored, but otherwise the whole name must match. The pointer leads into the static
// table: it stays valid while the program runs and must not be deleted.
const WarehousePickerDef* WarehousePickerByClass(const QString& className) {
    for (const WarehousePickerDef& d : WarehousePickerDefs())
        if (d.className.compare(className, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// "tfrmselectckmove", for instance, gives a window named frmSelectCKMove that uses SQLSelectCKMove
// and SQLSelectCKMoveDetail. Callers must test for null before using the result.
TfrmRootSelectOrder* CreateWarehousePicker(const QString& className, QWidget* owner) {
    const WarehousePickerDef* d = WarehousePickerByClass(className);
    if (!d) return nullptr;
    auto* picker = new TfrmRootSelectOrder(owner, d->formName);
    picker->setObjectName(d->formName);
    // The keys are assigned after construction, so the base constructor cannot rely on them; it is
    // given only the owner and the form name.
    picker->strMDataSQL = d->masterKey;
    picker->strDDataSQL = d->detailKey;
    picker->setWindowTitle(d->caption);
    // A picker of documents without lines shows no line pane.
    if (d->detailKey.isEmpty()) picker->dbgDetail->hide();
    return picker;
}
