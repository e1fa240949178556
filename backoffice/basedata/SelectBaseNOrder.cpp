/*
 * Turns a typed code or name into base-data rows through one table-driven routine: a lookup
 * wrapper only supplies its kind, and the kind's definition supplies the table, key, stop filter
 * and permitted columns. An exact match is tried first; failing that, the kind's selector runs and
 * the key it returns is read back into the caller's dataset. Selector makers, the runner and the
 * department picker sit in function-local statics shared by the whole program, so a maker must be
 * registered before a lookup gets as far as its selector. Departments are picked from a tree
 * instead, and the advanced filter reuses the common routine with an empty value.
 */
#include "backoffice/basedata/SelectBaseNOrder.h"

#include "backoffice/basedata/CategoryLists.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/TypeBase.h"
#include "core/ui/uSelect.h"

#include <QApplication>
#include <QHash>
#include <map>
#include <memory>

namespace {

// The stop filter goes both into the direct read and into the selector's condition, so its column
// prefix has to agree with the alias: Goods has alias "a" and uses stopA, Cards has none and uses
// stop. The field spellings listed here are the ones that end up in the SQL text.
QVector<LookupKindDef> buildKinds() {
    // COALESCE makes a row whose StopFlag is null count as not stopped; a bare StopFlag=0 would
    // drop it.
    const QString stop = QStringLiteral("COALESCE(StopFlag,0)=0");
    const QString stopA = QStringLiteral("COALESCE(a.StopFlag,0)=0");
    // kind, table, key, alias, stop filter, selector at once when empty, fields, read-only after the selector
    // clang-format off
    return {
        {LookupKind::Employee, "JBEmployee", "EmployeeNo", "", stop, false,
         {"EmployeeCode", "EmployeeName", "EmployeeNo"}, false},
        {LookupKind::Salesman, "JBEmployee", "EmployeeNo", "", stop + QStringLiteral(" AND CountermanFlag=1"), false,
         {"EmployeeCode", "EmployeeName", "EmployeeNo"}, false},
        {LookupKind::Supplier, "JBSupplier", "SupplierNo", "a", stopA, true,
         {"SupplierCode", "SupplierName", "SupplierNo"}, false},
        {LookupKind::Client, "JBClient", "ClientNo", "a", stopA, true, {"ClientCode", "ClientName", "ClientNo"},
         false},
        {LookupKind::Expense, "JBExpense", "ExpenseNo", "", "", false, {"ExpenseCode", "ExpenseName", "ExpenseNo"},
         false},
        {LookupKind::RePay, "JBAccountDetail", "AccSubjectNo", "", "", false,
         {"AccSubjectCode", "AccSubjectName", "AccSubjectNo"}, false},
        {LookupKind::Store, "JBStore", "StoreNo", "a", stopA, true, {"StoreCode", "StoreName", "StoreNo"}, true},
        {LookupKind::Goods, "JBGoods", "GoodsNo", "a", stopA, true, {"GoodsCode", "GoodsName", "GoodsNo", "BarCode"},
         false},
        {LookupKind::Cards, "QTCards", "CardNo", "", stop, false, {"CardsCode", "HolderNAme", "CardNo", "Telephone"},
         true},
        {LookupKind::QTShop, "QTShop", "ShopNo", "", "", false, {"ShopCode", "ShopNAme", "ShopNo"}, false},
        {LookupKind::Cashier, "QTCashier", "CashierNo", "", "", false, {"CashierCode", "CashierName", "CashierNo"},
         false},
    };
    // clang-format on
}

// Built on first use, so a registration made during another file's static initialisation still
// finds a constructed map.
std::map<LookupKind, LookupSelectorMaker>& makers() {
    static std::map<LookupKind, LookupSelectorMaker> m;
    return m;
}

LookupSelectorRunner& runnerOverride() {
    static LookupSelectorRunner r;
    return r;
}

std::function<QString()>& departmentOverride() {
    static std::function<QString()> f;
    return f;
}

// A replacement runner is asked before the makers are searched, so with one installed a kind needs
// no registered selector.
LookupChoice runSelector(LookupKind kind, const QString& value, const Condition& where) {
    if (runnerOverride()) return runnerOverride()(kind, value, where);
    const auto it = makers().find(kind);
    if (it == makers().end() || !it->second)
        throw DbError(QStringLiteral("no selector is registered for %1").arg(LookupKindOf(kind).table));
    // Released on every way out, an exception included.
    std::unique_ptr<TfrmSelect> selector(it->second(QApplication::activeWindow()));
    // Code and name get the same text because the field the caller compared is not handed down to
    // this step.
    selector->strCodeFieldValue = value;
    selector->strNameFieldValue = value;
    selector->strWhereSelect = where;
    selector->exec();
    // The key is read only when the selector reports a choice; a cancelled one gives an empty key,
    // whatever returnKeyValue holds.
    LookupChoice choice{selector->blnSelect, selector->blnSelect ? selector->returnKeyValue : QString()};
    selector->strWhereSelect = Condition();
    return choice;
}

// The listed spelling of a field a caller named (case ignored); refused otherwise.
QString listedField(const LookupKindDef& def, const QString& fieldName) {
    // The name is pasted into the statement, so what comes back is the listed spelling and not the
    // caller's: " goodscode " gives "GoodsCode". An unlisted name never gets into the SQL.
    for (const QString& f : def.fields)
        if (f.compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0) return f;
    throw DbError(QStringLiteral("%1 cannot be looked up by \"%2\"").arg(def.table, fieldName));
}

} // namespace

// The list is built once and kept, so the returned reference stays valid for the rest of the run.
// A new enumerator needs its own entry in buildKinds, or it falls through to the first one, the
// employees.
const LookupKindDef& LookupKindOf(LookupKind kind) {
    static const QVector<LookupKindDef> kinds = buildKinds();
    for (const LookupKindDef& d : kinds)
        if (d.kind == kind) return d;
    return kinds.front();
}

void RegisterLookupSelector(LookupKind kind, LookupSelectorMaker make) {
    // Registering a kind again replaces its earlier maker.
    makers()[kind] = std::move(make);
}

void SetLookupSelectorRunner(LookupSelectorRunner runner) {
    runnerOverride() = std::move(runner);
}

bool LookupBaseRow(LookupKind kind, const QString& fieldName, const QString& value, const Condition& where,
                   DataSet& ds) {
    const LookupKindDef& def = LookupKindOf(kind);
    const QString field = listedField(def, fieldName);
    // An empty caller condition becomes the all-rows one, so the stop filter and the WHERE clause
    // below have something to join to.
    Condition condition = where.isEmpty() ? Condition::all() : where;
    if (!def.stopFilter.isEmpty()) condition &= Condition(def.stopFilter);
    Connection& c = MainConnection();
    // For Goods this gives "JBGoods a" and the prefix "a."; for Employee it gives the bare table
    // name and no prefix.
    const QString from = def.alias.isEmpty() ? def.table : def.table + QLatin1Char(' ') + def.alias;
    const QString prefix = def.alias.isEmpty() ? QString() : def.alias + QLatin1Char('.');

    // The read is skipped only when both parts hold. An empty value for an employee is still
    // compared, and the selector opens only after that finds no row.
    if (!(def.selectorAtOnceWhenEmpty && value.isEmpty())) {
        // Kept apart from the plain condition, because the selector must offer rows that do not
        // equal the typed value.
        const Condition typed = condition && Condition(prefix + field + QStringLiteral("=?"), {value});
        ds.close();
        // Typed on line after line: the statement is prepared once per connection.
        ds.openPrepared(c, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(from, typed.text()), typed.values());
        if (!ds.isEmpty()) return true;
    }

    const LookupChoice choice = runSelector(kind, value, condition);
    // Read again by the chosen key: with nothing chosen the dataset is open and empty.
    ds.close();
    // Only the key decides here: neither the caller's condition nor the stop filter is applied a
    // second time, so the unaliased table is enough.
    ds.openPrepared(c, QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(def.table, def.keyField), {choice.key});
    // Reached only after the selector; a direct match has returned earlier and its fields keep the
    // setting they were read with.
    if (def.readOnlyAfterSelector)
        for (int f = 0; f < ds.fieldCount(); ++f)
            ds.field(f).readOnly = true;
    // A row that vanished between the choice and this read counts as nothing found.
    return choice.chosen && !ds.isEmpty();
}

bool LookupEmployee(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Employee, f, v, w, ds);
}
// Reads the same table as LookupEmployee; the kind's filter adds CountermanFlag=1, so an employee
// without that flag is not matched by code or name.
bool LookupSalesman(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Salesman, f, v, w, ds);
}
bool LookupSupplier(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Supplier, f, v, w, ds);
}
bool LookupClient(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Client, f, v, w, ds);
}
bool LookupExpense(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Expense, f, v, w, ds);
}
bool LookupRePay(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::RePay, f, v, w, ds);
}
bool LookupStore(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Store, f, v, w, ds);
}
bool LookupGoods(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Goods, f, v, w, ds);
}
bool LookupCards(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Cards, f, v, w, ds);
}
bool LookupQTShop(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::QTShop, f, v, w, ds);
}
bool LookupCashier(const QString& f, const QString& v, const Condition& w, DataSet& ds) {
    return LookupBaseRow(LookupKind::Cashier, f, v, w, ds);
}

void SetDepartmentPickerForTest(std::function<QString()> pick) {
    departmentOverride() = std::move(pick);
}

bool LookupDepartment(DataSet& ds) {
    QString picked;
    if (departmentOverride()) {
        picked = departmentOverride()();
    } else {
        // Owned by the application: a tree owned by the main window would be
        // its maintenance list, which picks nothing.
        const std::unique_ptr<TfrmTypeBase> tree(
            CreateCategoryList(QStringLiteral("frmDepartMent"), nullptr));
        if (!tree) return false;
        tree->exec();
        // The tree hands its pick back through this shared variable, so it is read right after the
        // dialog ends.
        picked = strPickedTypeNo;
    }
    // Tested before the close below; the other way round, a cancelled pick would cost the caller
    // the rows already in the dataset.
    if (picked.isEmpty()) return false;
    ds.close();
    ds.open(MainConnection(), QStringLiteral("SELECT * FROM JBDepartMent WHERE DepartmentNo=?"), {picked});
    return !ds.isEmpty();
}

void RegisterLookupFilterPickers() {
    // The advanced filter's value kinds that pick a base-data row: the lookup
    // opens its selector under "1=1"; the row's key goes into the condition
    // and its name into the edit.
    static const struct {
        int typeValue;
        LookupKind kind;
        const char* codeField;
        const char* shownField; // what the edit shows
    } kinds[] = {{10, LookupKind::Goods, "GoodsCode", "GoodsName"},
                 {11, LookupKind::Client, "ClientCode", "ClientName"},
                 {12, LookupKind::Supplier, "SupplierCode", "SupplierName"},
                 {13, LookupKind::Store, "StoreCode", "StoreName"},
                 {14, LookupKind::Salesman, "EmployeeCode", "EmployeeName"},
                 {15, LookupKind::Employee, "EmployeeCode", "EmployeeName"},
                 {16, LookupKind::Expense, "ExpenseCode", "ExpenseCode"}, // the edit shows the item's code
                 {17, LookupKind::RePay, "AccSubjectCode", "AccSubjectName"},
                 {18, LookupKind::QTShop, "ShopCode", "ShopNAme"},
                 {19, LookupKind::Cashier, "CashierCode", "CashierName"}};
    for (const auto& k : kinds) {
        const LookupKind kind = k.kind;
        const QString code = QString::fromLatin1(k.codeField);
        const QString name = QString::fromLatin1(k.shownField);
        // The kind and both names are captured by value because the picker is called long after
        // this loop has ended.
        RegisterFilterPicker(k.typeValue, [kind, code, name](QWidget*) -> std::optional<FilterPick> {
            DataSet ds;
            // With the empty value, goods, clients, suppliers and stores go straight to their
            // selector, while the other kinds first look for a row whose code is empty.
            if (!LookupBaseRow(kind, code, QString(), Condition::all(), ds) || ds.isEmpty()) return std::nullopt;
            // For value kind 10 this is the pair GoodsNo and GoodsName of the chosen row.
            return FilterPick{ds.text(LookupKindOf(kind).keyField), ds.text(name)};
        });
    }
}
