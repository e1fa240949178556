/*
 * Ties form names and lookup kinds to the window classes behind them through small factory
 * lambdas, so a window can be opened by name or kind without knowing its class.
 * RegisterBaseDataSelectors hands the lookup registry a selector factory for each kind and gives
 * the shop editor its store editor. BaseDataWindows returns the list of form names; its first call
 * also runs the category, selector, filter and query registrations, in that order, before the list
 * is built.
 */
#include "backoffice/basedata/BaseDataWindows.h"

#include "backoffice/basedata/AccountWindows.h"
#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/basedata/EmployeeWindows.h"
#include "backoffice/basedata/GoodsPhotoWindows.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/GoodsWindows.h"
#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/basedata/QueryLookupPickers.h"
#include "backoffice/basedata/RetailRecords.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "backoffice/basedata/StockLimitWindows.h"
#include "backoffice/basedata/StoreWindows.h"
#include "core/ui/TypeBase.h"

// Registering creates no window: each lambda runs only when its lookup is opened, and then makes a
// new selector for the owner it is given. The written-out return type gives all the lambdas one
// signature although they make different classes. A test that calls this and later
// BaseDataWindows() registers every kind twice, each time with the same factories.
void RegisterBaseDataSelectors() {
    // One line per lookup kind: the selector its lookup opens.
    RegisterLookupSelector(LookupKind::Cards,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectCards(owner); });
    RegisterLookupSelector(LookupKind::QTShop,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectQTShop(owner); });
    RegisterLookupSelector(LookupKind::Cashier,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectCashier(owner); });
    RegisterLookupSelector(LookupKind::Store,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectStore(owner); });
    RegisterLookupSelector(LookupKind::RePay,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectRePay(owner); });
    RegisterLookupSelector(LookupKind::Expense,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectExpense(owner); });
    RegisterLookupSelector(LookupKind::Goods,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectGoodsOne(owner); });
    RegisterLookupSelector(LookupKind::Employee,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectEmployee(owner); });
    // Salesman and Employee are separate kinds that open the same selector class, so a change to
    // TfrmSelectEmployee shows in both lookups.
    RegisterLookupSelector(LookupKind::Salesman,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectEmployee(owner); });
    RegisterLookupSelector(LookupKind::Client,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectClient(owner); });
    RegisterLookupSelector(LookupKind::Supplier,
                           [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectSupplier(owner); });
    // The shop editor adds a store in place through the store editor.
    TfrmShopInfoEdit::StoreEditorMaker = [](QWidget* owner) -> TfrmRootSet* {
        // The maker is a static member, so this one assignment serves every shop editor. It hands
        // the new editor back as a TfrmRootSet, which spares the caller the concrete class.
        return new TfrmStoreEdit(owner);
    };
}

// One line per window: form name and how to make it.
const WindowList& BaseDataWindows() {
    // The category trees and lookups also serve the advanced filter and the
    // report panels as pickers; the program reads this list once at start, so
    // they are enabled from then on.
    static const bool pickers = (RegisterCategoryFilterPickers(), RegisterBaseDataSelectors(),
                                 RegisterLookupFilterPickers(), RegisterQueryLookups(), true);
    (void)pickers;
    // Built on the first call and kept, like the flag above, whose comma expression runs the four
    // registrations from left to right and then yields true. The names are lookup keys and keep
    // their odd spelling: "frmClientTpye" is written the same way in CategoryLists.cpp, and
    // changing it only here would make CreateCategoryList find no row and return nullptr. The
    // category entries let the compiler deduce TfrmTypeBase*, which converts to QWidget*; the
    // others state QWidget* themselves. A lambda makes a new window on each call, so nothing is
    // shared between two openings.
    static const WindowList windows = {
        // The category trees (one configuration row each in CategoryLists.cpp).
        {"frmSupplierType", [](QWidget* owner) { return CreateCategoryList("frmSupplierType", owner); }},
        {"frmClientTpye", [](QWidget* owner) { return CreateCategoryList("frmClientTpye", owner); }},
        {"frmGoodsType", [](QWidget* owner) { return CreateCategoryList("frmGoodsType", owner); }},
        {"frmDepartMent", [](QWidget* owner) { return CreateCategoryList("frmDepartMent", owner); }},
        {"frmExpenseType", [](QWidget* owner) { return CreateCategoryList("frmExpenseType", owner); }},
        {"frmAccountObj", [](QWidget* owner) { return CreateCategoryList("frmAccountObj", owner); }},
        // Colours, sizes and their groups.
        {"frmColorInfo", [](QWidget* owner) -> QWidget* { return new TfrmColorInfo(owner); }},
        {"frmSizeInfo", [](QWidget* owner) -> QWidget* { return new TfrmSizeInfo(owner); }},
        {"frmCGroupInfo", [](QWidget* owner) -> QWidget* { return new TfrmCGroupInfo(owner); }},
        {"frmSGroup", [](QWidget* owner) -> QWidget* { return new TfrmSGroup(owner); }},
        // Warehouses, settlement accounts, expense items, brands and other in/out types.
        {"frmStoreInfo", [](QWidget* owner) -> QWidget* { return new TfrmStoreInfo(owner); }},
        {"frmRePayTypeInfo", [](QWidget* owner) -> QWidget* { return new TfrmRePayTypeInfo(owner); }},
        {"frmExpenseInfo", [](QWidget* owner) -> QWidget* { return new TfrmExpenseInfo(owner); }},
        {"frmBrandInfo", [](QWidget* owner) -> QWidget* { return new TfrmBrandInfo(owner); }},
        {"frmInOutTypeInFo", [](QWidget* owner) -> QWidget* { return new TfrmInOutTypeInFo(owner); }},
        // Employees, clients, client levels and suppliers.
        {"frmEmployeeInfo", [](QWidget* owner) -> QWidget* { return new TfrmEmployeeInfo(owner); }},
        {"frmClientInfo", [](QWidget* owner) -> QWidget* { return new TfrmClientInfo(owner); }},
        {"frmClientLevelInfo", [](QWidget* owner) -> QWidget* { return new TfrmClientLevelInfo(owner); }},
        {"frmSupplierInfo", [](QWidget* owner) -> QWidget* { return new TfrmSupplierInfo(owner); }},
        // Goods.
        {"frmGoodsInfo", [](QWidget* owner) -> QWidget* { return new TfrmGoodsInfo(owner); }},
        {"frmPrintBarcode", [](QWidget* owner) -> QWidget* { return new TfrmPrintBarcode(owner); }},
        {"frmSetBarCode", [](QWidget* owner) -> QWidget* { return new TfrmSetBarCode(owner); }},
        {"frmSetWarn", [](QWidget* owner) -> QWidget* { return new TfrmSetWarn(owner); }},
        {"frmGoodsPhoto", [](QWidget* owner) -> QWidget* { return new TfrmGoodsPhoto(owner); }},
    };
    // The reference is to a static list, so a caller may keep it, and pointers to its entries,
    // while the program runs.
    return windows;
}
