// Leading from a report row to more: the document numbers' prefixes (exact,
// after the organisation code when the account numbers by counter), a total
// row opening its detail report restricted to that row and replacing the
// previous detail, a detail row opening its document window, a document
// window with unsaved data that asks before it is replaced or closed with its
// report, and a report opened by form name on a condition of its caller; the
// hand-over values empty afterwards in every case. Both engines, stand-in
// detail report and document windows registered for the test.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportDrill.h"
#include "backoffice/reports/RootReport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// ---- document numbers -----------------------------------------------------------------------

TEST(DocumentNumbers, EveryPrefixNamesItsDocumentWindow) {
    // The pairs are checked both ways: a number with the prefix has to lead to the form, and the
    // form's definition has to carry that prefix back.
    const struct {
        const char* prefix;
        const char* form;
    } table[] = {{"PO", "frmBuyOrder"},        {"PR", "frmBuyReturnOrder"}, {"XD", "frmSaleOrder"},
                 {"XT", "frmSaleReturnOrder"}, {"PK", "frmCKJHOrder"},      {"XJ", "frmCKXSOrder"},
                 {"CY", "frmJHExpense"},       {"CF", "frmJHPay"},          {"XF", "frmXSExpense"},
                 {"XS", "frmXSPay"},           {"QC", "frmInitStoreGoods"}, {"DB", "frmCKMove"},
                 {"SF", "frmCKOtherInOut"},    {"ZZ", "frmCKCombine"},      {"CD", "frmCKDepart"},
                 {"BS", "frmCKLose"},          {"PD", "frmCKCheck"},        {"QP", "frmCKAllCheck"},
                 {"BP", "frmCKInputCheck"},    {"FY", "frmCWExpense"},      {"SR", "frmCWIncome"},
                 {"CQ", "frmCWBank"},          {"MP", "frmSCMPlan"},        {"SC", "frmSCManuOrder"},
                 {"LL", "frmSCTakeMaterial"},  {"TL", "frmReturnMaterial"}, {"MI", "frmSCInStoreOrder"},
                 {"DX", "frmSendMsg1"},        {"CX", "frmQTCXOrder"}};
    const BillNoOptions daily;
    // The size check keeps this table complete: a document window defined without a row here
    // fails, as does a row without a definition.
    EXPECT_EQ(DocumentWindowDefs().size(), int(std::size(table)));
    for (const auto& row : table) {
        const QString number = QString::fromLatin1(row.prefix) + "20180530-0001";
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(DocumentFormForOrderNo(daily, number), QString::fromLatin1(row.form));
        const DocumentWindowDef* d = DocumentWindowByForm(QString::fromLatin1(row.form));
        // The next checks dereference d, so a missing definition has to stop the test here; the
        // remaining rows then go unchecked.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->prefix, QString::fromLatin1(row.prefix));
        EXPECT_FALSE(d->caption.isEmpty());
    }
}

TEST(DocumentNumbers, ThePrefixIsExactAndFollowsTheOrganisationCodeOfCounterNumbers) {
    // Three accounts: numbering by date with the code 0001, numbering by counter with the same
    // code, and numbering by counter without a code. Only the second has something to skip in
    // front of the prefix.
    BillNoOptions daily;
    daily.orgDptNo = QStringLiteral("0001");
    BillNoOptions counter = daily;
    counter.billNoType = 1;
    BillNoOptions counterWithoutCode;
    counterWithoutCode.billNoType = 1;
    // The cases refer to the option sets instead of copying them, so those have to be declared
    // first and live as long as the table.
    const struct {
        const char* what;
        const BillNoOptions& options;
        const char* number;
        const char* form;
    } cases[] = {
        {"a daily number", daily, "XD20180530-0001", "frmSaleOrder"},
        {"a lower-case prefix is none", daily, "xd20180530-0001", ""},
        {"a lower-case prefix after the code is none", counter, "0001xd000001", ""},
        {"a counter number behind the organisation code", counter, "0001PO000123", "frmBuyOrder"},
        {"the same number in an account numbering by date", daily, "0001PO000123", ""},
        {"a daily number kept from before the account numbered by counter", counter, "XT20180530-0002",
         "frmSaleReturnOrder"},
        {"a counter number of an account without a code", counterWithoutCode, "MI000007",
         "frmSCInStoreOrder"},
        {"another organisation's code", counter, "0002PO000123", ""},
        {"no document kind", daily, "AB20180530-0001", ""},
        {"the code alone", counter, "0001", ""},
        {"one character", daily, "X", ""},
        {"empty", counter, "", ""},
    };
    // An empty form name means that no window belongs to the number. With the counter account
    // "0001PO000123" loses its leading 0001 and leads by PO to frmBuyOrder; "0002PO000123" starts
    // with a foreign code, keeps it, and so finds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DocumentFormForOrderNo(c.options, QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.form));
    }
    // One number, two readings: the counter account skips 0001 and reads PO, while the daily
    // account takes the first two characters as they are and gets 00, which names no document.
    EXPECT_EQ(DocumentNoPrefix(counter, "0001PO000123"), "PO");
    EXPECT_EQ(DocumentNoPrefix(daily, "0001PO000123"), "00");
}

TEST(DrillDownConditions, TheRowsKeysExtendTheTotalsConditionBound) {
    // The total's condition holds an OR on purpose here: without brackets around it, the added AND
    // would bind to the Qty part alone and let in other rows of supplier A.
    const Condition total("(1=1) AND (SupplierName=? OR Qty>?)", {"A", 5});
    const Condition where = DrillDownCondition(total, {"a.OrderNo", "COALESCE(EmployeeName,'')"},
                                               {QStringLiteral("O'B"), QVariant()});
    // Each key wraps everything before it in brackets and adds its own bracketed comparison, so
    // two keys give two levels of nesting around the total's text.
    EXPECT_EQ(where.text(), "(((1=1) AND (SupplierName=? OR Qty>?)) AND (a.OrderNo=?)) AND "
                            "(COALESCE(EmployeeName,'')=?)");
    // The values stand in the order of the question marks, the total's first. The quote in O'B
    // stays as it is because it is bound and not written into the text, and the null key arrives
    // as an empty string, which is what the COALESCE expression yields for a null column.
    EXPECT_EQ(where.values(), QVariantList({"A", 5, "O'B", ""}));
    // A total queried without conditions still hands over a valid condition.
    EXPECT_EQ(DrillDownCondition(Condition(), {"OrderNo"}, {"X"}).text(), "(1=1) AND (OrderNo=?)");
}

class DocumentNumberCounterTest : public DbTest {};
TESSALY_BOTH_ENGINES(DocumentNumberCounterTest);

TEST_P(DocumentNumberCounterTest, EveryCountersNumberOpensTheWindowOfItsPrefix) {
    Connection& c = conn();
    // The counters are gathered first, and the query ends with its block, before GetBillNo works
    // on the same connection.
    QVector<QPair<QString, QString>> counters;
    {
        QSqlQuery q = c.query("SELECT BillName, PreNo FROM JBBill ORDER BY BillName");
        while (q.next()) {
            // A counter without a prefix numbers no document: the tills' own codes.
            if (q.value(1).toString().trimmed().isEmpty()) {
                // A counter without a prefix is accepted under this one name only; any other that
                // loses its prefix fails here.
                EXPECT_EQ(q.value(0).toString(), QStringLiteral("QTTill"));
                continue;
            }
            counters.append({q.value(0).toString(), q.value(1).toString()});
        }
    }
    BillNoOptions daily;
    daily.orgDptNo = QStringLiteral("0001");
    BillNoOptions counter = daily;
    counter.billNoType = 1;
    for (const auto& [bill, prefix] : counters) {
        SCOPED_TRACE(bill.toStdString());
        // Each counter gives one number by date and one by counter behind the code 0001. The
        // lookup gets the same options as the numbering, because the place of the prefix depends
        // on them.
        for (const BillNoOptions& options : {daily, counter}) {
            const QString number = GetBillNo(c, bill, 0, options);
            const DocumentWindowDef* d = DocumentWindowForOrderNo(options, number);
            // The cost price adjustment and the requirement planning's runs are
            // numbered but never opened by number from a report.
            if (bill == QLatin1String("CKAdjustPc") || bill == QLatin1String("MrpCal")) {
                // These two have a prefix in JBBill but no document window, so the lookup has to
                // come back empty for them.
                EXPECT_EQ(d, nullptr) << number.toStdString();
                continue;
            }
            ASSERT_NE(d, nullptr) << number.toStdString();
            EXPECT_EQ(d->prefix, prefix);
        }
    }
    // Guards against a pass without content: with an empty JBBill the loops above would check
    // nothing and still succeed.
    EXPECT_GT(counters.size(), 20);
}

// ---- windows ---------------------------------------------------------------------------------

// A document window as the documents' part of the program makes them: it takes
// the handed-over number when created and asks before it drops unsaved data.
class StandInDocument : public TfrmRootMDI {
  public:
    // Taking the number and clearing the global belong together. A number left behind would be
    // picked up by the next document window created, and expectNoHandOver would fail after each
    // drill.
    StandInDocument(QWidget* owner, const QString& formName) : TfrmRootMDI(owner, formName) {
        orderNo = strOpenOrderNo;
        strOpenOrderNo.clear();
    }
    QString orderNo;
    bool edited = false;

  protected:
    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event makes close() return false, which is how the report that wants to
        // replace or close this window learns of the refusal. The question goes through the
        // fixture's message handler, so its answer member decides.
        if (edited && !AskYesNo(QStringLiteral("数据没有保存，确实要退出吗？"))) {
            e->ignore();
            return;
        }
        TfrmRootMDI::closeEvent(e);
    }
};

// An input with an empty field and the tag qctNone is only shown and carried along; the tests rely
// on its text not narrowing the query.
QueryInputDef InputDef(const char* name, QueryControl control, const char* field, const QString& caption,
                       int tag) {
    QueryInputDef d;
    d.name = QString::fromLatin1(name);
    d.control = control;
    d.field = QString::fromLatin1(field);
    d.caption = caption;
    d.tag = tag;
    return d;
}

// Both ends of the period work on the same column and differ by their tag. The total and the
// detail share this pair, so the period set on one can be found again under the same input names
// on the other.
QVector<QueryInputDef> DatePair() {
    return {
        InputDef("dtpBegin", QueryControl::DatePicker, "OrderDate", QStringLiteral("开始日期"), qctDateFrom),
        InputDef("dtpEnd", QueryControl::DatePicker, "OrderDate", QStringLiteral("结束日期"), qctDateTo)};
}

// The total: one row per supplier; its detail opens on the supplier and
// takes its name into an input that only shows it.
ReportDescription TotalReport() {
    ReportDescription d;
    d.formName = QStringLiteral("frmTstDrillTotal");
    d.caption = QStringLiteral("供应商采购汇总表");
    d.dataNo = QStringLiteral("SQLTstDrillTotal");
    d.viewFormType = 1;
    d.monthDates = false;
    d.inputs = DatePair();
    d.inputs << InputDef("suiEdtMemo", QueryControl::Edit, "", QStringLiteral("备注"), qctNone);
    // The target is opened by name through the form factory, so this has to be the name that the
    // fixture's factory answers to.
    d.drillDown.targetForm = QStringLiteral("frmTstDrillDetail");
    // Fields and expressions pair up by position: the field is read from the total's row, the
    // expression is compared with its value in the detail's query. The COALESCE lets a row without
    // a supplier, handed over as an empty string, find its lines.
    d.drillDown.keyFields = {QStringLiteral("SupplierName")};
    d.drillDown.keyExpressions = {QStringLiteral("COALESCE(SupplierName,'')")};
    // Two ways to fill an input of the detail. The memo names no source and takes the text of the
    // total's input of the same name; the supplier input takes the row's SupplierName, so a drill
    // on ABC shows ABC there.
    d.drillDown.inputs = {{QStringLiteral("suiEdtMemo"), {}, {}},
                          {QStringLiteral("suiEdtSupplierShown"), {}, QStringLiteral("SupplierName")}};
    return d;
}

// The detail: the lines; a row opens its document by the number's prefix.
ReportDescription DetailReport() {
    // No drill kind is set here, and with view type 2 the rows open documents. Tests that want
    // another behaviour change their own copy of the description.
    ReportDescription d;
    d.formName = QStringLiteral("frmTstDrillDetail");
    d.caption = QStringLiteral("供应商采购明细表");
    d.dataNo = QStringLiteral("SQLTstDrillDetail");
    d.viewFormType = 2;
    d.monthDates = false;
    d.inputs = DatePair();
    d.inputs << InputDef("suiEdtMemo", QueryControl::Edit, "", QStringLiteral("备注"), qctNone)
             << InputDef("suiEdtSupplierShown", QueryControl::Edit, "", QStringLiteral("供应商"), qctNone);
    return d;
}

// Sets up a small table of order lines, two registered report statements, a form factory and a
// message handler that answers in place of the operator. The tests steer it through answer and
// read back messages and created.
class ReportDrillTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base class only leaves the base's SetUp, so it has to be asked
        // for here before the database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Every message is recorded, questions included, so an empty list proves that nothing was
        // said. A question gets the current answer, where 6 is Yes and 7 is No; other messages get
        // 7.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
        Connection& c = MainConnection();
        c.exec(
            "CREATE TABLE TstDrillLine (OrderNo VARCHAR(20) NOT NULL PRIMARY KEY, SupplierName VARCHAR(60), "
            "OrderDate TIMESTAMP, Amount NUMERIC(18,2))");
        // Chosen so that each restriction shows. In March 2024 ABC has two lines (30.00) and XYZ
        // two (6.00); ABC's April line appears only when no period applies. The lower-case number
        // leads to no document, and the PO number to one whose window the factory does not make.
        const QVector<QVariantList> rows = {
            {"XD20240305-0001", "ABC", "2024-03-05 10:00:00", "10.00"},
            {"XD20240320-0002", "ABC", "2024-03-20 10:00:00", "20.00"},
            {"PO20240310-0001", "XYZ", "2024-03-10 10:00:00", "5.00"},
            {"xd20240311-0009", "XYZ", "2024-03-11 10:00:00", "1.00"},
            {"XD20240402-0003", "ABC", "2024-04-02 10:00:00", "40.00"},
        };
        for (const QVariantList& r : rows)
            c.exec("INSERT INTO TstDrillLine VALUES(?,?,?,?)", r);
        // The %s is where the report's condition goes, so it has to stand in the WHERE of the
        // inner query, before the grouping.
        statement(
            "SQLTstDrillTotal",
            "SELECT SupplierName, SUM(Amount) AS Amount FROM TstDrillLine WHERE %s GROUP BY SupplierName "
            "ORDER BY SupplierName",
            {"SupplierName", "Amount"});
        statement(
            "SQLTstDrillDetail",
            "SELECT OrderNo, SupplierName, OrderDate, Amount FROM TstDrillLine WHERE %s ORDER BY OrderDate",
            {"OrderNo", "SupplierName", "OrderDate", "Amount"});
        // Requests are counted before the name is looked at, so created also counts the windows
        // that were asked for and refused. Returning null stands for a window the program does not
        // have.
        SetFormFactory([this](const QString& formName, QWidget* owner) -> QWidget* {
            ++created[formName];
            if (formName == QLatin1String("frmTstDrillDetail"))
                return new TfrmRootReport(owner, DetailReport());
            if (formName == QLatin1String("frmSaleOrder")) return new StandInDocument(owner, formName);
            return nullptr;
        });
    }
    void TearDown() override {
        // A test that stops early at an ASSERT may leave a shower behind that refers to its own,
        // already destroyed MDI area; it has to go before anything else happens to windows.
        SetMdiFormShower({});
        // Nothing asks any more: every window goes.
        answer = 6;
        // Closing first lets each report take its detail or document with it. Windows deleted on
        // the way turn their pointers null, and deleting a null pointer afterwards does nothing.
        for (QPointer<QWidget>& w : windows)
            if (w) w->close();
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        QCoreApplication::processEvents();
        // Both callbacks hold the fixture's this pointer and are global, so they must not outlive
        // the test.
        SetFormFactory(nullptr);
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Registers a statement under its data number together with one field row per column. The
    // field's name serves as the caption too, and the serial number starts at 1 in the order of
    // the list.
    void statement(const char* dataNo, const char* sql, const QStringList& fields) {
        Connection& c = MainConnection();
        c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES (?, 'test', "
               "'report', ?, 1)",
               {dataNo, sql});
        int serial = 0;
        for (const QString& f : fields)
            c.exec(
                "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES "
                "(?, ?, ?, ?, 90, 1, 1, 0, 0, ?, 90, 1)",
                {dataNo, ++serial, f, f, f});
    }
    // The report has no owner, so the windows list is what gets it closed and deleted at the end.
    // The events are processed so that it is laid out before a test clicks in it.
    TfrmRootReport* openReport(const ReportDescription& d) {
        auto* r = new TfrmRootReport(nullptr, d);
        windows << r;
        r->show();
        QCoreApplication::processEvents();
        return r;
    }
    // Reads the data set and not the grid, so the order is that of the statement's ORDER BY.
    static QStringList listed(TfrmRootReport* r, const char* field = "OrderNo") {
        QStringList out;
        for (int row = 0; row < r->dtsReport->rowCount(); ++row)
            out << r->dtsReport->valueAt(row, field).toString();
        return out;
    }
    static void setDates(TfrmRootReport* r, const QDate& begin, const QDate& end) {
        qobject_cast<QDateEdit*>(r->QueryInput("dtpBegin"))->setDate(begin);
        qobject_cast<QDateEdit*>(r->QueryInput("dtpEnd"))->setDate(end);
    }
    static QString text(TfrmRootReport* r, const char* input) {
        return qobject_cast<QLineEdit*>(r->QueryInput(input))->text();
    }
    // Double-clicks the row whose field holds the value.
    static void doubleClickRow(TfrmRootReport* r, const char* field, const QString& value) {
        const QStringList values = listed(r, field);
        const int row = values.indexOf(value);
        ASSERT_GE(row, 0) << value.toStdString();
        QTableView* view = r->dbgReport->view();
        // The click goes to the first column whatever field was searched, since the drill concerns
        // the whole row.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    // The open windows of a form name.
    static QList<QWidget*> openWindows(const QString& formName) {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == formName && IsOpenWindow(w) && w->isWindow()) out << w;
        return out;
    }
    // Null for no window, for more than one, and for one of another type. A test that asserts the
    // result has thereby also checked that the previous window is gone.
    template <class T> static T* openWindow(const char* formName) {
        const QList<QWidget*> open = openWindows(QString::fromLatin1(formName));
        return open.size() == 1 ? dynamic_cast<T*>(open.first()) : nullptr;
    }
    // The condition, its explanation and the document number travel through globals. Whatever
    // stayed in them would be applied to the next window opened, which need not belong to this
    // drill.
    void expectNoHandOver() {
        EXPECT_TRUE(strPresetWhere.isEmpty());
        EXPECT_TRUE(strPresetExplain.isEmpty());
        EXPECT_TRUE(strOpenOrderNo.isEmpty());
    }

    // Guarded pointers, because reports are also deleted by the code under test when they are
    // replaced or closed.
    QList<QPointer<QWidget>> windows;
    QStringList messages;
    // No by default, so a test has to choose Yes before an edited document can go.
    int answer = 7;
    QHash<QString, int> created;
};
TESSALY_BOTH_ENGINES(ReportDrillTest);

} // namespace

TEST_P(ReportDrillTest, ATotalRowOpensItsDetailOnThatRowAndASecondDrillReplacesIt) {
    TfrmRootReport* total = openReport(TotalReport());
    setDates(total, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The memo has no field, so the two suppliers below must still be listed; the text only has to
    // turn up in the detail.
    qobject_cast<QLineEdit*>(total->QueryInput("suiEdtMemo"))->setText(QStringLiteral("看这里"));
    QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
    ASSERT_EQ(listed(total, "SupplierName"), QStringList({"ABC", "XYZ"}));

    doubleClickRow(total, "SupplierName", "ABC");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    // A guarded pointer, to see later that the second drill has really deleted this window.
    QPointer<TfrmRootReport> first = openWindow<TfrmRootReport>("frmTstDrillDetail");
    ASSERT_TRUE(first);
    // ABC's lines within the total's dates: not April's, not XYZ's.
    EXPECT_EQ(listed(first), QStringList({"XD20240305-0001", "XD20240320-0002"}));
    // The explanation names the period alone; the row's supplier appears in the input that shows
    // it.
    EXPECT_EQ(first->lblExplain->text(), QStringLiteral("【时间段：2024-03-01 - 2024-03-31】 "));
    EXPECT_EQ(qobject_cast<QDateEdit*>(first->QueryInput("dtpBegin"))->date(), QDate(2024, 3, 1));
    EXPECT_EQ(qobject_cast<QDateEdit*>(first->QueryInput("dtpEnd"))->date(), QDate(2024, 3, 31));
    EXPECT_EQ(text(first, "suiEdtMemo"), QStringLiteral("看这里"));
    EXPECT_EQ(text(first, "suiEdtSupplierShown"), "ABC");
    expectNoHandOver();

    // "刷新" keeps the row's restriction; "查 询" asks the detail's own panel only.
    first->bbtBB->click();
    EXPECT_EQ(listed(first).size(), 2);
    // The detail's own panel still holds the March dates taken over from the total, so its query
    // brings back XYZ's lines but not ABC's from April: four of the five rows.
    QTest::mouseClick(first->suiBtQuery, Qt::LeftButton);
    EXPECT_EQ(listed(first),
              QStringList({"XD20240305-0001", "PO20240310-0001", "xd20240311-0009", "XD20240320-0002"}));

    // "明  细" on the other row: the first detail is gone, one detail shows XYZ's lines.
    total->dtsReport->setCurrentRow(1);
    total->tbB->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(first);
    const QList<QWidget*> details = openWindows(QStringLiteral("frmTstDrillDetail"));
    // Exactly one detail: a second drill must replace the open one and not put another beside it.
    ASSERT_EQ(details.size(), 1);
    auto* second = dynamic_cast<TfrmRootReport*>(details.first());
    EXPECT_EQ(listed(second), QStringList({"PO20240310-0001", "xd20240311-0009"}));
    EXPECT_EQ(text(second, "suiEdtSupplierShown"), "XYZ");
    expectNoHandOver();

    // Closing the total closes its detail.
    QPointer<QWidget> secondGuard(second);
    EXPECT_TRUE(total->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(openWindows(QStringLiteral("frmTstDrillDetail")).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The drill follows the description's kind, whatever buttons the view type
// shows: a window without either button still drills on a double click, and
// one whose rows lead nowhere opens nothing from its "单据" button.
TEST_P(ReportDrillTest, TheDrillKindLeadsWhateverTheViewTypeShows) {
    ReportDescription total = TotalReport();
    total.formName = QStringLiteral("frmTstKindTotal");
    // View type 0 shows neither drill button, which leaves the double click as the way in; the
    // kind has to be given explicitly.
    total.viewFormType = 0;
    total.drillDown.kind = ReportDrillKind::DetailReport;
    TfrmRootReport* t = openReport(total);
    // isVisibleTo asks for the button's own state relative to the window, so the result does not
    // depend on whether the window is on the screen.
    EXPECT_FALSE(t->tbB->isVisibleTo(t));
    EXPECT_FALSE(t->tbC->isVisibleTo(t));
    doubleClickRow(t, "SupplierName", "XYZ");
    QPointer<TfrmRootReport> detail = openWindow<TfrmRootReport>("frmTstDrillDetail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(listed(detail), QStringList({"PO20240310-0001", "xd20240311-0009"}));

    ReportDescription lines = DetailReport();
    lines.formName = QStringLiteral("frmTstKindLines");
    lines.viewFormType = 1; // shows "明  细", yet its rows are documents
    lines.drillDown.kind = ReportDrillKind::Document;
    TfrmRootReport* l = openReport(lines);
    EXPECT_TRUE(l->tbB->isVisibleTo(l));
    doubleClickRow(l, "OrderNo", "XD20240320-0002");
    QPointer<StandInDocument> document = openWindow<StandInDocument>("frmSaleOrder");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->orderNo, "XD20240320-0002");
    expectNoHandOver();

    ReportDescription nowhere = DetailReport();
    nowhere.formName = QStringLiteral("frmTstKindNowhere");
    nowhere.drillDown.kind = ReportDrillKind::None;
    TfrmRootReport* n = openReport(nowhere);
    // The earlier parts of this test have already created a detail and a document, so the sum is
    // compared with its value from before and not with zero.
    const int before = created.value("frmSaleOrder") + created.value("frmTstDrillDetail");
    doubleClickRow(n, "OrderNo", "XD20240305-0001");
    n->tbC->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(created.value("frmSaleOrder") + created.value("frmTstDrillDetail"), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

// The description says whether the query-type button ("高级查询") and "刷新" show.
TEST_P(ReportDrillTest, TheDescriptionHidesTheAdvancedQueryAndRefresh) {
    // This description sets neither flag, so the two checks below also fix the defaults: both
    // buttons show unless a description turns them off.
    TfrmRootReport* shown = openReport(DetailReport());
    EXPECT_TRUE(shown->suitbAdd->isVisibleTo(shown));
    EXPECT_TRUE(shown->bbtBB->isVisibleTo(shown));
    ReportDescription plain = DetailReport();
    plain.formName = QStringLiteral("frmTstPlainButtons");
    plain.advancedQuery = false;
    plain.refreshButton = false;
    TfrmRootReport* hidden = openReport(plain);
    EXPECT_FALSE(hidden->suitbAdd->isVisibleTo(hidden));
    EXPECT_FALSE(hidden->bbtBB->isVisibleTo(hidden));
    // The plain query button must stay, as the two flags concern only the other two.
    EXPECT_TRUE(hidden->suiBtQuery->isVisibleTo(hidden));
}

TEST_P(ReportDrillTest, ADetailRowOpensItsDocumentAndAnEditedOneAsksBeforeItGoes) {
    TfrmRootReport* detail = openReport(DetailReport());
    // Opened directly and without a preset condition, the detail lists all five lines, April's
    // included.
    ASSERT_EQ(listed(detail).size(), 5);

    doubleClickRow(detail, "OrderNo", "XD20240305-0001");
    QPointer<StandInDocument> first = openWindow<StandInDocument>("frmSaleOrder");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->orderNo, "XD20240305-0001");
    expectNoHandOver();

    // Replaced without a question while nothing is edited.
    detail->dtsReport->setCurrentRow(listed(detail).indexOf("XD20240320-0002"));
    detail->tbC->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(first);
    QPointer<StandInDocument> second = openWindow<StandInDocument>("frmSaleOrder");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->orderNo, "XD20240320-0002");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // Edited: it asks; No keeps it and nothing else opens.
    second->edited = true;
    doubleClickRow(detail, "OrderNo", "XD20240305-0001");
    EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    ASSERT_TRUE(second);
    EXPECT_TRUE(IsOpenWindow(second));
    EXPECT_EQ(second->orderNo, "XD20240320-0002");
    // Still two: the open document is asked before the factory is, so a refusal means that no
    // third window is ever made.
    EXPECT_EQ(created.value("frmSaleOrder"), 2);
    // The number has to be dropped on the refused path as well, where no new document takes it
    // over.
    expectNoHandOver();

    // Closing the report asks too; No keeps both.
    messages.clear();
    // The report closes its document before itself, so the document's refusal makes the report's
    // own close fail.
    EXPECT_FALSE(detail->close());
    EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    EXPECT_TRUE(IsOpenWindow(detail));
    ASSERT_TRUE(second);
    EXPECT_TRUE(IsOpenWindow(second));

    // Yes: the drill replaces it.
    answer = 6;
    messages.clear();
    doubleClickRow(detail, "OrderNo", "XD20240305-0001");
    // One question only; the third document is created after the second has agreed to go.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(second);
    QPointer<StandInDocument> third = openWindow<StandInDocument>("frmSaleOrder");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->orderNo, "XD20240305-0001");

    // Closing the report with an edited document, answered Yes: both go.
    third->edited = true;
    messages.clear();
    // After the close the plain pointer detail may no longer be used; the guarded one tells
    // whether the window was deleted.
    QPointer<TfrmRootReport> detailGuard(detail);
    EXPECT_TRUE(detail->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(third);
    EXPECT_FALSE(detailGuard);
}

TEST_P(ReportDrillTest, ANumberOfNoKindOrOfAWindowNotYetBuiltSaysSoAndHandsNothingOver) {
    TfrmRootReport* detail = openReport(DetailReport());

    // Lower case is no prefix.
    doubleClickRow(detail, "OrderNo", "xd20240311-0009");
    // The message names the whole number, since without a known prefix there is no document
    // caption to show.
    EXPECT_EQ(messages, QStringList({QStringLiteral("【单据编号: xd20240311-0009】无法完成此项操作。")}));
    expectNoHandOver();

    // A purchase order: its window is not registered yet.
    messages.clear();
    doubleClickRow(detail, "OrderNo", "PO20240310-0001");
    // Here the prefix is known, so the message names the document by its caption. The factory was
    // asked once and returned null, which is why created counts 1 although no window is open.
    EXPECT_EQ(messages, QStringList({QStringLiteral("【进货订单】无法完成此项操作。")}));
    EXPECT_EQ(created.value("frmBuyOrder"), 1);
    expectNoHandOver();
    EXPECT_TRUE(openWindows(QStringLiteral("frmBuyOrder")).isEmpty());

    // An account numbering by counter: the prefix follows the organisation code.
    intBillNoType = 1;
    strOrgDptNo = QStringLiteral("0001");
    messages.clear();
    // The number is in no row of the table; the opening works from its text alone. 0001 is skipped
    // only to find XD, and the document still receives the full number.
    detail->OpenOrderByNo(QStringLiteral("0001XD000042"));
    auto* document = openWindow<StandInDocument>("frmSaleOrder");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->orderNo, "0001XD000042");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // An empty number does nothing at all.
    strOpenOrderNo = QStringLiteral("stale");
    detail->OpenOrderByNo(QString());
    EXPECT_TRUE(messages.isEmpty());
    expectNoHandOver();
}

TEST_P(ReportDrillTest, AReportOpensByFormNameOnItsCallersCondition) {
    // The call shows the report itself and returns it. No owner is given, so the test enters it in
    // the list that TearDown clears.
    QWidget* w = OpenReportByForm(QStringLiteral("frmTstDrillDetail"), Condition("SupplierName=?", {"ABC"}),
                                  QStringLiteral("【供应商 = ABC】"), nullptr);
    windows << w;
    auto* report = qobject_cast<TfrmRootReport*>(w);
    ASSERT_NE(report, nullptr);
    // The caller's whole condition: every date.
    EXPECT_EQ(listed(report), QStringList({"XD20240305-0001", "XD20240320-0002", "XD20240402-0003"}));
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【供应商 = ABC】"));
    expectNoHandOver();

    // Again: the open one is replaced.
    QPointer<QWidget> before(w);
    w = OpenReportByForm(QStringLiteral("frmTstDrillDetail"), Condition("SupplierName=?", {"XYZ"}), QString(),
                         nullptr);
    windows << w;
    QCoreApplication::processEvents();
    EXPECT_FALSE(before);
    EXPECT_EQ(openWindows(QStringLiteral("frmTstDrillDetail")).size(), 1);
    EXPECT_EQ(listed(qobject_cast<TfrmRootReport*>(w)).size(), 2);

    // A condition whose query fails: said, and gone all the same.
    w = OpenReportByForm(QStringLiteral("frmTstDrillDetail"), Condition("NoSuchColumn=?", {1}),
                         QStringLiteral("x"), nullptr);
    windows << w;
    // The failed query must give a single message, and the condition must not stay behind to spoil
    // the next report as well.
    EXPECT_EQ(messages.size(), 1);
    expectNoHandOver();

    // A window the program does not have: said, nothing opens, nothing kept.
    messages.clear();
    // Values left from elsewhere are planted together with a form that cannot open. The refusal
    // has to clear them too, or the next report to open would take over this condition and
    // explanation.
    strPresetWhere = Condition("1=?", {1});
    strPresetExplain = QStringLiteral("stale");
    EXPECT_EQ(OpenReportByForm(QStringLiteral("frmTstNoSuchReport"), Condition("1=1"), QString(), nullptr),
              nullptr);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【frmTstNoSuchReport】无法完成此项操作。")}));
    expectNoHandOver();
}

TEST_P(ReportDrillTest, PicturesOfADrilledDetailInBothLanguages) {
    for (int language : {0, 1}) {
        // Set before the windows are built, so that they are created in this language; 0 gives the
        // Chinese message below and 1 the English one.
        intLanguage = language;
        messages.clear();
        TfrmRootReport* total = openReport(TotalReport());
        setDates(total, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
        doubleClickRow(total, "SupplierName", "ABC");
        auto* detail = openWindow<TfrmRootReport>("frmTstDrillDetail");
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(listed(detail).size(), 2);
        detail->resize(1000, 420);
        QCoreApplication::processEvents();
        SaveShot(detail, language == 0 ? "drilled-detail-zh" : "drilled-detail-en");
        // The message of a number of no kind, in the operator's language.
        detail->OpenOrderByNo(QStringLiteral("xd1"));
        // value(0) gives an empty string when no message came, so the check fails cleanly instead
        // of reading past the end of the list.
        EXPECT_EQ(messages.value(0),
                  language == 0 ? QStringLiteral("【单据编号: xd1】无法完成此项操作。")
                                : QStringLiteral("【Bill No.: xd1】Can not complete this operation."));
        // Closing the total also takes the detail away. In the second pass openWindow would
        // otherwise find two details and return null.
        EXPECT_TRUE(total->close());
        QCoreApplication::processEvents();
    }
}

// In the main window's MDI area, as the program shows them: the detail and the
// document are sub-windows, replaced and closed the same way.
TEST_P(ReportDrillTest, InTheMdiAreaTheTargetsAreSubWindowsReplacedTheSameWay) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The callback refers to the local area, so it has to be removed again before the area is
    // destroyed.
    SetMdiFormShower([&area](QWidget* w) {
        QMdiSubWindow* sub = area.addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // When a report or document deletes itself, its frame has to close too, or an empty
        // sub-window would stay in the area. With sub as the context the connection ends with the
        // frame, so the callback cannot reach a frame already deleted.
        QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        sub->show();
        w->show();
    });
    // The total is shown directly and not through the callback, so it stays a window of its own;
    // only the detail and the document become sub-windows.
    TfrmRootReport* total = openReport(TotalReport());
    setDates(total, QDate(2024, 3, 1), QDate(2024, 3, 31));
    QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
    doubleClickRow(total, "SupplierName", "ABC");
    QPointer<TfrmRootReport> first = qobject_cast<TfrmRootReport*>(FindOpenWindow("frmTstDrillDetail"));
    ASSERT_TRUE(first);
    // The direct parent is the frame, which proves that the detail was opened through the
    // callback.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(listed(first).size(), 2);
    doubleClickRow(total, "SupplierName", "XYZ");
    QCoreApplication::processEvents();
    EXPECT_FALSE(first);
    auto* detail = qobject_cast<TfrmRootReport*>(FindOpenWindow("frmTstDrillDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(listed(detail), QStringList({"PO20240310-0001", "xd20240311-0009"}));

    detail->OpenOrderByNo(QStringLiteral("XD20240305-0001"));
    QPointer<StandInDocument> document = dynamic_cast<StandInDocument*>(FindOpenWindow("frmSaleOrder"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->orderNo, "XD20240305-0001");
    document->edited = true;
    // The total closes: its detail closes its document first, which asks; No keeps all three.
    EXPECT_FALSE(total->close());
    // One question for the whole chain: only the edited document asks, and its No passes through
    // the detail up to the total.
    EXPECT_EQ(messages, QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    EXPECT_TRUE(document && IsOpenWindow(document));
    EXPECT_TRUE(IsOpenWindow(detail));
    EXPECT_TRUE(IsOpenWindow(total));
    answer = 6;
    // A single Yes on the total is enough to close the document, then the detail, then the total.
    EXPECT_TRUE(total->close());
    QCoreApplication::processEvents();
    EXPECT_FALSE(document);
    EXPECT_EQ(FindOpenWindow("frmTstDrillDetail"), nullptr);
    // No frames may remain either, which depends on each frame closing along with its content.
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // Removed while the area still exists; TearDown does it again for a test that stopped earlier.
    SetMdiFormShower({});
}
