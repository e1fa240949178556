#pragma once
// How a bill fills the partner, store, settlement-account, department and
// employee fields of its master row, and the store of its lines, from base
// data: the operator types a code or name into the field and leaves it,
// presses Enter in an empty field, or clicks the button beside it; the
// base-data lookup (backoffice/basedata/SelectBaseNOrder.h) finds the record
// or opens its selector, and the chosen record's key, code and name are
// copied into the bill. No widget here: the bill tells which text its edit of
// a kind shows and whether that edit is read-only.

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/LineArithmetic.h"

#include "core/db/Decimal.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class DataSet;

// One kind of master lookup, by the Tag of its edit and button.
struct MasterLookupKind {
    int tag;
    LookupKind lookup;                               // the base-data lookup (unused by the department)
    bool department;                                 // the department tree, whatever was typed
    const char* searchField;                         // the field the typed value is compared with
    const char* numberField;                         // master's key field
    const char* nameField;                           // master's name field
    QVector<QPair<const char*, const char*>> copies; // master field <- found field
    bool partnerExtras;                // Address, SendAddress, TelePhone, LinkMan, NeedRecive too
    QVector<const char*> clearToNull;  // nothing chosen: these become Null
    QVector<const char*> clearToEmpty; // ... and these empty
};
// Supplier 1, client 2, store 3, settlement account 4, department 5,
// salesman 6, source store 7, target store 8, employee 60.
const QVector<MasterLookupKind>& MasterLookupKinds();
const MasterLookupKind* MasterLookupKindOf(int tag);

class MasterLookups {
  public:
    explicit MasterLookups(DataSet& master);

    FieldHandlers& handlers() { return m_handlers; }
    // The text of the bill's edit with the tag, and whether that edit is
    // read-only (a read-only edit disables its kind's lookup entirely).
    std::function<QString(int tag)> editText;
    std::function<bool(int tag)> editReadOnly;

    // The change handlers of the name fields (EmployeeName: any employee).
    void AttachNameHandlers();
    // Looks the kind's record up by the edit's text; true when one was found
    // or chosen and copied; nothing chosen clears the kind's fields. A
    // read-only edit: nothing at all, false.
    bool RunLookup(int tag);
    // The button beside the edit: the lookup, unconditionally.
    bool ButtonClick(int tag) { return RunLookup(tag); }
    // Enter in the edit: the lookup when the number field is Null and the
    // name field holds nothing yet; true when it ran.
    bool EnterPressed(int tag);
    // The name field changed: the lookup when the number field is not Null,
    // or the name is not empty; true when it ran.
    bool NameChanged(int tag);

  private:
    void attachName(int tag);
    DataSet& m_master;
    FieldHandlers m_handlers;
};

// The line-store lookup (change handler of a line's StoreName): the store
// selector always opens; a chosen store's StoreNo, StoreCode and StoreName go
// into the line, nothing chosen leaves the line as it was.
void LineStoreLookup(LineArithmetic& rules);
// The ellipsis of the line's store column: clears StoreName, which runs the
// lookup. Nothing on a read-only grid.
void LineStoreButtonClick(LineArithmetic& rules, bool gridReadOnly);

// The change handler of a line's account name: OutRePayName and InRePayName
// fill their own pair (OutRePayType, InRePayType), any other field the pair
// RePayType, RePayName. The account selector opens; nothing chosen clears the
// pair; an account already on the other side of a transfer is refused with a
// message and clears the pair.
void TransferAccountLookup(LineArithmetic& rules, const QString& field);

// The change handler of a line's ExpenseName: the expense item (the income
// item on "frmCWIncome") looked up by the typed name, or chosen in its
// selector; ExpenseNo, ExpenseCode and ExpenseName go into the line, nothing
// chosen changes nothing.
void LineExpenseLookup(LineArithmetic& rules);
// The ellipsis of the ExpenseName column: clears the name, which runs the
// lookup. Nothing on a read-only grid.
void LineExpenseButtonClick(LineArithmetic& rules, bool gridReadOnly);

// The settle-at-once box ("结款") of receipts, deliveries and expenses was
// clicked. While the bill is being added or edited (`editing`) an operator
// without the right bCollate on the form is refused with a message: the answer
// is false and the box goes back to its previous state (the
// right is HasRight(c, strCurUserNo, strModuleNo, "bCollate")). Otherwise, checked:
// PatchAmount := the lines' total (while editing) and CollateType := 1;
// unchecked: PatchAmount := 0 (while editing), the settlement account
// (RePayType, RePayName) is cleared and CollateType := 0; each only where the
// master has the field. `lineTotal` is asked only when needed.
bool CollateOptionClicked(DataSet& master, bool checked, bool editing, bool hasCollateRight,
                          const std::function<Decimal()>& lineTotal);
