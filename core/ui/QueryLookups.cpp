/*
 * Maps kind numbers to lookup functions in one process-wide table that registration fills and
 * callers read by copy.
 */
#include "core/ui/QueryLookups.h"

#include <QHash>

namespace {
QHash<int, QueryLookup>& registry() {
    static QHash<int, QueryLookup> r;
    return r;
}
} // namespace

bool IsReportLookupKind(int value) {
    // The range ends at 13, so 14 to 30 fail, while 31, 32 and 60 pass by name.
    return (value >= rlkSupplier && value <= rlkCashier) || value == rlkOutStore || value == rlkInStore ||
           value == rlkEmployee;
}

bool IsCategoryLookupKind(int value) {
    return value == rlkSupplierType || value == rlkClientType || value == rlkGoodsType;
}

void RegisterQueryLookup(int kind, QueryLookup lookup) {
    // A second registration of a kind replaces the first.
    if (!lookup)
        registry().remove(kind);
    else
        registry().insert(kind, std::move(lookup));
}

QueryLookup QueryLookupFor(int kind) {
    return registry().value(kind);
}

void ResetQueryLookups() {
    registry().clear();
}
