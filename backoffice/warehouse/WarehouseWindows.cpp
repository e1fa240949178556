/*
 * Holds the table that turns a form name into a newly made warehouse or production window. Each
 * entry pairs the name with a small function that takes the owner widget and returns the new
 * window as a plain QWidget, so a caller can open one without knowing its class. Building the
 * table makes no window: a constructor runs when an entry's function is called, and calling it
 * twice makes two separate windows.
 */
#include "backoffice/warehouse/WarehouseWindows.h"

#include "backoffice/warehouse/ProductionBomForm.h"
#include "backoffice/warehouse/ProductionMrpDialogs.h"
#include "backoffice/warehouse/ProductionOrderForm.h"
#include "backoffice/warehouse/ProductionPlanDialogs.h"
#include "backoffice/warehouse/ProductionPlanForm.h"
#include "backoffice/warehouse/ProductionStockForms.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "backoffice/warehouse/StockTakingForms.h"
#include "backoffice/warehouse/uPDAPrint2.h"

// One line per window: form name and how to make it.
const WindowList& WarehouseWindows() {
    // Built on the first call; C++ runs this initialisation once even if two threads arrive
    // together. In each entry the string is the class name without its leading T, so TfrmCKMove is
    // listed as frmCKMove. A new window needs its header included above and an entry here. A
    // misspelt string still compiles, so it shows up no earlier than the lookup by name.
    static const WindowList windows = {
        {QStringLiteral("frmInitStoreGoods"),
         [](QWidget* owner) -> QWidget* { return new TfrmInitStoreGoods(owner); }},
        {QStringLiteral("frmCKMove"), [](QWidget* owner) -> QWidget* { return new TfrmCKMove(owner); }},
        {QStringLiteral("frmCKOtherInOut"),
         [](QWidget* owner) -> QWidget* { return new TfrmCKOtherInOut(owner); }},
        {QStringLiteral("frmCKCombine"), [](QWidget* owner) -> QWidget* { return new TfrmCKCombine(owner); }},
        {QStringLiteral("frmCKDepart"), [](QWidget* owner) -> QWidget* { return new TfrmCKDepart(owner); }},
        {QStringLiteral("frmCKLose"), [](QWidget* owner) -> QWidget* { return new TfrmCKLose(owner); }},
        {QStringLiteral("frmSCMPlan"), [](QWidget* owner) -> QWidget* { return new TfrmSCMPlan(owner); }},
        {QStringLiteral("frmSCBom"), [](QWidget* owner) -> QWidget* { return new TfrmSCBom(owner); }},
        {QStringLiteral("frmSCManuOrder"), [](QWidget* owner) -> QWidget* { return new TfrmSCManuOrder(owner); }},
        {QStringLiteral("frmSCTakeMaterial"),
         [](QWidget* owner) -> QWidget* { return new TfrmSCTakeMaterial(owner); }},
        {QStringLiteral("frmReturnMaterial"),
         [](QWidget* owner) -> QWidget* { return new TfrmReturnMaterial(owner); }},
        {QStringLiteral("frmSCInStoreOrder"),
         [](QWidget* owner) -> QWidget* { return new TfrmSCInStoreOrder(owner); }},
        {QStringLiteral("frmAutoCreatePlan"),
         [](QWidget* owner) -> QWidget* { return new TfrmAutoCreatePlan(owner); }},
        {QStringLiteral("frmSCSOmrpBala"), [](QWidget* owner) -> QWidget* { return new TfrmSCSOmrpBala(owner); }},
        {QStringLiteral("frmQrySCRequery"),
         [](QWidget* owner) -> QWidget* { return new TfrmQrySCRequery(owner); }},
        {QStringLiteral("frmMRPCalculate"),
         [](QWidget* owner) -> QWidget* { return new TfrmMRPCalculate(owner); }},
        {QStringLiteral("frmCKCheck"), [](QWidget* owner) -> QWidget* { return new TfrmCKCheck(owner); }},
        {QStringLiteral("frmCKAllCheck"), [](QWidget* owner) -> QWidget* { return new TfrmCKAllCheck(owner); }},
        {QStringLiteral("frmCKInputCheck"), [](QWidget* owner) -> QWidget* { return new TfrmCKInputCheck(owner); }},
        {QStringLiteral("frmCKAdjPrice"), [](QWidget* owner) -> QWidget* { return new TfrmCKAdjPrice(owner); }},
        {QStringLiteral("frmAdjCostPrice"), [](QWidget* owner) -> QWidget* { return new TfrmAdjCostPrice(owner); }},
        {QStringLiteral("frmPDAPrint2"), [](QWidget* owner) -> QWidget* { return new TfrmPDAPrint2(owner); }},
    };
    // The reference stays valid until static objects are destroyed at exit, so callers need not
    // copy the list.
    return windows;
}
