/*
 * Fills header and line columns of a document from records the user picks, such as partners,
 * stores, accounts, employees and expense items. For the header, a table of lookup kinds says what
 * to search, copy and clear, and MasterLookups runs an entry on Enter or when a name field
 * changes. The line functions do the same for the current line, each with its own rules. A lookup
 * writes the very name field whose change can start it, so that field's handler is detached while
 * the lookup runs.
 */
#include "backoffice/documents/FieldLookups.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

namespace {

QString s(const char* name) {
    return QString::fromLatin1(name);
}

// Pairs of target and source column, shared by the header's store lookup and LineStoreLookup.
const QVector<QPair<const char*, const char*>> kStoreCopies = {
    {"StoreNo", "StoreNo"}, {"StoreCode", "StoreCode"}, {"StoreName", "StoreName"}};

} // namespace

// An entry gives the tag, the lookup, the department switch, the search, number and name fields,
// the target-source pairs, the partner extras switch, and the columns cleared to Null and to empty
// text. Tags 3, 7 and 8 run the same store lookup into different columns: tag 7 copies the found
// StoreNo to OutStoreNo, tag 8 to InStoreNo.
const QVector<MasterLookupKind>& MasterLookupKinds() {
    // clang-format off
    static const QVector<MasterLookupKind> kinds = {
        {1, LookupKind::Supplier, false, "SupplierCode", "SupplierNo", "SupplierName",
         {{"SupplierNo", "SupplierNo"}, {"SupplierName", "SupplierName"}}, true, {"SupplierNo", "SupplierName"}, {}},
        {2, LookupKind::Client, false, "ClientCode", "ClientNo", "ClientName",
         {{"ClientNo", "ClientNo"}, {"ClientName", "ClientName"}}, true, {"ClientNo", "ClientName"}, {}},
        {3, LookupKind::Store, false, "StoreCode", "StoreNo", "StoreName", kStoreCopies, false,
         {"StoreNo"}, {"StoreCode", "StoreName"}},
        {4, LookupKind::RePay, false, "AccSubjectCode", "RePayType", "RePayName",
         {{"RePayType", "AccSubjectNo"}, {"RePayName", "AccSubjectName"}}, false, {"RePayType"}, {"RePayName"}},
        {5, LookupKind::Employee, true, "", "DepartmentNo", "DepartmentName",
         {{"DepartmentNo", "DepartmentNo"}, {"DepartmentName", "DepartmentName"}}, false, {"DepartmentNo"},
         {"DepartmentName"}},
        {6, LookupKind::Salesman, false, "EmployeeCode", "EmployeeNo", "EmployeeName",
         {{"EmployeeNo", "EmployeeNo"}, {"EmployeeName", "EmployeeName"}}, false, {"EmployeeNo", "EmployeeName"}, {}},
        {7, LookupKind::Store, false, "StoreCode", "OutStoreNo", "OutStoreName",
         {{"OutStoreNo", "StoreNo"}, {"OutStoreCode", "StoreCode"}, {"OutStoreName", "StoreName"}}, false,
         {"OutStoreNo"}, {"OutStoreCode", "OutStoreName"}},
        {8, LookupKind::Store, false, "StoreCode", "InStoreNo", "InStoreName",
         {{"InStoreNo", "StoreNo"}, {"InStoreCode", "StoreCode"}, {"InStoreName", "StoreName"}}, false,
         {"InStoreNo"}, {"InStoreCode", "InStoreName"}},
        {60, LookupKind::Employee, false, "EmployeeCode", "EmployeeNo", "EmployeeName",
         {{"EmployeeNo", "EmployeeNo"}, {"EmployeeName", "EmployeeName"}}, false, {"EmployeeNo", "EmployeeName"}, {}},
    };
    // clang-format on
    return kinds;
}

const MasterLookupKind* MasterLookupKindOf(int tag) {
    for (const MasterLookupKind& k : MasterLookupKinds())
        if (k.tag == tag) return &k;
    return nullptr;
}

MasterLookups::MasterLookups(DataSet& master) : m_master(master), m_handlers(master) {}

void MasterLookups::attachName(int tag) {
    const MasterLookupKind* k = MasterLookupKindOf(tag);
    if (k) m_handlers.attach(s(k->nameField), [this, tag](const QString&) { NameChanged(tag); });
}

void MasterLookups::AttachNameHandlers() {
    for (const MasterLookupKind& k : MasterLookupKinds())
        if (k.tag != 6)
            attachName(k.tag); // the employee name searches any employee until a salesman lookup ran
}

// Returns true only when a record was chosen and copied. An unknown tag or a read-only control
// leaves the master untouched; a lookup that ends without a record clears the kind's number and
// name, so no old number stays beside a name that was not found.
bool MasterLookups::RunLookup(int tag) {
    const MasterLookupKind* k = MasterLookupKindOf(tag);
    if (!k) return false;
    if (editReadOnly && editReadOnly(tag)) return false;
    const QString value = editText ? editText(tag) : QString();

    // With the handler attached, writing the name below would call NameChanged and start the
    // lookup again.
    const QString nameField = s(k->nameField);
    // The salesman lookup leaves its own handler on the shared name field.
    HandlersDetached detached(m_handlers, {nameField}, [this, tag] { attachName(tag); });
    DataSet found;
    const bool chosen = k->department
                            ? LookupDepartment(found)
                            : LookupBaseRow(k->lookup, s(k->searchField), value, Condition(), found);
    // Both outcomes write to the master, so it needs edit state before either branch; an insert or
    // edit under way is left alone.
    if (m_master.state() == DataSetState::Browse) m_master.edit();
    if (chosen && found.isActive() && !found.isEmpty()) {
        for (const auto& [to, from] : k->copies)
            if (m_master.hasField(s(to)) && found.hasField(s(from)))
                m_master.setValue(s(to), found.value(s(from)));
        if (k->partnerExtras)
            for (const char* f : {"Address", "SendAddress", "TelePhone", "LinkMan", "NeedRecive"})
                if (m_master.hasField(s(f)) && found.hasField(s(f)))
                    m_master.setValue(s(f), found.value(s(f)));
        return true;
    }
    for (const char* f : k->clearToNull)
        if (m_master.hasField(s(f))) m_master.setValue(s(f), QVariant());
    for (const char* f : k->clearToEmpty)
        if (m_master.hasField(s(f))) m_master.setValue(s(f), QString());
    return false;
}

// Runs the lookup only while the number is Null and the name blank. True means that the lookup
// ran, not that something was chosen.
bool MasterLookups::EnterPressed(int tag) {
    const MasterLookupKind* k = MasterLookupKindOf(tag);
    if (!k || !m_master.hasField(s(k->numberField)) || !m_master.hasField(s(k->nameField))) return false;
    if (!m_master.isNull(s(k->numberField)) || !m_master.text(s(k->nameField)).isEmpty()) return false;
    RunLookup(tag);
    return true;
}

// The opposite condition to EnterPressed: with number and name both blank there is nothing to
// search or clear. A name typed beside a Null number runs the lookup, and so does a name emptied
// while the number is still set.
bool MasterLookups::NameChanged(int tag) {
    const MasterLookupKind* k = MasterLookupKindOf(tag);
    if (!k || !m_master.hasField(s(k->numberField))) return false;
    if (m_master.isNull(s(k->numberField)) && m_master.text(s(k->nameField)).isEmpty()) return false;
    RunLookup(tag);
    return true;
}

// A cancelled or empty selection returns before any write, so the line keeps its store.
void LineStoreLookup(LineArithmetic& rules) {
    DataSet& line = rules.lines();
    HandlersDetached detached(rules.handlers(), {QStringLiteral("StoreName")}, [&rules] {
        rules.AttachRule(QStringLiteral("StoreName"), LineRule::LineStore);
    });
    DataSet found;
    // No value: the store selector always opens.
    if (!LookupStore(QStringLiteral("StoreName"), QString(), Condition(), found) || found.isEmpty()) return;
    if (line.state() == DataSetState::Browse) line.edit();
    for (const auto& [to, from] : kStoreCopies)
        if (line.hasField(s(to))) line.setValue(s(to), found.text(s(from)));
}

// Opens no selector itself: it writes Null to StoreName, and the change reaches whatever rule is
// attached to that field.
void LineStoreButtonClick(LineArithmetic& rules, bool gridReadOnly) {
    DataSet& line = rules.lines();
    if (gridReadOnly || !line.hasField(QStringLiteral("StoreName"))) return;
    if (line.state() == DataSetState::Browse) line.edit();
    line.setValue(QStringLiteral("StoreName"), QVariant());
}

// OutRePayName and InRePayName pair with OutRePayType and InRePayType; any other field name falls
// back to RePayName and RePayType.
void TransferAccountLookup(LineArithmetic& rules, const QString& field) {
    DataSet& line = rules.lines();
    const bool out = field.compare(QStringLiteral("OutRePayName"), Qt::CaseInsensitive) == 0;
    const bool in = field.compare(QStringLiteral("InRePayName"), Qt::CaseInsensitive) == 0;
    const QString name = out  ? QStringLiteral("OutRePayName")
                         : in ? QStringLiteral("InRePayName")
                              : QStringLiteral("RePayName");
    const QString type = out  ? QStringLiteral("OutRePayType")
                         : in ? QStringLiteral("InRePayType")
                              : QStringLiteral("RePayType");
    HandlersDetached detached(rules.handlers(), {name},
                              [&rules, name] { rules.AttachRule(name, LineRule::Transfer); });
    // Used when no account is chosen and when both sides match, so that no type number stays
    // beside an empty name.
    auto clearPair = [&] {
        if (line.state() == DataSetState::Browse) line.edit();
        if (line.hasField(type)) line.setValue(type, QVariant());
        line.setValue(name, QString());
    };
    DataSet found;
    if (!LookupRePay(QStringLiteral("AccSubjectName"), QString(), Condition(), found) || found.isEmpty()) {
        clearPair();
        return;
    }
    const QString chosen = found.text(QStringLiteral("AccSubjectName"));
    const QString otherSide = out  ? QStringLiteral("InRePayName")
                              : in ? QStringLiteral("OutRePayName")
                                   : QString();
    // The sides are compared by account name. If InRePayName already holds Cash and Cash is chosen
    // for OutRePayName, the out pair is cleared and the in pair stays.
    if (!otherSide.isEmpty() && line.hasField(otherSide) && chosen == line.text(otherSide)) {
        clearPair();
        ShowInfo(QStringLiteral("转出帐户与转入帐户不能相同！"));
        return;
    }
    if (line.state() == DataSetState::Browse) line.edit();
    if (line.hasField(type)) line.setValue(type, found.value(QStringLiteral("AccSubjectNo")));
    line.setValue(name, chosen);
}

// Searches with the text already in ExpenseName, unlike the line's store and account lookups,
// which pass an empty value. Without a choice the line stays as it was.
void LineExpenseLookup(LineArithmetic& rules) {
    DataSet& line = rules.lines();
    const QString name = QStringLiteral("ExpenseName");
    HandlersDetached detached(rules.handlers(), {name},
                              [&rules, name] { rules.AttachRule(name, LineRule::Expense); });
    // The shared flag tells the selector to offer income items instead of expense items.
    blnIncomeExpense = rules.moduleNo().compare(QStringLiteral("frmCWIncome"), Qt::CaseInsensitive) == 0;
    DataSet found;
    if (!LookupExpense(name, line.text(name), Condition(), found) || found.isEmpty()) return;
    if (line.state() == DataSetState::Browse) line.edit();
    for (const char* f : {"ExpenseNo", "ExpenseCode", "ExpenseName"})
        if (line.hasField(s(f))) line.setValue(s(f), found.value(s(f)));
}

void LineExpenseButtonClick(LineArithmetic& rules, bool gridReadOnly) {
    DataSet& line = rules.lines();
    if (gridReadOnly || !line.hasField(QStringLiteral("ExpenseName"))) return;
    if (line.state() == DataSetState::Browse) line.edit();
    // The rule is attached before the Null is written, so that this change already reaches it.
    rules.AttachRule(QStringLiteral("ExpenseName"), LineRule::Expense);
    line.setValue(QStringLiteral("ExpenseName"), QVariant());
}

// Returns false only for the refusal, before anything is written; a master with neither column
// returns true unchanged.
bool CollateOptionClicked(DataSet& master, bool checked, bool editing, bool hasCollateRight,
                          const std::function<Decimal()>& lineTotal) {
    if (editing && !hasCollateRight) {
        ShowInfo(QStringLiteral("对不起，您没有权限使用该功能，请与系统管理员联系。"));
        return false;
    }
    // PatchAmount changes only while editing, but CollateType follows the option in either case.
    const bool patch = master.hasField(QStringLiteral("PatchAmount")) && editing;
    const bool collate = master.hasField(QStringLiteral("CollateType"));
    if (!patch && !collate) return true;
    if (master.state() == DataSetState::Browse) master.edit();
    if (checked) {
        // Ticking takes over the line total: lines adding up to 120.50 give PatchAmount 120.50,
        // and without a lineTotal function it becomes 0.
        if (patch)
            master.setValue(QStringLiteral("PatchAmount"), (lineTotal ? lineTotal() : Decimal()).toVariant());
        if (collate) master.setValue(QStringLiteral("CollateType"), 1);
    } else {
        if (patch) master.setValue(QStringLiteral("PatchAmount"), Decimal().toVariant());
        // Unticking also drops the chosen account, which ticking leaves alone.
        if (collate) {
            for (const char* f : {"RePayType", "RePayName"})
                if (master.hasField(s(f))) master.setValue(s(f), QVariant());
            master.setValue(QStringLiteral("CollateType"), 0);
        }
    }
    return true;
}
