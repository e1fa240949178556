// The expense and income analyses, the production and material reports and
// the client-relations reports over the grown report fixture
// (tests/support/ReportFixtureMisc.h), on both engines: per family a table of
// panel inputs to rows, footer sums and a few cells, worked out by hand from
// the fixture; a total row's drill shows exactly its rows; and the detail
// windows, driven offscreen, open the documents their rows name.

#include "tests/support/ReportFixtureMisc.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/QryExpenseIncomeReports.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportConditions.h"
#include "backoffice/reports/ReportDrill.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"
#include "core/ui/Root.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Panel dates are plain ISO text, the form in which run() puts them into the date inputs and
// setDates() types them into a window.
const char* const kJune = "2026-06-01";
const char* const kJuneEnd = "2026-06-30";

// An unknown form name throws with the name in the message, so a misspelled table entry fails its
// test by name instead of dereferencing null. The result refers to the registered report's own
// description and is not a copy.
const ReportDescription& MiscDescribed(const QString& formName) {
    const RegisteredReport* r = FindRegisteredReport(formName);
    if (!r) throw std::runtime_error(("no report " + formName).toStdString());
    return r->description;
}

// A document window standing in for the real one: it takes the number handed over.
class MiscStandInDocument : public TfrmRootMDI {
  public:
    // The number is handed over through the global strOpenOrderNo. It is copied out and cleared at
    // once, so that the next document window created does not take the same number again.
    MiscStandInDocument(QWidget* owner, const QString& formName) : TfrmRootMDI(owner, formName) {
        orderNo = strOpenOrderNo;
        strOpenOrderNo.clear();
    }
    QString orderNo;
};

// One case of a table: a window, its panel (dates and named inputs), the
// rows' key column and the values expected there (a fixture document's name
// stands for its number), footer sums ("Field=value") and cells ("row:Field=value").
struct MiscReportCase {
    const char* form;
    const char* begin;
    const char* end;
    // Names must match the report's inputs exactly, case included ("suiedtExpense" but
    // "suiEdtEmployee"). run() fails the test for a name the report does not have.
    QVector<QPair<const char*, QString>> inputs;
    const char* keyField;
    // One entry per expected row, in the order the query returns them. A key that occurs on two
    // rows is listed twice, as the chance X is in the chance detail.
    QStringList keys;
    // The text after "=" is compared with the Decimal's own text, so it is written without
    // trailing zeros: "Amount=22", "Amount=32.5". With no rows the sum is "0".
    QStringList sums;
    // Row numbers count from 0: "1:Amount=7" means that the second row holds 7.
    QStringList cells;
};

// The condition is kept beside the rows because a drill narrows the very condition its total ran
// under; drilled() needs both.
struct MiscRun {
    Condition where;
    std::unique_ptr<DataSet> rows;
};

// The table tests query conn() directly and open no windows. The window tests call openMain()
// first, which connects the main connection and installs the message handler and the form factory
// that record what the windows do.
class MiscReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // fixture would be built on a database that is not ready.
        if (HasFatalFailure()) return;
        // The globals outlive a test object, so they are reset both before the fixture is built
        // and after the test, or one test's order number or user could reach the next.
        ResetGlobals();
        // An exception while the fixture is built becomes a fatal failure, and the test body does
        // not run on half the data.
        ASSERT_NO_THROW(fixture = BuildReportFixtureMisc(conn()));
    }
    void TearDown() override {
        // Every window is closed before one is deleted. Deleting a window also deletes the windows
        // it owns, whose QPointers then turn null; both loops allow for that, as deleting null
        // does nothing.
        for (QPointer<QWidget>& w : windows)
            if (w) w->close();
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        // Events still queued by the closing run here, while the factory, the handler and the
        // connection are still in place.
        QCoreApplication::processEvents();
        // Both callbacks installed by openMain() capture this test object, so they must be taken
        // out before it is destroyed.
        SetFormFactory(nullptr);
        SetMessageHandler(nullptr);
        if (MainConnection().isOpen()) {
            TDMFM::instance().closeAll();
            MainConnection().close();
        }
        ResetGlobals();
        DbTest::TearDown();
    }

    // Looks in this fixture first, then in the base fixture, and otherwise gives the name back
    // unchanged. So "XF2" becomes its document number, while codes such as "E1" or "C01" can stand
    // in the same key lists as they are. A misspelled document name also comes back as it is and
    // shows up as a mismatch.
    QString number(const QString& name) const {
        if (fixture.no.contains(name)) return fixture.no.value(name);
        return fixture.base.no.value(name, name);
    }

    // The window's query as "查 询" runs it: the panel's condition in "%s", or
    // in the parameters mode the panel's parameters.
    MiscRun run(const ReportDescription& d, const char* begin, const char* end,
                const QVector<QPair<const char*, QString>>& inputs = {}) {
        // Every input the report declares gets an entry, in declared order, also when the case
        // leaves it empty. Empty dates, as the client reports use, therefore pass through as empty
        // text.
        QVector<QueryInputValue> values;
        for (const QueryInputDef& def : d.inputs) {
            QueryInputValue v;
            v.def = def;
            if (def.tag == qctDateFrom) v.value = QString::fromLatin1(begin);
            if (def.tag == qctDateTo) v.value = QString::fromLatin1(end);
            // Named inputs are applied after the dates, so a case that names a date input would
            // override begin or end.
            for (const auto& [name, value] : inputs)
                if (def.name == QLatin1String(name)) v.value = value;
            values << v;
        }
        // A name that matches no input would otherwise be dropped silently and the query would run
        // wider than the case says. The check turns that into a failure naming the form and the
        // input.
        for (const auto& [name, value] : inputs) {
            bool found = false;
            for (const QueryInputDef& def : d.inputs)
                found = found || def.name == QLatin1String(name);
            EXPECT_TRUE(found) << d.formName.toStdString() << " has no input " << name;
        }
        MiscRun r;
        r.rows = std::make_unique<DataSet>();
        const QString sql = ReadModuleSQL(conn(), d.dataNo);
        // In this mode the panel does not become a condition: its values and the report's fixed
        // parameters are bound to the statement's named parameters, turned into positional ones.
        // The stored condition stays all(), since there is no panel condition to carry into a
        // drill.
        if (d.queryMode == ReportQueryMode::Parameters) {
            const PositionalStatement st = ReportParameterStatement(
                sql, Condition::all(), ReportParameterValues(values, {}, d.fixedParameters));
            r.where = Condition::all();
            r.rows->open(conn(), st.sql, st.values);
            return r;
        }
        QString explain;
        r.where = QueryPanelCondition(conn().dialect(), QueryPanelRows(values, {}), &explain);
        // A panel with nothing filled in can leave the condition empty. all() takes its place, so
        // the statement is opened with a condition that keeps every row.
        if (r.where.isEmpty()) r.where = Condition::all();
        r.rows->open(conn(), sql, r.where);
        return r;
    }
    // Adds in Decimal and not in double, so that the footers compare exactly: 12.5 + 20 gives
    // "32.5". Without rows the total stays at the default Decimal, which the tables expect as "0".
    static Decimal sum(DataSet& rows, const QString& field) {
        Decimal total;
        for (int r = 0; r < rows.rowCount(); ++r)
            total = total + Decimal::fromVariant(rows.valueAt(r, rows.fieldIndex(field)));
        return total;
    }
    // A number is passed through Decimal, so a cell compares the same whatever number of decimals
    // an engine shows. Text that does not read as a number, such as a name or the date
    // "2026-06-15", is returned unchanged. A code made of digits alone counts as a number here.
    static QString text(DataSet& rows, int row, const QString& field) {
        const QString shown = rows.textAt(row, rows.fieldIndex(field));
        bool isNumber = false;
        shown.toDouble(&isNumber);
        return isNumber ? Decimal::fromString(shown).toString() : shown;
    }
    // Joins the keys in row order, so one string comparison checks the rows, their order, their
    // number and any repeats. No rows give an empty string, which matches an empty key list.
    QString keysOf(DataSet& rows, const QString& field) {
        QStringList keys;
        for (int i = 0; i < rows.rowCount(); ++i)
            keys << rows.textAt(i, rows.fieldIndex(field));
        return keys.join(' ');
    }
    // Builds the expected side in the form keysOf() gives, with each fixture name replaced by its
    // number.
    QString expectedKeys(const QStringList& names) {
        QStringList out;
        for (const QString& n : names)
            out << number(n);
        return out.join(' ');
    }

    void runTable(const QVector<MiscReportCase>& cases) {
        for (const MiscReportCase& k : cases) {
            // Names the form and the period in each failure below. The same form occurs in several
            // cases, so the field values alone would not tell which one failed.
            SCOPED_TRACE(std::string(k.form) + " " + k.begin + ".." + k.end);
            const MiscRun r = run(MiscDescribed(QString::fromLatin1(k.form)), k.begin, k.end, k.inputs);
            DataSet& rows = *r.rows;
            // A wrong key list does not stop the case; the sums and cells are still compared,
            // which helps to see whether rows or amounts are off.
            EXPECT_EQ(keysOf(rows, QString::fromLatin1(k.keyField)).toStdString(),
                      expectedKeys(k.keys).toStdString());
            for (const QString& s : k.sums) {
                // Splits at the first "=": "Amount=32.5" gives the field Amount and the value
                // 32.5, and a value may itself contain "=".
                const QString field = s.section('=', 0, 0);
                EXPECT_EQ(sum(rows, field).toString().toStdString(), s.section('=', 1).toStdString())
                    << s.toStdString();
            }
            for (const QString& cell : k.cells) {
                // "0:ExpenseName=运费" splits into row 0, field ExpenseName and value 运费. The row
                // ends at the first ":" and the value starts after the first "=".
                const int row = cell.section(':', 0, 0).toInt();
                const QString field = cell.section(':', 1).section('=', 0, 0);
                // A row that does not exist must not be read. The assertion leaves runTable, so
                // the cases after this one are not run either.
                ASSERT_LT(row, rows.rowCount()) << cell.toStdString();
                EXPECT_EQ(text(rows, row, field).toStdString(), cell.section('=', 1).toStdString())
                    << cell.toStdString();
            }
        }
    }

    // A total's row drilled as the window drills it: the detail's rows.
    QString drilled(const char* totalForm, const char* begin, const char* end,
                    const QVector<QPair<const char*, QString>>& inputs, int row, const char* keyField) {
        const ReportDescription& total = MiscDescribed(QString::fromLatin1(totalForm));
        const MiscRun t = run(total, begin, end, inputs);
        // A function that returns a value cannot use ASSERT. The text returned here matches no
        // expected key list, so the caller's comparison fails and shows which row was missing.
        if (t.rows->rowCount() <= row) return QStringLiteral("no row %1").arg(row);
        QVariantList values;
        QStringList expressions;
        for (int i = 0; i < total.drillDown.keyFields.size(); ++i) {
            values << t.rows->valueAt(row, t.rows->fieldIndex(total.drillDown.keyFields[i]));
            // The value is read from the total's column, but the condition needs the expression by
            // which the detail's statement knows it. Where none is given for a key, the field name
            // itself serves.
            expressions << total.drillDown.keyExpressions.value(i, total.drillDown.keyFields[i]);
        }
        // Adds the row's keys to the condition the total ran under, so a salesman or period chosen
        // for the total still limits the detail.
        const Condition where = DrillDownCondition(t.where, expressions, values);
        for (const QVariant& v : values) {
            // The key values must travel as bound parameters and not appear in the condition's
            // text, which matters for names with a quote such as O'Neil. Empty values are skipped
            // because every text contains the empty string, so the check would fail for them.
            if (!v.toString().isEmpty()) {
                EXPECT_FALSE(where.text().contains(v.toString())) << where.text().toStdString();
            }
        }
        DataSet detail;
        // The detail's own statement runs under the drilled condition; its panel plays no part
        // here.
        detail.open(conn(), ReadModuleSQL(conn(), MiscDescribed(total.drillDown.targetForm).dataNo), where);
        return keysOf(detail, QString::fromLatin1(keyField));
    }

    // ---- windows ----------------------------------------------------------------------------
    void openMain() {
        // The windows read through the main connection, not through conn(), so it is opened on the
        // same account database the fixture was built in.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        // Messages are collected instead of shown, so no dialog waits for an answer offscreen.
        // Every message gets the same return value, and the tests then read the texts from the
        // list.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        SetFormFactory([this](const QString& formName, QWidget* owner) -> QWidget* {
            // Counted before the form is chosen, so a request that ends in null is recorded as
            // well.
            ++created[formName];
            if (const RegisteredReport* r = FindRegisteredReport(formName)) {
                TfrmRootReport* w = CreateRegisteredReport(*r, owner);
                windows << w;
                return w;
            }
            if (formName.startsWith(QLatin1String("frmQry"))) return nullptr;
            auto* w = new MiscStandInDocument(owner, formName);
            windows << w;
            return w;
        });
    }
    // Creates the report directly and not through the form factory, so it does not show in
    // created; the name must be a registered one. Events are processed after show() so that the
    // window is ready to be read or clicked on return.
    TfrmRootReport* openReport(const char* formName) {
        TfrmRootReport* r =
            CreateRegisteredReport(*FindRegisteredReport(QString::fromLatin1(formName)), nullptr);
        windows << r;
        r->show();
        QCoreApplication::processEvents();
        return r;
    }
    // Types into the line edits as a user would; nothing is queried until the query button is
    // clicked. The report must have both date inputs.
    static void setDates(TfrmRootReport* r, const QDate& begin, const QDate& end) {
        qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtBeginDate")))
            ->setText(begin.toString(Qt::ISODate));
        qobject_cast<QLineEdit*>(r->QueryInput(QStringLiteral("dtEndDate")))
            ->setText(end.toString(Qt::ISODate));
    }
    static QString inputText(TfrmRootReport* r, const char* input) {
        return qobject_cast<QLineEdit*>(r->QueryInput(QString::fromLatin1(input)))->text();
    }
    // Reads the report's data set and not the grid, in row order and with repeats kept.
    static QStringList listed(TfrmRootReport* r, const char* field = "OrderNo") {
        QStringList out;
        for (int row = 0; row < r->dtsReport->rowCount(); ++row)
            out << r->dtsReport->valueAt(row, field).toString();
        return out;
    }
    // Sends real mouse events to the first row that holds the value, so the grid's own
    // double-click handling is tested. The data set's row number is used as the grid's row, which
    // relies on both having the same order. The failed assertion leaves only this helper, not the
    // test.
    static void doubleClickRow(TfrmRootReport* r, const char* field, const QString& value) {
        const int row = listed(r, field).indexOf(value);
        ASSERT_GE(row, 0) << value.toStdString();
        QTableView* view = r->dbgReport->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        // The single click comes first, as with a real mouse, so the row is already the current
        // one when the double click arrives. The coordinates belong to the viewport, hence the
        // events go there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Finds the open top-level window of that name among all widgets. Null means that there is
    // none, that there is more than one, or that the one found is not a T, so a drill that opened
    // a second copy fails as well.
    template <class T> static T* openWindow(const char* formName) {
        T* found = nullptr;
        int count = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String(formName) && IsOpenWindow(w) && w->isWindow()) {
                found = dynamic_cast<T*>(w);
                ++count;
            }
        return count == 1 ? found : nullptr;
    }

    ReportFixtureMisc fixture;
    // Guarded pointers, because a window may be destroyed together with its owner before TearDown
    // reaches it.
    QList<QPointer<QWidget>> windows;
    QStringList messages;
    // Keyed by form name, so its size grows only when a form is requested for the first time. A
    // test that compares sizes to show that nothing opened relies on the form in question not
    // having been requested before.
    QHash<QString, int> created;
};
TESSALY_BOTH_ENGINES(MiscReportsTest);

} // namespace

// ---- expenses and income ------------------------------------------------------------------------

TEST_P(MiscReportsTest, ExpensesOfTheThreeKindsAndIncomeByItem) {
    // clang-format off
    runTable({
        // June: E1 from the sales expense (10) and the other expense (5), E2 from the purchase expense (7).
        {"frmQryExpenseTotal", kJune, kJuneEnd, {}, "ExpenseCode", {"E1", "E2"}, {"Amount=22"}, {"0:Amount=15", "0:ExpenseName=运费", "1:Amount=7"}},
        // April and May: CY1 (E1 70, E2 30), XF1 (E1 40), FY1 (E1 25).
        {"frmQryExpenseTotal", "2026-04-01", "2026-05-31", {}, "ExpenseCode", {"E1", "E2"}, {"Amount=165"}, {"0:Amount=135", "1:Amount=30"}},
        {"frmQryExpenseTotal", kJune, kJuneEnd, {{"suiEdtEmployee", QStringLiteral("李四")}}, "ExpenseCode", {"E1"}, {"Amount=15"}, {}},
        {"frmQryExpenseTotal", kJune, kJuneEnd, {{"suiedtExpense", QStringLiteral("杂")}}, "ExpenseCode", {"E2"}, {"Amount=7"}, {}},
        {"frmQryExpenseDetail", kJune, kJuneEnd, {}, "OrderNo", {"XF2", "FY2", "CY2"}, {"Amount=22"}, {"0:OrderType=销售费用单", "0:DepartmentName=一车间", "0:EmployeeName=李四", "0:PartnerName=O'Neil", "1:OrderType=其他费用单", "2:OrderType=采购费用单", "2:ExpenseName=杂费"}},
        {"frmQryExpenseDetail", kJune, kJuneEnd, {{"suiEdtDepartment", QStringLiteral("一车间")}}, "OrderNo", {"XF2", "FY2"}, {"Amount=15"}, {}},
        {"frmQryInComeTotal", kJune, kJuneEnd, {}, "ExpenseCode", {"E1", "E2"}, {"Amount=32.5"}, {"0:Amount=12.5", "1:Amount=20"}},
        {"frmQryInComeTotal", "2026-04-01", "2026-05-31", {}, "ExpenseCode", {"E2"}, {"Amount=60"}, {}},
        {"frmQryInComeDetail", kJune, kJuneEnd, {{"suiedtExpense", QStringLiteral("运")}}, "OrderNo", {"SR2"}, {"Amount=12.5"}, {"0:DepartmentName=一车间"}},
        {"frmQryInComeDetail", kJune, kJuneEnd, {{"suiEdtEmployee", QStringLiteral("李四")}}, "OrderNo", {}, {"Amount=0"}, {}},
    });
    // clang-format on
    // A total's row opens exactly its item's lines under the total's condition.
    EXPECT_EQ(drilled("frmQryExpenseTotal", kJune, kJuneEnd, {}, 0, "OrderNo").toStdString(),
              expectedKeys({"XF2", "FY2"}).toStdString());
    // The salesman goes along into the detail. Both June lines on E1 are his (10 + 5 = 15), so the
    // rows are the same as without him.
    EXPECT_EQ(drilled("frmQryExpenseTotal", kJune, kJuneEnd, {{"suiEdtEmployee", QStringLiteral("李四")}}, 0,
                      "OrderNo")
                  .toStdString(),
              expectedKeys({"XF2", "FY2"}).toStdString());
    // Row 1 is E2, which in June comes from the purchase expense alone, the line of 7.
    EXPECT_EQ(drilled("frmQryExpenseTotal", kJune, kJuneEnd, {}, 1, "OrderNo").toStdString(),
              expectedKeys({"CY2"}).toStdString());
    // Row 1 is the income item E2. The detail is read by item name here, so a single name also
    // shows that exactly one line was found.
    EXPECT_EQ(drilled("frmQryInComeTotal", kJune, kJuneEnd, {}, 1, "ExpenseName").toStdString(), "杂费");
}

// The mapping from number to form is checked directly first, then the same way is walked through
// the windows from the total to the document.
TEST_P(MiscReportsTest, AnExpenseLineOpensTheDocumentOfItsPrefixAndNoOther) {
    BillNoOptions daily;
    daily.orgDptNo = QStringLiteral("0001");
    // Copied from daily, so the two differ only in billNoType. That is why "0001FY000123" leads to
    // the other expense under one and to nothing under the other: where the prefix is looked for
    // depends on the numbering options.
    BillNoOptions counter = daily;
    counter.billNoType = 1;
    const struct {
        // A reference, so the options must outlive the table; both are locals declared before it.
        const BillNoOptions& options;
        QString number;
        const char* form;
    } cases[] = {
        {daily, number("XF2"), "frmXSExpense"},
        {daily, number("FY2"), "frmCWExpense"},
        {daily, number("CY2"), "frmJHExpense"},
        {daily, number("SR2"), ""},
        {daily, number("PK1"), ""},
        {counter, QStringLiteral("0001FY000123"), "frmCWExpense"},
        {daily, QStringLiteral("0001FY000123"), ""},
        {daily, QString(), ""},
    };
    // An empty form means that the number belongs to no expense document. The income SR2, the
    // document PK1 and the empty number must all give that.
    for (const auto& c : cases)
        EXPECT_EQ(ExpenseDocumentForm(c.options, c.number).toStdString(), c.form) << c.number.toStdString();

    // Through the windows: the total's E1 row opens the detail on E1 with
    // the salesman and the item's name; the FY line opens the other expense.
    openMain();
    TfrmRootReport* total = openReport("frmQryExpenseTotal");
    setDates(total, QDate(2026, 6, 1), QDate(2026, 6, 30));
    qobject_cast<QLineEdit*>(total->QueryInput(QStringLiteral("suiEdtEmployee")))
        ->setText(QStringLiteral("李四"));
    total->suiBtQuery->click();
    // With this salesman the E2 line drops out, which leaves one row to double-click.
    ASSERT_EQ(listed(total, "ExpenseCode"), QStringList({"E1"}));
    doubleClickRow(total, "ExpenseCode", "E1");
    TfrmRootReport* detail = openWindow<TfrmRootReport>("frmQryExpenseDetail");
    ASSERT_TRUE(detail) << messages.join('|').toStdString();
    // The detail opens already filled, without a click on its query button.
    EXPECT_EQ(listed(detail), QStringList({number("XF2"), number("FY2")}));
    // The item's name comes from the row that was clicked, while the salesman below comes from the
    // total's panel.
    EXPECT_EQ(inputText(detail, "suiedtExpense"), QStringLiteral("运费"));
    EXPECT_EQ(inputText(detail, "suiEdtEmployee"), QStringLiteral("李四"));
    doubleClickRow(detail, "OrderNo", number("FY2"));
    MiscStandInDocument* other = openWindow<MiscStandInDocument>("frmCWExpense");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->orderNo, number("FY2"));
    doubleClickRow(detail, "OrderNo", number("XF2"));
    ASSERT_TRUE(openWindow<MiscStandInDocument>("frmXSExpense"));
    // Another kind's number opens nothing and says nothing.
    const int before = created.size();
    // SR2 is an income, whose form has not been requested up to here, so a request for it would
    // make created grow.
    detail->OpenOrderByNo(number("SR2"));
    EXPECT_EQ(created.size(), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The global must be empty after a refused number, or the next document window would take it
    // over in its constructor.
    EXPECT_TRUE(strOpenOrderNo.isEmpty());

    // The income detail's line opens the other income.
    TfrmRootReport* income = openReport("frmQryInComeDetail");
    setDates(income, QDate(2026, 6, 1), QDate(2026, 6, 30));
    income->suiBtQuery->click();
    // June has two income lines, 12.5 and 20, so the double click has to pick the right one.
    ASSERT_EQ(listed(income).size(), 2);
    doubleClickRow(income, "OrderNo", number("SR2"));
    MiscStandInDocument* sr = openWindow<MiscStandInDocument>("frmCWIncome");
    ASSERT_TRUE(sr);
    EXPECT_EQ(sr->orderNo, number("SR2"));
}

// ---- production and material ----------------------------------------------------------------------

TEST_P(MiscReportsTest, PlansOrdersReceiptsIssuesAndReturns) {
    // clang-format off
    runTable({
        {"frmQrySCMPDetail", kJune, kJuneEnd, {}, "OrderNo", {"MP1"}, {"Quantity=10", "ManuQuantity=6"}, {"0:GoodsCode=F1", "0:GoodsName=成衣", "0:CheckStatus=已审核"}},
        {"frmQrySCMPDetail", "2026-04-01", "2026-05-31", {}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQrySCMPTotal", kJune, kJuneEnd, {{"suiGoodsName", QStringLiteral("成衣")}}, "GoodsCode", {"F1"}, {"Quantity=10", "ManuQuantity=6"}, {}},
        // No receipt line names its order: the whole quantity is unfinished.
        {"frmQrySCManuDetail", kJune, kJuneEnd, {}, "OrderNo", {"SC1"}, {"JGQuantity=6", "InStoreQty=0", "UnFinishQty=6"}, {"0:DepartmentName=一车间", "0:GoodsCode=F1", "0:FinishStatus=未完工"}},
        {"frmQrySCManuDetail", kJune, kJuneEnd, {{"suiEdtGoodsCode", QStringLiteral("F2")}}, "OrderNo", {}, {"JGQuantity=0"}, {}},
        // Issued 8, returned 2: 6 used of the 12 needed.
        {"frmQrySCManuDetail_TT", kJune, kJuneEnd, {{"suiEdit1", number("SC1")}}, "OrderNo", {"SC1"}, {"Quantity=12", "TakeQuantity=8", "UsedQty=6"}, {"0:MaterialCode=F2", "0:MaterialName=布料", "0:ReturnQuantity=2", "0:GoodsName=成衣"}},
        {"frmQrySCInStoreGoodsTotal", kJune, kJuneEnd, {}, "GoodsCode", {"F1"}, {"JGQuantity=6", "InStoreQty=0", "UnFinishQty=6"}, {"0:GoodsName=成衣"}},
        {"frmQrySCInStoreDepTotal", kJune, kJuneEnd, {{"suiEdtDepartmentCode", QStringLiteral("0")}}, "GoodsCode", {"F1"}, {"UnFinishQty=6"}, {"0:DepartmentName=一车间"}},
        {"frmQrySCInStoreDepTotal", kJune, kJuneEnd, {{"suiEdtDepartment", QStringLiteral("二车间")}}, "GoodsCode", {}, {"JGQuantity=0"}, {}},
        {"frmQrySCInStoreDetail", kJune, kJuneEnd, {{"suiEdtStore", QStringLiteral("总仓")}}, "OrderNo", {"MI1"}, {"Quantity=4"}, {"0:GoodsCode=F1", "0:CKAmount=40", "0:DepartmentName=一车间"}},
        {"frmQrySCInStoreTotal", kJune, kJuneEnd, {}, "OrderNo", {"MI1"}, {"Quantity=4", "CKAmount=40"}, {"0:StoreName=总仓"}},
        {"frmQryTakeMateriTotal", kJune, kJuneEnd, {{"suiEdtDepartment", QStringLiteral("一车间")}}, "OrderNo", {"LL1"}, {"Quantity=8", "CKAmount=40"}, {}},
        {"frmQryTakeMaterialDetail", kJune, kJuneEnd, {}, "OrderNo", {"LL1"}, {"Quantity=8"}, {"0:RelatedOrderNo=" + number("SC1"), "0:GoodsName=布料"}},
        {"frmQryTakeReMaterialTotal", kJune, kJuneEnd, {}, "OrderNo", {"TL1"}, {"Quantity=2", "CKAmount=10"}, {}},
        {"frmQryTakeReMaterialDetail", kJune, kJuneEnd, {{"suiEdtStore", QStringLiteral("分仓")}}, "OrderNo", {}, {"Quantity=0"}, {}},
        // The material-take totals: named parameters, texts matched as the statement says.
        {"frmQrySCTakeGoodsTotal", kJune, kJuneEnd, {}, "GoodsCode", {"F2"}, {"TakeQty=8", "ReturnQty=2", "UsedQty=6"}, {"0:GoodsName=布料"}},
        {"frmQrySCTakeGoodsTotal", kJune, kJuneEnd, {{"suiEdtGoodsCode", QStringLiteral("f")}, {"suiGoodsName", QStringLiteral("布")}}, "GoodsCode", {"F2"}, {"UsedQty=6"}, {}},
        {"frmQrySCTakeGoodsTotal", kJune, "2026-06-03", {}, "GoodsCode", {"F2"}, {"TakeQty=8", "ReturnQty=0"}, {}},
        {"frmQrySCTakeGoodsTotal", kJune, kJuneEnd, {{"suiEdtGoodsCode", QStringLiteral("%")}}, "GoodsCode", {}, {"TakeQty=0"}, {}},
        {"frmQrySCTakeDepGoodsTotal", kJune, kJuneEnd, {{"suiEdtDepartment", QStringLiteral("一车间")}}, "DepartmentName", {"一车间"}, {"TakeQty=8", "ReturnQty=2", "UsedQty=6"}, {"0:GoodsCode=F2"}},
        {"frmQrySCTakeDepGoodsTotal", kJune, kJuneEnd, {{"suiEdtDepartmentCode", QStringLiteral("9")}}, "DepartmentName", {}, {"TakeQty=0"}, {}},
    });
    // clang-format on
    // A finished-goods row opens the manufacturing orders of its goods; an
    // order's row its material lines; a document total's row its lines.
    const struct {
        const char* total;
        // The panel the total runs under; it also becomes part of the drilled condition.
        QVector<QPair<const char*, QString>> inputs;
        // The detail's column to compare. It need not be the total's key: the order SC1 opens its
        // material lines, which are told apart by MaterialCode.
        const char* keyField;
        QStringList keys;
    } drills[] = {
        {"frmQrySCInStoreGoodsTotal", {}, "OrderNo", {"SC1"}},
        {"frmQrySCInStoreDepTotal", {{"suiEdtDepartmentCode", QStringLiteral("01")}}, "OrderNo", {"SC1"}},
        {"frmQrySCManuDetail", {{"suiEdtDepartment", QStringLiteral("一车间")}}, "MaterialCode", {"F2"}},
        {"frmQrySCInStoreTotal", {}, "OrderNo", {"MI1"}},
        {"frmQryTakeMateriTotal", {}, "OrderNo", {"LL1"}},
        {"frmQryTakeReMaterialTotal", {}, "OrderNo", {"TL1"}},
    };
    // Each case drills row 0, the first row of its total in June.
    for (const auto& k : drills) {
        SCOPED_TRACE(k.total);
        EXPECT_EQ(drilled(k.total, kJune, kJuneEnd, k.inputs, 0, k.keyField).toStdString(),
                  expectedKeys(k.keys).toStdString());
    }
    // Every detail's rows lead to the window their number names: "MP", "SC", "LL", "TL", "MI".
    const struct {
        const char* detail;
        const char* document;
        const char* form;
    } documents[] = {
        {"frmQrySCMPDetail", "MP1", "frmSCMPlan"},
        {"frmQrySCManuDetail_TT", "SC1", "frmSCManuOrder"},
        {"frmQryTakeMaterialDetail", "LL1", "frmSCTakeMaterial"},
        {"frmQryTakeReMaterialDetail", "TL1", "frmReturnMaterial"},
        {"frmQrySCInStoreDetail", "MI1", "frmSCInStoreOrder"},
    };
    for (const auto& k : documents) {
        SCOPED_TRACE(k.detail);
        const ReportDescription& d = MiscDescribed(QString::fromLatin1(k.detail));
        // The kind is worked out from the drill description together with the view form type, so
        // both must agree on a document.
        EXPECT_EQ(EffectiveDrillKind(d.drillDown, d.viewFormType), ReportDrillKind::Document);
        // The target is checked from two sides: the form named in the report's description, and
        // the form found from the number's prefix under the current numbering options. A change to
        // one of them alone fails here.
        EXPECT_EQ(d.drillDown.targetForm.toStdString(), k.form);
        EXPECT_EQ(DocumentFormForOrderNo(CurrentBillNoOptions(), number(k.document)).toStdString(), k.form);
    }
    // The plan total and the material-take totals lead nowhere.
    for (const char* form : {"frmQrySCMPTotal", "frmQrySCTakeGoodsTotal", "frmQrySCTakeDepGoodsTotal"}) {
        const ReportDescription& d = MiscDescribed(QString::fromLatin1(form));
        EXPECT_EQ(EffectiveDrillKind(d.drillDown, d.viewFormType), ReportDrillKind::None) << form;
    }
}

TEST_P(MiscReportsTest, ProductionWindowsDrillAndTheMaterialTakeAsksForDates) {
    openMain();
    // A finished-goods row opens "加工单汇总表" for its goods, the dates and goods filled.
    TfrmRootReport* byGoods = openReport("frmQrySCInStoreGoodsTotal");
    setDates(byGoods, QDate(2026, 6, 1), QDate(2026, 6, 30));
    byGoods->suiBtQuery->click();
    doubleClickRow(byGoods, "GoodsCode", "F1");
    TfrmRootReport* manu = openWindow<TfrmRootReport>("frmQrySCManuDetail");
    // The messages are printed on failure because a refused drill may have explained itself there.
    ASSERT_TRUE(manu) << messages.join('|').toStdString();
    EXPECT_EQ(manu->windowTitle(), QStringLiteral("加工单汇总表"));
    EXPECT_EQ(listed(manu), QStringList({number("SC1")}));
    // The goods code and name come from the clicked row, the begin date from the total's panel.
    EXPECT_EQ(inputText(manu, "suiEdtGoodsCode"), "F1");
    EXPECT_EQ(inputText(manu, "suiGoodsName"), QStringLiteral("成衣"));
    EXPECT_EQ(inputText(manu, "dtBeginDate"), "2026-06-01");
    // Its row opens the lines; their dates stay the current month.
    doubleClickRow(manu, "OrderNo", number("SC1"));
    TfrmRootReport* lines = openWindow<TfrmRootReport>("frmQrySCManuDetail_TT");
    ASSERT_TRUE(lines);
    EXPECT_EQ(listed(lines), QStringList({number("SC1")}));
    EXPECT_NE(inputText(lines, "dtBeginDate"), "2026-06-01");
    doubleClickRow(lines, "OrderNo", number("SC1"));
    MiscStandInDocument* order = openWindow<MiscStandInDocument>("frmSCManuOrder");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->orderNo, number("SC1"));

    // The material take by goods starts without dates and asks for them.
    TfrmRootReport* take = openReport("frmQrySCTakeGoodsTotal");
    EXPECT_EQ(take->dtsReport->rowCount(), 0);
    // Cleared before the click, so that the list then holds the messages of this click alone and
    // can be compared whole.
    messages.clear();
    take->suiBtQuery->click();
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择开始日期和结束日期！")}));
    // The refused query leaves the grid empty.
    EXPECT_EQ(take->dtsReport->rowCount(), 0);
    setDates(take, QDate(2026, 6, 1), QDate(2026, 6, 30));
    messages.clear();
    take->suiBtQuery->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(listed(take, "GoodsCode"), QStringList({"F2"}));
    // The plan total does not react to a double click.
    TfrmRootReport* plans = openReport("frmQrySCMPTotal");
    setDates(plans, QDate(2026, 6, 1), QDate(2026, 6, 30));
    plans->suiBtQuery->click();
    // openReport() does not count the plan report itself, so the number would change only if the
    // double click asked the factory for a form not requested before.
    const int before = created.size();
    doubleClickRow(plans, "GoodsCode", "F1");
    EXPECT_EQ(created.size(), before);
}

// ---- client relations ---------------------------------------------------------------------------

TEST_P(MiscReportsTest, SaleChancesReturnVisitsAndFollowUps) {
    // clang-format off
    runTable({
        {"frmQryClientChanceTotal", "", "", {}, "SaleChanceNo", {"X", "Y", "Z"}, {"PreAmount=210", "DiffAmount=35"}, {"0:clientCode=C01", "0:clientName=O'Neil", "0:ChanceLevelName=高", "0:LinkManName=王经理", "2:clientName=客户乙"}},
        // A part of a code is contained; a name is equal, quote and all.
        {"frmQryClientChanceTotal", "", "", {{"suiEdtclientCode", QStringLiteral("01")}}, "SaleChanceNo", {"X", "Y"}, {"PreAmount=140"}, {}},
        {"frmQryClientChanceTotal", "", "", {{"suiEdtClient", QStringLiteral("O'Neil")}}, "SaleChanceNo", {"X", "Y"}, {"DiffAmount=35"}, {}},
        {"frmQryClientChanceTotal", "", "", {{"suiEdtClient", QStringLiteral("O'")}}, "SaleChanceNo", {}, {"PreAmount=0"}, {}},
        {"frmQryClientChanceDetail", "", "", {}, "SaleChanceNo", {"X", "X", "Y", "Z"}, {"WeAmount=190", "ClientAMount=155", "DiffAmount=35"}, {"0:GoodsCode=G1", "0:WeAmount=60", "1:ClientAMount=30"}},
        {"frmQryClientInterview", "", "", {{"suiEdtClient", QStringLiteral("O'Neil")}}, "InteviewNo", {"V01", "V02"}, {}, {"0:InteviewTypeName=上门", "0:clientCode=C01"}},
        {"frmQryClientInterview", "", "", {{"suiEdtclientCode", QStringLiteral("2")}}, "InteviewNo", {"V03"}, {}, {}},
        {"frmQryClientLinkTotal", "", "", {}, "clientcode", {"C01", "C02"}, {"Qty=3"}, {"0:Qty=2", "0:LastDate=2026-06-15", "1:clientName=客户乙"}},
        {"frmQryClientLinkDetail", "", "", {{"suiEdtclientCode", QStringLiteral("C02")}}, "ContactNo", {"K03"}, {}, {"0:CMeansName=电话", "0:CKindName=拜访"}},
    });
    // clang-format on
    EXPECT_EQ(drilled("frmQryClientChanceTotal", "", "", {}, 0, "GoodsCode").toStdString(), "G1 G2");
    // Under the client O'Neil the rows are X and Y, so row 1 is Y, with a single line. The quote
    // in the name has to survive both the total's query and the drill.
    EXPECT_EQ(drilled("frmQryClientChanceTotal", "", "", {{"suiEdtClient", QStringLiteral("O'Neil")}}, 1,
                      "SaleChanceNo")
                  .toStdString(),
              "Y");
    // The two contacts agree with the Qty of 2 in the total's first row.
    EXPECT_EQ(drilled("frmQryClientLinkTotal", "", "", {}, 0, "ContactNo").toStdString(), "K01 K02");
}

TEST_P(MiscReportsTest, AChanceDrilledStaysOnRefreshAndGoesOnQuery) {
    openMain();
    TfrmRootReport* total = openReport("frmQryClientChanceTotal");
    // This report fills itself when opened; no query is clicked before its rows are read.
    ASSERT_EQ(listed(total, "SaleChanceNo"), QStringList({"X", "Y", "Z"}));
    doubleClickRow(total, "SaleChanceNo", "X");
    TfrmRootReport* detail = openWindow<TfrmRootReport>("frmQryClientChanceDetail");
    ASSERT_TRUE(detail) << messages.join('|').toStdString();
    // The chance X has two goods lines, G1 and G2, so its number is listed twice.
    EXPECT_EQ(listed(detail, "SaleChanceNo"), QStringList({"X", "X"}));
    // The detail's client inputs come from the row.
    EXPECT_EQ(inputText(detail, "suiEdtclientCode"), "C01");
    EXPECT_EQ(inputText(detail, "suiEdtClient"), QStringLiteral("O'Neil"));
    // "刷新" keeps the chance; "查 询" keeps only the client.
    detail->bOtherBExecute();
    EXPECT_EQ(listed(detail, "SaleChanceNo"), QStringList({"X", "X"}));
    detail->suiBtQuery->click();
    // The chance is no longer a limit but the client is, so Y, also O'Neil's, joins the two lines
    // of X. Z belongs to the other client and stays out.
    EXPECT_EQ(listed(detail, "SaleChanceNo"), QStringList({"X", "X", "Y"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The follow-up total opens its client's contacts.
    TfrmRootReport* links = openReport("frmQryClientLinkTotal");
    doubleClickRow(links, "clientcode", "C02");
    TfrmRootReport* contacts = openWindow<TfrmRootReport>("frmQryClientLinkDetail");
    ASSERT_TRUE(contacts);
    EXPECT_EQ(listed(contacts, "ContactNo"), QStringList({"K03"}));
}

// Under one panel (April to June, nothing else) each total's footer equals
// that of the report it opens.
TEST_P(MiscReportsTest, EachTotalsFooterEqualsItsDetails) {
    // The field names are given separately because the two reports may call the same figure
    // differently: the goods total's TakeQty is the material detail's Quantity. A pair may occur
    // twice to compare a second field.
    const struct {
        const char* total;
        const char* detail;
        const char* totalField;
        const char* detailField;
    } pairs[] = {
        {"frmQryExpenseTotal", "frmQryExpenseDetail", "Amount", "Amount"},
        {"frmQryInComeTotal", "frmQryInComeDetail", "Amount", "Amount"},
        {"frmQrySCInStoreTotal", "frmQrySCInStoreDetail", "Quantity", "Quantity"},
        {"frmQrySCInStoreTotal", "frmQrySCInStoreDetail", "CKAmount", "CKAmount"},
        {"frmQrySCInStoreGoodsTotal", "frmQrySCManuDetail", "UnFinishQty", "UnFinishQty"},
        {"frmQrySCInStoreDepTotal", "frmQrySCManuDetail", "JGQuantity", "JGQuantity"},
        {"frmQrySCMPTotal", "frmQrySCMPDetail", "ManuQuantity", "ManuQuantity"},
        {"frmQryTakeMateriTotal", "frmQryTakeMaterialDetail", "Quantity", "Quantity"},
        {"frmQryTakeReMaterialTotal", "frmQryTakeReMaterialDetail", "CKAmount", "CKAmount"},
        {"frmQrySCTakeGoodsTotal", "frmQryTakeMaterialDetail", "TakeQty", "Quantity"},
        {"frmQryClientChanceTotal", "frmQryClientChanceDetail", "DiffAmount", "DiffAmount"},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.total) + " " + p.totalField);
        const MiscRun t = run(MiscDescribed(QString::fromLatin1(p.total)), "2026-04-01", kJuneEnd);
        // The detail runs under its own panel and is not drilled, so the two statements are
        // compared as a user would see them side by side.
        const MiscRun d = run(MiscDescribed(QString::fromLatin1(p.detail)), "2026-04-01", kJuneEnd);
        const Decimal total = sum(*t.rows, QString::fromLatin1(p.totalField));
        // Two empty reports would also agree, so a zero total counts as a failure.
        EXPECT_NE(total, Decimal());
        EXPECT_EQ(total.toString().toStdString(),
                  sum(*d.rows, QString::fromLatin1(p.detailField)).toString().toStdString());
    }
}
