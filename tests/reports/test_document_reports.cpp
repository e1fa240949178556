// The document total and detail reports, the opening-stock reports and the
// sales-order analyses over the report fixture (tests/support/ReportFixture.h),
// on both engines: a table per family of panel inputs to the rows, footer sums
// and a few cells, worked out by hand from the fixture; every total's footer
// equals its detail's under the same panel; a total row's drill shows exactly
// its document; and every detail's rows open the window of their own kind.

#include "tests/support/ReportFixture.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportConditions.h"
#include "backoffice/reports/ReportDrill.h"
#include "core/Globals.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

namespace {

// The two constants span the fixture's months and reach the panel as text. The start date is
// inclusive: opening stock QC1 is listed from 2026-04-01 and is gone when a case starts at
// 2026-04-02. A case that wants one month replaces just one of the two ends.
const char* const kApril = "2026-04-01";
const char* const kEnd = "2026-05-31";

// Keeps the condition next to the rows it produced, because the drill test extends that same
// condition with a row's keys and opens the detail with it.
struct ReportRun {
    Condition where;
    QString explain;
    std::unique_ptr<DataSet> rows;
};

// Returns a reference to the registered description, not a copy. An unknown form name throws, so a
// misspelt name fails the test with the name in the message instead of dereferencing null.
const ReportDescription& Described(const QString& formName) {
    const RegisteredReport* r = FindRegisteredReport(formName);
    if (!r) throw std::runtime_error(("no report " + formName).toStdString());
    return r->description;
}

// One case of a table: a window, its panel (dates and named inputs), the
// rows' key column and the values expected there (a fixture document's name
// stands for its number), footer sums ("Field=value") and cells
// ("row:Field=value").
struct ReportCase {
    const char* form;
    const char* begin;
    const char* end;
    // Names must match the panel's input names exactly, including case: one window has
    // suiEdtSupplier, another suiedtExpense.
    QVector<QPair<const char*, QString>> inputs;
    const char* keyField;
    // One entry per expected row, in row order, so a document with two lines is written twice in a
    // detail case. An empty list means the query must return no rows.
    QStringList keys;
    // Sums run over the rows returned and are compared as text, so a value is written as Decimal
    // prints it, without trailing zeros.
    QStringList sums;
    // Row numbers start at 0 and refer to the order the query returns.
    QStringList cells;
};

class DocumentReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // checked here before the connection is used to build the fixture.
        if (HasFatalFailure()) return;
        // Globals outlive a single test, so they are reset before the fixture is built and again
        // in TearDown; settings left by one test would otherwise reach the next.
        ResetGlobals();
        ASSERT_NO_THROW(fixture = BuildReportFixture(conn()));
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }

    // The window's query as "查 询" runs it: the panel's condition in "%s".
    ReportRun run(const ReportDescription& d, const char* begin, const char* end,
                  const QVector<QPair<const char*, QString>>& inputs = {}) {
        // Every input the window declares gets an entry, filled or not, so the condition is built
        // from a complete panel in the window's own order.
        QVector<QueryInputValue> values;
        for (const QueryInputDef& def : d.inputs) {
            QueryInputValue v;
            v.def = def;
            // Date inputs are found by their tag, because the windows need not share a name for
            // them. The named inputs are applied afterwards, so one that names a date input would
            // override the period.
            if (def.tag == qctDateFrom) v.value = QString::fromLatin1(begin);
            if (def.tag == qctDateTo) v.value = QString::fromLatin1(end);
            for (const auto& [name, value] : inputs)
                if (def.name == QLatin1String(name)) v.value = value;
            values << v;
        }
        // The loop above ignores a name the window does not have, and the case would then run
        // unfiltered and might still pass. This second pass turns such a name into a failure, yet
        // lets the query run.
        for (const auto& [name, value] : inputs) {
            bool found = false;
            for (const QueryInputDef& def : d.inputs)
                found = found || def.name == QLatin1String(name);
            EXPECT_TRUE(found) << d.formName.toStdString() << " has no input " << name;
        }
        ReportRun r;
        // The dialect comes from the connection because the same panel is run on both engines.
        r.where = QueryPanelCondition(conn().dialect(), QueryPanelRows(values, {}), &r.explain);
        // An empty condition is replaced before it is stored, so the query's "%s" and a later
        // drill both start from a real condition that lets every row through.
        if (r.where.isEmpty()) r.where = Condition::all();
        r.rows = open(d, r.where);
        return r;
    }
    // Shared by the panel run and the drill test, so both put their condition into the module's
    // SQL in the same way. The SQL is read from the database under the report's dataNo.
    std::unique_ptr<DataSet> open(const ReportDescription& d, const Condition& where) {
        auto rows = std::make_unique<DataSet>();
        rows->open(conn(), ReadModuleSQL(conn(), d.dataNo), where);
        return rows;
    }
    // A key that is not a fixture document's name comes back unchanged. Client and goods codes
    // such as C01 or G1 therefore go through the same comparison as document names.
    QString expectedKey(const QString& key) const { return fixture.no.value(key, key); }
    // Adds with Decimal, so amounts compare exactly without floating-point noise. No rows give 0,
    // which is what the cases with an empty key list expect, as in "Quantity=0".
    static Decimal sum(DataSet& rows, const QString& field) {
        Decimal total;
        for (int r = 0; r < rows.rowCount(); ++r)
            total = total + Decimal::fromVariant(rows.valueAt(r, rows.fieldIndex(field)));
        return total;
    }
    // A cell as shown; numbers without trailing zeros.
    static QString text(DataSet& rows, int row, const QString& field) {
        // Text that reads as a number is passed through Decimal, so a cell shown as 143.00 matches
        // "Amount=143"; names and states are returned as shown.
        const QString shown = rows.textAt(row, rows.fieldIndex(field));
        bool number = false;
        shown.toDouble(&number);
        return number ? Decimal::fromString(shown).toString() : shown;
    }

    // Runs each case through the same three checks: keys, footer sums, cells. Failed keys or sums
    // do not stop the table, so one run can report several wrong cases.
    void runTable(const QVector<ReportCase>& cases) {
        for (const ReportCase& k : cases) {
            // The trace lasts for one turn of the loop and puts the form and its period in front
            // of each failure of that case.
            SCOPED_TRACE(std::string(k.form) + " " + k.begin + ".." + k.end);
            const ReportRun r = run(Described(QString::fromLatin1(k.form)), k.begin, k.end, k.inputs);
            DataSet& rows = *r.rows;
            QStringList keys, expected;
            for (int i = 0; i < rows.rowCount(); ++i)
                keys << rows.textAt(i, rows.fieldIndex(QString::fromLatin1(k.keyField)));
            for (const QString& key : k.keys)
                expected << expectedKey(key);
            // Comparing the joined lists checks number, order and repetition of rows at once. For
            // the purchase order detail, PO1 must come twice before PO2, since it has two lines.
            EXPECT_EQ(keys.join(' ').toStdString(), expected.join(' ').toStdString());
            for (const QString& s : k.sums) {
                const QString field = s.section('=', 0, 0);
                // The value is everything after the first equals sign, so "TaxAmount=13" gives the
                // field TaxAmount and the text 13.
                EXPECT_EQ(sum(rows, field).toString().toStdString(), s.section('=', 1).toStdString())
                    << s.toStdString();
            }
            for (const QString& cell : k.cells) {
                // "1:GoodsName=长裤" splits into row 1, field GoodsName and value 长裤. The value is
                // cut at the first equals sign, so it may hold colons.
                const int row = cell.section(':', 0, 0).toInt();
                const QString field = cell.section(':', 1).section('=', 0, 0);
                // Fatal, because the cell is read right after. It leaves runTable as a whole, so
                // the cases after this one are not run.
                ASSERT_LT(row, rows.rowCount()) << cell.toStdString();
                EXPECT_EQ(text(rows, row, field).toStdString(), cell.section('=', 1).toStdString())
                    << cell.toStdString();
            }
        }
    }

    // Built anew by SetUp for each test. Its map "no" turns the names used in the tables into the
    // document numbers of this run.
    ReportFixture fixture;
};
TESSALY_BOTH_ENGINES(DocumentReportsTest);

// The windows of both families.
QVector<ReportDescription> FamilyReports() {
    // Copies the descriptions out of the joined temporary list, so callers hold a list of their
    // own and may keep references into it while they loop.
    QVector<ReportDescription> all;
    for (const RegisteredReport& r : DocumentReports() + OpeningAndSalesOrderReports())
        all << r.description;
    return all;
}

} // namespace

// The first sum shows how red documents count: PO1 gives 9, PO2 and PO3 together 3, and PO4's 6 is
// cancelled by its red copy's -6, which leaves 12. Cases with no keys prove that a filter
// excludes: PR1 belongs to supplier S02, so filtering by 供应商甲 leaves the return detail empty.
TEST_P(DocumentReportsTest, DocumentReportsListEveryDocumentOfThePeriod) {
    const QString supplierA = QStringLiteral("供应商甲");
    // clang-format off
    runTable({
        // Every purchase order: the unapproved PO3 too, and PO4 beside its red copy.
        {"frmQryJHOrderTotal", kApril, kEnd, {}, "OrderNo", {"PO1", "PO2", "PO4", "PO4red", "PO3"}, {"Quantity=12", "InStoreQty=0", "BuyAmount=180", "TaxAmount=13", "Amount=193"}, {"0:SupplierName=供应商甲", "0:Amount=143", "0:CheckStatus=已审核", "3:Quantity=-6", "4:CheckStatus=未审核"}},
        {"frmQryJHOrderTotal", "2026-05-01", kEnd, {{"suiEdtSupplier", supplierA}}, "OrderNo", {"PO2", "PO3"}, {"Quantity=3", "BuyAmount=50", "Amount=50"}, {"1:StoreName=分仓"}},
        {"frmQryJHOrderTotal", kApril, "2026-04-30", {{"suiEdtStore", QStringLiteral("总仓")}}, "OrderNo", {"PO1"}, {"Quantity=9"}, {"0:SupplierCode=S01"}},
        {"frmQryJHOrderDetail", kApril, kEnd, {}, "OrderNo", {"PO1", "PO1", "PO2", "PO4", "PO4red", "PO3"}, {"Quantity=12", "InStoreQty=0", "BuyAmount=180", "TaxAmount=13", "Amount=193"}, {"0:GoodsName=衬衫", "0:Quantity=5", "1:GoodsName=长裤", "1:Amount=88", "1:Price=20"}},
        {"frmQryJHReOederTatol", kApril, kEnd, {}, "OrderNo", {"PR1"}, {"Quantity=1", "BuyAmount=10", "Amount=10"}, {"0:SupplierCode=S02"}},
        {"frmQryJHReturnOrderDetail", kApril, kEnd, {{"suiEdtSupplier", supplierA}}, "OrderNo", {}, {"Quantity=0"}, {}},
        // A client named with a quote is found as typed.
        {"frmQryXSOrderTatol", kApril, kEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XD1"}, {"Quantity=3", "OutStoreQty=0", "SaleAmount=130", "TaxAmount=13", "Amount=143"}, {"0:ClientCode=C01"}},
        {"frmQryXSOrderDetail", kApril, kEnd, {{"suiEdtSupplier", QStringLiteral("O'Neil")}}, "OrderNo", {"XD1", "XD1"}, {"Quantity=3", "Amount=143"}, {"1:Amount=110"}},
        {"frmQryXSReOrderTotal", kApril, kEnd, {}, "OrderNo", {"XT1"}, {"Quantity=1", "SaleAmount=50", "Amount=50"}, {"0:ClientName=O'Neil"}},
        {"frmQryXSReOrderDetail", "2026-05-19", kEnd, {}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQryCKJHCheckTotal", kApril, kEnd, {}, "OrderNo", {"PK1"}, {"Quantity=9", "BuyAmount=130", "TaxAmount=5", "Amount=135"}, {"0:InOutTypeName=采购入库"}},
        {"frmQryCKJHCheckDetail", kApril, kEnd, {{"suiEdtSupplier", QStringLiteral("供应商乙")}}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQryCKXSCheckTotal", kApril, kEnd, {}, "OrderNo", {"XJ1"}, {"Quantity=1", "SaleAmount=30", "Amount=30"}, {"0:ClientName=O'Neil"}},
        {"frmQryCKXSCheckDetail", kApril, kEnd, {{"suiEdtStore", QStringLiteral("总仓")}}, "OrderNo", {"XJ1"}, {"Quantity=1", "SAleAmount=30"}, {"0:GoodsName=衬衫"}},
    });
    // clang-format on
}

// CY1's 100 is made of 70 for 运费 and 30 for another item, so filtering by 运 or 杂 must move the sum
// as well as the rows. In the stock count, Quantity is the difference: 1 counted less 2 on the
// books gives -1.
TEST_P(DocumentReportsTest, MoneyAndWarehouseReportsListEveryDocumentOfThePeriod) {
    // clang-format off
    runTable({
        {"frmQryJHExpenseTotal", kApril, kEnd, {}, "OrderNo", {"CY1"}, {"Amount=100"}, {"0:ExpenseType=对方垫付", "0:SupplierCode=S01"}},
        // An expense item by part of its name: only its lines, and the total sums only them.
        {"frmQryJHExpenseDetail", kApril, kEnd, {{"suiedtExpense", QStringLiteral("运")}}, "OrderNo", {"CY1"}, {"Amount=70"}, {"0:ExpenseName=运费"}},
        {"frmQryJHExpenseTotal", kApril, kEnd, {{"suiedtExpense", QStringLiteral("杂")}}, "OrderNo", {"CY1"}, {"Amount=30"}, {}},
        {"frmQryXSExpenseTotal", kApril, kEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XF1"}, {"Amount=40"}, {}},
        {"frmQryXSExpenseDetail", kApril, kEnd, {}, "OrderNo", {"XF1"}, {"Amount=40"}, {}},
        // An advance has no lines: the detail shows it as one row of its amount.
        {"frmQryJHPayTotal", kApril, kEnd, {{"suiEdtAccSubjectName", QStringLiteral("现金")}}, "OrderNo", {"CF1"}, {"Amount=100"}, {"0:PayTypeName=预付款"}},
        {"frmQryJHPayDetail", kApril, kEnd, {}, "OrderNo", {"CF1"}, {"Amount=100", "Adjust=0", "NowCollated=0"}, {}},
        {"frmQryXSReceiveTotal", kApril, kEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XS1"}, {"Amount=150"}, {}},
        {"frmQryXSReceiveDetail", kApril, kEnd, {}, "OrderNo", {"XS1"}, {"Amount=150"}, {"0:PayTypeName=预收款"}},
        {"frmQryCWExpenseTotal", kApril, "2026-04-30", {}, "OrderNo", {"FY1"}, {"Amount=25"}, {"0:AccSubjectName=现金"}},
        {"frmQryCWExpenseDetail", "2026-05-01", kEnd, {}, "OrderNo", {}, {"Amount=0"}, {}},
        {"frmQryCWInComeTotal", kApril, kEnd, {{"suiEdtStore", QStringLiteral("现金")}}, "OrderNo", {"SR1"}, {"Amount=60"}, {}},
        {"frmQryCWInComeDetail", kApril, kEnd, {}, "OrderNo", {"SR1"}, {"Amount=60"}, {"0:ExpenseName=杂费"}},
        {"frmQryCKMoveTotal", kApril, kEnd, {{"suiEdtInStore", QStringLiteral("分仓")}}, "OrderNo", {"DB1"}, {"Quantity=2", "Amount=16"}, {"0:OutStoreName=总仓", "0:InStoreName=分仓"}},
        {"frmQryCKMoveDetail", kApril, kEnd, {{"suiEdtOutStore", QStringLiteral("分仓")}}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQryCKOtherInOutTotal", kApril, kEnd, {}, "OrderNo", {"SF1"}, {"Quantity=3", "CKAmount=45"}, {"0:InOutTypeName=盘盈入库"}},
        {"frmQryCKLoseDetail", kApril, kEnd, {{"suiEdtStore", QStringLiteral("总仓")}}, "OrderNo", {"BS1"}, {"Quantity=1", "CKAmount=15"}, {"0:GoodsName=长裤"}},
        // Combining and splitting: the lines are the parts; the goods input names the set.
        {"frmQryCKCombineTotal", kApril, kEnd, {{"suiEdtGoodsName", QStringLiteral("套装")}}, "OrderNo", {"ZZ1"}, {"Quantity=4"}, {"0:ProductName=套装", "0:ProductQuantity=2", "0:StoreName=总仓"}},
        {"frmQryCKCombineDetail", kApril, kEnd, {{"suiEdtGoodsName", QStringLiteral("衬衫")}}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQryCKDepartDetail", kApril, kEnd, {}, "OrderNo", {"CD1", "CD1"}, {"Quantity=2"}, {"0:GoodsName=衬衫", "1:GoodsName=长裤", "1:ProductCode=P1"}},
        {"frmQryCKCheckTotal", kApril, kEnd, {{"suiEdtStore", QStringLiteral("分仓")}}, "OrderNo", {"PD1"}, {"RealQuantity=1", "Quantity=-1", "AccountQuantity=2"}, {}},
        {"frmQryCKCheckDetail", kApril, kEnd, {}, "OrderNo", {"PD1"}, {"Quantity=-1"}, {"0:GoodsName=衬衫"}},
    });
    // clang-format on
}

// The client and goods analyses group the same order lines, so their footers agree: 6 pieces and
// 233. By client that is 143 for C01 and 90 for C02; by goods it is 123 for G1 and 110 for G2.
// Opening stock is 60 trousers at 15, or 900, plus 480 for the rest.
TEST_P(DocumentReportsTest, OpeningStockAndSalesOrderAnalyses) {
    // clang-format off
    runTable({
        {"frmQryInitStoreTotal", kApril, kEnd, {}, "OrderNo", {"QC1"}, {"Quantity=120", "CKAmount=1380"}, {"0:StoreName=总仓"}},
        {"frmQryInitStoreDetail", kApril, kEnd, {{"suiGoodsName", QStringLiteral("长裤")}}, "OrderNo", {"QC1"}, {"Quantity=60", "CKAmount=900"}, {"0:CKPrice=15"}},
        {"frmQryInitStoreTotal", "2026-04-02", kEnd, {}, "OrderNo", {}, {"Quantity=0"}, {}},
        {"frmQryCKXSOrderClientTotal", kApril, kEnd, {}, "ClientCode", {"C01", "C02"}, {"SaleAmount=220", "Quantity=6", "TaxAmount=13", "Amount=233"}, {"0:ClientName=O'Neil", "0:Amount=143"}},
        {"frmQryCKXSOrderClientDetail", kApril, kEnd, {{"suiEdtClient", QStringLiteral("O'Neil")}}, "OrderNo", {"XD1", "XD1"}, {"Quantity=3", "SaleAmount=130"}, {}},
        {"frmQryCKXSOrderGoodsTotal", kApril, kEnd, {}, "GoodsCode", {"G1", "G2"}, {"SaleAmount=220", "Quantity=6", "TaxAmount=13", "Amount=233"}, {"0:Quantity=4", "0:SaleAmount=120", "0:Amount=123", "1:TaxAmount=10"}},
        {"frmQryCKXSOrderGoodsTotal", "2026-05-01", kEnd, {{"suiStore", QStringLiteral("总仓")}}, "GoodsCode", {"G1"}, {"Quantity=3", "Amount=90"}, {}},
        {"frmQryCKXSOrderGoodsDetail", kApril, kEnd, {{"suiGoodsName", QStringLiteral("衬衫")}}, "OrderNo", {"XD1", "XD2"}, {"Quantity=4", "SaleAmount=120"}, {}},
    });
    // clang-format on
}

// Under one panel (the fixture's two months, nothing else) every total's
// footer sums equal those of the detail it opens.
TEST_P(DocumentReportsTest, EveryTotalsFooterEqualsItsDetails) {
    const QVector<ReportDescription> all = FamilyReports();
    int compared = 0;
    for (const ReportDescription& total : all) {
        // In these tests a viewFormType of 1 is a total and 2 a detail. The total names its detail
        // in drillDown.targetForm, which must be registered or Described throws.
        if (total.viewFormType != 1) continue;
        SCOPED_TRACE(total.formName.toStdString());
        const ReportDescription& detail = Described(total.drillDown.targetForm);
        const ReportRun t = run(total, kApril, kEnd);
        const ReportRun d = run(detail, kApril, kEnd);
        // Starts at the second entry of sumFields; the first is not compared. A field the detail
        // does not sum is passed over, and names are matched without regard to case because the
        // two windows may spell them differently.
        for (const QString& field : total.sumFields.mid(1)) {
            if (!detail.sumFields.contains(field, Qt::CaseInsensitive)) continue;
            EXPECT_EQ(sum(*t.rows, field).toString().toStdString(),
                      sum(*d.rows, field).toString().toStdString())
                << field.toStdString();
            ++compared;
        }
    }
    // Skipped fields raise no failure, so without this floor the test could pass having compared
    // nothing. Removing reports or footer fields may bring the count below it.
    EXPECT_GE(compared, 60);
}

// A total row's drill: the total's condition and the row's keys, bound;
// the detail shows exactly that row's document (client or goods).
TEST_P(DocumentReportsTest, ATotalRowsDrillShowsItsOwnRows) {
    // Here row is the total's row to drill from, counted from 0, and detailKeys has one entry per
    // detail line. Row 1 of the goods total is G2, which was ordered in XD1 alone, so one line is
    // expected.
    const struct {
        const char* total;
        const char* begin;
        QVector<QPair<const char*, QString>> inputs;
        int row;
        QStringList detailKeys;
    } cases[] = {
        // The Part's case: two May orders of one supplier; the drill shows one.
        {"frmQryJHOrderTotal", "2026-05-01", {{"suiEdtSupplier", QStringLiteral("供应商甲")}}, 0, {"PO2"}},
        {"frmQryJHOrderTotal", kApril, {}, 0, {"PO1", "PO1"}},
        {"frmQryJHExpenseTotal", kApril, {}, 0, {"CY1", "CY1"}},
        {"frmQryCKJHCheckTotal", kApril, {}, 0, {"PK1", "PK1"}},
        {"frmQryCKXSOrderClientTotal", kApril, {}, 0, {"XD1", "XD1"}},
        {"frmQryCKXSOrderGoodsTotal", kApril, {}, 1, {"XD1"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.total);
        const ReportDescription& total = Described(QString::fromLatin1(k.total));
        const ReportRun t = run(total, k.begin, kEnd, k.inputs);
        // Fatal, since the row's key values are read next and a missing row would be read out of
        // range.
        ASSERT_GT(t.rows->rowCount(), k.row);
        QVariantList values;
        QStringList expressions;
        for (int i = 0; i < total.drillDown.keyFields.size(); ++i) {
            // Takes the stored value rather than the shown text, so the key is bound as the
            // database gave it. Expressions run parallel to the key fields; where the list of
            // expressions is shorter, the field's own name stands in.
            values << t.rows->valueAt(k.row, t.rows->fieldIndex(total.drillDown.keyFields[i]));
            expressions << total.drillDown.keyExpressions.value(i, total.drillDown.keyFields[i]);
        }
        // The panel's condition stays in force and the keys narrow it. For the first case that
        // means May, the supplier and PO2's number together, so the other May order, PO3, drops
        // out.
        const Condition where = DrillDownCondition(t.where, expressions, values);
        // The total's condition goes into the detail's SQL, so whatever columns it names must be
        // known to both queries.
        const std::unique_ptr<DataSet> detail = open(Described(total.drillDown.targetForm), where);
        QStringList keys, expected;
        for (int r = 0; r < detail->rowCount(); ++r)
            keys << detail->valueAt(r, detail->fieldIndex(QStringLiteral("OrderNo"))).toString();
        for (const QString& key : k.detailKeys)
            expected << expectedKey(key);
        EXPECT_EQ(keys.join(' ').toStdString(), expected.join(' ').toStdString());
        // Its values travel bound: the condition's text holds none of them.
        for (const QVariant& v : values)
            EXPECT_FALSE(where.text().contains(v.toString())) << where.text().toStdString();
    }
}

// Every detail row leads to the window of its own document kind.
TEST_P(DocumentReportsTest, EveryDetailOpensItsOwnKind) {
    int rowsSeen = 0;
    for (const ReportDescription& d : FamilyReports()) {
        if (d.viewFormType != 2) continue;
        SCOPED_TRACE(d.formName.toStdString());
        // Asked with 0 as its second argument, a detail must resolve to opening a document rather
        // than another report.
        EXPECT_EQ(EffectiveDrillKind(d.drillDown, 0), ReportDrillKind::Document);
        const ReportRun r = run(d, kApril, kEnd);
        for (int row = 0; row < r.rows->rowCount(); ++row) {
            const QString no = r.rows->valueAt(row, r.rows->fieldIndex(QStringLiteral("OrderNo"))).toString();
            // The window is worked out from the number itself under the current numbering options,
            // independently of the description, so the two can be checked against each other.
            const QString byNumber = DocumentFormForOrderNo(CurrentBillNoOptions(), no);
            // A detail without a fixed target leaves the choice to the number. That is accepted
            // for the two stock-count windows and fails for a number of another kind.
            if (d.drillDown.targetForm.isEmpty())
                EXPECT_TRUE(byNumber == QLatin1String("frmCKCheck") ||
                            byNumber == QLatin1String("frmCKAllCheck"))
                    << no.toStdString();
            else
                EXPECT_EQ(byNumber.toStdString(), d.drillDown.targetForm.toStdString()) << no.toStdString();
            ++rowsSeen;
        }
    }
    // A detail with no rows checks nothing beyond its drill kind, so this floor makes sure that
    // enough fixture documents were really looked at.
    EXPECT_GE(rowsSeen, 25);
}
