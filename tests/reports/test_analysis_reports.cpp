// The purchase and sales analyses, the sales margins, the orders' completion
// and the monthly, new-goods, slow-moving and price reports over the report
// fixture and its June (tests/support/ReportFixtureAnalyses.h), on both
// engines: per family a table of panel inputs to rows, footer sums and a few
// cells worked out by hand; a total row's name drill (with quotes, and empty)
// shows exactly its rows; the panel's store and goods stay with the drill;
// the month's totals agree with each other and with the monthly report; and
// the base's parameter binding: numbers (either decimal separator), Null for
// empty thresholds and dates that are no dates, a month picker's month.

#include "tests/support/ReportFixtureAnalyses.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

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

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The bounds are ISO text because a panel hands its dates over as typed strings. April to June
// spans the fixture's earlier documents as well as its June; June alone is the month whose sums
// are worked out by hand (sales 210, purchases 150).
const char* const kAnalysisApril = "2026-04-01";
const char* const kAnalysisJune = "2026-06-01";
const char* const kAnalysisJuneEnd = "2026-06-30";

using AnalysisInputs = QVector<QPair<const char*, QString>>;

// Throws instead of returning null, so a misspelt form name fails the test with that name in the
// message. The result refers to the registered entry itself, which callers such as the completion
// test hold while they run its query.
const ReportDescription& AnalysisDescribed(const QString& formName) {
    const RegisteredReport* r = FindRegisteredReport(formName);
    if (!r) throw std::runtime_error(("no report " + formName).toStdString());
    return r->description;
}

// A window, its panel (dates and named inputs), the rows' key column and
// its values (a fixture document's name stands for its number), footer sums
// ("Field=value") and cells ("row:Field=value").
struct AnalysisCase {
    // The form name selects the description, and through its dataNo the SQL statement that is run.
    const char* form;
    // A null begin or end leaves the panel's date inputs without a value, which is how the reports
    // are tested with that bound off.
    const char* begin;
    const char* end;
    // Input names must exist on the panel, or values() fails the test. A named value also
    // overrides the date put in by begin or end.
    AnalysisInputs inputs;
    const char* keyField;
    // Compared in row order and with repeats, so a document with two matching lines is listed
    // twice, as PO1 is in the purchase orders' completion. An empty text is a key too: it stands
    // for the row without a salesperson or category.
    QStringList keys;
    // Each sum runs over all the rows returned, not over a total the query supplies. For a case
    // that expects no rows the sum is 0.
    QStringList sums;
    // Rows count from 0 in the order the query returns them, so a cell also depends on the
    // report's sorting.
    QStringList cells;
};

// Runs each report's statement directly, without opening a window: values() fills the panel, run()
// turns it into a condition or parameters, and runTable() compares the rows. drilled() continues
// from a total's condition to the detail's rows. The database fixture is built anew for every
// test, so a test may change its data.
class AnalysisReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function. Without this check
        // the fixtures would be built on a connection that may not be there.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The order matters: the analysis fixture adds to the documents of the report fixture and
        // takes the filled-in struct as its argument.
        ASSERT_NO_THROW(fixture = BuildReportFixture(conn()));
        ASSERT_NO_THROW(BuildAnalysisFixture(conn(), fixture));
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }

    // Gives one value for each input the report defines, in the report's own order. Inputs that
    // are not mentioned stay empty, just as an untouched panel field would.
    static QVector<QueryInputValue> values(const ReportDescription& d, const char* begin, const char* end,
                                           const AnalysisInputs& inputs) {
        QVector<QueryInputValue> out;
        for (const QueryInputDef& def : d.inputs) {
            QueryInputValue v;
            v.def = def;
            // The dates are matched by tag and not by name, so one table can serve reports whose
            // date inputs are named differently.
            if (def.tag == qctDateFrom && begin) v.value = QString::fromLatin1(begin);
            if (def.tag == qctDateTo && end) v.value = QString::fromLatin1(end);
            // Named inputs come after the dates and therefore win; if a name is given twice, the
            // later value stays.
            for (const auto& [name, value] : inputs)
                if (def.name == QLatin1String(name)) v.value = value;
            out << v;
        }
        // An unknown name would otherwise just leave its filter off, and the case would be judged
        // on unfiltered rows. The check reports it and goes on, so the row comparison still runs.
        for (const auto& [name, value] : inputs) {
            bool found = false;
            for (const QueryInputDef& def : d.inputs)
                found = found || def.name == QLatin1String(name);
            EXPECT_TRUE(found) << d.formName.toStdString() << " has no input " << name;
        }
        return out;
    }
    // The window's query as "查 询" runs it: the panel's condition in "%s",
    // or, in the parameters mode, the panel's parameters.
    std::unique_ptr<DataSet> run(const ReportDescription& d, const char* begin, const char* end,
                                 const AnalysisInputs& inputs = {}, Condition* where = nullptr,
                                 const QString& goodsType = QString()) {
        // The where argument is written in the condition mode only. A caller that wants to drill,
        // as drilled() does, must therefore pass a report that works with a condition.
        const QVector<QueryInputValue> in = values(d, begin, end, inputs);
        auto rows = std::make_unique<DataSet>();
        const QString sql = ReadModuleSQL(conn(), d.dataNo);
        if (d.queryMode == ReportQueryMode::Parameters) {
            // In this mode the panel's values travel as parameters, so the statement's condition
            // is filled with "everything". The positional statement then carries the SQL and its
            // values together, and both must be passed to open().
            const PositionalStatement st = ReportParameterStatement(
                sql, Condition::all(), ReportParameterValues(in, {QString(), QString(), goodsType}));
            rows->open(conn(), st.sql, st.values);
            return rows;
        }
        QString explain;
        // The readable explanation of the condition is produced by the same call but is not looked
        // at here.
        Condition c = QueryPanelCondition(conn().dialect(), QueryPanelRows(in, {}), &explain);
        // A panel with nothing filled in gives an empty condition. It is replaced before it is
        // handed out through where, so the statement and a later drill work with the same
        // condition.
        if (c.isEmpty()) c = Condition::all();
        if (where) *where = c;
        rows->open(conn(), sql, c);
        return rows;
    }
    // Names the fixture knows become document numbers; anything else comes back unchanged. This
    // lets one key list hold "PK2" as well as plain codes such as "S01" or "G1".
    QString expectedKey(const QString& key) const { return fixture.no.value(key, key); }
    // Adds in Decimal, so amounts are summed exactly and can be compared as text without a
    // rounding tolerance.
    static Decimal sum(DataSet& rows, const QString& field) {
        Decimal total;
        for (int r = 0; r < rows.rowCount(); ++r)
            total = total + Decimal::fromVariant(rows.valueAt(r, rows.fieldIndex(field)));
        return total;
    }
    // Numeric cells are rewritten through Decimal, the same form the sums are compared in, so the
    // tables can hold plain figures. The double only decides whether the text is a number; its
    // value is never used.
    static QString text(DataSet& rows, int row, const QString& field) {
        const QString shown = rows.textAt(row, rows.fieldIndex(field));
        bool number = false;
        shown.toDouble(&number);
        return number ? Decimal::fromString(shown).toString() : shown;
    }
    // Keeps the row order and repeated keys, which the comparisons rely on to notice a missing,
    // doubled or misplaced line.
    QStringList keysOf(DataSet& rows, const QString& field) const {
        QStringList keys;
        for (int i = 0; i < rows.rowCount(); ++i)
            keys << rows.textAt(i, rows.fieldIndex(field));
        return keys;
    }
    QStringList expected(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names)
            out << expectedKey(n);
        return out;
    }

    // Runs every case through the same steps: query, keys, sums, cells. Key and sum mismatches are
    // reported and the table goes on; a cell that points past the last row ends the table.
    void runTable(const QVector<AnalysisCase>& cases) {
        for (const AnalysisCase& k : cases) {
            // Null dates are shown as "-" because a null char pointer must not be appended to a
            // std::string.
            SCOPED_TRACE(std::string(k.form) + " " + (k.begin ? k.begin : "-") + ".." +
                         (k.end ? k.end : "-"));
            const std::unique_ptr<DataSet> r =
                run(AnalysisDescribed(QString::fromLatin1(k.form)), k.begin, k.end, k.inputs);
            DataSet& rows = *r;
            // The keys are joined so that one failure shows both lists whole. A single row with an
            // empty key joins to the same text as no rows at all, so such a case also needs a sum:
            // the category total proves its row by Quantity=4.
            EXPECT_EQ(keysOf(rows, QString::fromLatin1(k.keyField)).join(' ').toStdString(),
                      expected(k.keys).join(' ').toStdString());
            // "Quantity=3" splits into the field before the first "=" and everything after it, so
            // an expected value may itself contain "=".
            for (const QString& s : k.sums)
                EXPECT_EQ(sum(rows, s.section('=', 0, 0)).toString().toStdString(),
                          s.section('=', 1).toStdString())
                    << s.toStdString();
            // "1:StoreName=分仓" reads as row 1, field StoreName, value 分仓. The row ends at the
            // first colon and the field at the first "=".
            for (const QString& cell : k.cells) {
                const int row = cell.section(':', 0, 0).toInt();
                const QString field = cell.section(':', 1).section('=', 0, 0);
                // Must stop here and not merely report, since the next line reads that row.
                ASSERT_LT(row, rows.rowCount()) << cell.toStdString();
                EXPECT_EQ(text(rows, row, field).toStdString(), cell.section('=', 1).toStdString())
                    << cell.toStdString();
            }
        }
    }

    // A total's row (by its key) drilled as the window drills: the detail's
    // document numbers, one per line.
    QStringList drilled(const char* totalForm, const char* begin, const AnalysisInputs& inputs,
                        const char* keyField, const QString& key) {
        // Repeats the window's drill by hand: query the total, find the row, take its key values,
        // add them to the total's condition and run the target report's statement with the result.
        // The end date is fixed at the end of June.
        const ReportDescription& total = AnalysisDescribed(QString::fromLatin1(totalForm));
        Condition where;
        const std::unique_ptr<DataSet> t = run(total, begin, kAnalysisJuneEnd, inputs, &where);
        // Takes the first row with this key. An empty key is found like any other, which is how
        // the row without a salesperson is drilled.
        const int row = keysOf(*t, QString::fromLatin1(keyField)).indexOf(key);
        // EXPECT with a return, because ASSERT can only be used in a function that returns
        // nothing. The empty list then fails the caller's comparison too.
        EXPECT_GE(row, 0) << key.toStdString();
        if (row < 0) return {};
        QVariantList keys;
        // Raw values and not shown text, in the order of keyFields, because the drill pairs them
        // by position with keyExpressions.
        for (const QString& f : total.drillDown.keyFields)
            keys << t->valueAt(row, t->fieldIndex(f));
        // The total's own condition goes in as well; that is what keeps the dates, store and goods
        // of the panel in the detail.
        const Condition drill = DrillDownCondition(where, total.drillDown.keyExpressions, keys);
        // The name travels bound: the condition's text never holds it.
        for (const QVariant& v : keys) {
            // Every text contains the empty text, so the check below would fail for the row
            // without a name.
            if (v.toString().isEmpty()) continue;
            EXPECT_FALSE(drill.text().contains(v.toString())) << drill.text().toStdString();
        }
        DataSet detail;
        // The detail has its own statement, found through the target form. The total's condition
        // must therefore also fit the detail's SQL, and running it here proves that it does.
        detail.open(conn(), ReadModuleSQL(conn(), AnalysisDescribed(total.drillDown.targetForm).dataNo),
                    drill);
        return keysOf(detail, QStringLiteral("OrderNo"));
    }

    // Its map "no" leads from the short names in the tables, such as "XJ2", to the document
    // numbers the database holds.
    ReportFixture fixture;
};
TESSALY_BOTH_ENGINES(AnalysisReportsTest);

} // namespace

// June has three receipts lines: PK2 with 2 pieces for 40, PK3 with 2 for 120 and the return PKR
// with -1 for -10. That makes 3 pieces and 150; supplier S02 gets 2 - 1 = 1 and 40 - 10 = 30. From
// April on PK1 adds 9 pieces, 130 and 5 of tax, hence 12, 280 and 285. In the store total suiEdit2
// takes the supplier and suiEdtSupplier the goods name.
TEST_P(AnalysisReportsTest, PurchaseAnalysesSumApprovedReceiptsLessReturns) {
    // clang-format off
    runTable({
        {"frmQryCKSupplierTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "SupplierCode", {"S01", "S02"}, {"Quantity=3", "BuyAmount=150", "TaxAmount=0", "Amount=150"}, {"0:SupplierName=供应商甲", "0:BuyAmount=120", "1:Quantity=1", "1:Amount=30"}},
        {"frmQryCKSupplierTotal", kAnalysisApril, kAnalysisJuneEnd, {}, "SupplierCode", {"S01", "S02"}, {"Quantity=12", "BuyAmount=280", "TaxAmount=5", "Amount=285"}, {"0:Quantity=11", "0:Amount=255"}},
        {"frmQryCKSupplierDetail", kAnalysisJune, kAnalysisJuneEnd, {}, "OrderNo", {"PK2", "PK3", "PKR"}, {"Quantity=3", "BuyAmount=150"}, {"0:PurchaseType=采购入库", "2:PurchaseType=采购退回", "2:Quantity=-1", "2:Amount=-10"}},
        {"frmQryCKSupplierDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiGoodsName", QStringLiteral("衬衫")}}, "OrderNo", {"PKR"}, {"Quantity=-1"}, {"0:SupplierName=供应商乙"}},
        {"frmQryCKGoodsTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "GoodsCode", {"G1", "G2", "G3"}, {"Quantity=3", "BuyAmount=150"}, {"0:Quantity=-1", "1:BuyAmount=40", "2:GoodsName=夹克"}},
        {"frmQryCKGoodsTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtSupplier", QStringLiteral("供应商乙")}}, "GoodsCode", {"G1", "G2"}, {"Quantity=1", "Amount=30"}, {}},
        {"frmQryCKGoodsDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiStore", QStringLiteral("分仓")}}, "OrderNo", {}, {"Quantity=0"}, {}},
        // Receipts without a salesperson make the first row, with an empty name.
        {"frmQryCKEmployeeTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "EmployeeName", {"", "王五"}, {"Quantity=3", "BuyAmount=150"}, {"0:Quantity=1", "0:BuyAmount=110", "1:EmployeeCode=E01"}},
        {"frmQryCKEmployeeDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtEmployee", QStringLiteral("王五")}}, "OrderNo", {"PK2"}, {"Quantity=2", "BuyAmount=40"}, {}},
        {"frmQryCKGoodsTypeTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdit1", QStringLiteral("总仓")}}, "GoodsTypeCode", {""}, {"Quantity=3", "Amount=150"}, {}},
        {"frmQryCKJHStoreTotal", kAnalysisApril, kAnalysisJuneEnd, {{"suiEdit2", QStringLiteral("供应商甲")}}, "StoreCode", {"W1"}, {"Quantity=11", "BuyAmount=250", "TaxAmount=5"}, {"0:StoreName=总仓"}},
        {"frmQryCKJHStoreTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtSupplier", QStringLiteral("夹克")}}, "StoreCode", {"W1"}, {"Quantity=2", "BuyAmount=120"}, {}},
    });
    // clang-format on
}

// June's lines are XJ2 with 2 pieces for 60, XJ3 1 for 30, XJ4 1 for 100, the return XJR -1 for
// -30 and the day closing XJD 1 for 50: 4 pieces and 210. Client C02 has 60 + 30 + 100 = 190. From
// April on C01 bought one piece and returned one, so its row stays with sums of 0. In the store
// total suiEdit2 takes the client and suiEdtSupplier the goods name.
TEST_P(AnalysisReportsTest, SalesAnalysesSumApprovedDeliveriesTheDayClosingsIncluded) {
    // clang-format off
    runTable({
        // The retail client "0" of the day closing is a client like the others.
        {"frmQryCKXSClientTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "clientCode", {"C01", "C02", "RetailClient-999"}, {"Quantity=4", "SaleAmount=210", "TaxAmount=0", "Amount=210"}, {"0:ClientName=O'Neil", "0:Quantity=-1", "0:Amount=-30", "1:SaleAmount=190", "2:ClientName=零售顾客", "2:Amount=50"}},
        {"frmQryCKXSClientTotal", kAnalysisApril, kAnalysisJuneEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "clientCode", {"C01"}, {"Quantity=0", "SaleAmount=0"}, {}},
        {"frmQryCKXSClientDetail", kAnalysisJune, kAnalysisJuneEnd, {}, "OrderNo", {"XJ2", "XJ3", "XJ4", "XJR", "XJD"}, {"Quantity=4", "SaleAmount=210"}, {"0:SaleType=销售出库", "3:SaleType=销售退回", "3:Quantity=-1", "3:SaleAmount=-30", "4:ClientName=零售顾客"}},
        {"frmQryCKXSClientDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiStore", QStringLiteral("分仓")}}, "OrderNo", {"XJ3"}, {"Amount=30"}, {}},
        {"frmQryCKXSGoodsTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "GoodsCode", {"G1", "G2", "G3"}, {"Quantity=4", "SaleAmount=210"}, {"0:Quantity=2", "0:SaleAmount=60", "1:Amount=50", "2:Amount=100"}},
        {"frmQryCKXSGoodsDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiGoodsName", QStringLiteral("长裤")}}, "OrderNo", {"XJD"}, {"Quantity=1", "SaleAmount=50"}, {}},
        // Returns count negative and show as the returned amount.
        {"frmQryCKXSEmployeeTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "EmployeeName", {"", "王五"}, {"Quantity=4", "SaleAmount=210", "TSAmount=30"}, {"0:Quantity=2", "0:SaleAmount=150", "0:TSAmount=30", "1:SaleAmount=60", "1:TSAmount=0"}},
        {"frmQryCKXSEmployeeDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiGoods", QStringLiteral("衬衫")}}, "OrderNo", {"XJ2", "XJ3", "XJR"}, {"Quantity=2", "TSAmount=30"}, {"2:SaleType=销售退回"}},
        {"frmQryCKXSGoodsTypeTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "GoodsTypeCode", {""}, {"Quantity=4", "SaleAmount=210"}, {}},
        {"frmQryCKXSStoreTotal", kAnalysisJune, kAnalysisJuneEnd, {}, "StoreCode", {"W1", "W2"}, {"Quantity=4", "SaleAmount=210"}, {"0:Quantity=3", "0:SaleAmount=180", "1:StoreName=分仓"}},
        {"frmQryCKXSStoreTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdit2", QStringLiteral("客户乙")}, {"suiEdtSupplier", QStringLiteral("衬衫")}}, "StoreCode", {"W1", "W2"}, {"Quantity=3", "SaleAmount=90"}, {}},
    });
    // clang-format on
}

// A total row's name opens exactly its rows: the name bound as it stands (a
// quote included), an empty name the rows without one, and the total's
// store and goods conditions kept.
TEST_P(AnalysisReportsTest, ATotalRowsNameOpensExactlyItsRows) {
    // Each case names a total, the row to open and the documents that must appear, neither more
    // nor fewer.
    const struct {
        const char* name;
        const char* total;
        // Decides which documents can appear: C01 is drilled from April, so its earlier delivery
        // XJ1 is listed beside June's return XJR.
        const char* begin;
        // With store 总仓 and goods 衬衫, C02's three deliveries come down to one: XJ3 left from 分仓
        // and XJ4 is the jacket, so only XJ2 remains.
        AnalysisInputs inputs;
        const char* keyField;
        QString key;
        // One name per line of a document. PK1 has two lines, so it appears twice for the missing
        // salesperson but once when the goods item G2 is drilled.
        QStringList detail;
    } cases[] = {
        {"client C's deliveries",
         "frmQryCKXSClientTotal",
         kAnalysisJune,
         {},
         "clientCode",
         "C02",
         {"XJ2", "XJ3", "XJ4"}},
        {"with store and goods kept",
         "frmQryCKXSClientTotal",
         kAnalysisJune,
         {{"suiStore", QStringLiteral("总仓")}, {"suiGoodsName", QStringLiteral("衬衫")}},
         "clientCode",
         "C02",
         {"XJ2"}},
        {"a quote in the name",
         "frmQryCKXSClientTotal",
         kAnalysisApril,
         {},
         "clientCode",
         "C01",
         {"XJ1", "XJR"}},
        {"the retail client",
         "frmQryCKXSClientTotal",
         kAnalysisJune,
         {},
         "clientCode",
         "RetailClient-999",
         {"XJD"}},
        {"no salesperson (sales)",
         "frmQryCKXSEmployeeTotal",
         kAnalysisJune,
         {},
         "EmployeeName",
         "",
         {"XJ3", "XJ4", "XJR", "XJD"}},
        {"a salesperson (sales)",
         "frmQryCKXSEmployeeTotal",
         kAnalysisJune,
         {},
         "EmployeeName",
         QStringLiteral("王五"),
         {"XJ2"}},
        {"no salesperson (purchases)",
         "frmQryCKEmployeeTotal",
         kAnalysisApril,
         {},
         "EmployeeName",
         "",
         {"PK1", "PK1", "PK3", "PKR"}},
        {"a supplier", "frmQryCKSupplierTotal", kAnalysisJune, {}, "SupplierCode", "S02", {"PK2", "PKR"}},
        {"a goods item",
         "frmQryCKGoodsTotal",
         kAnalysisApril,
         {{"suiEdtSupplier", QStringLiteral("供应商甲")}},
         "GoodsCode",
         "G2",
         {"PK1"}},
        {"goods sold", "frmQryCKXSGoodsTotal", kAnalysisJune, {}, "GoodsCode", "G3", {"XJ4"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Both sides are in order, so the detail's sorting is checked along with its contents.
        EXPECT_EQ(drilled(k.total, k.begin, k.inputs, k.keyField, k.key).join(' ').toStdString(),
                  expected(k.detail).join(' ').toStdString());
    }
}

// Client C02 in store 总仓 has XJ2 and XJ4, 60 + 100 = 160; XJ3 belongs to the other store. The
// return XJR shows its amount as -30. The goods name matches by part: "夹" finds 夹克.
TEST_P(AnalysisReportsTest, MarginsAreAmountLessCostAndTheGoodsRowOpensItsGoodsOnly) {
    // clang-format off
    runTable({
        // G3 sold 100 at a cost of 60 makes 40.
        {"frmQryXSMLGoosTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtGoodsCode", "G3"}}, "GoodsCode", {"G3"}, {"Amount=100", "CKAmount=60", "ProfitAmount=40"}, {"0:GoodsName=夹克", "0:Quantity=1"}},
        {"frmQryXSMLDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtGoodsName", QStringLiteral("夹")}}, "OrderNo", {"XJ4"}, {"ProfitAmount=40"}, {"0:SaleType=销售出库"}},
        {"frmQryXSMLClientTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdit1", "C02"}, {"suiEdtStoreName", QStringLiteral("总仓")}}, "ClientCode", {"C02"}, {"Amount=160"}, {}},
        {"frmQryXSMLOrderDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XJR"}, {"Amount=-30"}, {"0:SaleType=销售退回"}},
        {"frmQryXSMLOrderDetail", kAnalysisJune, kAnalysisJuneEnd, {{"suiEdtClient", QStringLiteral("客户乙")}}, "OrderNo", {"XJ2", "XJ3", "XJ4"}, {"Amount=190"}, {"2:ProfitAmount=40"}},
    });
    // clang-format on
    // Every row's margin is its amount less its cost, to the cent.
    for (const char* form :
         {"frmQryXSMLClientTotal", "frmQryXSMLOrderDetail", "frmQryXSMLGoosTotal", "frmQryXSMLDetail"}) {
        SCOPED_TRACE(form);
        // The wide range takes in the return and the documents before June, so the margin rule is
        // checked on negative lines too.
        const std::unique_ptr<DataSet> rows =
            run(AnalysisDescribed(QString::fromLatin1(form)), kAnalysisApril, kAnalysisJuneEnd);
        // With no rows the loop below would pass without having compared anything.
        ASSERT_GT(rows->rowCount(), 0);
        for (int r = 0; r < rows->rowCount(); ++r)
            EXPECT_EQ(Decimal::fromVariant(rows->valueAt(r, rows->fieldIndex("ProfitAmount"))),
                      Decimal::fromVariant(rows->valueAt(r, rows->fieldIndex("Amount"))) -
                          Decimal::fromVariant(rows->valueAt(r, rows->fieldIndex("CKAmount"))));
    }
    // The goods row's drill: G3's line only, though the panel names no goods.
    EXPECT_EQ(drilled("frmQryXSMLGoosTotal", kAnalysisJune, {}, "GoodsCode", "G3").join(' '),
              expectedKey("XJ4"));
    // Its rows open the delivery window by their numbers.
    const std::unique_ptr<DataSet> lines =
        run(AnalysisDescribed("frmQryXSMLDetail"), kAnalysisApril, kAnalysisJuneEnd);
    // The range includes the return XJR and the day closing XJD, so their numbers must lead to the
    // same delivery window as an ordinary sale.
    for (int r = 0; r < lines->rowCount(); ++r)
        EXPECT_EQ(
            DocumentFormForOrderNo(CurrentBillNoOptions(), lines->textAt(r, lines->fieldIndex("OrderNo"))),
            QStringLiteral("frmCKXSOrder"));
}

// Nothing has been delivered against these orders, so the open quantity equals the ordered one:
// PO1's two lines are 5 and 4, all still open. PO4red is a line of -6 and lowers the total, which
// is why the purchase orders sum to 10.
TEST_P(AnalysisReportsTest, CompletionListsTheApprovedOrdersLines) {
    // clang-format off
    runTable({
        {"frmQryJHOrderFinish", kAnalysisApril, kAnalysisJuneEnd, {}, "OrderNo", {"PO1", "PO1", "PO2", "PO4", "PO4red"}, {"Quantity=10", "InStoreQty=0", "NotInQty=10"}, {"0:GoodsCode=G1", "0:Quantity=5", "1:NotInQty=4", "4:Quantity=-6"}},
        {"frmQryJHOrderFinish", kAnalysisApril, kAnalysisJuneEnd, {{"suiEdit1", "G2"}}, "OrderNo", {"PO1"}, {"Quantity=4"}, {}},
        {"frmQryJHReOrderFinish", kAnalysisApril, kAnalysisJuneEnd, {}, "OrderNo", {"PR1"}, {"Quantity=1", "NotInQty=1"}, {"0:SupplierName=供应商乙"}},
        {"frmQryXSOrderFinish", kAnalysisApril, kAnalysisJuneEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XD1", "XD1"}, {"Quantity=3", "OutStoreQty=0", "NotOutQty=3"}, {}},
        {"frmQryXSOrderFinish", "2026-05-01", kAnalysisJuneEnd, {}, "OrderNo", {"XD2"}, {"Quantity=3"}, {"0:ClientName=客户乙"}},
        {"frmQryXSReOrderFinish", kAnalysisApril, kAnalysisJuneEnd, {{"suiStore", QStringLiteral("总仓")}}, "OrderNo", {"XT1"}, {"Quantity=1", "NotOutQty=1"}, {"0:GoodsCode=G2"}},
    });
    // clang-format on
    // Each row opens its own order window.
    for (const char* form :
         {"frmQryJHOrderFinish", "frmQryJHReOrderFinish", "frmQryXSOrderFinish", "frmQryXSReOrderFinish"}) {
        // The expected window comes from the report's own drill target, so one loop serves all
        // four reports. PO4red must open the same window as the order PO4.
        const ReportDescription& d = AnalysisDescribed(QString::fromLatin1(form));
        const std::unique_ptr<DataSet> rows = run(d, kAnalysisApril, kAnalysisJuneEnd);
        // Needs no check for empty results, because the table above has already shown rows for
        // each of these forms.
        for (int r = 0; r < rows->rowCount(); ++r)
            EXPECT_EQ(
                DocumentFormForOrderNo(CurrentBillNoOptions(), rows->textAt(r, rows->fieldIndex("OrderNo"))),
                d.drillDown.targetForm)
                << form;
    }
}

// June's totals by client, goods, store, salesperson and category all sum the
// same lines, and so do the monthly report's sales less returns.
TEST_P(AnalysisReportsTest, AMonthsTotalsAgree) {
    // Four of these are the margin reports. They run on other statements than the sales analyses
    // but must reach the same Amount, so a line lost or doubled by a join in one of them shows
    // here.
    const QStringList totals = {"frmQryCKXSClientTotal",    "frmQryCKXSGoodsTotal",
                                "frmQryCKXSStoreTotal",     "frmQryCKXSEmployeeTotal",
                                "frmQryCKXSGoodsTypeTotal", "frmQryCKXSClientDetail",
                                "frmQryXSMLDetail",         "frmQryXSMLClientTotal",
                                "frmQryXSMLGoosTotal",      "frmQryXSMLOrderDetail"};
    for (const QString& form : totals) {
        SCOPED_TRACE(form.toStdString());
        const std::unique_ptr<DataSet> rows = run(AnalysisDescribed(form), kAnalysisJune, kAnalysisJuneEnd);
        // 60 + 30 + 100 - 30 + 50, the five June lines, however they are grouped.
        EXPECT_EQ(sum(*rows, "Amount").toString(), "210");
    }
    for (const QString& form :
         {QStringLiteral("frmQryCKSupplierTotal"), QStringLiteral("frmQryCKGoodsTotal"),
          QStringLiteral("frmQryCKEmployeeTotal"), QStringLiteral("frmQryCKJHStoreTotal"),
          QStringLiteral("frmQryCKGoodsTypeTotal"), QStringLiteral("frmQryCKSupplierDetail")}) {
        SCOPED_TRACE(form.toStdString());
        const std::unique_ptr<DataSet> rows = run(AnalysisDescribed(form), kAnalysisJune, kAnalysisJuneEnd);
        // 40 + 120 - 10: two receipts less the return to the supplier.
        EXPECT_EQ(sum(*rows, "Amount").toString(), "150");
    }
    // The monthly report has no begin and end; it takes one date by name, and any day of June
    // selects the whole month.
    const std::unique_ptr<DataSet> month =
        run(AnalysisDescribed("frmQryCKXSMonthTotal"), nullptr, nullptr, {{"DBBeginDateTime", "2026-06-17"}});
    // Sales and returns are separate columns here: 2 + 1 + 1 + 1 = 5 sold and 1 returned leave 4,
    // the Quantity the client total shows for June.
    EXPECT_EQ(sum(*month, "SaleQuantity").toString(), "5");
    EXPECT_EQ(sum(*month, "SaleReQuantity").toString(), "1");
    EXPECT_EQ(sum(*month, "RealSaleQuantity").toString(), "4");
}

TEST_P(AnalysisReportsTest, TheMonthlyReportTakesTheMonthOfItsPicker) {
    // G1 stands at 62 at the end of May; June's net sales of 2 and the one piece returned to the
    // supplier leave 59. G3 came in June with 2 pieces at 60, and one was sold, so 1 piece worth
    // 60 is left. The goods code is found in either case: "g3" finds G3.
    const ReportDescription& d = AnalysisDescribed("frmQryCKXSMonthTotal");
    // clang-format off
    const struct { const char* month; AnalysisInputs inputs; QStringList keys; QStringList cells; } cases[] = {
        {"2026-06-30", {{"suiEdtGoodsCode", "g3"}}, {"G3"}, {"0:BeginQuantity=0", "0:SaleQuantity=1", "0:SaleCKAmount=60", "0:RealSaleQuantity=1", "0:EndQuantity=1", "0:EndAmount=60"}},
        {"2026-06-01", {{"edtGoodsName", QStringLiteral("衬衫")}}, {"G1"}, {"0:SaleQuantity=3", "0:SaleReQuantity=1", "0:RealSaleQuantity=2", "0:EndQuantity=59"}},
        // A month before G3 came: it is not there.
        {"2026-05-15", {{"suiEdtGoodsCode", "G3"}}, {}, {}},
        {"2026-05-15", {{"edtGoodsName", QStringLiteral("衬衫")}}, {"G1"}, {"0:SaleQuantity=1", "0:SaleReQuantity=0", "0:EndQuantity=62"}},
        // A category name as typed: none of the goods has one.
        {"2026-06-15", {{"suiEdtGoodsTypeName", QStringLiteral("鞋")}}, {}, {}},
    };
    // clang-format on
    for (const auto& k : cases) {
        SCOPED_TRACE(k.month);
        // The case is const, so the month is put in front of a copy of its inputs.
        AnalysisInputs inputs = k.inputs;
        inputs.prepend({"DBBeginDateTime", QString::fromLatin1(k.month)});
        const std::unique_ptr<DataSet> rows = run(d, nullptr, nullptr, inputs);
        // Goods codes are compared as they stand; no document names occur in this report that
        // would need translating.
        EXPECT_EQ(keysOf(*rows, "GoodsCode"), k.keys);
        for (const QString& cell : k.cells) {
            const int row = cell.section(':', 0, 0).toInt();
            // Guards the cell access below, as in runTable().
            ASSERT_LT(row, rows->rowCount());
            EXPECT_EQ(text(*rows, row, cell.section(':', 1).section('=', 0, 0)), cell.section('=', 1))
                << cell.toStdString();
        }
    }
}

// G1 sold 3 pieces in all, so a sales threshold of 3 drops it: the comparison is "less than".
// Within June it sold 2 and stays. The stock threshold works the other way: 1.5 drops G3, which
// has 1 piece. The price reports leave returns out: G1 has 2 sales of 3 pieces in June, although
// one piece came back.
TEST_P(AnalysisReportsTest, NewGoodsSlowMovingAndPriceReports) {
    // Must run before the table. Only goods with this flag belong in the new-goods report, and the
    // first case expects G3 alone.
    conn().exec("UPDATE JBGoods SET NewFlag = 1 WHERE GoodsNo = 'G3'");
    // clang-format off
    runTable({
        {"frmQryNewGoodsTotal", nullptr, nullptr, {}, "GoodsCode", {"G3"}, {"InQuantity=2", "InAmount=120", "OutQuantity=1", "OutAmount=60", "Quantity=1", "Amount=60"}, {}},
        {"frmQryNewGoodsTotal", nullptr, nullptr, {{"suiEdtGoodsName", QStringLiteral("衬")}}, "GoodsCode", {}, {}, {}},
        // Empty thresholds and dates: every goods item with stock or sales.
        {"frmQryXSZSTotal", nullptr, nullptr, {}, "GoodsCode", {"G1", "G2", "G3", "P1"}, {"OutQuantity=5"}, {"0:OutQuantity=3", "2:Quantity=1", "2:OutCKAmount=60"}},
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEditOutQuantity", "3"}}, "GoodsCode", {"G2", "G3", "P1"}, {}, {}},
        {"frmQryXSZSTotal", kAnalysisJune, kAnalysisJuneEnd, {{"suiEditOutQuantity", "3"}}, "GoodsCode", {"G1", "G2", "G3", "P1"}, {}, {"0:OutQuantity=2"}},
        // A date that is no date binds Null: that bound is off.
        {"frmQryXSZSTotal", "2026-06-01", "bis Ende", {{"suiEditOutQuantity", "3"}}, "GoodsCode", {"G1", "G2", "G3", "P1"}, {}, {}},
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEditOutQuantity", "2"}, {"suiEditQuantity", "1.5"}}, "GoodsCode", {"G2"}, {}, {}},
        // Sales to one client: every goods item in stock has sold little to it.
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEdtClientName", QStringLiteral("O'Neil")}, {"suiEditOutQuantity", "1"}}, "GoodsCode", {"G1", "G2", "G3", "P1"}, {"OutQuantity=0"}, {}},
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEditOutQuantity", "2.5"}}, "GoodsCode", {"G2", "G3", "P1"}, {}, {}},
        // A typed threshold binds the exact decimal read, however it was spelt.
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEditOutQuantity", " +2.50 "}}, "GoodsCode", {"G2", "G3", "P1"}, {}, {}},
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEditOutQuantity", "3.000000"}}, "GoodsCode", {"G2", "G3", "P1"}, {}, {}},
        {"frmQryXSZSTotal", nullptr, nullptr, {{"suiEdtEmployeeName", QStringLiteral("王五")}, {"suiEdtStore", QStringLiteral("分仓")}}, "GoodsCode", {"G1"}, {}, {"0:Quantity=0"}},
        {"frmQryCKJHCheckAlas", kAnalysisApril, kAnalysisJuneEnd, {}, "GoodsCode", {"G1", "G2", "G3"}, {}, {"0:MinPrice=10", "1:Times=2", "1:Quantity=6", "1:AvgPrice=20", "2:MaxPrice=60"}},
        {"frmQryCKJHCheckAlas", kAnalysisJune, kAnalysisJuneEnd, {{"suiGoodsCode", "G2"}}, "GoodsCode", {"G2"}, {}, {"0:Times=1"}},
        {"frmQryCKXSCheckAlas", kAnalysisJune, kAnalysisJuneEnd, {}, "GoodsCode", {"G1", "G2", "G3"}, {}, {"0:Times=2", "0:Quantity=3", "0:MinPrice=30", "2:AvgPrice=100"}},
        {"frmQryCKXSCheckAlas", kAnalysisJune, kAnalysisJuneEnd, {{"suiGoodsName", QStringLiteral("夹克")}}, "GoodsCode", {"G3"}, {}, {}},
    });
    // clang-format on
}

// ---- the base's parameter binding, without a database -------------------------------------

namespace {

// Builds the smallest input that ReportParameterValues() can bind. The label is the same each time
// because the refusal message quotes it.
QueryInputValue AnalysisParameterInput(QueryControl control, int tag, const char* parameter,
                                       const QString& value, const char* format = "") {
    QueryInputValue v;
    v.def = PanelInput("suiEdt", "F", "实销数量", tag, rlkNone, control);
    // The parameter's name becomes the key of the bound value in the resulting map.
    v.def.parameter = QString::fromLatin1(parameter);
    // The format tells a month picker ("yyyy-MM") from a picker of days; left empty, the date is
    // bound as a day.
    v.def.displayFormat = QString::fromLatin1(format);
    v.value = value;
    return v;
}

} // namespace

// Calls the binding function directly with hand-made inputs, so it needs no engine and runs once.
// It covers numbers under two locales, the two bounds made from a month, a plain day and a date
// without a value.
TEST(AnalysisParameterBinding, NumbersMonthsAndMissingDatesBindAsTheStatementsNeedThem) {
    // A default-constructed QLocale is a copy of the current default, kept here because the loop
    // changes the default for the whole process.
    const QLocale previous;
    const auto dec = [](const char* t) { return Decimal::fromString(QString::fromLatin1(t)).toVariant(); };
    const struct {
        const char* locale;
        QString typed;
        // An invalid value has two meanings, told apart by the typed text: an empty text binds
        // Null, any other text must be refused.
        QVariant bound; // invalid: refused
    } numbers[] = {
        // Every typed number is read one way, whatever the locale: one "." and
        // the exact decimal bound.
        {"zh_CN", "12.5", dec("12.5")}, {"zh_CN", " 7 ", dec("7")},          {"zh_CN", "", QVariant()},
        {"de_DE", "12,5", QVariant()},  {"de_DE", "12.5", dec("12.5")},      {"zh_CN", "-0.25", dec("-0.25")},
        {"zh_CN", "abc", QVariant()},   {"zh_CN", "1 or 1=1", QVariant()},   {"zh_CN", "12,5", QVariant()},
        {"zh_CN", "5e1", QVariant()},   {"zh_CN", "nan", QVariant()},        {"zh_CN", "0.1", dec("0.1")},
        {"zh_CN", "1234567.123456", dec("1234567.123456")},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(std::string(n.locale) + " " + n.typed.toStdString());
        // Set for each case, so "12.5" and "12,5" are read under the German locale, where the
        // comma is the usual decimal sign.
        QLocale::setDefault(QLocale(QString::fromLatin1(n.locale)));
        const QVector<QueryInputValue> in = {
            AnalysisParameterInput(QueryControl::Edit, qctNumLess, "OutQuantity", n.typed)};
        // "abc" is refused: it has text and no bound value. "" has neither and counts as a missing
        // threshold.
        const bool refused = !n.typed.trimmed().isEmpty() && !n.bound.isValid();
        if (refused) {
            try {
                ReportParameterValues(in, {});
                // Reached only if the call above did not throw. An exception of another type is
                // not caught here and fails the test as well.
                ADD_FAILURE() << "not refused";
            } catch (const std::invalid_argument& e) {
                // The message quotes the input's label in brackets, so the user can tell which
                // field to correct.
                EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("【实销数量】您输入的不是数字。"));
            }
            continue;
        }
        const QVariant v = ReportParameterValues(in, {}).value("OutQuantity");
        if (!n.bound.isValid()) {
            // A missing key would also read as Null, so the next line checks that the name is
            // really in the map: the statement still needs a value for that parameter.
            EXPECT_TRUE(v.isNull());
            EXPECT_TRUE(ReportParameterValues(in, {}).contains("OutQuantity"));
        } else {
            // The type is checked first, because the value must reach the database as a Decimal
            // and not as a double or as the typed text.
            ASSERT_EQ(v.userType(), qMetaTypeId<Decimal>());
            EXPECT_EQ(v.value<Decimal>(), n.bound.value<Decimal>());
        }
    }
    // Later tests in the same process would otherwise run under the last case's locale.
    QLocale::setDefault(previous);

    // The month is bound from its first midnight up to the first midnight of the next month. A
    // picker on 2026-12-31 gives 2026-12-01 and 2027-01-01, so the year has to roll over.
    const struct {
        const char* day;
        QDateTime begin, end;
    } months[] = {
        {"2026-06-17", QDateTime(QDate(2026, 6, 1), QTime(0, 0)), QDateTime(QDate(2026, 7, 1), QTime(0, 0))},
        {"2026-12-31", QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
    };
    for (const auto& m : months) {
        // One input yields two parameters: its own name holds the start, and the name with "End"
        // added holds the end.
        const QVariantMap p =
            ReportParameterValues({AnalysisParameterInput(QueryControl::DatePicker, qctNone, "MonthDate",
                                                          QString::fromLatin1(m.day), "yyyy-MM")},
                                  {});
        EXPECT_EQ(p.value("MonthDate").toDateTime(), m.begin) << m.day;
        EXPECT_EQ(p.value("MonthDateEnd").toDateTime(), m.end) << m.day;
    }
    // A date picker of days binds its day as it stands.
    EXPECT_EQ(ReportParameterValues(
                  {AnalysisParameterInput(QueryControl::DatePicker, qctNone, "Day", "2026-06-17")}, {})
                  .value("Day")
                  .toString(),
              "2026-06-17");
    // A date input whose text is no date has no value: Null.
    const QVariantMap noDate = ReportParameterValues(
        {AnalysisParameterInput(QueryControl::DateEdit, qctDateFrom, "BeginDate", "")}, {});
    // As with an empty number, the parameter must be present and Null and not simply absent.
    EXPECT_TRUE(noDate.contains("BeginDate"));
    EXPECT_TRUE(noDate.value("BeginDate").isNull());
}

// ---- the windows, driven offscreen ----------------------------------------------------------

namespace {

// Drives the real report windows: open() shows one, type() and query() act as the user does, and
// column() reads the resulting rows. Messages are collected in a list, so a test can check both
// what was said and that nothing was said.
class AnalysisWindowsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The windows query through the main connection, so it is opened on the test's account
        // database and the fixtures are built through it.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        ASSERT_NO_THROW(fixture = BuildReportFixture(MainConnection()));
        ASSERT_NO_THROW(BuildAnalysisFixture(MainConnection(), fixture));
        // A real message box would wait for a click and stop the test. The handler records the
        // text and returns a fixed answer at once.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        // Opening a row's detail asks for a window by its form name. This factory answers from the
        // report registry and gives null for forms that are not reports.
        SetFormFactory([](const QString& formName, QWidget* owner) -> QWidget* {
            const RegisteredReport* r = FindRegisteredReport(formName);
            return r ? CreateRegisteredReport(*r, owner) : nullptr;
        });
    }
    void TearDown() override {
        // The window goes first, while the handlers, the connection and the globals it may use are
        // still in place.
        report.reset();
        SetFormFactory(nullptr);
        // The handler holds a pointer to this fixture and must be gone before the fixture is
        // destroyed.
        SetMessageHandler(nullptr);
        // The threshold test switches to German and does not switch back itself, so the default is
        // restored here, also after a failed ASSERT.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Detail windows opened by a drill are not held by report and have to be closed
        // separately.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The window belongs to the fixture. Opening another one destroys it, so a pointer from an
    // earlier call must not be used afterwards. Null means that the form is not registered.
    TfrmRootReport* open(const char* formName) {
        const RegisteredReport* registered = FindRegisteredReport(QString::fromLatin1(formName));
        if (!registered) return nullptr;
        // Created without an owner, because the unique_ptr is the one that deletes it.
        report.reset(CreateRegisteredReport(*registered, nullptr));
        report->resize(1100, 500);
        report->show();
        // Lets the events posted by showing the window run before the test touches its controls.
        QCoreApplication::processEvents();
        return report.get();
    }
    // Gives null both when the input does not exist and when it is not a line edit. The last test
    // uses this to fill dates only where a window has them.
    static QLineEdit* edit(TfrmRootReport* r, const char* name) {
        return qobject_cast<QLineEdit*>(r->QueryInput(QString::fromLatin1(name)));
    }
    // The ASSERT leaves this helper only; the calling test goes on with the failure recorded.
    static void type(TfrmRootReport* r, const char* name, const QString& text) {
        QLineEdit* e = edit(r, name);
        ASSERT_TRUE(e) << name;
        e->setText(text);
    }
    // A real click and not a direct call, so the button's own connection is tested with it.
    static void query(TfrmRootReport* r) { QTest::mouseClick(r->suiBtQuery, Qt::LeftButton); }
    // Reads the data set behind the grid and not the painted cells, so the rows come in the data
    // set's order.
    static QStringList column(TfrmRootReport* r, const char* field) {
        QStringList out;
        for (int i = 0; i < r->dtsReport->rowCount(); ++i)
            out << r->dtsReport->valueAt(i, field).toString();
        return out;
    }
    QStringList numbers(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names)
            out << fixture.no.value(n, n);
        return out;
    }

    ReportFixture fixture;
    std::unique_ptr<TfrmRootReport> report;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(AnalysisWindowsTest);

} // namespace

// The statement is held back until both dates are given. With June filled in, purchases list only
// G2 and G3: G1's one June document is a return to the supplier, and returns do not count as a
// price. Sales list G1 as well.
TEST_P(AnalysisWindowsTest, PriceAnalysesAskForTheirDatesFirst) {
    for (const char* form : {"frmQryCKJHCheckAlas", "frmQryCKXSCheckAlas"}) {
        SCOPED_TRACE(form);
        // The list grows over the whole test, so it is emptied before each step whose messages are
        // checked.
        messages.clear();
        TfrmRootReport* r = open(form);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->suitbAdd->isVisible()); // no advanced query
        EXPECT_TRUE(edit(r, "dtBeginDate")->text().isEmpty());
        query(r);
        EXPECT_EQ(messages, QStringList({QStringLiteral("请选择开始日期和结束日期！")}));
        // No rows, because the message came instead of a query.
        EXPECT_EQ(r->dtsReport->rowCount(), 0);
        messages.clear();
        type(r, "dtBeginDate", "2026-06-01");
        type(r, "dtEndDate", "2026-06-30");
        query(r);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        const bool buying = QString::fromLatin1(form).contains(QLatin1String("JH"));
        EXPECT_EQ(column(r, "GoodsCode"),
                  buying ? QStringList({"G2", "G3"}) : QStringList({"G1", "G2", "G3"}));
    }
}

TEST_P(AnalysisWindowsTest, ASlowMovingThresholdThatIsNoNumberIsSaidAndNothingIsQueried) {
    TfrmRootReport* r = open("frmQryXSZSTotal");
    ASSERT_TRUE(r);
    // It starts on this month, when nothing sold; without dates every sale counts.
    EXPECT_EQ(column(r, "GoodsCode"), QStringList());
    // The click with the preset dates lists every goods item with its sales in that period, which
    // are 0.
    query(r);
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G1", "G2", "G3", "P1"}));
    EXPECT_EQ(r->dtsReport->valueAt(0, "OutQuantity").toString().toDouble(), 0);
    // Clearing both dates takes the bounds off; the missing dates must bind as Null without
    // raising a message.
    type(r, "dtBeginDate", QString());
    type(r, "dtEndDate", QString());
    query(r);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G1", "G2", "G3", "P1"}));

    type(r, "suiEditOutQuantity", "abc");
    query(r);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【实销数量】您输入的不是数字。")}));
    // The refusal comes before the rows are replaced, so the last good result is still there.
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G1", "G2", "G3", "P1"}));

    // Every typed number is read one way, whatever the locale: "2,5" is no
    // number under a comma locale either, and the rows stay; "2.5" reads.
    messages.clear();
    // A comma locale is the case in which "2,5" could be taken for a number or read as 25.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    type(r, "suiEditOutQuantity", QStringLiteral("2,5"));
    query(r);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【实销数量】您输入的不是数字。")}));
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G1", "G2", "G3", "P1"}));
    messages.clear();
    type(r, "suiEditOutQuantity", QStringLiteral("2.5"));
    query(r);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // G1 sold 3 in all, which is not less than 2.5, so it alone disappears.
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G2", "G3", "P1"}));
    // An end date that is no date: no upper bound.
    type(r, "dtBeginDate", "2026-06-01");
    // With "--" as the end date only June's first day limits the sales. G1 then has 2, less than
    // 3, and is listed again.
    type(r, "dtEndDate", "--");
    type(r, "suiEditOutQuantity", "3");
    query(r);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G1", "G2", "G3", "P1"}));
}

// A report that takes its inputs as named parameters refuses a NUL typed
// into a text input naming it, before any statement runs on either engine
// (PostgreSQL would see its statement cut at the NUL); the rows stay.
TEST_P(AnalysisWindowsTest, ANulInAParameterInputIsRefusedNamingItBeforeAnyStatement) {
    TfrmRootReport* r = open("frmQryXSZSTotal");
    ASSERT_TRUE(r);
    type(r, "dtBeginDate", QString());
    type(r, "dtEndDate", QString());
    query(r);
    // Kept to compare with after the refusal. It must not be empty, or "the rows stay" would prove
    // nothing.
    const QStringList before = column(r, "GoodsCode");
    ASSERT_FALSE(before.isEmpty());
    messages.clear();
    // The NUL is appended as a QChar, since a C string literal would end at it and only "G" would
    // be typed.
    type(r, "suiEdtGoodsCode", QStringLiteral("G") + QChar(u'\0'));
    int statements = 0;
    // The hook is set just before the click, so only statements caused by this query are counted.
    MainConnection().setStatementHook([&](const QString&) { ++statements; });
    query(r);
    // Removed at once, because the hook refers to a local counter that ends with this test.
    MainConnection().setStatementHook({});
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【商品编号】含有空字符（NUL），请删除后重试。")}));
    EXPECT_EQ(column(r, "GoodsCode"), before);
}

TEST_P(AnalysisWindowsTest, TheMonthPickerShowsAMonthAndSelectsIt) {
    TfrmRootReport* r = open("frmQryCKXSMonthTotal");
    ASSERT_TRUE(r);
    auto* picker = qobject_cast<QDateEdit*>(r->QueryInput("DBBeginDateTime"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->displayFormat(), QStringLiteral("yyyy-MM"));
    // The picker starts on the server's date and not on the workstation's, so the expected value
    // is asked from the same connection.
    EXPECT_EQ(picker->date(), GetServerTime(MainConnection()).date());
    // A day within the month; the field shows only 2026-06, and the query covers all of June.
    picker->setDate(QDate(2026, 6, 9));
    EXPECT_EQ(picker->text(), QStringLiteral("2026-06"));
    type(r, "suiEdtGoodsCode", "G3");
    query(r);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(column(r, "GoodsCode"), QStringList({"G3"}));
    EXPECT_EQ(Decimal::fromVariant(r->dtsReport->valueAt(0, "SaleQuantity")).toString(), "1");
    // The last day of May selects May as a whole and not the time up to June. G3 has no row there.
    picker->setDate(QDate(2026, 5, 31));
    query(r);
    EXPECT_EQ(r->dtsReport->rowCount(), 0);
}

// Client C's row, drilled on a panel with a store and a goods item: the
// detail shows C's line of that store and goods, shows the store and goods in
// its panel, keeps them on "刷新", and its own "查 询" drops the client.
TEST_P(AnalysisWindowsTest, AClientRowOpensItsDetailWithTheStoreAndGoodsKept) {
    TfrmRootReport* total = open("frmQryCKXSClientTotal");
    ASSERT_TRUE(total);
    type(total, "dtBeginDate", "2026-06-01");
    type(total, "dtEndDate", "2026-06-30");
    type(total, "suiStore", QStringLiteral("总仓"));
    type(total, "suiGoodsName", QStringLiteral("衬衫"));
    query(total);
    // The row is looked up by client code, so the test does not depend on where C02 is sorted.
    const int row = column(total, "ClientCode").indexOf("C02");
    ASSERT_GE(row, 0);
    QTableView* view = total->dbgReport->view();
    // The position comes from the view itself, so the click lands on the cell whatever the row
    // height or column width.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // The single click makes the row current, and the double click then opens it, in the order a
    // user's mouse would do it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    // The detail is opened by the application and not by the test, so it is looked up by form name
    // among the open windows.
    auto* detail = qobject_cast<TfrmRootReport*>(FindOpenWindow("frmQryCKXSClientDetail"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(column(detail, "OrderNo"), numbers({"XJ2"}));
    EXPECT_EQ(edit(detail, "suiStore")->text(), QStringLiteral("总仓"));
    EXPECT_EQ(edit(detail, "suiGoodsName")->text(), QStringLiteral("衬衫"));
    EXPECT_EQ(edit(detail, "dtBeginDate")->text(), QStringLiteral("2026-06-01"));
    // A refresh repeats the condition the detail was opened with, the client included, so the
    // result does not change.
    detail->bOtherBExecute();
    EXPECT_EQ(column(detail, "OrderNo"), numbers({"XJ2"}));
    // A query builds the condition anew from the panel, which holds dates, store and goods but no
    // client. C01's return XJR of the same goods and store therefore joins XJ2.
    query(detail);
    EXPECT_EQ(column(detail, "OrderNo"), numbers({"XJ2", "XJR"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Every window of both families opens, queries April to June (the monthly
// report June) and shows its rows in
// Chinese and in English without a message; a picture of each is left.
TEST_P(AnalysisWindowsTest, EveryWindowQueriesInBothLanguages) {
    QStringList forms;
    for (const RegisteredReport& r : TradeAnalysisReports() + SalesAnalysisReports())
        forms << r.description.formName;
    // Fixes the number of windows, so one that drops out of either list cannot go unnoticed. A
    // newly added report needs this figure raised.
    ASSERT_EQ(forms.size(), 29);
    // Without a flagged goods item the new-goods report would be empty and fail the row check
    // below.
    MainConnection().exec("UPDATE JBGoods SET NewFlag = 1 WHERE GoodsNo = 'G3'");
    for (int language : {0, 1}) {
        // Set before the window is created, so its captions and its query are both made in that
        // language.
        intLanguage = language;
        for (const QString& form : forms) {
            SCOPED_TRACE(form.toStdString() + (language ? " en" : " zh"));
            TfrmRootReport* r = open(form.toLatin1().constData());
            ASSERT_TRUE(r);
            // Not every window has these inputs, so each is filled only if it is found.
            if (QLineEdit* from = edit(r, "dtBeginDate")) from->setText("2026-04-01");
            if (QLineEdit* to = edit(r, "dtEndDate")) to->setText("2026-06-30");
            if (auto* month = qobject_cast<QDateEdit*>(r->QueryInput("DBBeginDateTime")))
                month->setDate(QDate(2026, 6, 1));
            query(r);
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            // Cleared after the check, so one window's message is not counted against the next.
            messages.clear();
            EXPECT_GT(r->dtsReport->rowCount(), 0);
            for (const char* field : {"SaleType", "PurchaseType"}) {
                // Looks only at English runs of reports that have the column. The types are words
                // made for display, such as 销售退回, and must not stay Chinese in an English window.
                if (language == 0 || r->dtsReport->fieldIndex(field) < 0) continue;
                for (int i = 0; i < r->dtsReport->rowCount(); ++i)
                    EXPECT_FALSE(r->dtsReport->valueAt(i, field).toString().contains(QStringLiteral("退")))
                        << field;
            }
            // The language is part of the picture's name, so the second pass does not overwrite
            // the first.
            SaveShot(r, QStringLiteral("%1-%2").arg(form, language ? "en" : "zh"));
        }
    }
}
