#include "backoffice/basedata/BaseDataWindows.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/basedata/EmployeeWindows.h"
#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/ui/TypeBase.h"

void RegisterBaseDataSelectors() {
    // One line per lookup kind: the selector its lookup opens.
    RegisterLookupSelector(LookupKind::Employee, [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectEmployee(owner); });
    RegisterLookupSelector(LookupKind::Salesman, [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectEmployee(owner); });
    RegisterLookupSelector(LookupKind::Client, [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectClient(owner); });
    RegisterLookupSelector(LookupKind::Supplier, [](QWidget* owner) -> TfrmSelect* { return new TfrmSelectSupplier(owner); });
}

// One line per window: form name and how to make it.
const WindowList& BaseDataWindows() {
    // The category trees also serve the advanced filter as pickers; the
    // program reads this list once at start, so they are enabled from then on.
    static const bool pickers = (RegisterCategoryFilterPickers(), RegisterBaseDataSelectors(),
                                 RegisterLookupFilterPickers(), true);
    (void)pickers;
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
        // Employees, clients, client levels and suppliers.
        {"frmEmployeeInfo", [](QWidget* owner) -> QWidget* { return new TfrmEmployeeInfo(owner); }},
        {"frmClientInfo", [](QWidget* owner) -> QWidget* { return new TfrmClientInfo(owner); }},
        {"frmClientLevelInfo", [](QWidget* owner) -> QWidget* { return new TfrmClientLevelInfo(owner); }},
        {"frmSupplierInfo", [](QWidget* owner) -> QWidget* { return new TfrmSupplierInfo(owner); }},
    };
    return windows;
}
