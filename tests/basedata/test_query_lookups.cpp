// The report panels' lookups as the base-data area registers them, on both
// engines: a record kind opens its selector with an empty value (expense
// items under "1=1") and hands back the chosen row's name and key, the
// department tree hands back its department, and nothing chosen is nothing.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/QueryLookupPickers.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/ui/QueryLookups.h"

namespace {

// Calls the lookups that RegisterQueryLookups puts in place, with the selector and the department
// tree replaced by functions. The runner set in SetUp notes the table, value and condition it was
// given in asked and returns choice; the lookup then turns the key in choice into a name and a
// key. A test therefore sets choice before run() and empties asked between comparisons. Runner,
// picker and registry are global, so TearDown clears them.
class QueryLookupTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // Bound values carry the quote in O'Brien unharmed into the row.
        conn().exec(
            "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, StopFlag) VALUES(?,?,?,0)",
            {"S01", "001", "O'Brien Ltd"});
        conn().exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES(?,?,?)",
                    {"E01", "001", QStringLiteral("运费")});
        conn().exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, AutoCode) "
                    "VALUES(?,?,?,?)",
                    {"D01", "001", QStringLiteral("门店部"), "0001"});
        // Emptied first, so that only what this registration adds can be found.
        ResetQueryLookups();
        RegisterQueryLookups();
        SetLookupSelectorRunner([this](LookupKind kind, const QString& value, const Condition& where) {
            asked << QStringLiteral("%1|%2|%3").arg(LookupKindOf(kind).table, value, where.text());
            return choice;
        });
    }
    void TearDown() override {
        // The runner holds a pointer to this fixture and must not outlive it.
        SetLookupSelectorRunner({});
        SetDepartmentPickerForTest({});
        ResetQueryLookups();
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    std::optional<QueryLookupPick> run(int kind) {
        const QueryLookup lookup = QueryLookupFor(kind);
        if (!lookup) {
            ADD_FAILURE() << "no lookup for kind " << kind;
            // ADD_FAILURE does not stop the test, so an empty result is returned instead of
            // calling an empty function.
            return std::nullopt;
        }
        return lookup(nullptr);
    }

    LookupChoice choice;
    QStringList asked;
};
TESSALY_BOTH_ENGINES(QueryLookupTest);

} // namespace

TEST_P(QueryLookupTest, EveryKindIsRegisteredAndARecordKindHandsBackTheChosenRow) {
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 31, 32, 60})
        EXPECT_TRUE(QueryLookupFor(kind)) << kind;

    choice = LookupChoice{true, QStringLiteral("S01")};
    std::optional<QueryLookupPick> pick = run(rlkSupplier);
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->name, "O'Brien Ltd");
    // The code handed back is the key SupplierNo, "S01", and not the SupplierCode "001".
    EXPECT_EQ(pick->code, "S01");
    // The selector opened at once, on suppliers not stopped.
    EXPECT_EQ(asked, QStringList({"JBSupplier||(1=1) AND (COALESCE(a.StopFlag,0)=0)"}));

    asked.clear();
    choice = LookupChoice{true, QStringLiteral("E01")};
    pick = run(rlkExpense);
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->name, QStringLiteral("运费"));
    EXPECT_EQ(asked, QStringList({"JBExpense||1=1"}));

    // A default choice means that nothing was chosen, and no pick comes back.
    choice = LookupChoice{};
    EXPECT_FALSE(run(rlkSupplier).has_value());
}

TEST_P(QueryLookupTest, TheDepartmentComesFromItsTree) {
    // The picker gives only the department's key; the name checked below has to be read from the
    // seeded row.
    SetDepartmentPickerForTest([] { return QStringLiteral("D01"); });
    const std::optional<QueryLookupPick> pick = run(rlkDepartment);
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->name, QStringLiteral("门店部"));
    SetDepartmentPickerForTest([] { return QString(); });
    EXPECT_FALSE(run(rlkDepartment).has_value());
}
