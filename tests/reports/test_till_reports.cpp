// The till sales, card and shift reports over the till's part of the report
// fixture (tests/support/ReportFixtureTill.h), on both engines: a table of
// panel inputs to rows, footer sums and cells per window, worked out by hand;
// a month's goods, cashier and shop totals agree in Amount; every total's
// footer equals its detail's; a total row's drill shows exactly its rows; and,
// through the real windows, cashier C's row drills to its two sales and a
// sale row opens the till-sale viewer on that sale.

#include "tests/support/ReportFixtureTill.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/RootOrder.h"
#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportConditions.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/retail/RetailWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// Kept as text because the tests use them both as input values for the condition and as what is
// typed into the windows' date boxes.
const char* const kJune = "2026-06-01";
const char* const kJuneEnd = "2026-06-30";

// Throws for an unknown name, so a misspelled form fails the test with that name instead of
// leading to a null pointer. The reference points into the registered report and is not a copy.
const ReportDescription& TillDescribed(const QString& formName) {
    const RegisteredReport* r = FindRegisteredReport(formName);
    if (!r) throw std::runtime_error(("no report " + formName).toStdString());
    return r->description;
}

// One row of the table: what is entered on a window's panel and what must be listed. A sum is
// written "Field=total"; a cell is "row:Field=value" with rows counted from 0, so "3:Quantity=-1"
// is the fourth row's quantity.
struct TillCase {
    const char* form;
    const char* begin; // null: the window has no date pair
    const char* end;
    // Pairs of input name and value. The name must be one of the report's own inputs; run() fails
    // the test otherwise.
    QVector<QPair<const char*, QString>> inputs;
    // The column whose texts are compared with keys, in listed order and with repeats, so a sale
    // with two lines appears twice.
    const char* keyField;
    QStringList keys;
    QStringList sums;
    QStringList cells;
};

// The condition is kept beside the rows because a drill extends the total's condition with the
// clicked row's code.
struct TillRun {
    Condition where;
    std::unique_ptr<DataSet> rows;
};

// Runs the reports without their windows: run() turns panel values into a condition as the panel
// would, open() loads the report's rows under it, and sum() and cell() read the result in a form
// that compares alike on both engines.
class TillReportsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are recorded rather than shown, so that a test can require that there were none
        // or print them on a failure.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? 6 : 7;
        });
        strCurUserName = QStringLiteral("张三");
        // The ASSERT turns an exception into a fatal failure, which is what the derived fixture
        // checks before it goes on.
        ASSERT_NO_THROW(fixture = BuildTillReportFixture(conn()));
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }

    // Fills one value for each input the report defines, leaves the others empty, and builds the
    // condition from them. Null dates leave the period open.
    TillRun run(const ReportDescription& d, const char* begin, const char* end,
                const QVector<QPair<const char*, QString>>& inputs = {}) {
        QVector<QueryInputValue> values;
        for (const QueryInputDef& def : d.inputs) {
            QueryInputValue v;
            v.def = def;
            // Date boxes are found by their tag, not by name, so the same two arguments serve each
            // window that has a date pair.
            if (def.tag == qctDateFrom && begin) v.value = QString::fromLatin1(begin);
            if (def.tag == qctDateTo && end) v.value = QString::fromLatin1(end);
            for (const auto& [name, value] : inputs)
                if (def.name == QLatin1String(name)) v.value = value;
            values << v;
        }
        // A name that matches no input would be dropped without a trace by the loop above, and the
        // case would then test an unfiltered report.
        for (const auto& [name, value] : inputs) {
            bool found = false;
            for (const QueryInputDef& def : d.inputs)
                found = found || def.name == QLatin1String(name);
            EXPECT_TRUE(found) << d.formName.toStdString() << " has no input " << name;
        }
        TillRun r;
        QString explain;
        r.where = QueryPanelCondition(conn().dialect(), QueryPanelRows(values, {}), &explain);
        // With nothing entered, as for the card points without a period, the condition can be
        // empty; it is then replaced by one that selects all rows.
        if (r.where.isEmpty()) r.where = Condition::all();
        r.rows = open(d, r.where);
        return r;
    }
    // Takes the SQL that ReadModuleSQL gives for the report's dataNo, so the statement the program
    // itself reads is the one tested. The caller owns the returned rows.
    std::unique_ptr<DataSet> open(const ReportDescription& d, const Condition& where) {
        auto rows = std::make_unique<DataSet>();
        rows->open(conn(), ReadModuleSQL(conn(), d.dataNo), where);
        return rows;
    }
    // Adds in Decimal, so amounts such as 99.5 stay exact. Without rows the result is zero, which
    // the shift report's May case expects as "GetAmount=0".
    static Decimal sum(DataSet& rows, const QString& field) {
        Decimal total;
        const int at = rows.fieldIndex(field);
        EXPECT_GE(at, 0) << field.toStdString();
        for (int r = 0; r < rows.rowCount(); ++r)
            total = total + Decimal::fromVariant(rows.valueAt(r, at));
        return total;
    }
    // Text that reads as a number is rewritten through Decimal, so that engines returning
    // different numbers of decimals compare alike; other text stays as it is. The keys in runTable
    // do not pass through here, since a code such as "01" would lose its zero.
    static QString cell(DataSet& rows, int row, const QString& field) {
        const QString shown = rows.textAt(row, rows.fieldIndex(field));
        bool number = false;
        shown.toDouble(&number);
        return number ? Decimal::fromString(shown).toString() : shown;
    }
    void runTable(const QVector<TillCase>& cases) {
        for (const TillCase& k : cases) {
            // Several cases use the same form, so the trace names the period as well.
            SCOPED_TRACE(std::string(k.form) + " " + (k.begin ? k.begin : "-") + ".." +
                         (k.end ? k.end : "-"));
            const TillRun r = run(TillDescribed(QString::fromLatin1(k.form)), k.begin, k.end, k.inputs);
            DataSet& rows = *r.rows;
            QStringList keys;
            for (int i = 0; i < rows.rowCount(); ++i)
                keys << rows.textAt(i, rows.fieldIndex(QString::fromLatin1(k.keyField)));
            // Joined into one string, the keys are checked for order, number and repeats at once,
            // and a failure prints both whole lists. An empty code still counts: it leaves a
            // leading space before "E01 E02".
            EXPECT_EQ(keys.join(' ').toStdString(), k.keys.join(' ').toStdString());
            for (const QString& s : k.sums)
                EXPECT_EQ(sum(rows, s.section('=', 0, 0)).toString().toStdString(),
                          s.section('=', 1).toStdString())
                    << s.toStdString();
            // "1:Price=35" is taken apart at the first colon and the first equals sign: row 1,
            // field Price, expected "35".
            for (const QString& c : k.cells) {
                const int row = c.section(':', 0, 0).toInt();
                // Stops the whole table if the row does not exist, since there would be no cell to
                // read.
                ASSERT_LT(row, rows.rowCount()) << c.toStdString();
                EXPECT_EQ(cell(rows, row, c.section(':', 1).section('=', 0, 0)).toStdString(),
                          c.section('=', 1).toStdString())
                    << c.toStdString();
            }
        }
    }

    TillReportFixture fixture;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(TillReportsTest);

// Collects copies of the descriptions, so that tests can walk the whole family without naming each
// window.
QVector<ReportDescription> TillFamily() {
    QVector<ReportDescription> all;
    for (const RegisteredReport& r : TillSalesReports())
        all << r.description;
    return all;
}

} // namespace

TEST_P(TillReportsTest, EachWindowShowsTheTillsSalesOfThePeriod) {
    const QString cashierC = QStringLiteral("收银员C");
    // clang-format off
    runTable({
        // Closed (A) and open (B, C, E) sales alike; C's return a negative line.
        {"frmQryQTXSGoodsTotal", kJune, kJuneEnd, {}, "GoodsCode", {"G1", "G2"}, {"Quantity=6", "Amount=160"}, {"0:Quantity=6", "0:Amount=160", "0:GoodsName=衬衫", "1:Quantity=0", "1:Amount=0"}},
        {"frmQryQTXSGoodsTotal", "2026-05-01", kJuneEnd, {{"suiStore", QStringLiteral("总仓")}}, "GoodsCode", {"G1", "G2"}, {"Quantity=3", "Amount=130"}, {"0:Amount=100"}},
        {"frmQryQTXSGoodsTotal", kJune, kJuneEnd, {{"suiGoodsName", QStringLiteral("长裤")}}, "GoodsCode", {"G2"}, {"Quantity=0"}, {}},
        {"frmQryQTXSGoodsDetail", kJune, kJuneEnd, {}, "OrderNo", {"A", "B", "C", "C", "E"}, {"Quantity=6", "DisAmount=5", "Amount=160"}, {"1:DisAmount=5", "1:Price=35", "3:Quantity=-1", "3:Amount=-30", "2:ColorName=红", "2:SizeName=M", "0:CashierName=收银员C"}},
        {"frmQryQTXSGoodsDetail", kJune, kJuneEnd, {{"suiedtGoodsCode", QStringLiteral("2")}}, "OrderNo", {"B", "C"}, {"Quantity=0", "Amount=0"}, {}},
        // The Part's case: cashier C, cash 50 and card 30, gives 80.
        {"frmQryQTXSCashierTotal", kJune, kJuneEnd, {}, "CashierCode", {"C", "D"}, {"CashAmount=99.5", "CardAmount=30", "BankCardAmount=10", "CashCardAmount=20", "RealAmount=159.5", "AdjustAmount=0.5", "Amount=160"}, {"0:CashAmount=50", "0:CardAmount=30", "0:Amount=80", "0:CashierName=收银员C", "1:RealAmount=79.5"}},
        {"frmQryQTXSCashierTotal", kJune, kJuneEnd, {{"suiCashierName", cashierC}}, "CashierCode", {"C"}, {"Amount=80"}, {}},
        {"frmQryQTXSCashierDetail", kJune, kJuneEnd, {{"suiEdtCashierCode", QStringLiteral("C")}}, "OrderNo", {"A", "B"}, {"CashAmount=50", "CardAmount=30", "Amount=80"}, {"1:CardsCode=K001"}},
        // The sale of the month before (day-closed) is in May.
        {"frmQryQTXSCashierDetail", "2026-05-01", "2026-05-31", {}, "OrderNo", {"D"}, {"Amount=50"}, {}},
        // A sale without a shop assistant is a row of its own.
        {"frmQryQTXSEmployeeTotal", kJune, kJuneEnd, {}, "EmployeeCode", {"", "E01", "E02"}, {"Quantity=6", "Amount=160"}, {"0:Quantity=2", "0:Amount=30", "1:Amount=100", "1:EmployeeName=导购甲", "2:Amount=30"}},
        {"frmQryQTXSEmployeeTotal", kJune, kJuneEnd, {{"suiEdtEmployeeName", QStringLiteral("导购甲")}}, "EmployeeCode", {"E01"}, {"Quantity=3"}, {}},
        {"frmQryQTXSEmployeeDetail", kJune, kJuneEnd, {{"suiEdtEmployeeCode", QStringLiteral("E01")}}, "OrderNo", {"A", "E"}, {"Quantity=3", "Amount=100"}, {}},
        // The counter is the shop assistant's.
        {"frmQryQTXSShopTemTotal", kJune, kJuneEnd, {}, "ShopTemCode", {"", "T01"}, {"Quantity=6", "Amount=160"}, {"1:ShopTemName=鞋柜", "1:Amount=100"}},
        {"frmQryQTXSShopTemDetail", kJune, kJuneEnd, {{"suiEdtShopTemName", QStringLiteral("鞋柜")}}, "OrderNo", {"A", "E"}, {"Quantity=3", "Amount=100"}, {}},
        // Only the sales on a card.
        {"frmQryQTCardTotal", kJune, kJuneEnd, {}, "CardsCode", {"K001", "K002"}, {"CardAmount=30", "CashAmount=30", "AdjustAmount=0", "Amount=80"}, {"0:HolderName=持卡人甲", "0:CardAmount=30", "1:CashCardAmount=20"}},
        {"frmQryCardsDetail", kJune, kJuneEnd, {{"suiEdtCardsCode", QStringLiteral("002")}}, "OrderNo", {"E"}, {"Quantity=2", "Amount=50"}, {"0:GoodsCode=G1"}},
        // The points as they stand: K002 earned 50 on sale E.
        {"frmQryCardsTotal", nullptr, nullptr, {}, "CardsCode", {"K001", "K002"}, {"PointTotal=180"}, {"0:CardBalance=470", "1:PointTotal=150", "1:TotalSaleAmount=50"}},
        {"frmQryCardsTotal", nullptr, nullptr, {{"suiEdtCardsCode", QStringLiteral("K0")}}, "CardsCode", {"K001", "K002"}, {}, {}},
        // The Part's case: SF1 closed on June 1st with its sale in May is in
        // June; SF3 closed in July, SF4 still open.
        {"frmQryQTOverTotal", kJune, kJuneEnd, {}, "OrderNo", {"SF1", "SF2"}, {"GetAmount=120"}, {"0:CashierCode=C", "0:SaleAmount=50"}},
        {"frmQryQTOverTotal", kJune, "2026-07-31", {{"suiEdtCashierCode", QStringLiteral("D")}}, "OrderNo", {"SF3"}, {"GetAmount=40"}, {}},
        {"frmQryQTOverTotal", "2026-05-01", "2026-05-31", {}, "OrderNo", {}, {"GetAmount=0"}, {}},
        {"frmQryShopSaleT", kJune, kJuneEnd, {}, "ShopCode", {"01", "02"}, {"CashAmount=99.5", "BankCardAmount=10", "CashCardAmount=20", "RealAmount=159.5", "AdjustAmount=0.5", "Amount=160"}, {"0:ShopName=一店", "0:Amount=80", "1:Amount=80", "1:RealAmount=79.5"}},
    });
    // clang-format on
}

// Under one panel (June, nothing else) the goods, cashier and shop totals
// agree in Amount, and every total's footer equals its detail's.
TEST_P(TillReportsTest, TotalsAgreeWithEachOtherAndWithTheirDetails) {
    Decimal amounts[3];
    const char* totals[] = {"frmQryQTXSGoodsTotal", "frmQryQTXSCashierTotal", "frmQryShopSaleT"};
    for (int i = 0; i < 3; ++i)
        amounts[i] = sum(*run(TillDescribed(totals[i]), kJune, kJuneEnd).rows, "Amount");
    // Fixing the first total at 160 keeps three equally wrong or empty totals from passing as
    // agreement.
    EXPECT_EQ(amounts[0].toString(), "160");
    EXPECT_EQ(amounts[1].toString(), amounts[0].toString());
    EXPECT_EQ(amounts[2].toString(), amounts[0].toString());

    int compared = 0;
    for (const ReportDescription& total : TillFamily()) {
        // Only descriptions with this value are compared; each one's detail is looked up through
        // its own drill target below, so the pairs are not listed here.
        if (total.viewFormType != 1) continue;
        SCOPED_TRACE(total.formName.toStdString());
        const ReportDescription& detail = TillDescribed(total.drillDown.targetForm);
        const TillRun t = run(total, kJune, kJuneEnd);
        const TillRun d = run(detail, kJune, kJuneEnd);
        // Starts at the second entry of sumFields, as does the footer check on the windows further
        // down.
        for (const QString& field : total.sumFields.mid(1)) {
            // A total may sum a field that its detail does not; such a field has nothing to be
            // compared with.
            if (!detail.sumFields.contains(field, Qt::CaseInsensitive)) continue;
            EXPECT_EQ(sum(*t.rows, field).toString().toStdString(),
                      sum(*d.rows, field).toString().toStdString())
                << field.toStdString();
            ++compared;
        }
    }
    // Guards against the two skips above leaving too little compared for the test to mean
    // anything.
    EXPECT_GE(compared, 14);
}

// A total row's drill: the total's condition and the row's code, bound; an
// empty code opens exactly the rows without one.
TEST_P(TillReportsTest, ATotalRowsDrillShowsExactlyItsRows) {
    // The row is an index into the total as listed for June. Row 0 of the assistants' total is the
    // one with the empty code, holding both lines of C. Row 0 of the counters' total also takes in
    // B, which has an assistant (E02) but no counter.
    const struct {
        const char* total;
        int row;
        QStringList detailKeys;
    } cases[] = {
        {"frmQryQTXSGoodsTotal", 1, {"B", "C"}},
        {"frmQryQTXSCashierTotal", 0, {"A", "B"}},
        {"frmQryQTXSCashierTotal", 1, {"C", "E"}},
        {"frmQryQTXSEmployeeTotal", 0, {"C", "C"}},
        {"frmQryQTXSEmployeeTotal", 1, {"A", "E"}},
        {"frmQryQTXSShopTemTotal", 0, {"B", "C", "C"}},
        {"frmQryQTCardTotal", 0, {"B"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.total) + " row " + std::to_string(k.row));
        const ReportDescription& total = TillDescribed(QString::fromLatin1(k.total));
        const TillRun t = run(total, kJune, kJuneEnd);
        ASSERT_GT(t.rows->rowCount(), k.row);
        // The value is read raw from the total's row, not as displayed text, and is what a click
        // on that row would pass on.
        const QVariantList values = {
            t.rows->valueAt(k.row, t.rows->fieldIndex(total.drillDown.keyFields[0]))};
        // Extends the total's own condition, so the detail stays within the same June period and
        // adds only the match on the row's code.
        const Condition where = DrillDownCondition(t.where, total.drillDown.keyExpressions, values);
        const std::unique_ptr<DataSet> detail = open(TillDescribed(total.drillDown.targetForm), where);
        QStringList keys;
        for (int r = 0; r < detail->rowCount(); ++r)
            keys << detail->valueAt(r, detail->fieldIndex(QStringLiteral("OrderNo"))).toString();
        EXPECT_EQ(keys.join(' ').toStdString(), k.detailKeys.join(' ').toStdString());
        // The code travels bound, an empty one as the empty text (never Null).
        const QVariant bound = where.values().last();
        // Qt treats a null and an empty string as equal, so the comparison below alone would let a
        // null through. In SQL a null matches no row with "=", and the row without a code would
        // open an empty detail.
        EXPECT_FALSE(bound.toString().isNull());
        EXPECT_EQ(bound.toString(), values.first().toString());
        // The condition must end in a placeholder, which shows that the code is not written into
        // the SQL text.
        EXPECT_TRUE(where.text().endsWith(QStringLiteral("=?)"))) << where.text().toStdString();
    }
}

// ---- through the windows ---------------------------------------------------------------------

namespace {

// Adds what real windows need to the report fixture: the main connection, a signed-in user and a
// factory that makes a window from its form name. The helpers work with the windows as a person
// would, through clicks and what is listed.
class TillReportWindowsTest : public TillReportsTest {
  protected:
    void SetUp() override {
        TillReportsTest::SetUp();
        if (HasFatalFailure()) return;
        // The fixture's rows were written through conn(); this opens the program's own connection
        // on the same database for the windows to read.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        // Reports are looked up first, then the retail windows, among which the sale viewer is
        // found. An unknown name gives null.
        SetFormFactory([](const QString& formName, QWidget* owner) -> QWidget* {
            if (const RegisteredReport* r = FindRegisteredReport(formName))
                return CreateRegisteredReport(*r, owner);
            for (const WindowEntry& w : RetailWindows())
                if (w.formName == formName) return w.factory(owner);
            return nullptr;
        });
    }
    void TearDown() override {
        // Closing may already delete a window, in which case its QPointer turns null and the
        // delete in the second loop does nothing. Doing it in two passes means that all windows
        // are closed before the first is deleted here.
        for (QPointer<QWidget>& w : windows)
            if (w) w->close();
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        // Pending events are handled while the factory is still in place and before the base class
        // takes down the database.
        QCoreApplication::processEvents();
        SetFormFactory(nullptr);
        TDMFM::instance().closeAll();
        TillReportsTest::TearDown();
    }
    // Goes through all widgets of the application, child widgets included, so isWindow() is needed
    // to keep just the top-level ones. It finds windows that a drill opened by itself and that the
    // test holds no pointer to.
    static QList<QWidget*> openWindows(const QString& formName) {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == formName && IsOpenWindow(w) && w->isWindow()) out << w;
        return out;
    }
    static QStringList listed(TfrmRootReport* r, const char* field) {
        QStringList out;
        for (int row = 0; row < r->dtsReport->rowCount(); ++row)
            out << r->dtsReport->valueAt(row, field).toString();
        return out;
    }
    // Finds the first row holding the value and double-clicks its first cell. The row number comes
    // from the data set but is used on the view, so this holds only while the grid shows the rows
    // in the data set's order.
    static void doubleClickRow(TfrmRootReport* r, const char* field, const QString& value) {
        const int row = listed(r, field).indexOf(value);
        ASSERT_GE(row, 0) << value.toStdString();
        QTableView* view = r->dbgReport->view();
        // visualRect is in the viewport's coordinates, so the mouse events must go to the viewport
        // and not to the view itself.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        // A single click goes first, so that the row is the current one when the double click
        // arrives, as with a real mouse.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // Windows to be cleaned up in TearDown. Tests add each one as soon as they have it, so that a
    // failing ASSERT cannot leave it open.
    QList<QPointer<QWidget>> windows;
};
TESSALY_BOTH_ENGINES(TillReportWindowsTest);

} // namespace

// Follows one path through three windows: the cashier total for June, the detail opened from
// cashier C's row, and the viewer opened from sale B.
TEST_P(TillReportWindowsTest, CashierCsRowOpensItsTwoSalesAndASaleOpensTheViewer) {
    const RegisteredReport* reg = FindRegisteredReport(QStringLiteral("frmQryQTXSCashierTotal"));
    ASSERT_TRUE(reg);
    auto* total = CreateRegisteredReport(*reg, nullptr);
    windows << total;
    total->show();
    QCoreApplication::processEvents();
    qobject_cast<QLineEdit*>(total->QueryInput("dtBeginDate"))->setText(kJune);
    qobject_cast<QLineEdit*>(total->QueryInput("dtEndDate"))->setText(kJuneEnd);
    total->suiBtQuery->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(listed(total, "CashierCode"), QStringList({"C", "D"}));
    EXPECT_EQ(Decimal::fromVariant(total->dtsReport->valueAt(0, "Amount")).toString(), "80");

    doubleClickRow(total, "CashierCode", "C");
    const QList<QWidget*> details = openWindows(QStringLiteral("frmQryQTXSCashierDetail"));
    // Exactly one: a double click that opened the detail twice would fail here too.
    ASSERT_EQ(details.size(), 1);
    auto* detail = qobject_cast<TfrmRootReport*>(details.first());
    ASSERT_TRUE(detail);
    windows << detail;
    EXPECT_EQ(listed(detail, "OrderNo"), QStringList({"A", "B"}));
    // The drill must also fill the detail's panel with the cashier's code, name and period, so
    // that a reader sees what the rows are limited to.
    EXPECT_EQ(qobject_cast<QLineEdit*>(detail->QueryInput("suiEdtCashierCode"))->text(), "C");
    EXPECT_EQ(qobject_cast<QLineEdit*>(detail->QueryInput("suiCashierName"))->text(),
              QStringLiteral("收银员C"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(detail->QueryInput("dtBeginDate"))->text(), kJune);

    doubleClickRow(detail, "OrderNo", "B");
    const QList<QWidget*> viewers = openWindows(QStringLiteral("frmQTSaleOrder"));
    // If the sale did not open, the recorded messages are printed, as they may say why.
    ASSERT_EQ(viewers.size(), 1) << messages.join('|').toStdString();
    auto* viewer = dynamic_cast<TfrmRootOrder*>(viewers.first());
    ASSERT_TRUE(viewer);
    windows << viewer;
    EXPECT_EQ(viewer->dtsMain->text("OrderNo"), "B");
    QStringList goods;
    // Lines without a goods number are passed over, so blank lines in the viewer's grid do not
    // count as goods.
    for (int r = 0; r < viewer->dtsDetail->rowCount(); ++r)
        if (!viewer->dtsDetail->valueAt(r, "GoodsNo").toString().isEmpty())
            goods << viewer->dtsDetail->valueAt(r, "GoodsNo").toString();
    EXPECT_EQ(goods, QStringList({"G2"}));
    // The global must be empty again once the viewer is open, so that no order number is left over
    // for a window opened later.
    EXPECT_TRUE(strOpenOrderNo.isEmpty());
}

// Every window of the family opens by its name (the menu hides the counter
// windows), in both languages; with June on its panel (the card points have
// no period) its footer sums the rows it lists. Pictures of each are left
// for a person to look at.
TEST_P(TillReportWindowsTest, EveryWindowOpensByNameAndItsFooterSumsItsRowsInBothLanguages) {
    for (int language : {0, 1}) {
        // Set before the window is made, so that it is built in that language; 0 is saved as "zh"
        // and 1 as "en". TearDown resets the globals.
        intLanguage = language;
        for (const ReportDescription& d : TillFamily()) {
            SCOPED_TRACE(d.formName.toStdString() + (language ? " en" : " zh"));
            TfrmRootReport* w = CreateRegisteredReport(*FindRegisteredReport(d.formName), nullptr);
            windows << w;
            w->resize(1100, 420);
            w->show();
            QCoreApplication::processEvents();
            // A window without a date pair gives a null here and is queried as it stands.
            if (auto* from = qobject_cast<QLineEdit*>(w->QueryInput("dtBeginDate"))) {
                from->setText(kJune);
                qobject_cast<QLineEdit*>(w->QueryInput("dtEndDate"))->setText(kJuneEnd);
            }
            QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
            QCoreApplication::processEvents();
            // With no rows, footer and sum would both be zero and the comparison below would prove
            // nothing.
            EXPECT_GT(w->dtsReport->rowCount(), 0);
            // The list is not cleared between windows, so a message from one window also fails the
            // check for those after it.
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            DataGrid* grid = w->dbgReport;
            for (const QString& field : d.sumFields.mid(1)) {
                const int column = grid->columnOfField(field);
                ASSERT_GE(column, 0) << field.toStdString();
                // The grid's own footer is compared with a sum taken afresh from the rows behind
                // it, both as Decimal text.
                EXPECT_EQ(grid->footerValue(column).toString(), sum(*w->dtsReport, field).toString())
                    << field.toStdString();
            }
            SaveShot(w, d.formName + (language ? QStringLiteral("-en") : QStringLiteral("-zh")));
            // Closed before the next one opens, so that the windows do not pile up; TearDown
            // deletes whatever remains.
            w->close();
            QCoreApplication::processEvents();
        }
    }
}
