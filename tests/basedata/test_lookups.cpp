// The base-data lookups on both engines: one table of cases runs every
// lookup of the common form through the same scenarios with a scripted
// selector step (found at once, several rows, a stopped row, an empty value,
// no match, a cancelled choice, a quote in the value, a field that is not
// offered); then the department pick, the advanced filter's pickers, and one
// lookup whose real goods selector is driven offscreen.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/FilterDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

using LookupFn = bool (*)(const QString&, const QString&, const Condition&, DataSet&);

// Every key starts with zeros: a key squeezed through a number would lose them.
QString keyOf(int n) {
    return QStringLiteral("000100000%1").arg(n);
}

// The rows every looked-up table gets (K7 only in the employees).
struct RowDef {
    int n;
    const char* code;
    const char* name;
    bool stopped;
    bool counterman;
};
const RowDef kRows[] = {
    {1, "C1", "Alpha", false, true}, {2, "C2", "Twin", false, true},   {3, "C3", "Twin", false, true},
    {4, "C4", "Halted", true, true}, {5, "C5", "O'Neil", false, true}, {6, "C6", "", false, true},
};

struct KindCase {
    const char* label;
    LookupFn lookup;
    LookupKind kind;
    const char* table;
    const char* keyField;
    const char* codeField; // as callers spell them (case ignored)
    const char* nameField;
    bool stopColumn;     // the table has a stop flag, so a stopped row is never found or offered
    bool selectorAtOnce; // an empty value opens the selector without a query
    bool readOnly;       // the row read back after the selector is read-only
};
const KindCase kKinds[] = {
    {"employee", LookupEmployee, LookupKind::Employee, "JBEmployee", "EmployeeNo", "EmployeeCode",
     "EmployeeName", true, false, false},
    {"salesman", LookupSalesman, LookupKind::Salesman, "JBEmployee", "EmployeeNo", "EmployeeCode",
     "EmployeeName", true, false, false},
    {"supplier", LookupSupplier, LookupKind::Supplier, "JBSupplier", "SupplierNo", "SupplierCode",
     "SupplierName", true, true, false},
    {"client", LookupClient, LookupKind::Client, "JBClient", "ClientNo", "ClientCode", "ClientName", true,
     true, false},
    {"expense", LookupExpense, LookupKind::Expense, "JBExpense", "ExpenseNo", "ExpenseCode", "ExpenseName",
     false, false, false},
    {"account", LookupRePay, LookupKind::RePay, "JBAccountDetail", "AccSubjectNo", "AccSubjectCode",
     "AccSubjectName", false, false, false},
    {"store", LookupStore, LookupKind::Store, "JBStore", "StoreNo", "storeCode", "StoreName", true, true,
     true},
    {"goods", LookupGoods, LookupKind::Goods, "JBGoods", "GoodsNo", "GoodsCode", "GoodsName", true, true,
     false},
    {"card", LookupCards, LookupKind::Cards, "QTCards", "CardNo", "CardsCode", "HolderNAme", true, false,
     true},
    {"shop", LookupQTShop, LookupKind::QTShop, "QTShop", "ShopNo", "ShopCode", "SHopName", false, false,
     false},
    {"cashier", LookupCashier, LookupKind::Cashier, "QTCashier", "CashierNo", "CashierCode", "CashierName",
     false, false, false},
};

struct SelectorCall {
    LookupKind kind;
    QString value;
    Condition where;
};

class LookupTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        QStringList tables;
        for (const KindCase& k : kKinds) {
            if (tables.contains(k.table)) continue;
            tables << k.table;
            for (const RowDef& r : kRows)
                insertRow(k, r);
        }
        // An employee who serves no counter.
        insertRow(kKinds[0], {7, "C7", "Clerk", false, false});
        SetLookupSelectorRunner([this](LookupKind kind, const QString& value, const Condition& where) {
            calls.push_back({kind, value, where});
            return answer;
        });
    }
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetDepartmentPickerForTest({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void insertRow(const KindCase& k, const RowDef& r) {
        QString columns =
            QStringLiteral("%1, %2, %3")
                .arg(QLatin1String(k.keyField), QLatin1String(k.codeField), QLatin1String(k.nameField));
        QVariantList values = {keyOf(r.n), QString::fromUtf8(r.code), QString::fromUtf8(r.name)};
        if (k.stopColumn) {
            columns += QStringLiteral(", StopFlag");
            values << (r.stopped ? 1 : 0);
        }
        if (QString::fromLatin1(k.table) == QLatin1String("JBEmployee")) {
            columns += QStringLiteral(", CountermanFlag");
            values << (r.counterman ? 1 : 0);
        }
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        conn().exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                        .arg(QLatin1String(k.table), columns, marks.join(',')),
                    values);
    }
    static QStringList keysIn(const DataSet& ds, const QString& keyField) {
        QStringList keys;
        for (int r = 0; r < ds.rowCount(); ++r)
            keys << ds.valueAt(r, keyField).toString();
        keys.sort();
        return keys;
    }
    // The keys a selector shown under the condition could offer.
    QStringList offered(const KindCase& k, const Condition& where) {
        const QString alias = LookupKindOf(k.kind).alias;
        QSqlQuery q = conn().query(
            QStringLiteral("SELECT %1 FROM %2 %3 WHERE %4 ORDER BY %1")
                .arg(QLatin1String(k.keyField), QLatin1String(k.table), alias, where.whereText()),
            where.values());
        QStringList keys;
        while (q.next())
            if (q.value(0).toString().startsWith(keyOf(0).left(9)))
                keys << q.value(0).toString(); // ours only
        return keys;
    }

    QStringList messages;
    std::vector<SelectorCall> calls;
    LookupChoice answer;
};
TESSALY_BOTH_ENGINES(LookupTest);

} // namespace

TEST_P(LookupTest, EveryLookupFindsOrAsksItsSelector) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.label);
        const QString code = QString::fromLatin1(k.codeField), name = QString::fromLatin1(k.nameField);
        const QString alias = LookupKindOf(k.kind).alias;
        const QString qualifiedCode = alias.isEmpty() ? code : alias + '.' + code;
        DataSet ds;
        const LookupChoice cancel{false, QString()};

        // One row: found at once, no dialog.
        calls.clear();
        answer = cancel;
        EXPECT_TRUE(k.lookup(code, "C1", Condition(), ds));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(keysIn(ds, k.keyField), QStringList({keyOf(1)}));

        // Several rows by name: all of them, no dialog.
        EXPECT_TRUE(k.lookup(name, "Twin", Condition(), ds));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(keysIn(ds, k.keyField), QStringList({keyOf(2), keyOf(3)}));

        // A stopped row: never found where the table stops rows; the selector is asked.
        const bool found = k.lookup(code, "C4", Condition(), ds);
        EXPECT_EQ(found, !k.stopColumn);
        EXPECT_EQ(calls.size(), k.stopColumn ? 1u : 0u);
        EXPECT_EQ(keysIn(ds, k.keyField), k.stopColumn ? QStringList() : QStringList({keyOf(4)}));

        // An empty value: queried (finds the row with an empty name), or the selector at once.
        calls.clear();
        EXPECT_EQ(k.lookup(name, "", Condition(), ds), !k.selectorAtOnce);
        ASSERT_EQ(calls.size(), k.selectorAtOnce ? 1u : 0u);
        if (k.selectorAtOnce) {
            EXPECT_EQ(calls[0].value, QString());
            EXPECT_TRUE(ds.isActive() && ds.isEmpty());
        } else {
            EXPECT_EQ(keysIn(ds, k.keyField), QStringList({keyOf(6)}));
        }

        // No match: the selector gets the value and the caller's condition with
        // the stop filter; the chosen row is read back by its key.
        calls.clear();
        answer = {true, keyOf(1)};
        const Condition callers(qualifiedCode + "<>?", {"C3"});
        EXPECT_TRUE(k.lookup(code, "zz", callers, ds));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, k.kind);
        EXPECT_EQ(calls[0].value, "zz");
        QStringList expected;
        for (const RowDef& r : kRows)
            if (r.n != 3 && !(k.stopColumn && r.stopped)) expected << keyOf(r.n);
        if (QString::fromLatin1(k.table) == QLatin1String("JBEmployee") && k.kind == LookupKind::Employee)
            expected << keyOf(7);
        EXPECT_EQ(offered(k, calls[0].where), expected);
        EXPECT_EQ(keysIn(ds, k.keyField), QStringList({keyOf(1)}));
        EXPECT_EQ(ds.field(0).readOnly, k.readOnly);

        // Cancelled: false, the dataset open and empty.
        answer = cancel;
        EXPECT_FALSE(k.lookup(code, "zz", Condition(), ds));
        EXPECT_TRUE(ds.isActive());
        EXPECT_TRUE(ds.isEmpty());

        // A quote is only a character of the value.
        calls.clear();
        EXPECT_TRUE(k.lookup(name, "O'Neil", Condition(), ds));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(keysIn(ds, k.keyField), QStringList({keyOf(5)}));

        // A column the lookup does not offer is refused before anything runs.
        EXPECT_THROW(k.lookup("Memo", "x", Condition(), ds), DbError);
        EXPECT_THROW(k.lookup(code + "='' OR 1=1 --", "x", Condition(), ds), DbError);
        EXPECT_TRUE(calls.empty());
    }

    // The salesman lookup offers only employees who serve a counter.
    DataSet ds;
    answer = {false, QString()};
    calls.clear();
    EXPECT_TRUE(LookupEmployee("EmployeeCode", "C7", Condition(), ds));
    EXPECT_FALSE(LookupSalesman("EmployeeCode", "C7", Condition(), ds));
    EXPECT_EQ(calls.size(), 1u);
}

TEST_P(LookupTest, DepartmentPickedIsTheOnlyRowAndACancelLeavesTheDataset) {
    conn().exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                "VALUES('00010001', '01', '门店部', '0', '00010001')");
    conn().exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                "VALUES('00010002', '02', '财务部', '0', '00010002')");
    DataSet ds;
    SetDepartmentPickerForTest([] { return QStringLiteral("00010002"); });
    EXPECT_TRUE(LookupDepartment(ds));
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("DepartmentName"), QStringLiteral("财务部"));

    SetDepartmentPickerForTest([] { return QString(); });
    EXPECT_FALSE(LookupDepartment(ds));
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("DepartmentNo"), QStringLiteral("00010002"));
}

TEST_P(LookupTest, FilterPickersTakeTheKeyAndShowTheName) {
    ResetFilterPickers();
    for (int tv = 10; tv <= 19; ++tv) {
        const FilterPickerEntry* e = FindFilterPicker(tv);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->enabled()) << tv;
    }
    RegisterLookupFilterPickers();
    for (int tv = 10; tv <= 19; ++tv)
        EXPECT_TRUE(FindFilterPicker(tv)->enabled()) << tv;

    // The client picker opens its selector under "1=1" without a value; the
    // chosen row's key and name come back.
    answer = {true, keyOf(2)};
    std::optional<FilterPick> pick = FindFilterPicker(11)->pick(nullptr);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->key, keyOf(2));
    EXPECT_EQ(pick->text, "Twin");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, LookupKind::Client);
    EXPECT_EQ(calls[0].value, QString());
    // Nothing chosen: nothing picked.
    answer = {false, QString()};
    EXPECT_FALSE(FindFilterPicker(12)->pick(nullptr));
    ResetFilterPickers();
}

// The goods lookup with its real selector: a typed text that matches nothing
// opens TfrmSelectGoodsOne with the text as its search; the operator clears
// the search, sees only active goods and chooses one.
TEST_P(LookupTest, GoodsLookupOpensTheRealSelector) {
    SetLookupSelectorRunner({});
    // The base-data area's window list, which the program reads at start,
    // registers the selectors.
    (void)BaseDataWindows();
    QString preset;
    int shownBeforeSearch = -1;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        TfrmSelectGoodsOne* s = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmSelectGoodsOne*>(w); d && d->isVisible()) s = d;
        ASSERT_TRUE(s);
        preset = s->suiCodeWhere->text();
        shownBeforeSearch = s->dtsSelect->rowCount();
        s->suiCodeWhere->clear();
        s->siobtQuery->click();
        for (int r = 0; r < s->dtsSelect->rowCount(); ++r)
            listed << s->dtsSelect->valueAt(r, "GoodsNo").toString();
        ASSERT_TRUE(s->dtsSelect->locate("GoodsNo", keyOf(5)));
        s->suibtSelect->click();
    });
    DataSet ds;
    EXPECT_TRUE(LookupGoods("GoodsName", "zz", Condition(), ds));
    EXPECT_EQ(preset, "zz");
    EXPECT_EQ(shownBeforeSearch, 0);
    listed.sort();
    EXPECT_EQ(listed, QStringList({keyOf(1), keyOf(2), keyOf(3), keyOf(5), keyOf(6)})); // not the stopped one
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("GoodsNo"), keyOf(5));
    EXPECT_EQ(ds.text("GoodsName"), "O'Neil");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}
