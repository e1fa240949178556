#pragma once
// The base-data lookups: a value the operator typed (a code or a name) becomes
// one base-data row, or the operator picks the row in the kind's selector. The
// row is left in a dataset the caller owns; the caller tells a found or chosen
// row from nothing by whether the dataset holds a row.
//
// A lookup of the common form:
//   1. the condition is the caller's (every row when empty), and with the
//      kind's stop filter (stopped employees, partners, stores, goods and cards
//      are never found or offered);
//   2. unless the kind opens its selector at once for an empty value
//      (suppliers, clients, stores, goods), the rows whose field equals the
//      value are read; when there is one or more the lookup answers true with
//      all of them in the dataset (the caller reads the first);
//   3. otherwise the kind's selector opens with the value preset as its search
//      and the condition as its standing condition;
//   4. afterwards the dataset holds the chosen row (read by its key), or no
//      row when nothing was chosen; the answer is whether a row was chosen.
//
// The field name must be one of the table's listed columns (the code, name and
// a few more a caller compares; LookupFieldsOf); any other is refused with a
// DbError before anything runs. The value and every value of the condition are
// bound, never pasted into the SQL, so "O'Neil" is just a name. Database errors
// reach the caller.

#include "core/db/Condition.h"

#include <QString>
#include <QStringList>
#include <functional>

class DataSet;
class QWidget;
class TfrmSelect;

enum class LookupKind { Employee, Salesman, Supplier, Client, Expense, RePay, Store, Goods, Cards, QTShop, Cashier };

// What sets a lookup kind apart.
struct LookupKindDef {
    LookupKind kind;
    QString table;      // JBEmployee
    QString keyField;   // EmployeeNo
    QString alias;      // "a" where the selector's statement aliases the table so; else empty
    QString stopFilter; // appended to the condition ("COALESCE(StopFlag,0)=0"), or empty
    bool selectorAtOnceWhenEmpty = false;
    QStringList fields; // the columns a caller may compare
    // The row read back after the selector is for reading only (stores and
    // cards: their balances and stock are kept elsewhere).
    bool readOnlyAfterSelector = false;
};
const LookupKindDef& LookupKindOf(LookupKind kind);

// The selector of each kind comes from here: the areas register theirs when
// the program starts (RegisterBaseDataSelectors), tests may register their own.
using LookupSelectorMaker = std::function<TfrmSelect*(QWidget* owner)>;
void RegisterLookupSelector(LookupKind kind, LookupSelectorMaker make);

// How the selector step runs. The default makes the registered selector
// (owner: the active window), presets it and shows it modally; tests replace
// it with a script that answers at once. Returns whether a row was chosen and
// its key.
struct LookupChoice {
    bool chosen = false;
    QString key;
};
using LookupSelectorRunner =
    std::function<LookupChoice(LookupKind kind, const QString& value, const Condition& where)>;
// Replaces the runner; an empty function restores the default.
void SetLookupSelectorRunner(LookupSelectorRunner runner);

// The common form, for any kind. `where` may be empty (every row).
bool LookupBaseRow(LookupKind kind, const QString& fieldName, const QString& value, const Condition& where,
                   DataSet& ds);

bool LookupEmployee(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupSalesman(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupSupplier(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupClient(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupExpense(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupRePay(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupStore(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupGoods(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupCards(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupQTShop(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);
bool LookupCashier(const QString& fieldName, const QString& value, const Condition& where, DataSet& ds);

// Opens the department tree as a picker (owned by the application, so it
// picks even when the main window is the active one); when a department was
// picked, the dataset holds its row and the answer is true. A cancelled pick
// leaves the dataset as it was. The tree comes from the category lists; tests
// may replace the picking with a function returning the picked key (empty: none).
bool LookupDepartment(DataSet& ds);
void SetDepartmentPickerForTest(std::function<QString()> pick);

// Enables the advanced filter's pickers of goods, clients, suppliers, stores,
// salespeople, employees, expense items, settlement accounts, shops and
// cashiers (value kinds 10 to 19): each runs its lookup by the code column
// with an empty value under "1=1"; the chosen row's key goes into the
// condition and its name (an expense item's code) into the edit.
void RegisterLookupFilterPickers();
