// Every registered report window's dictionary statement serves its window, on
// both engines: it runs matching nothing, its result holds the columns the
// window reads and shows, and it accepts every condition the window can hand
// it (ReportStatementHarness). A window is checked by being registered; the
// harness itself is shown to find each kind of fault on test-only windows.

#include "tests/support/ReportStatementHarness.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/ReportConditions.h"
#include "core/CostFields.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Rights.h"
#include "core/ui/QueryLookups.h"

#include <QSqlQuery>
#include <stdexcept>

namespace {

// A value each kind of panel input can hold.
QueryInputValue SampleInput(const QueryInputDef& def) {
    QueryInputValue in;
    in.def = def;
    // The value only has to suit the type that the tag's comparison expects; no row needs to match
    // it. Tags not named below, the text comparisons among them, get "x".
    switch (def.tag) {
    case qctNumEqual:
    case qctNumNotEqual:
    case qctNumGreater:
    case qctNumLess:
    case qctNumGreaterOrEqual:
    case qctNumLessOrEqual:
        in.value = QStringLiteral("0");
        break;
    case qctDateFrom:
        in.value = QStringLiteral("2024-01-01");
        break;
    case qctDateTo:
        in.value = QStringLiteral("2024-01-31");
        break;
    case qctTreeCode:
        in.value = QStringLiteral("0001");
        break;
    default:
        in.value = QStringLiteral("x");
        break;
    }
    // A list input can hand over only its own items, so the sample is replaced by one of them. The
    // loop stops at the first item that gives a non-empty value: with a blank item followed by 未审核
    // with key "0", a KeyList input ends with value "0" and shown text 未审核. An item with a text
    // but an empty key is taken for the moment and the search goes on.
    if (def.control == QueryControl::KeyList || def.control == QueryControl::Combo)
        for (const QueryListItem& item : def.items)
            if (!item.key.isEmpty() || !item.text.isEmpty()) {
                in.value = def.control == QueryControl::KeyList ? item.key : item.text;
                in.shown = item.text;
                if (!in.value.isEmpty()) break;
            }
    return in;
}

// What a description asks of its statement; `all` gives the windows that drill into it.
ReportStatementCase StatementCaseOf(const ReportDescription& d, const QVector<ReportDescription>& all,
                                    const Dialect& dialect) {
    ReportStatementCase rc;
    rc.formName = d.formName;
    // A description without a dataNo uses its form name as the key of its dictionary statement.
    rc.dataNo = d.dataNo.isEmpty() ? d.formName : d.dataNo;
    // The statement's own cost fields (beyond the names that are costs everywhere) are its columns.
    rc.resultColumns = d.sumFields + StatementCostFields(rc.dataNo) + d.buyPriceFields;
    // The part after the last dot is the column name: "a.GoodsNo" asks the result for "GoodsNo",
    // and a key without a dot is asked for as it stands.
    for (const QString& key : d.drillDown.keyFields)
        rc.resultColumns << key.section(QLatin1Char('.'), -1); // the row's value is read by its column
    if (d.viewFormType == 2) rc.resultColumns << d.drillDown.orderNoField;

    const PickedCategoryCodes codes{QStringLiteral("0001"), QStringLiteral("0001"), QStringLiteral("0001")};
    // An empty fixQuery becomes Condition::all(), so the cases below have a condition to put into
    // the statement even when the window fixes nothing.
    const Condition fixed = d.fixQuery.isEmpty() ? Condition::all() : d.fixQuery;
    // Joins the condition the given inputs produce to the fixed one. Inputs that produce no
    // condition leave the fixed one alone.
    auto panel = [&](const QVector<QueryInputValue>& inputs) {
        const Condition c = QueryPanelCondition(dialect, QueryPanelRows(inputs, codes), nullptr);
        return c.isEmpty() ? fixed : (fixed && c);
    };
    QVector<QueryInputValue> whole;
    for (const QueryInputDef& def : d.inputs) {
        whole << SampleInput(def);
        // Dates and inputs bound to a named parameter get no case of their own. They still take
        // part in the whole panel, because they were added to it just above.
        if (def.tag == qctDateFrom || def.tag == qctDateTo || !def.parameter.isEmpty()) continue;
        rc.conditions.append({QStringLiteral("the panel's ") + def.name, panel({SampleInput(def)})});
    }
    rc.conditions.append({QStringLiteral("the whole panel"), panel(whole)});
    rc.conditions.append({QStringLiteral("the fixed condition"), fixed});
    // Form names are compared without regard to case. A key without an expression at its index
    // falls back to the key field itself, so keyExpressions may be shorter than keyFields.
    for (const ReportDescription& from : all)
        if (from.drillDown.targetForm.compare(d.formName, Qt::CaseInsensitive) == 0)
            // What the drill puts into the condition: each key's expression.
            for (int i = 0; i < from.drillDown.keyFields.size(); ++i)
                rc.drillKeys << from.drillDown.keyExpressions.value(i, from.drillDown.keyFields[i]);
    // Several windows may drill in with the same key; one check of it is enough, and a refused key
    // is then reported once.
    rc.drillKeys.removeDuplicates();

    if (d.queryMode == ReportQueryMode::Parameters) {
        // Every input empty, bound as the window binds an empty input.
        QVector<QueryInputValue> empty;
        for (const QueryInputDef& def : d.inputs)
            empty << QueryInputValue{def, QString(), QString()};
        const QVariantMap parameters = ReportParameterValues(empty, codes, d.fixedParameters);
        // The values are captured by copy because the case is returned and its function is called
        // after this one has ended. In the other query modes parameterStatement stays unset.
        rc.parameterStatement = [parameters](const QString& sql, const Condition& where) {
            return ReportParameterStatement(sql, where, parameters);
        };
    }
    return rc;
}

// Runs the harness on the connection of the engine under test. StatementCaseOf gets that
// connection's dialect, so the conditions are written for the engine that will run them.
class ReportStatementsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure()) return;
        ResetGlobals();
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    QStringList check(const ReportDescription& d, const QVector<ReportDescription>& all) {
        return CheckReportStatement(conn(), StatementCaseOf(d, all, conn().dialect()));
    }
};
TESSALY_BOTH_ENGINES(ReportStatementsTest);

} // namespace

// Each registered report window, one by one: later windows are checked by
// being registered.
TEST_P(ReportStatementsTest, EveryRegisteredReportStatementServesItsWindow) {
    // The list is completed before the first check, since a window can be the drill target of one
    // registered after it.
    QVector<ReportDescription> all;
    for (const RegisteredReport& r : RegisteredReports())
        if (!r.statementInCode) all << r.description; // no dictionary statement to check
    for (const ReportDescription& d : all) {
        SCOPED_TRACE(d.formName.toStdString());
        // Comparing the joined problems with an empty text makes a failure print all of them at
        // once.
        EXPECT_EQ(check(d, all).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// Every input of every report that takes named parameters refuses, naming
// its caption, a text longer than its statement casts its parameter to, and
// takes one that fits, which its statement then runs with on both engines.
TEST_P(ReportStatementsTest, EveryParameterInputRefusesATextItsStatementCannotTakeWhole) {
    int inputs = 0;
    for (const RegisteredReport& r : RegisteredReports()) {
        const ReportDescription& d = r.description;
        if (r.statementInCode || d.queryMode != ReportQueryMode::Parameters) continue;
        SCOPED_TRACE(d.formName.toStdString());
        const QString statement = ReadModuleSQL(conn(), d.dataNo);
        // The limits come from the casts in the statement itself, so a changed cast length changes
        // what the test below expects.
        const ParameterLimits limits = StatementParameterLimits(statement);
        const PickedCategoryCodes codes{QStringLiteral("0001"), QStringLiteral("0001"), QStringLiteral("0001")};
        QVector<QueryInputValue> empty;
        for (const QueryInputDef& def : d.inputs) empty << QueryInputValue{def, QString(), QString()};
        for (int i = 0; i < d.inputs.size(); ++i) {
            const QueryInputDef& def = d.inputs[i];
            // The limits are looked up by the parameter's name in lower case. A parameter without
            // a text length gives 0 and is skipped below.
            const int length = limits.textLength.value(def.parameter.toLower());
            // Inputs whose value the window binds as typed text.
            if (def.parameter.isEmpty() || length <= 0 || def.control != QueryControl::Edit ||
                IsCategoryLookupKind(def.lookup) || (def.tag >= qctNumEqual && def.tag <= qctNumLessOrEqual))
                continue;
            SCOPED_TRACE(def.name.toStdString());
            ++inputs;
            // Starting from the empty inputs leaves one filled input at a time, so a refusal can
            // only be about that one.
            QVector<QueryInputValue> typed = empty;
            // One character over the limit: for a length of 20 this is 21 times "x". The fitting
            // text further down has exactly 20, so both sides of the boundary are tried.
            typed[i].value = QString(length + 1, QChar('x'));
            try {
                ReportParameterValues(typed, codes, d.fixedParameters, statement);
                // Reached only when nothing was thrown. The failure is recorded and the fitting
                // text is still tried.
                ADD_FAILURE() << "taken";
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          Bracketed(def.caption) + QStringLiteral("不能超过%1个字符。").arg(length));
            }
            typed[i].value = QString(length, QChar('x'));
            const PositionalStatement st = ReportParameterStatement(
                statement, Condition::all(), ReportParameterValues(typed, codes, d.fixedParameters, statement));
            // The statement is run in its empty-result form with the same bound values, so the
            // engine has to accept the parameters although no row is wanted.
            EXPECT_NO_THROW(conn().query(EmptyResultStatement(st).sql, st.values));
        }
    }
    // The class is found: the stock in/out total's goods code is one of them.
    EXPECT_GT(inputs, 10);
}

// ---- the harness finds each kind of fault ---------------------------------------------------------

namespace {

// The field doubles as caption, and the control is left at its default.
QueryInputDef PanelInput(const char* name, const QString& field, int tag) {
    QueryInputDef d;
    d.name = QString::fromLatin1(name);
    d.field = field;
    d.caption = field;
    d.tag = tag;
    return d;
}

ReportDescription StatementWindow(const char* form, const char* dataNo) {
    ReportDescription d;
    d.formName = QString::fromLatin1(form);
    d.caption = QStringLiteral("测试报表");
    d.dataNo = QString::fromLatin1(dataNo);
    // The goods and quantity inputs are tried alone and in the whole panel, the two dates only in
    // the whole panel.
    d.inputs = {PanelInput("suiEdtGoods", "GoodsNo", qctTextContains),
                PanelInput("suiEdtQty", "Qty", qctNumGreaterOrEqual),
                PanelInput("dtpBegin", "OrderDate", qctDateFrom),
                PanelInput("dtpEnd", "OrderDate", qctDateTo)};
    d.sumFields = {"OrderNo", "Qty", "Amount"};
    // With this form type StatementCaseOf also asks the result for drillDown.orderNoField, which
    // the BillNo case below relies on.
    d.viewFormType = 2;
    d.fixQuery = Condition(QStringLiteral("OrderNo<>?"), {QStringLiteral("ZZ")});
    return d;
}

// Registers a statement and its grid columns, numbered from 1 in list order. An empty column list
// leaves the statement without grid rows, which is itself one of the faults tried.
void AddStatement(Connection& c, const char* dataNo, const QString& sql, const QStringList& columns) {
    c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES(?, 'test', 'report', ?)",
           {QString::fromLatin1(dataNo), sql});
    int serial = 0;
    for (const QString& column : columns)
        c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, VisibleFlag) "
               "VALUES(?, ?, ?, ?, 80, 1)",
               {QString::fromLatin1(dataNo), ++serial, column, column});
}

} // namespace

TEST_P(ReportStatementsTest, TheHarnessFindsEachKindOfFault) {
    Connection& c = conn();
    c.exec("CREATE TABLE TstStmLine (OrderNo VARCHAR(20) NOT NULL PRIMARY KEY, GoodsNo VARCHAR(20), Qty "
           "INTEGER, "
           "Amount NUMERIC(18,2), CostPrice NUMERIC(18,4), OrderDate TIMESTAMP)");
    c.exec("INSERT INTO TstStmLine VALUES('A1', 'G1', 2, 10.5, 3.25, '2024-01-15 10:00:00')");
    const QString select =
        "SELECT OrderNo, GoodsNo, Qty, Amount, CostPrice, OrderDate FROM TstStmLine WHERE %s";
    const QStringList grid = {"OrderNo", "goodsno", "Qty", "Amount", "CostPrice"}; // case ignored
    AddStatement(c, "SQLTstStm", select, grid);
    // Memo is declared for the grid but not selected.
    AddStatement(c, "SQLTstStmGrid", select, grid + QStringList{"Memo"});
    AddStatement(c, "SQLTstStmNoGrid", select, {});
    AddStatement(c, "SQLTstStmBroken", "SELECT Nope FROM TstStmLine WHERE %s", {"Nope"});
    AddStatement(c, "SQLTstStmPar",
                 "SELECT OrderNo, Qty FROM TstStmLine WHERE OrderDate >= :BeginDate AND OrderDate < :EndDate "
                 "AND %s",
                 {"OrderNo", "Qty"});
    auto condition = [&](const char* module, int serial, const char* field, int type) {
        c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue) "
               "VALUES(?, ?, ?, ?, ?, 1)",
               {QString::fromLatin1(module), serial, QString::fromLatin1(field), QString::fromLatin1(field),
                type});
    };
    // Both modules get the same four fields that the statement takes; only the second gets a fifth
    // that it does not. Switching the form name is then enough to bring in the fault.
    for (const char* module : {"frmTstStm", "frmTstStmCond"}) {
        condition(module, 1, "GoodsNo", 1);
        condition(module, 2, "Qty", 2);
        condition(module, 3, "OrderDate", 3);
        condition(module, 4, "COALESCE(Qty,0)", 6);
    }
    condition("frmTstStmCond", 5, "NoSuchCond", 2);

    const ReportDescription good = StatementWindow("frmTstStm", "SQLTstStm");
    struct Case {
        const char* name;
        ReportDescription window;
        QString problem; // a text the one problem holds; empty: none
    };
    QVector<Case> cases;
    cases.append({"serves its window", good, QString()});
    // The window is set back to the good one before each change, so a case carries one fault and
    // its problem can be told apart.
    ReportDescription d = good;
    d.sumFields << "Discount";
    cases.append({"a footer column the result lacks", d, "the result lacks the column Discount"});
    d = good;
    d.buyPriceFields = {"BuyPrice"};
    cases.append({"a masked column the result lacks", d, "the result lacks the column BuyPrice"});
    d = good;
    d.drillDown.keyFields = {"GoodsTypeNo"};
    cases.append({"a drill key the result lacks", d, "the result lacks the column GoodsTypeNo"});
    d = good;
    d.drillDown.orderNoField = "BillNo";
    cases.append({"a document number the result lacks", d, "the result lacks the column BillNo"});
    d = good;
    d.dataNo = "SQLTstStmGrid";
    cases.append({"a grid column the result lacks", d, "the result lacks the column Memo"});
    d = good;
    d.dataNo = "SQLTstStmNoGrid";
    cases.append({"no grid columns", d, "no grid columns"});
    d = good;
    d.dataNo = "SQLTstStmNone";
    cases.append({"no statement", d, "no statement"});
    d = good;
    // Selects a column the table does not have. The case must yield this one problem, without a
    // further one for each column and condition that could not be tried.
    d.dataNo = "SQLTstStmBroken";
    cases.append({"a statement that does not run", d, "the statement does not run"});
    d = good;
    d.inputs << PanelInput("suiEdtQuantity", "Quantity", qctNumEqual);
    cases.append({"a panel field the statement lacks", d, "the panel's suiEdtQuantity is refused"});
    d = good;
    d.inputs << PanelInput("suiEdtQtyText", "Qty", qctTextContains);
    // A text comparison on a number: the embedded engine takes it, the server refuses it.
    cases.append({"a text input on a number", d,
                  engine() == Engine::PostgreSQL ? QStringLiteral("the panel's suiEdtQtyText is refused")
                                                 : QString()});
    d = good;
    d.formName = "frmTstStmCond";
    cases.append(
        {"an XTFCondition field the statement lacks", d, "the XTFCondition field NoSuchCond is refused"});
    // This window is built afresh: its statement selects only OrderNo and Qty, so the footer
    // fields are cut down to these two.
    d = StatementWindow("frmTstStmPar", "SQLTstStmPar");
    d.queryMode = ReportQueryMode::Parameters;
    d.sumFields = {"OrderNo", "Qty"};
    d.fixQuery = Condition();
    d.inputs = {PanelInput("suiEdtQty", "Qty", qctNumGreaterOrEqual), PanelInput("dtpBegin", "", qctDateFrom),
                PanelInput("dtpEnd", "", qctDateTo)};
    // The names match :BeginDate and :EndDate in the statement. The dates are bound there and the
    // quantity goes into the %s condition.
    d.inputs[1].parameter = "BeginDate";
    d.inputs[2].parameter = "EndDate";
    cases.append({"the parameters mode with empty parameters", d, QString()});

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList problems = check(k.window, {k.window});
        if (k.problem.isEmpty()) {
            EXPECT_EQ(problems.join('\n').toStdString(), "");
        } else {
            // Named, with the window; a panel input fails alone and within the whole panel.
            ASSERT_FALSE(problems.isEmpty());
            // Exactly one problem may hold the expected text. For a panel input the failure of the
            // whole panel comes as a further problem, so the total is checked only for the other
            // cases.
            EXPECT_TRUE(problems.filter(k.problem).size() == 1) << problems.join('\n').toStdString();
            for (const QString& p : problems)
                EXPECT_TRUE(p.startsWith(k.window.formName + " (" + k.window.dataNo + "): "))
                    << p.toStdString();
            if (!k.problem.contains("panel")) {
                EXPECT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            }
        }
    }

    // A window that drills into another hands it its keys: each must be a
    // field the target's statement takes.
    ReportDescription total = good;
    // A copy of the good window under another name, drilling into it. It is passed only in the
    // list of windows; the statement checked is still that of the target.
    total.formName = "frmTstStmTotal";
    total.drillDown.targetForm = "frmTstStm";
    total.drillDown.keyFields = {"GoodsNo"};
    EXPECT_EQ(check(good, {good, total}).join('\n').toStdString(), "");
    // No key expression is set, so the key's own name goes into the condition, and the table has
    // no such column.
    total.drillDown.keyFields = {"GoodsTypeNo"};
    const QStringList problems = check(good, {good, total});
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains("the drill key GoodsTypeNo is refused")) << problems[0].toStdString();
}
