#pragma once
// A "新增" beside a field of a record editor, picker or selector adds a row to
// another list: a colour from the goods editor, a warehouse from the shop
// editor, a shop from the cashier editor. That is the other list's add, so it
// needs 新增 on that list's module (core/AddRights.h), tested here where the
// add runs, and an editor shown for viewing adds nothing to any list. Every
// such button goes through RunNestedAdd, and a new one inherits the test.

#include "core/db/Connection.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TfrmRootSet;

// Makes the record editor of the other list (owner: the editor adding in place).
using RecordEditorMaker = std::function<TfrmRootSet*(QWidget* owner)>;

struct NestedAddTarget {
    QString moduleNo; // the list whose add this is ("frmColorInfo"): its 新增 governs
    QString table;    // the table its editor writes
    QString keyField; // that table's key column
    QString dataNo;   // the dictionary key of the list's statement
};

// Whether an editor in mode `hostMode` (its intEdit; 0 for a window that is
// no record editor) may add to the module's list for the operator logged in.
// False in view mode, and after the usual refusal without the right; a
// failure to read the rights is reported and refuses.
bool MayAddNested(Connection& c, int hostMode, const QString& moduleNo);

// The add itself: MayAddNested, then the editor made by `maker` in add mode
// on the target's table, key and statement, with the target's module as the
// one its own save asks (strRightModuleNo), shown modally. Nothing when
// refused (or without a maker, or without the statement, which says so);
// otherwise the key of the record it saved (the last one when it saved
// several), empty when it was cancelled or saved nothing.
std::optional<QString> RunNestedAdd(Connection& c, int hostMode, const NestedAddTarget& target,
                                    const RecordEditorMaker& maker, QWidget* owner);
