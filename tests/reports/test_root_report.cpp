// The report window driven offscreen on both engines over a test statement:
// its first opening, the panel's query, a handed-over condition consumed by
// exactly one query (and cleared when that query fails), "刷新", a missing
// dictionary entry, the column tools refused to operators, the lookups, the
// date presets in both modes, a statement that takes its dates as parameters,
// masked prices in sums and exports, and pictures in both languages.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootReport.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridExport.h"
#include "core/ui/QueryLookups.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

QueryInputDef InputDef(const char* name, QueryControl control, const QString& field, const QString& caption,
                       int tag, int lookup = rlkNone) {
    QueryInputDef d;
    d.name = QString::fromLatin1(name);
    d.control = control;
    d.field = field;
    d.caption = caption;
    d.tag = tag;
    d.lookup = lookup;
    return d;
}

// The test report: order lines, a supplier (twice: the second only shows the
// pick), a goods category, a quantity, the approval state and a date pair.
ReportDescription TestReport(const QString& dataNo = QStringLiteral("SQLTstReport")) {
    ReportDescription d;
    d.formName = QStringLiteral("frmTstReport");
    d.caption = QStringLiteral("采购订单汇总表");
    d.dataNo = dataNo;
    d.viewFormType = 1;
    d.monthDates = false;
    // COALESCE turns a missing approval flag into 0, so a line never marked (A3) is found as 未审核
    // together with one marked 0 (A2).
    QueryInputDef check = InputDef("cmbCheckStatus", QueryControl::KeyList, "COALESCE(CheckFlag,0)",
                                   QStringLiteral("审核状态"), qctTextEqual);
    // The compared expression is a number, so the keys "0" and "1" must be taken as numbers and
    // not as texts.
    check.numberKey = true;
    // The blank first item stands for no condition. Index 1 is 未审核 with key 0, which the tests
    // select by its position.
    check.items = {{QString(), QString()}, {QStringLiteral("未审核"), "0"}, {QStringLiteral("已审核"), "1"}};
    d.inputs = {
        InputDef("suiEdtSupplier", QueryControl::Edit, "SupplierName", QStringLiteral("供应商名称"),
                 qctTextEqual, rlkSupplier),
        InputDef("suiEdtGoodsType", QueryControl::Edit, "GoodsTypeCode", QStringLiteral("商品类别"),
                 qctTextEqual, rlkGoodsType),
        InputDef("suiEdtQty", QueryControl::Edit, "Qty", QStringLiteral("数量"), qctNumGreaterOrEqual),
        check,
        InputDef("dtpBegin", QueryControl::DatePicker, "OrderDate", QStringLiteral("开始日期"), qctDateFrom),
        InputDef("dtpEnd", QueryControl::DatePicker, "OrderDate", QStringLiteral("结束日期"), qctDateTo),
        InputDef("suiEdtSupplierShown", QueryControl::Edit, "", QStringLiteral("供应商"), qctNone,
                 rlkSupplier),
    };
    // The first of these fields carries the label 合计 in the footer; Amount and CostPrice are added
    // up.
    d.sumFields = {"OrderNo", "Amount", "CostPrice"};
    return d;
}

class RootReportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ResetQueryLookups();
        // Messages are collected and answered at once, so a test can compare them and does not
        // wait for a user.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString& detail) {
            messages << message;
            details << detail;
            return 7;
        });
        // The window works on the main connection, not on the fixture's own, so this is opened on
        // the same account database.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        Connection& c = MainConnection();
        c.exec("CREATE TABLE TstRptLine (OrderNo VARCHAR(20) NOT NULL PRIMARY KEY, SupplierName VARCHAR(60), "
               "OrderDate TIMESTAMP, Amount NUMERIC(18,2), CostPrice NUMERIC(18,4), CheckFlag SMALLINT, "
               "GoodsTypeCode VARCHAR(40), Qty INTEGER)");
        const QVariant null;
        // The rows sit on the edges the tests use: A1 in the last second of March, A2 in the first
        // of March, A3 at the first midnight of April. A3 also has no approval flag and quantity
        // 0.
        const QVector<QVariantList> rows = {
            {"A1", "O'Brien Ltd", "2024-03-31 23:59:59", "10.00", "1.5", 1, "0001", 5},
            {"A2", "ABC", "2024-03-01 00:00:00", "20.00", "2.5", 0, "00010001", 12},
            {"A3", "ABC", "2024-04-01 00:00:00", "30.00", "3.5", null, "0002", 0},
            // Kept out by the statement's own condition, whatever the query says.
            {"ZZ", "ABC", "2024-03-15 00:00:00", "99.00", "9", 1, "0001", 999},
        };
        for (const QVariantList& r : rows)
            c.exec("INSERT INTO TstRptLine VALUES(?,?,?,?,?,?,?,?)", r);
        // The doubled quotes store 'ZZ' in the statement. The %s takes the window's condition, and
        // the ORDER BY lets the tests compare the rows as a fixed list.
        c.exec(
            "INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTstReport', "
            "'test report', 'report', 'SELECT OrderNo, SupplierName, OrderDate, Amount, CostPrice, "
            "CheckFlag, Qty "
            "FROM TstRptLine WHERE OrderNo<>''ZZ'' AND %s ORDER BY OrderNo', 1)");
        const char* fields[][2] = {{"OrderNo", "单据编号"},   {"SupplierName", "供应商名称"},
                                   {"OrderDate", "单据日期"}, {"Amount", "金额"},
                                   {"CostPrice", "成本价"},   {"Qty", "数量"}};
        // SerialNo counts from 1 in the order of the array, while grid columns are addressed from
        // 0: Amount has serial 4 and starts as column 3.
        int serial = 0;
        for (const auto& f : fields)
            c.exec(
                "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES "
                "('SQLTstReport', ?, ?, ?, 90, 1, 1, 0, 0, ?, 90, 1)",
                {++serial, f[0], QString::fromUtf8(f[1]), QString::fromUtf8(f[1])});
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
               "VALUES('002','clerk',?,NULL,0,0)",
               {QStringLiteral("店员")});
        // Tests start as administrator. One that needs an operator calls logIn again with the
        // clerk entered above.
        logIn("001", "system", "Administrator");
    }
    void TearDown() override {
        // The window goes first, while the connection, the lookups and the message handler it may
        // still use are in place. The handler refers to this fixture and must not outlive it.
        report.reset();
        MainConnection().setStatementHook({});
        ResetQueryLookups();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Sets only the globals that say who is working. A window already open sees the change at its
    // next check of rights.
    void logIn(const char* no, const char* code, const char* name) {
        strCurUserNo = QString::fromLatin1(no);
        strCurUserCode = QString::fromLatin1(code);
        strCurUserName = QString::fromUtf8(name);
    }
    void open(const ReportDescription& d = TestReport()) {
        // The new window is constructed before the assignment destroys the previous one. Tests
        // that open several in a loop reset the pointer first, so that two never exist together.
        report = std::make_unique<TfrmRootReport>(nullptr, d);
        report->show();
        QCoreApplication::processEvents();
    }
    // The order numbers in row order; most tests compare this list to see which condition reached
    // the statement.
    QStringList listed() const {
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r)
            out << report->dtsReport->valueAt(r, "OrderNo").toString();
        return out;
    }
    // Gives null when the input is missing or is another kind of widget. The callers use the
    // result at once, so name and type must fit the description.
    template <class T> T* input(const char* name) const { return qobject_cast<T*>(report->QueryInput(name)); }
    void setDates(const QDate& begin, const QDate& end) {
        input<QDateEdit>("dtpBegin")->setDate(begin);
        input<QDateEdit>("dtpEnd")->setDate(end);
    }
    void query() { QTest::mouseClick(report->suiBtQuery, Qt::LeftButton); }
    // Counts the statements run on the main connection from now on.
    std::shared_ptr<int> countStatements() {
        // The hook and the test share the counter, so it lives as long as either of them holds it.
        auto n = std::make_shared<int>(0);
        MainConnection().setStatementHook([n](const QString&) { ++*n; });
        return n;
    }
    // One text per column in the form "SerialNo:SqFieldName:ClientWidth", such as "1:OrderNo:90"
    // before any change.
    QStringList fieldRows() {
        QStringList out;
        QSqlQuery q = MainConnection().query("SELECT SerialNo, SqFieldName, ClientWidth FROM XTSqlField "
                                             "WHERE DataNo='SQLTstReport' ORDER BY SerialNo");
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString() + ":" + q.value(2).toString();
        return out;
    }

    std::unique_ptr<TfrmRootReport> report;
    QStringList messages, details;
};
TESSALY_BOTH_ENGINES(RootReportTest);

} // namespace

TEST_P(RootReportTest, OpensQueriesAndConsumesAHandedOverConditionOnce) {
    open();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));
    // Opening puts no date condition on the rows: the panel's condition is the neutral 1=1 and
    // nothing is explained.
    EXPECT_EQ(report->strQuerystr.text(), "1=1");
    EXPECT_TRUE(report->lblExplain->text().isEmpty());
    EXPECT_EQ(report->strMTableName, "tstrptline");
    EXPECT_TRUE(report->tbB->isVisible());
    EXPECT_FALSE(report->tbC->isVisible());
    EXPECT_EQ(report->dbgReport->frozenColumns(), 2);

    setDates(QDate(2024, 3, 1), QDate(2024, 4, 30));
    // A condition joined by OR, handed over: it replaces the panel's for one
    // query and never reaches past the statement's own condition (ZZ).
    strPresetWhere = Condition("OrderNo=? OR Qty>?", {"A1", 100});
    strPresetExplain = QStringLiteral("【单据编号 = A1】 ");
    query();
    EXPECT_EQ(listed(), QStringList({"A1"}));
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【单据编号 = A1】 "));
    EXPECT_TRUE(strPresetWhere.isEmpty());
    EXPECT_TRUE(strPresetExplain.isEmpty());
    // The panel still set what a drill-down extends.
    EXPECT_EQ(report->strQuerystr.values(), QVariantList({"2024-03-01", "2024-05-01"}));

    // "刷新" runs the open query again, the handed-over condition included.
    MainConnection().exec("UPDATE TstRptLine SET Qty=7 WHERE OrderNo='A1'");
    report->bbtBB->click();
    EXPECT_EQ(listed(), QStringList({"A1"}));
    EXPECT_EQ(report->dtsReport->valueAt(0, "Qty").toInt(), 7);

    query();
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【时间段：2024-03-01 - 2024-04-30】 "));

    // A handed-over condition whose query fails is gone all the same.
    strPresetWhere = Condition("NoSuchColumn=?", {1});
    strPresetExplain = QStringLiteral("x");
    query();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(strPresetWhere.isEmpty());
    EXPECT_TRUE(strPresetExplain.isEmpty());
    messages.clear();
    query();
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(RootReportTest, AWindowWithoutInputsQueriesEveryRowAndExplainsNothing) {
    ReportDescription d = TestReport();
    d.inputs.clear();
    // Keeps the amounts 10 and 20 and drops 30, both at opening and after a query.
    d.fixQuery = Condition("Amount<?", {25});
    open(d);
    EXPECT_EQ(listed(), QStringList({"A1", "A2"}));
    // An old explanation is planted to show that a query without inputs clears it.
    report->strQueryExplain = QStringLiteral("old");
    query();
    EXPECT_EQ(listed(), QStringList({"A1", "A2"}));
    // The fixed condition works on the rows but does not appear in strQuerystr, which holds the
    // panel's part only.
    EXPECT_EQ(report->strQuerystr.text(), "1=1");
    EXPECT_TRUE(report->lblExplain->text().isEmpty());
}

TEST_P(RootReportTest, WithoutADictionaryEntryTheWindowIsEmptyAndSilent) {
    open(TestReport(QStringLiteral("SQLTstNothing")));
    EXPECT_TRUE(report->isVisible());
    EXPECT_TRUE(report->strReportSQL.isEmpty());
    EXPECT_FALSE(report->dtsReport->isActive());
    // Counting starts after the window is open. Query, refresh and date range must then all return
    // before they reach the database.
    const auto statements = countStatements();
    query();
    report->bbtBB->click();
    report->ApplyDateRange(false, QStringLiteral("【时间段: 今天】"), QDateTime::currentDateTime(),
                           QDateTime::currentDateTime());
    EXPECT_EQ(*statements, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_P(RootReportTest, OnlyAnAdministratorChangesTheColumns) {
    logIn("002", "clerk", "店员");
    open();
    ASSERT_TRUE(report->isOpened());
    const QStringList before = fieldRows();
    // Brings Amount from column 3 to the front. The refused save leaves the dictionary as it was,
    // but the grid keeps the new order.
    report->dbgReport->moveColumn(3, 0);
    report->dbgReport->setColumnWidth(1, 170);
    report->N10->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("对不起，只有系统管理员有该权限！")}));
    report->NEdtColumn->trigger();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.value(1), QStringLiteral("对不起，只有系统管理员有该权限！"));
    EXPECT_EQ(fieldRows(), before);

    // The same window stays open, so the right is checked when the action is triggered and not
    // when the window opens. The moved columns are now saved, with Amount first and its width
    // still 90.
    logIn("001", "system", "Administrator");
    messages.clear();
    report->N10->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(fieldRows().value(0), "1:Amount:90");
}

TEST_P(RootReportTest, ThePanelQueriesWithBoundValuesAndRefusesANumberThatIsNone) {
    // The pick returns a name to show and a code to query by. Code 0001 covers A1 (0001) and A2
    // (00010001) but not A3 (0002).
    RegisterQueryLookup(rlkGoodsType, [](QWidget*) -> std::optional<QueryLookupPick> {
        return QueryLookupPick{QStringLiteral("上衣"), QStringLiteral("0001")};
    });
    open();
    // The steps build on each other: what one enters stays in the panel for the next, so a step
    // clears what it no longer wants. Their order matters.
    struct Step {
        const char* name;
        std::function<void()> enter;
        QStringList expected;
    };
    auto edit = [this](const char* name, const QString& text) { input<QLineEdit>(name)->setText(text); };
    const QVector<Step> steps = {
        {"a date pair: the end day's last second in, the next midnight out",
         [&] { setDates(QDate(2024, 3, 1), QDate(2024, 3, 31)); },
         {"A1", "A2"}},
        {"a quoted name",
         [&] {
             setDates(QDate(2024, 1, 1), QDate(2024, 12, 31));
             // Typed in lower case, yet it finds "O'Brien Ltd": the comparison ignores case, and
             // the quote in the name does no harm to the statement.
             edit("suiEdtSupplier", "o'brien ltd");
         },
         {"A1"}},
        {"a number",
         [&] {
             edit("suiEdtSupplier", "");
             // The leading blank is accepted. At least 5 keeps A1 with exactly 5 and A2 with 12,
             // and drops A3 with 0.
             edit("suiEdtQty", " 5");
         },
         {"A1", "A2"}},
        {"the approval state by its number key",
         [&] {
             edit("suiEdtQty", "");
             input<QComboBox>("cmbCheckStatus")->setCurrentIndex(1);
         },
         {"A2", "A3"}},
        {"a category typed by hand, nothing picked",
         [&] {
             input<QComboBox>("cmbCheckStatus")->setCurrentIndex(0);
             // A typed name without a picked code gives no condition, so all three rows return.
             edit("suiEdtGoodsType", QStringLiteral("上衣"));
         },
         {"A1", "A2", "A3"}},
        {"a category picked: it and everything below",
         [&] { report->PickQueryLookup(rlkGoodsType); },
         {"A1", "A2"}},
        {"after a pick the code counts, whatever the text",
         [&] { edit("suiEdtGoodsType", "xyz"); },
         {"A1", "A2"}},
        {"an emptied category edit gives no condition",
         [&] { edit("suiEdtGoodsType", ""); },
         {"A1", "A2", "A3"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.enter();
        query();
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(listed(), s.expected);
    }
    // Emptying the edit does not forget the picked code; the empty text alone switches the
    // condition off.
    EXPECT_EQ(report->strGoodsTypeNo, "0001");

    // Letters in a number input: a clear message, and no statement runs.
    edit("suiEdtQty", "1 or 1=1");
    const auto statements = countStatements();
    query();
    EXPECT_EQ(*statements, 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【数量】您输入的不是数字。")}));
    // A refused query leaves the rows of the last successful one in the grid.
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));

    // A NUL character in a text input: refused with its caption before any
    // statement (PostgreSQL would see the statement cut at it).
    messages.clear();
    edit("suiEdtQty", "");
    edit("suiEdtSupplier", QStringLiteral("o") + QChar(u'\0') + QStringLiteral("brien"));
    const auto nulStatements = countStatements();
    query();
    EXPECT_EQ(*nulStatements, 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【供应商名称】含有空字符（NUL），请删除后重试。")}));
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));
    // Twenty thousand characters: refused naming the input, not the
    // condition row's field that would have held them.
    messages.clear();
    edit("suiEdtSupplier", QString(20000, QChar('x')));
    const auto longStatements = countStatements();
    query();
    EXPECT_EQ(*longStatements, 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【供应商名称】不能超过400个字符。")}));
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3"}));
    edit("suiEdtSupplier", "");

    // The explanation of the whole panel.
    MainConnection().setStatementHook({});
    messages.clear();
    // Only A2 meets all four conditions. The explanation joins its parts in panel order with 并且
    // and puts the date range last; the empty category adds nothing.
    edit("suiEdtQty", "1");
    edit("suiEdtSupplier", "ABC");
    input<QComboBox>("cmbCheckStatus")->setCurrentIndex(1);
    setDates(QDate(2024, 3, 1), QDate(2024, 3, 31));
    query();
    EXPECT_EQ(listed(), QStringList({"A2"}));
    EXPECT_EQ(report->lblExplain->text(),
              QStringLiteral("【供应商名称 = ABC】 并且【数量 >= 1】 并且【审核状态 = 未审核】 并且"
                             "【时间段：2024-03-01 - 2024-03-31】 "));
}

TEST_P(RootReportTest, ALookupFillsEveryInputOfItsKind) {
    open();
    // No lookup registered for suppliers: the button says so.
    report->findChild<QPushButton*>("suiEdtSupplierButton")->click();
    EXPECT_EQ(messages, QStringList({QStringLiteral("【供应商名称】无法完成此项操作。")}));

    // The lookup refers to this variable, so setting it to false later turns the registered lookup
    // into a cancelled one.
    bool choose = true;
    RegisterQueryLookup(rlkSupplier, [&choose](QWidget*) -> std::optional<QueryLookupPick> {
        if (!choose) return std::nullopt;
        return QueryLookupPick{QStringLiteral("O'Brien Ltd"), QStringLiteral("S01")};
    });
    report->findChild<QPushButton*>("suiEdtSupplierButton")->click();
    EXPECT_EQ(input<QLineEdit>("suiEdtSupplier")->text(), "O'Brien Ltd");
    EXPECT_EQ(input<QLineEdit>("suiEdtSupplierShown")->text(), "O'Brien Ltd");
    setDates(QDate(2024, 1, 1), QDate(2024, 12, 31));
    query();
    EXPECT_EQ(listed(), QStringList({"A1"}));

    // A double click on an edit of the kind runs it too; cancelled, it empties them all.
    choose = false;
    QTest::mouseDClick(input<QLineEdit>("suiEdtSupplierShown"), Qt::LeftButton);
    EXPECT_TRUE(input<QLineEdit>("suiEdtSupplier")->text().isEmpty());
    EXPECT_TRUE(input<QLineEdit>("suiEdtSupplierShown")->text().isEmpty());
    // Still the one message from the unregistered lookup: neither the pick nor the cancelled one
    // adds another.
    EXPECT_EQ(messages.size(), 1);
}

TEST_P(RootReportTest, DatePresetsQueryThePanelOrTheModulesDateFields) {
    // The rows are placed around the server's day, not the day of the machine running the test,
    // because the presets are expected to follow the server.
    const QDateTime now = MainConnection().serverTime();
    const QDate today = now.date();
    Connection& c = MainConnection();
    // T1 lies in the last second of today and T0 in the last second of yesterday, so a range that
    // is off at either end shows in the list.
    c.exec("INSERT INTO TstRptLine(OrderNo, SupplierName, OrderDate, Amount, Qty) VALUES('T1','ABC',?,1,1)",
           {QDateTime(today, QTime(23, 59, 59))});
    c.exec("INSERT INTO TstRptLine(OrderNo, SupplierName, OrderDate, Amount, Qty) VALUES('T0','ABC',?,1,1)",
           {QDateTime(today.addDays(-1), QTime(23, 59, 59))});
    open();
    EXPECT_EQ(listed().size(), 5);

    // Simple mode: the date pair takes the days, the panel queries.
    report->N1->trigger();
    EXPECT_EQ(input<QDateEdit>("dtpBegin")->date(), today);
    EXPECT_EQ(input<QDateEdit>("dtpEnd")->date(), today);
    EXPECT_EQ(listed(), QStringList({"T1"}));
    const QString dayRange = today.toString("yyyy-MM-dd") + " - " + today.toString("yyyy-MM-dd");
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【时间段：") + dayRange + QStringLiteral("】 "));

    // Advanced mode without date fields in XTFCondition: nothing changes.
    report->pnlSimpleQuery->hide();
    report->N4->trigger();
    EXPECT_EQ(listed(), QStringList({"T1"}));
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【时间段：") + dayRange + QStringLiteral("】 "));

    // With a date field: the module's date fields within the days, the fixed part kept.
    c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, "
           "DemandFlag) VALUES ('frmTstReport', 1, 'OrderDate', ?, 3, 2, 0)",
           {QStringLiteral("单据日期")});
    const Condition kept = report->strQuerystr;
    report->strFixQueryStr = Condition("Qty<?", {100});
    report->N1->trigger();
    EXPECT_EQ(listed(), QStringList({"T1"}));
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【时间段: 今天】"));
    // With T1 excluded by the fixed part nothing is left, which shows that the preset's dates are
    // joined to that part and do not replace it.
    report->strFixQueryStr = Condition("OrderNo<>?", {"T1"});
    report->N1->trigger();
    EXPECT_TRUE(listed().isEmpty());
    // A preset in advanced mode runs its own condition and leaves the one set by the panel alone.
    EXPECT_EQ(report->strQuerystr.text(), kept.text());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_P(RootReportTest, AStatementWithDateParametersWaitsForTwoDates) {
    MainConnection().exec(
        "INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTstParams', 'p', "
        "'report', 'SELECT OrderNo, Amount FROM TstRptLine WHERE OrderDate >= :BeginDate AND OrderDate < "
        ":EndDate "
        "AND OrderNo<>''ZZ'' AND %s ORDER BY OrderNo', 1)");
    // Takes over the two grid columns the new statement selects, with the serial numbers they have
    // in the test report.
    MainConnection().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName) "
                          "SELECT 'SQLTstParams', SerialNo, SqFieldName, SqCFieldName FROM XTSqlField "
                          "WHERE DataNo='SQLTstReport' AND SqFieldName IN ('OrderNo','Amount')");
    ReportDescription d;
    d.formName = QStringLiteral("frmTstParams");
    d.caption = QStringLiteral("仓库出入库汇总表");
    d.dataNo = QStringLiteral("SQLTstParams");
    d.queryMode = ReportQueryMode::Parameters;
    QueryInputDef begin =
        InputDef("edtBegin", QueryControl::DateEdit, "OrderDate", QStringLiteral("开始日期"), qctDateFrom);
    // The name without its colon ties the input to :BeginDate in the statement. Such an input
    // fills the parameter; the supplier, which has none, goes into the %s condition.
    begin.parameter = QStringLiteral("BeginDate");
    QueryInputDef end =
        InputDef("edtEnd", QueryControl::DateEdit, "OrderDate", QStringLiteral("结束日期"), qctDateTo);
    end.parameter = QStringLiteral("EndDate");
    d.inputs = {begin, end,
                InputDef("suiEdtSupplier", QueryControl::Edit, "SupplierName", QStringLiteral("供应商名称"),
                         qctTextEqual)};
    open(d);
    // Its columns, no row.
    ASSERT_TRUE(report->dtsReport->isActive());
    EXPECT_EQ(report->dtsReport->fieldCount(), 2);
    EXPECT_EQ(report->dtsReport->rowCount(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    input<QLineEdit>("edtBegin")->setText("2024-03-01");
    // 30 February is no date, so the input counts as not filled in: the window asks for both dates
    // and runs nothing.
    input<QLineEdit>("edtEnd")->setText("2024-02-30");
    const auto statements = countStatements();
    query();
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择开始日期和结束日期！")}));
    EXPECT_EQ(*statements, 0);
    MainConnection().setStatementHook({});

    messages.clear();
    // A month and day without leading zeros are accepted. The date is bound as entered, not as the
    // day after: A1 in the last second of 31 March is in, A3 at midnight of 1 April is out.
    input<QLineEdit>("edtEnd")->setText("2024-4-1");
    query();
    EXPECT_EQ(listed(), QStringList({"A1", "A2"}));
    // The supplier can be queried although the statement does not select it, since the condition
    // works on the table. Case is ignored here too.
    input<QLineEdit>("suiEdtSupplier")->setText("abc");
    query();
    EXPECT_EQ(listed(), QStringList({"A2"}));
    // Dates given as parameters do not show up in the explanation.
    EXPECT_EQ(report->lblExplain->text(), QStringLiteral("【供应商名称 = abc】 "));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_P(RootReportTest, CostPricesStayMaskedInTheGridTheSumsAndTheExport) {
    for (bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "clerk");
        // The user is set before the window is opened, so the grid is built with that user's
        // rights.
        if (admin)
            logIn("001", "system", "Administrator");
        else
            logIn("002", "clerk", "店员");
        open();
        DataGrid* g = report->dbgReport;
        const int cost = g->columnOfField("CostPrice");
        const int amount = g->columnOfField("Amount");
        ASSERT_GE(cost, 0);
        EXPECT_EQ(g->isColumnMasked(cost), !admin);
        EXPECT_EQ(g->cellText(0, cost) == QLatin1String(kMaskedText), !admin);
        EXPECT_EQ(g->footerText(cost) == QLatin1String(kMaskedText), !admin);
        // 10 + 20 + 30 is 60; the 99 of ZZ would show here if the statement's own condition were
        // lost.
        EXPECT_TRUE(g->footerText(amount).startsWith("60")) << g->footerText(amount).toStdString();
        EXPECT_EQ(g->footerText(g->columnOfField("OrderNo")), QStringLiteral("合计"));
        const ExportSource source = ExportSourceFromGrid(*g);
        // Starts as false, so for the clerk a CostPrice column absent from the export also fails
        // the comparison below.
        bool exportedMasked = false;
        for (const ExportColumn& col : source.columns)
            if (col.fieldName.compare("CostPrice", Qt::CaseInsensitive) == 0) exportedMasked = col.masked;
        EXPECT_EQ(exportedMasked, !admin);
        report.reset();
    }
}

TEST_P(RootReportTest, PicturesInBothLanguages) {
    for (int language : {0, 1}) {
        // The language is set before the window is built, so its captions are made in that
        // language.
        intLanguage = language;
        open();
        input<QLineEdit>("suiEdtSupplier")->setText("ABC");
        setDates(QDate(2024, 3, 1), QDate(2024, 4, 30));
        query();
        report->resize(1000, 520);
        QCoreApplication::processEvents();
        SaveShot(report.get(), language == 0 ? "report-window-zh" : "report-window-en");
        if (language == 1) {
            EXPECT_NE(report->suiBtQuery->text(), QStringLiteral("查 询"));
            EXPECT_FALSE(report->lblExplain->text().contains(QStringLiteral("时间段")));
        }
        report.reset();
    }
}

// A window opened from a report goes where the main window shows its
// children, and goes with the report.
TEST_P(RootReportTest, AWindowShownFromAReportIsFreedWithIt) {
    open();
    QWidget* shownBy = nullptr;
    // The shower refers to a local variable, so it is taken out again at the end of the test.
    SetMdiFormShower([&shownBy](QWidget* w) {
        shownBy = w;
        w->show();
    });
    // The child is created without a parent. Its later end can then only come from ShowFormInMdi
    // tying it to the report, and the QPointer turns null when that happens.
    QPointer<QWidget> child = new TfrmRootMDI(nullptr, QStringLiteral("frmTstChild"));
    ShowFormInMdi(child, report.get());
    EXPECT_EQ(shownBy, child.data());
    EXPECT_EQ(FindOpenWindow("frmTstChild"), child.data());
    EXPECT_EQ(FindOpenWindow("frmTstReport"), report.get());
    report.reset();
    EXPECT_TRUE(child.isNull());
    // The freed child must also be gone from the windows that can be found by name; a stale entry
    // would hand out a dead pointer.
    EXPECT_EQ(FindOpenWindow("frmTstChild"), nullptr);
    SetMdiFormShower({});
}
