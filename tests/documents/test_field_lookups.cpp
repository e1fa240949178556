// The lookups of a bill's master fields and of its line store, on both
// engines, over the base-data lookups with a scripted selector step: one
// table of cases types, presses Enter, clicks the button or changes the name
// field, and reads the master row back; then the salesman's handler taking
// over the employee name, and the line store.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/documents/FieldLookups.h"
#include "backoffice/documents/LineEntry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"

#include <vector>

namespace {

// One opening of the selector as the scripted runner saw it. Tests check the number of these as
// well as their content, so a lookup that should be settled by code alone must leave none.
struct SelectorCall {
    LookupKind kind;
    QString value;
};

// Sets the name only, so the type stays FieldDef's default. A test that needs another type adds
// its own FieldDef, as the settlement test does for its amount and type fields.
QVector<FieldDef> textFields(std::initializer_list<const char*> names) {
    QVector<FieldDef> fields;
    for (const char* n : names) {
        FieldDef f;
        f.name = QString::fromLatin1(n);
        fields << f;
    }
    return fields;
}

// Null shows as "<null>", so a cleared-to-Null field differs from an empty one.
QString readBack(const DataSet& ds, const QString& names) {
    // Only the part before each '=' is used, so a test passes its expected string as the list of
    // names and compares the result with that same string. Fields the string does not name are not
    // checked.
    QStringList out;
    for (const QString& pair : names.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0);
        out << name + '=' + (ds.isNull(name) ? QStringLiteral("<null>") : ds.text(name));
    }
    return out.join(';');
}

// Fills the row with the hooks suspended, so start values run no change handlers. With them
// active, a start of SupplierName=Acme could set off a lookup and spoil the count of selector
// calls. An empty string changes nothing, while "StoreName=" writes an empty text, not Null.
void setPlain(DataSet& ds, const QString& values) {
    ds.suspendHooks();
    for (const QString& pair : values.split(';', Qt::SkipEmptyParts))
        ds.setValue(pair.section('=', 0, 0), pair.section('=', 1));
    ds.resumeHooks();
}

// Gives each test one row in every base-data table it looks in, and a selector that records how it
// was opened and returns whatever answer holds at that moment. A test sets answer before the step
// that should open the selector.
class FieldLookupTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be tested here before the connection is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // MasterLookups is handed a data set but no connection, so the global main connection is
        // opened on the account database that the test works with.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        // Each row below has its own number and code, so a number read back from a bill tells
        // which table it was found in.
        conn().exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, Address, LinkMan) "
                    "VALUES('0009000001', 'S01', 'Acme', '东大街1号', '王')");
        conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, Address) "
                    "VALUES('0009000002', 'C01', 'Beta', '西路2号')");
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('0009000003', 'ST1', '北仓')");
        conn().exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName) "
                    "VALUES('0009000004', 'A01', '现金柜')");
        // The salesman test finds this employee by typing E01; CountermanFlag is 1 on the row.
        conn().exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, CountermanFlag) "
                    "VALUES('0009000005', 'E01', '李', 1)");
        SetLookupSelectorRunner([this](LookupKind kind, const QString& value, const Condition&) {
            calls.push_back({kind, value});
            return answer;
        });
    }
    // The selector runner and the message handler both capture this fixture, so they are taken out
    // before it is destroyed. Left in place, a later lookup or message would call into a dead
    // object.
    void TearDown() override {
        SetLookupSelectorRunner({});
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Builds one posted row with every field still Null, which the "<null>" expectations rely on.
    // The fields of all kinds sit side by side, so a lookup writing to the wrong ones shows up:
    // the source store case expects StoreNo to stay Null.
    static void makeMaster(DataSet& master) {
        master.createFields(
            textFields({"SupplierNo", "SupplierName", "Address", "LinkMan", "TelePhone", "ClientNo",
                        "ClientName", "StoreNo", "StoreCode", "StoreName", "RePayType", "RePayName",
                        "EmployeeNo", "EmployeeName", "OutStoreNo", "OutStoreCode", "OutStoreName"}));
        master.append();
        master.post();
    }

    QStringList messages;
    std::vector<SelectorCall> calls;
    // A default LookupChoice stands for a cancelled selector, so a test that never sets this gets
    // a cancel each time.
    LookupChoice answer;
};
TESSALY_BOTH_ENGINES(FieldLookupTest);

// How a case starts its lookup: ButtonClick, EnterPressed, or a write to the name field that sets
// off its attached handler.
enum How { Button, Enter, NameTyped };

} // namespace

// Every case works on a fresh master, so their order does not matter. For example, "zzz" matches
// no supplier code, the selector opens with "zzz", the cancel comes back, and SupplierNo and
// SupplierName both end as Null.
TEST_P(FieldLookupTest, AMasterFieldFillsFromItsCodeOrTheSelector) {
    const char* const supplier = "SupplierNo=0009000001;SupplierName=Acme;Address=东大街1号;LinkMan=王";
    const struct {
        const char* label;
        // Picks the lookup through MasterLookupKindOf: 1 is the supplier, 2 the client, 3 the
        // store, 4 the settlement account and 7 the source store.
        int tag;
        How how;
        const char* start; // the master before
        const char* typed; // what the edit shows
        bool readOnly;
        const char* chosen;   // the selector's answer; nullptr: cancelled
        const char* selector; // the value the selector opened with; nullptr: no selector
        bool ran;
        const char* expected;
    } cases[] = {
        {"a supplier code fills the bill", 1, Button, "", "S01", false, nullptr, nullptr, true, supplier},
        {"text that matches no code opens the selector preset", 1, Button, "", "Acm", false, "0009000001",
         "Acm", true, supplier},
        {"cancelling clears number and name", 1, Button, "SupplierNo=0009000001;SupplierName=Acme", "zzz",
         false, nullptr, "zzz", true, "SupplierNo=<null>;SupplierName=<null>"},
        {"Enter in an empty edit opens the selector", 1, Enter, "", "", false, "0009000001", "", true,
         supplier},
        {"Enter after typing a code fills the supplier", 1, Enter, "", "S01", false, nullptr, nullptr, true,
         supplier},
        {"Enter in a bill that has a supplier does nothing", 1, Enter,
         "SupplierNo=0009000001;SupplierName=Acme", "zzz", false, nullptr, nullptr, false,
         "SupplierNo=0009000001;SupplierName=Acme;Address=<null>"},
        {"a read-only edit does nothing", 1, Button, "", "S01", true, nullptr, nullptr, false,
         "SupplierNo=<null>;SupplierName=<null>"},
        {"a read-only edit ignores Enter too", 1, Enter, "", "S01", true, nullptr, nullptr, true,
         "SupplierNo=<null>;SupplierName=<null>"},
        {"a typed supplier name looks up", 1, NameTyped, "", "S01", false, nullptr, nullptr, true, supplier},
        {"a name cleared on an empty bill does nothing", 1, NameTyped, "", "", false, nullptr, nullptr, false,
         "SupplierNo=<null>;SupplierName="},
        {"a client from the selector", 2, Button, "", "", false, "0009000002", "", true,
         "ClientNo=0009000002;ClientName=Beta;Address=西路2号"},
        {"a store code", 3, Button, "", "ST1", false, nullptr, nullptr, true,
         "StoreNo=0009000003;StoreCode=ST1;StoreName=北仓"},
        {"no store chosen", 3, Button, "StoreNo=0009000003;StoreCode=ST1;StoreName=北仓", "x", false, nullptr,
         "x", true, "StoreNo=<null>;StoreCode=;StoreName="},
        {"a settlement account code", 4, Button, "", "A01", false, nullptr, nullptr, true,
         "RePayType=0009000004;RePayName=现金柜"},
        {"no settlement account chosen", 4, Button, "RePayType=0009000004;RePayName=现金柜", "x", false,
         nullptr, "x", true, "RePayType=<null>;RePayName="},
        {"a source store", 7, Button, "", "ST1", false, nullptr, nullptr, true,
         "OutStoreNo=0009000003;OutStoreCode=ST1;OutStoreName=北仓;StoreNo=<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        // The chosen numbers are plain digits, so Latin-1 is enough here; the texts of a case can
        // hold Chinese and go through fromUtf8.
        answer = c.chosen ? LookupChoice{true, QString::fromLatin1(c.chosen)} : LookupChoice{};
        DataSet master;
        makeMaster(master);
        setPlain(master, QString::fromUtf8(c.start));
        MasterLookups lookups(master);
        // Any other tag reads as an empty edit, so a lookup that asked for the wrong edit would
        // not get the typed text.
        lookups.editText = [&](int tag) { return tag == c.tag ? QString::fromUtf8(c.typed) : QString(); };
        lookups.editReadOnly = [&](int tag) { return tag == c.tag && c.readOnly; };
        // Has to come before the name is written below, since the NameTyped cases reach the lookup
        // only through the attached handler.
        lookups.AttachNameHandlers();
        bool ran = false;
        switch (c.how) {
        case Button:
            lookups.ButtonClick(c.tag); // runs unconditionally: the values below tell
            ran = c.ran;
            break;
        case Enter:
            // The result does not say whether a lookup took place: it is true for a read-only
            // edit, where the bill stays as it was, and false when the bill already has a
            // supplier.
            ran = lookups.EnterPressed(c.tag);
            break;
        case NameTyped:
            master.setValue(QString::fromLatin1(MasterLookupKindOf(c.tag)->nameField),
                            QString::fromUtf8(c.typed));
            // A field write returns nothing, so the lookup is recognised by its traces: a selector
            // call or a filled number. "S01" fills SupplierNo without a selector, giving true; the
            // empty name leaves neither, giving false. This works because the NameTyped cases
            // start without a number.
            ran =
                !calls.empty() || !master.isNull(QString::fromLatin1(MasterLookupKindOf(c.tag)->numberField));
            break;
        }
        EXPECT_EQ(ran, c.ran);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(master, expected), expected);
        if (c.selector) {
            // ASSERT rather than EXPECT, because calls[0] must not be read from an empty vector.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].value, QString::fromUtf8(c.selector));
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // The name field's handler is back after every lookup.
        EXPECT_TRUE(lookups.handlers().isAttached(QString::fromLatin1(MasterLookupKindOf(c.tag)->nameField)));
    }
    // The list is not cleared between cases, so this one check covers them all: neither a cancel
    // nor a read-only edit may show a message.
    EXPECT_TRUE(messages.isEmpty());
}

// The same field, EmployeeName, changes its kind of lookup during the test. Typing "x" opens the
// employee selector, the button of tag 6 finds E01 by its code without a selector, and typing "y"
// then opens the salesman selector, which makes two calls in all.
TEST_P(FieldLookupTest, AfterTheSalesmanLookupTheEmployeeNameSearchesSalesmen) {
    DataSet master;
    makeMaster(master);
    MasterLookups lookups(master);
    QString typed = QStringLiteral("nobody");
    // Captures typed by reference, so a later assignment to it changes what the edit shows.
    lookups.editText = [&](int) { return typed; };
    lookups.AttachNameHandlers();
    master.setValue(QStringLiteral("EmployeeName"), QStringLiteral("x"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, LookupKind::Employee);
    typed = QStringLiteral("E01");
    EXPECT_TRUE(lookups.ButtonClick(6));
    EXPECT_EQ(readBack(master, "EmployeeNo=0009000005;EmployeeName=李"),
              "EmployeeNo=0009000005;EmployeeName=李");
    // Back to a text that matches no code, so that the next change of the name has to open the
    // selector and reveal its kind.
    typed = QStringLiteral("nobody");
    master.setValue(QStringLiteral("EmployeeName"), QStringLiteral("y"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, LookupKind::Salesman);
}

// Covers the store of a line rather than of the bill. The master has store fields with the same
// names, so the results are read from lines.
TEST_P(FieldLookupTest, TheLineStoreComesFromTheStoreSelector) {
    DataSet master, lines;
    makeMaster(master);
    lines.createFields(textFields({"GoodsNo", "StoreNo", "StoreCode", "StoreName"}));
    lines.append();
    lines.post();
    LineEntry entry(lines, master, nullptr, QStringLiteral("frmCKMove"), PriceContext{&conn()});
    entry.OpenLineHandlers();

    LineStoreButtonClick(entry, true); // a read-only grid
    EXPECT_TRUE(calls.empty());

    answer = {true, QStringLiteral("0009000003")};
    LineStoreButtonClick(entry, false);
    // Choosing a store also writes StoreName, whose handler is attached; the count of one shows
    // that this write does not open the selector again.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, LookupKind::Store);
    // Qt treats a null QString as equal to an empty one, so either form of an empty preset passes.
    EXPECT_EQ(calls[0].value, QString()); // the selector always opens
    EXPECT_EQ(readBack(lines, "StoreNo=0009000003;StoreCode=ST1;StoreName=北仓"),
              "StoreNo=0009000003;StoreCode=ST1;StoreName=北仓");

    // Typing into the store name asks again; nothing chosen leaves the line as it is.
    answer = {};
    lines.setValue(QStringLiteral("StoreName"), QStringLiteral("南"));
    EXPECT_EQ(calls.size(), 2u);
    // The bill's own store loses its number on a cancel, but the line keeps 0009000003 beside the
    // newly typed name.
    EXPECT_EQ(readBack(lines, "StoreNo=0009000003;StoreName=南"), "StoreNo=0009000003;StoreName=南");
    EXPECT_TRUE(entry.handlers().isAttached(QStringLiteral("StoreName")));
}

// A side is chosen by typing into its name field, and the chosen account must differ from the one
// on the other side. With 0009000004 as the source, choosing 0009000004 as the target gives the
// message, leaves the source alone and clears the target to a Null number and an empty name.
TEST_P(FieldLookupTest, ATransferTakesTwoDifferentAccounts) {
    // The fixture has a single account, and a valid transfer needs a second one.
    conn().exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName) "
                "VALUES('0009000006', 'A02', '工行')");
    const struct {
        const char* label;
        // The name field typed into, which decides the side being filled; start usually holds the
        // opposite side.
        const char* field;
        const char* start;
        const char* chosen; // nullptr: nothing chosen
        const char* expected;
        QStringList messages;
    } cases[] = {
        {"the source account",
         "OutRePayName",
         "",
         "0009000004",
         "OutRePayType=0009000004;OutRePayName=现金柜;InRePayType=<null>",
         {}},
        {"the target account beside it",
         "InRePayName",
         "OutRePayType=0009000004;OutRePayName=现金柜",
         "0009000006",
         "OutRePayType=0009000004;OutRePayName=现金柜;InRePayType=0009000006;InRePayName=工行",
         {}},
        {"the same account on both sides is refused",
         "InRePayName",
         "OutRePayType=0009000004;OutRePayName=现金柜",
         "0009000004",
         "OutRePayType=0009000004;OutRePayName=现金柜;InRePayType=<null>;InRePayName=",
         {"转出帐户与转入帐户不能相同！"}},
        {"and the other way round",
         "OutRePayName",
         "InRePayType=0009000006;InRePayName=工行",
         "0009000006",
         "OutRePayType=<null>;OutRePayName=;InRePayType=0009000006",
         {"转出帐户与转入帐户不能相同！"}},
        {"nothing chosen clears the side",
         "OutRePayName",
         "OutRePayType=0009000004;OutRePayName=现金柜",
         nullptr,
         "OutRePayType=<null>;OutRePayName=",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        messages.clear();
        answer = c.chosen ? LookupChoice{true, QString::fromLatin1(c.chosen)} : LookupChoice{};
        DataSet master, lines;
        makeMaster(master);
        lines.createFields(textFields({"OutRePayType", "OutRePayName", "InRePayType", "InRePayName"}));
        lines.append();
        // Done before the handlers are opened and with hooks suspended, so the single selector
        // call expected below can come only from the typed change.
        setPlain(lines, QString::fromUtf8(c.start));
        LineEntry entry(lines, master, nullptr, QStringLiteral("frmCWMove"), PriceContext{&conn()});
        entry.OpenLineHandlers();
        // "x" is the code of neither account, so the selector opens in every case. No expected row
        // keeps it: a choice replaces it with the account's name, while a refusal or a cancel
        // empties the field.
        lines.setValue(QString::fromLatin1(c.field), QStringLiteral("x"));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, LookupKind::RePay);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(lines, expected), expected);
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(entry.handlers().isAttached(QString::fromLatin1(c.field)));
    }
}

// A name that exists, 运费, fills number and code without the selector. The unknown 邮费 opens the
// selector with that text, and after a cancel the line keeps the typed name with a Null number.
TEST_P(FieldLookupTest, ALineExpenseItemByNameOrFromTheSelector) {
    conn().exec(
        "INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName) VALUES('0009000007', 'F01', '运费')");
    const struct {
        const char* label;
        const char* form;
        bool button; // the column's button (else the name typed)
        bool readOnly;
        const char* typed;
        const char* chosen;   // the selector's answer; nullptr: cancelled
        const char* selector; // the value it opened with; nullptr: no selector
        // The value blnIncomeExpense must have once the selector has been opened: true for
        // frmCWIncome, false for frmJHExpense.
        bool income;
        const char* expected;
    } cases[] = {
        {"a typed name", "frmJHExpense", false, false, "运费", nullptr, nullptr, false,
         "ExpenseNo=0009000007;ExpenseCode=F01;ExpenseName=运费"},
        {"an unknown name, nothing chosen", "frmJHExpense", false, false, "邮费", nullptr, "邮费", false,
         "ExpenseNo=<null>;ExpenseName=邮费"},
        {"the button, an income item chosen", "frmCWIncome", true, false, "", "0009000007", "", true,
         "ExpenseNo=0009000007;ExpenseName=运费"},
        {"the button on a read-only grid", "frmJHExpense", true, true, "", "0009000007", nullptr, false,
         "ExpenseNo=<null>;ExpenseName=<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        calls.clear();
        // Starts as the opposite of the expected value, so the check below passes only if the
        // lookup sets the flag itself.
        blnIncomeExpense = !c.income;
        answer = c.chosen ? LookupChoice{true, QString::fromLatin1(c.chosen)} : LookupChoice{};
        DataSet master, lines;
        makeMaster(master);
        lines.createFields(textFields({"ExpenseNo", "ExpenseCode", "ExpenseName"}));
        lines.append();
        LineEntry entry(lines, master, nullptr, QString::fromLatin1(c.form), PriceContext{&conn()});
        entry.OpenLineHandlers();
        if (c.button)
            LineExpenseButtonClick(entry, c.readOnly);
        else
            lines.setValue("ExpenseName", QString::fromUtf8(c.typed));
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(lines, expected), expected);
        // The flag is compared only where the selector opened; the other cases just require that
        // it stayed closed.
        if (c.selector) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].kind, LookupKind::Expense);
            EXPECT_EQ(calls[0].value, QString::fromUtf8(c.selector));
            EXPECT_EQ(blnIncomeExpense, c.income);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_TRUE(entry.handlers().isAttached("ExpenseName"));
    }
}

// Needs no database: the row is built in memory and the lines' total comes from a callback. In
// these cases the missing right matters only while editing; when browsing, the type still becomes
// 1 and the amount of 5 is kept.
TEST(CollateOptionTest, SettlingAtOnceSetsOrClearsTheBillsSettlement) {
    const struct {
        const char* label;
        bool checked, editing, right;
        const char* start;
        // Whether the click is accepted. The refused case expects false, one message and an
        // unchanged row.
        bool answer;
        const char* expected;
        QStringList messages;
    } cases[] = {
        {"checked while editing takes the lines' total",
         true,
         true,
         true,
         "PatchAmount=0;CollateType=0",
         true,
         "PatchAmount=258.5;CollateType=1",
         {}},
        {"unchecked clears the account and the amount",
         false,
         true,
         true,
         "PatchAmount=258.5;CollateType=1;RePayType=0009000004;RePayName=现金柜",
         true,
         "PatchAmount=0;CollateType=0;RePayType=<null>;RePayName=<null>",
         {}},
        {"without the right while editing: refused",
         true,
         true,
         false,
         "PatchAmount=0;CollateType=0",
         false,
         "PatchAmount=0;CollateType=0",
         {"对不起，您没有权限使用该功能，请与系统管理员联系。"}},
        {"without the right while browsing: no check, no amount",
         true,
         false,
         false,
         "PatchAmount=5;CollateType=0",
         true,
         "PatchAmount=5;CollateType=1",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList messages;
        // Captures the list of this one pass by reference, so the handler is removed again before
        // the pass ends.
        SetMessageHandler([&](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        DataSet master;
        // The account fields are text, but the amount and the type get real number types; the
        // cases still write and compare them as text.
        QVector<FieldDef> fields = textFields({"RePayType", "RePayName"});
        FieldDef patch;
        patch.name = "PatchAmount";
        patch.type = FieldType::Decimal;
        FieldDef type;
        type.name = "CollateType";
        type.type = FieldType::Integer;
        master.createFields(fields << patch << type);
        master.append();
        setPlain(master, QString::fromUtf8(c.start));
        master.post();
        // Counts how often the total is asked for. It must be fetched once when the box is checked
        // while editing with the right, and not at all when unchecking, refusing or browsing.
        int asked = 0;
        const bool answer = CollateOptionClicked(master, c.checked, c.editing, c.right, [&] {
            ++asked;
            return Decimal::fromString("258.5");
        });
        SetMessageHandler(nullptr);
        EXPECT_EQ(answer, c.answer);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(readBack(master, expected), expected);
        EXPECT_EQ(asked, c.checked && c.editing && c.right ? 1 : 0);
        EXPECT_EQ(messages, c.messages);
    }
}
