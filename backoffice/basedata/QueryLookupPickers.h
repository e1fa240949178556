#pragma once
// The report query panels' lookups (core/ui/QueryLookups.h), one per
// TReportLookupKind: the record kinds run the base-data lookups with an empty
// value, so each opens its selector, and hand back the chosen row's name; the
// category kinds open their category tree as a picker and hand back the
// category's name and tree code. BaseDataWindows() registers them once at
// start, as it does the advanced filter's pickers.

// Registers the lookup of every kind.
void RegisterQueryLookups();
