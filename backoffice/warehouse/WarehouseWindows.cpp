#include "backoffice/warehouse/WarehouseWindows.h"

#include "backoffice/warehouse/StockBillForm.h"

// One line per window: form name and how to make it.
const WindowList& WarehouseWindows() {
    static const WindowList windows = {
        {QStringLiteral("frmInitStoreGoods"),
         [](QWidget* owner) -> QWidget* { return new TfrmInitStoreGoods(owner); }},
        {QStringLiteral("frmCKMove"), [](QWidget* owner) -> QWidget* { return new TfrmCKMove(owner); }},
        {QStringLiteral("frmCKOtherInOut"),
         [](QWidget* owner) -> QWidget* { return new TfrmCKOtherInOut(owner); }},
        {QStringLiteral("frmCKCombine"), [](QWidget* owner) -> QWidget* { return new TfrmCKCombine(owner); }},
        {QStringLiteral("frmCKDepart"), [](QWidget* owner) -> QWidget* { return new TfrmCKDepart(owner); }},
        {QStringLiteral("frmCKLose"), [](QWidget* owner) -> QWidget* { return new TfrmCKLose(owner); }},
    };
    return windows;
}
