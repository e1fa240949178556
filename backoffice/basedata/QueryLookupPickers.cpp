/*
 * Connects the query windows' lookup kinds with the selectors that serve them.
 * RegisterQueryLookups stores one function per kind; when it is called later, it opens a record
 * selector or a category tree and returns the chosen name and key, or nullopt when nothing was
 * chosen. Kinds with a common signature come from tables, so a new one usually needs just a row
 * there.
 */
#include "backoffice/basedata/QueryLookupPickers.h"

#include "backoffice/basedata/CategoryLists.h"
#include "backoffice/basedata/GoodsPhotos.h"
#include "backoffice/reports/ColorSizePivot.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/db/DataSet.h"
#include "core/ui/QueryLookups.h"
#include "core/ui/TypeBase.h"

#include <memory>

namespace {
using RecordLookup = bool (*)(const QString&, const QString&, const Condition&, DataSet&);

// A record kind: its lookup, the name column written into the inputs, and
// its standing condition (empty: the lookup's own stop filter only).
struct RecordKind {
    int kind;
    RecordLookup lookup;
    const char* nameField;
    // The column returned beside the name as the pick's second value.
    const char* keyField;
    bool everyRow; // expense and income items: all of them, "1=1"
};

// Several kinds may share a lookup: the three store kinds all use LookupStore and differ only in
// the number they are registered under.
const RecordKind kRecordKinds[] = {
    {rlkSupplier, &LookupSupplier, "SupplierName", "SupplierNo", false},
    {rlkClient, &LookupClient, "ClientName", "ClientNo", false},
    {rlkStore, &LookupStore, "StoreName", "StoreNo", false},
    {rlkOutStore, &LookupStore, "StoreName", "StoreNo", false},
    {rlkInStore, &LookupStore, "StoreName", "StoreNo", false},
    {rlkAccount, &LookupRePay, "AccSubjectName", "AccSubjectNo", false},
    {rlkSalesman, &LookupSalesman, "EmployeeName", "EmployeeNo", false},
    {rlkEmployee, &LookupEmployee, "EmployeeName", "EmployeeNo", false},
    {rlkGoods, &LookupGoods, "GoodsName", "GoodsNo", false},
    {rlkExpense, &LookupExpense, "ExpenseName", "ExpenseNo", true},
    {rlkShop, &LookupQTShop, "ShopName", "ShopNo", false},
    {rlkCashier, &LookupCashier, "CashierName", "CashierNo", false},
};

// These kinds open a category window, which CreateCategoryList makes by form name, so the names
// must be spelled exactly as it expects them.
const struct {
    int kind;
    const char* formName;
} kCategoryKinds[] = {
    {rlkSupplierType, "frmSupplierType"}, {rlkClientType, "frmClientTpye"}, {rlkGoodsType, "frmGoodsType"}};

// Reads the current row, name first and key second: for rlkSupplier that is SupplierName, then
// SupplierNo. A closed or empty data set counts as no choice.
std::optional<QueryLookupPick> pickedRow(const DataSet& ds, const QString& nameField,
                                         const QString& keyField) {
    if (!ds.isActive() || ds.isEmpty()) return std::nullopt;
    return QueryLookupPick{ds.text(nameField), ds.text(keyField)};
}
} // namespace

void RegisterQueryLookups() {
    // The stock pivot shows the goods photos kept here.
    SetGoodsPhotoReader(&GoodsPhoto);
    for (const RecordKind& k : kRecordKinds) {
        const RecordLookup lookup = k.lookup;
        const QString name = QString::fromLatin1(k.nameField);
        const QString key = QString::fromLatin1(k.keyField);
        const Condition where = k.everyRow ? Condition::all() : Condition();
        // The function runs long after this loop has ended, so it captures copies; references to
        // the loop's locals would dangle.
        RegisterQueryLookup(k.kind, [lookup, name, key, where](QWidget*) -> std::optional<QueryLookupPick> {
            // An empty value: the selector opens at once.
            DataSet ds;
            if (!lookup(name, QString(), where, ds)) return std::nullopt;
            return pickedRow(ds, name, key);
        });
    }
    // Registered apart from the table because LookupDepartment takes only the data set and does
    // not fit RecordLookup.
    RegisterQueryLookup(rlkDepartment, [](QWidget*) -> std::optional<QueryLookupPick> {
        DataSet ds;
        if (!LookupDepartment(ds)) return std::nullopt;
        return pickedRow(ds, QStringLiteral("DepartmentName"), QStringLiteral("DepartmentNo"));
    });
    for (const auto& k : kCategoryKinds) {
        const QString form = QString::fromLatin1(k.formName);
        RegisterQueryLookup(k.kind, [form](QWidget* owner) -> std::optional<QueryLookupPick> {
            const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(form, owner));
            if (!tree) return std::nullopt;
            tree->exec();
            // An empty type number after the window closes means that no category was picked.
            if (tree->strReturnTypeNo.isEmpty()) return std::nullopt;
            // The type number only serves as the test above; the key handed back is the category's
            // auto code, unlike the record kinds, which return their No column.
            return QueryLookupPick{tree->strReturnTypeName, tree->strReturnAutoCode};
        });
    }
}
