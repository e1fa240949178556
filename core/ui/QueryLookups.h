#pragma once
// The lookups a report's query panel opens, by the kind an input carries
// (TReportLookupKind, its HelpContext): a supplier, client, store, account,
// department, salesman, goods item, category, expense item, shop, cashier or
// employee picked in its selector or category tree. The base-data area owns
// the selectors and registers one lookup per kind when the program starts
// (RegisterQueryLookups); the report windows only call them. A kind nobody
// registered has no lookup, and the panel says so when it is asked.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

enum TReportLookupKind {
    rlkNone = 0,
    rlkSupplier = 1,
    rlkClient = 2,
    rlkStore = 3,
    rlkAccount = 4,
    rlkDepartment = 5,
    rlkSalesman = 6,
    rlkGoods = 7,
    rlkSupplierType = 8,
    rlkClientType = 9,
    rlkGoodsType = 10,
    rlkExpense = 11,
    rlkShop = 12,
    rlkCashier = 13,
    rlkOutStore = 31,
    rlkInStore = 32,
    rlkEmployee = 60,
};

// One of the kinds above other than rlkNone.
bool IsReportLookupKind(int value);
// The category kinds (8, 9, 10): they pick a category's tree code.
bool IsCategoryLookupKind(int value);

// What a lookup picked: the name written into the inputs of its kind, and the
// code behind it (a category's AutoCode; a record's key).
struct QueryLookupPick {
    QString name;
    QString code;
};
// Opens the kind's selector or tree modally over `owner`; nothing when the
// operator chose nothing. Database errors reach the caller.
using QueryLookup = std::function<std::optional<QueryLookupPick>(QWidget* owner)>;

// Registers (or, with an empty function, removes) the lookup of a kind.
void RegisterQueryLookup(int kind, QueryLookup lookup);
// The lookup of a kind; an empty function when none is registered.
QueryLookup QueryLookupFor(int kind);
// Forgets every registration (tests).
void ResetQueryLookups();
