// The report query panel without a screen: a table of read inputs to the
// condition rows, the SQL with its bound values, and the explanation; the
// same conditions run against real rows on both engines; the date presets on
// chosen days; and the statements of reports that take named parameters.

#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportConditions.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <set>
#include <stdexcept>

namespace {

// Builds what the panel would read from one control, with no widget behind it. The fields not set
// here, such as shown and numberKey, keep their defaults; CheckState fills those two in
// afterwards.
QueryInputValue Input(QueryControl control, const QString& field, const QString& caption, int tag,
                      const QString& value, int lookup = rlkNone) {
    QueryInputValue in;
    in.def.name = QStringLiteral("in") + field;
    in.def.control = control;
    in.def.field = field;
    in.def.caption = caption;
    in.def.tag = tag;
    in.def.lookup = lookup;
    in.value = value;
    return in;
}

// The lookup tells which pick list stands behind the text. It matters most for rlkGoodsType, where
// the picked code is used for the condition and the typed text only for the explanation.
QueryInputValue Edit(const QString& field, const QString& caption, int tag, const QString& value,
                     int lookup = rlkNone) {
    return Input(QueryControl::Edit, field, caption, tag, value, lookup);
}

QueryInputValue Date(const QString& field, const QString& caption, int tag, const QString& value) {
    return Input(QueryControl::DatePicker, field, caption, tag, value);
}

// The approval state list: keys are numbers.
QueryInputValue CheckState(const QString& key, const QString& shown) {
    // The field is an expression rather than a plain column, so a row whose flag is NULL is found
    // under key 0.
    QueryInputValue in =
        Input(QueryControl::KeyList, "COALESCE(CheckFlag,0)", QStringLiteral("审核状态"), qctTextEqual, key);
    // Without this mark the key would be treated as text; with it the condition becomes "= CAST(?
    // AS NUMERIC)", and a key that is no number is refused.
    in.def.numberKey = true;
    // The key goes into the SQL and the shown name into the explanation: "0" is bound, while the
    // user reads 未审核.
    in.shown = shown;
    return in;
}

// The doubled backslash is one backslash in the SQL. "Equal" text conditions use this form too,
// just without the surrounding percent signs, so their pattern characters need the same escaping.
const QString kLike = QStringLiteral(" LIKE ? ESCAPE '\\'");

// Some tests switch intLanguage to 1, while others compare Chinese texts, so the globals are reset
// on both sides of each test.
class ReportConditionsTest : public testing::Test {
  protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

} // namespace

// ---- inputs to rows, SQL, values and explanation -------------------------------------------------

struct PanelCase {
    const char* name;
    QVector<QueryInputValue> inputs;
    PickedCategoryCodes codes;
    // Counts condition rows, not inputs: a start and an end date on the same field make one row,
    // and an input that gives no condition makes none.
    int rows;
    QString text; // on SQLite
    // The values stand in the order of the question marks in text.
    QVariantList values;
    QString explain;
};

TEST_F(ReportConditionsTest, PanelInputsBecomeBoundConditionsAndTheirExplanation) {
    const PickedCategoryCodes none;
    PickedCategoryCodes goods;
    // The underscore is there on purpose: in a LIKE pattern it would match any character, so the
    // expected value is 0001\_%, with the underscore escaped and only the added percent sign
    // acting as a wildcard.
    goods.goodsType = QStringLiteral("0001_");
    // In the first case three inputs become two rows, each in brackets because they are joined by
    // AND; a single row stands without them. The end day is inclusive for the user but is bound as
    // the start of the next day, so 2018-05-31 turns into "< 2018-06-01", while the explanation
    // keeps 2018-05-31. That way times during the last day still count.
    const QVector<PanelCase> cases = {
        {"a supplier and a date pair, the example of the panel's rule",
         {Edit("SupplierName", QStringLiteral("供应商名称"), qctTextEqual, "ABC", rlkSupplier),
          Date("OrderDate", QStringLiteral("开始日期"), qctDateFrom, "2018-05-01"),
          Date("OrderDate", QStringLiteral("结束日期"), qctDateTo, "2018-05-31")},
         none,
         2,
         "(SupplierName" + kLike + ") AND (OrderDate >= ? AND OrderDate < ?)",
         {"ABC", "2018-05-01", "2018-06-01"},
         QStringLiteral("【供应商名称 = ABC】 并且【时间段：2018-05-01 - 2018-05-31】 ")},
        {"a quote is a value like any other",
         {Edit("SupplierName", QStringLiteral("供应商名称"), qctTextEqual, "O'Brien")},
         none,
         1,
         "SupplierName" + kLike,
         {"O'Brien"},
         QStringLiteral("【供应商名称 = O'Brien】 ")},
        {"contains escapes the pattern characters",
         {Edit("a.OrderNo", QStringLiteral("单据编号"), qctTextContains, "50%_x")},
         none,
         1,
         "a.OrderNo" + kLike,
         {"%50\\%\\_x%"},
         QStringLiteral("【单据编号 包含 50%_x】 ")},
        {"a number without quotes, bound",
         {Edit(QStringLiteral("COALESCE(Qty,0)"), QStringLiteral("数量"), qctNumGreaterOrEqual, "5")},
         none,
         1,
         "COALESCE(Qty,0) >= CAST(? AS NUMERIC)",
         {"5"},
         QStringLiteral("【数量 >= 5】 ")},
        {"the approval state binds its key as a number and shows its name",
         {CheckState("0", QStringLiteral("未审核"))},
         none,
         1,
         "COALESCE(CheckFlag,0) = CAST(? AS NUMERIC)",
         {"0"},
         QStringLiteral("【审核状态 = 未审核】 ")},
        {"a list entry with an empty key gives no condition",
         {CheckState("", QString())},
         none,
         0,
         "",
         {},
         ""},
        {"kind 0 and kinds outside the table give nothing, however filled",
         {Edit("SupplierName", QStringLiteral("供应商名称"), qctNone, "ABC"),
          Edit("SupplierName", QStringLiteral("供应商名称"), 27, "ABC"),
          Edit("", QStringLiteral("供应商名称"), qctTextEqual, "ABC")},
         none,
         0,
         "",
         {},
         ""},
        {"a category name typed without a pick gives nothing",
         {Edit("GoodsTypeCode", QStringLiteral("商品类别"), qctTextEqual, QStringLiteral("上衣"),
               rlkGoodsType)},
         none,
         0,
         "",
         {},
         ""},
        {"a picked category filters its tree code and below, whatever its kind and text",
         {Edit("GoodsTypeCode", QStringLiteral("商品类别"), qctNone, QStringLiteral("随便"), rlkGoodsType)},
         goods,
         1,
         "GoodsTypeCode" + kLike,
         {"0001\\_%"},
         QStringLiteral("【商品类别 属于 随便】 ")},
        {"the other kinds' codes do not serve a goods category",
         {Edit("GoodsTypeCode", QStringLiteral("商品类别"), qctTextEqual, QStringLiteral("上衣"),
               rlkGoodsType)},
         PickedCategoryCodes{QStringLiteral("01"), QStringLiteral("02"), QString()},
         0,
         "",
         {},
         ""},
        {"a lone end date runs up to its end",
         {Date("OrderDate", QStringLiteral("结束日期"), qctDateTo, "2024-02-29")},
         none,
         1,
         "OrderDate < ?",
         {"2024-03-01"},
         QStringLiteral("【时间段： - 2024-02-29】 ")},
    };
    // A Dialect built from the engine alone is enough to produce the SQL text, so this table of
    // cases needs no connection.
    const Dialect sqlite(Engine::SQLite);
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<FilterRow> rows = QueryPanelRows(c.inputs, c.codes);
        EXPECT_EQ(rows.size(), c.rows);
        // Starting from "old" shows that the explanation is replaced, even when there are no
        // conditions and the result is an empty string.
        QString explain = QStringLiteral("old");
        const Condition where = QueryPanelCondition(sqlite, rows, &explain);
        EXPECT_EQ(where.text(), c.text);
        EXPECT_EQ(where.values(), c.values);
        EXPECT_EQ(explain, c.explain);
    }
}

// The end date comes first and its start date third, with another input between them. They still
// merge into one row, which takes the place of the earlier one, so four inputs give three rows.
// CheckDate has only a start and stays a row of its own.
TEST_F(ReportConditionsTest, ADatePairOnOneFieldIsOneRowAndPanelRowsKeepTheirShape) {
    DataSet rows;
    BuildFilterRows(rows,
                    {Date("OrderDate", QStringLiteral("结束日期"), qctDateTo, "2024-03-31"),
                     Edit("StoreName", QStringLiteral("仓库名称"), qctTextContains, "A"),
                     Date("OrderDate", QStringLiteral("开始日期"), qctDateFrom, "2024-03-01"),
                     Date("CheckDate", QStringLiteral("审核日期"), qctDateFrom, "2024-01-01")},
                    {});
    ASSERT_EQ(rows.rowCount(), 3);
    // The rows are read back out of the data set, so this covers both writing them and reading
    // them.
    const QVector<FilterRow> back = FilterRowsOf(rows);
    EXPECT_EQ(back[0].FieldsName, "OrderDate");
    EXPECT_EQ(back[0].DataType, fdtDate);
    EXPECT_EQ(back[0].Operator, FilterOp::Within);
    // The start lands in CValue1 and the end in CValue2 although the end was entered first; the
    // kind of each input decides, not its position.
    EXPECT_EQ(back[0].CValue1, "2024-03-01");
    EXPECT_EQ(back[0].CValue2, "2024-03-31");
    EXPECT_EQ(back[0].CValue, "2024-03-01 - 2024-03-31");
    EXPECT_TRUE(back[0].AndOr.isEmpty());
    EXPECT_EQ(back[1].Operator, FilterOp::Contains);
    EXPECT_EQ(back[2].FieldsName, "CheckDate");

    // Built again from the panel, the rows start afresh.
    BuildFilterRows(rows, {Edit("StoreName", QStringLiteral("仓库名称"), qctTextContains, "B")}, {});
    // One row, not four: the three rows of the first build are gone.
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST_F(ReportConditionsTest, ANumberInputHoldingNoNumberIsRefusedWithItsCaption) {
    // "1e3" is on the list because many number parsers would accept it; here exponent notation
    // does not count as a number.
    for (const char* typed : {"1 or 1=1", "5; DELETE FROM JBGoods", "abc", "1e3"}) {
        SCOPED_TRACE(typed);
        // This call stands outside the try block: turning inputs into rows must accept any text,
        // and the refusal comes only when the condition is built.
        const QVector<FilterRow> rows = QueryPanelRows(
            {Edit("datediff", QStringLiteral("欠款天数"), qctNumGreaterOrEqual, QString::fromUtf8(typed))},
            {});
        try {
            // The explanation is optional; null means the caller does not want one.
            QueryPanelCondition(Dialect(), rows, nullptr);
            ADD_FAILURE() << "no refusal";
        } catch (const std::invalid_argument& e) {
            // The message names the input by its caption, not its field, so the user can tell
            // which box to correct.
            EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("【欠款天数】您输入的不是数字。"));
        }
    }
    // In the other language only the refusal itself is checked, not its wording. The input is a
    // key list this time, so keys marked as numbers go through the same check as typed ones.
    intLanguage = 1;
    EXPECT_THROW(QueryPanelCondition(Dialect(), QueryPanelRows({CheckState("x", "x")}, {}), nullptr),
                 std::invalid_argument);
}

TEST_F(ReportConditionsTest, ATextInputHoldingANulCharacterIsRefusedWithItsCaption) {
    // PostgreSQL's driver would send it inside the statement, cut at the NUL.
    const QString typed = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    // Both kinds of text condition are tried, since each prepares its value differently before
    // binding it.
    for (const int tag : {int(qctTextContains), int(qctTextEqual)}) {
        SCOPED_TRACE(tag);
        try {
            QueryPanelCondition(
                Dialect(), QueryPanelRows({Edit("StoreName", QStringLiteral("仓库名称"), tag, typed)}, {}),
                nullptr);
            ADD_FAILURE() << "no refusal";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("【仓库名称】含有空字符（NUL），请删除后重试。"));
        }
    }
}

// ---- date presets ----------------------------------------------------------------------------------

TEST_F(ReportConditionsTest, DatePresetsRunSundayToSaturdayAndWholeMonthsAndYears) {
    // begin and end are both inclusive days, unlike the SQL conditions, which exclude the day
    // after the end.
    struct Case {
        const char* now;
        DatePreset preset;
        const char* begin;
        const char* end;
    };
    // 10 March 2024 is itself a Sunday, so its week starts that very day; weeks counted from
    // Monday would give 4 to 10 March instead. February 2024 has 29 days, which shows that the
    // month's end is calculated and not assumed.
    const Case cases[] = {
        // Sunday 10 March 2024, late in the day.
        {"2024-03-10 21:30:00", DatePreset::Today, "2024-03-10", "2024-03-10"},
        {"2024-03-10 21:30:00", DatePreset::ThisWeek, "2024-03-10", "2024-03-16"},
        {"2024-03-10 21:30:00", DatePreset::LastWeek, "2024-03-03", "2024-03-09"},
        {"2024-03-10 21:30:00", DatePreset::ThisMonth, "2024-03-01", "2024-03-31"},
        {"2024-03-10 21:30:00", DatePreset::LastMonth, "2024-02-01", "2024-02-29"},
        {"2024-03-10 21:30:00", DatePreset::ThisYear, "2024-01-01", "2024-12-31"},
        {"2024-03-10 21:30:00", DatePreset::LastYear, "2023-01-01", "2023-12-31"},
        // Saturday 16 March 2024: the week ends that same day.
        {"2024-03-16 00:00:00", DatePreset::ThisWeek, "2024-03-10", "2024-03-16"},
        {"2024-03-16 00:00:00", DatePreset::LastWeek, "2024-03-03", "2024-03-09"},
        // Saturday 1 January 2022: the week, month and year before lie in 2021.
        {"2022-01-01 08:00:00", DatePreset::ThisWeek, "2021-12-26", "2022-01-01"},
        {"2022-01-01 08:00:00", DatePreset::LastWeek, "2021-12-19", "2021-12-25"},
        {"2022-01-01 08:00:00", DatePreset::LastMonth, "2021-12-01", "2021-12-31"},
        {"2022-01-01 08:00:00", DatePreset::LastYear, "2021-01-01", "2021-12-31"},
    };
    for (const Case& c : cases) {
        // The times differ on purpose, from midnight to late evening: only the date may decide the
        // range.
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), "yyyy-MM-dd HH:mm:ss");
        // Several cases share one moment, so the trace needs the preset's word as well to tell
        // them apart.
        SCOPED_TRACE(std::string(c.now) + " " + DatePresetWord(c.preset).toStdString());
        const DateRange r = DatePresetRange(c.preset, now);
        EXPECT_EQ(r.begin.toString("yyyy-MM-dd"), QString::fromLatin1(c.begin));
        EXPECT_EQ(r.end.toString("yyyy-MM-dd"), QString::fromLatin1(c.end));
    }
    // A preset is explained by its word, not by the dates it stands for. Once the language
    // changes, the Chinese word must no longer appear.
    EXPECT_EQ(DatePresetExplain(DatePreset::ThisWeek), QStringLiteral("【时间段: 本周】"));
    intLanguage = 1;
    EXPECT_FALSE(DatePresetExplain(DatePreset::ThisWeek).contains(QStringLiteral("本周")));
}

TEST_F(ReportConditionsTest, PresetDateFieldsAreHalfOpenRangesJoinedByAnd) {
    const DateRange march{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    // With no date field to filter, the range has nothing to act on, and the condition is empty
    // rather than an error.
    EXPECT_TRUE(DateFieldsCondition({}, march).isEmpty());
    // Each field gets the whole range with its own two values, so two fields bind four. The
    // inclusive 31 March becomes "< 2024-04-01" for both, and a row must satisfy both fields.
    const Condition c = DateFieldsCondition({"a.OrderDate", "CheckDate"}, march);
    EXPECT_EQ(c.text(), "(a.OrderDate >= ? AND a.OrderDate < ?) AND (CheckDate >= ? AND CheckDate < ?)");
    EXPECT_EQ(c.values(), QVariantList({"2024-03-01", "2024-04-01", "2024-03-01", "2024-04-01"}));
}

TEST_F(ReportConditionsTest, ParameterStatementsBindEachPlaceholderInOrder) {
    // The condition contains OR on purpose. AND binds tighter, so it must be put in an extra pair
    // of brackets when inserted, or its second half would escape the date limits around it.
    const Condition where("(StoreName LIKE ?) OR (StoreName LIKE ?)", {"a%", "b%"});
    // Names become question marks from left to right, with the condition's own values slotted in
    // where %s stands: begin, a%, b%, end, then begin again. Question marks cannot be shared, so a
    // name used twice is bound twice. :begindate finds BeginDate, so case does not matter in
    // names.
    const PositionalStatement st = ReportParameterStatement(
        "SELECT * FROM T WHERE OrderDate >= :BeginDate AND %s AND OrderDate < :EndDate AND :begindate <> ''",
        where, {{"BeginDate", "2024-03-01"}, {"EndDate", "2024-04-01"}});
    EXPECT_EQ(
        st.sql,
        "SELECT * FROM T WHERE OrderDate >= ? AND  ((StoreName LIKE ?) OR (StoreName LIKE ?))  AND OrderDate "
        "< ? AND ? <> ''");
    EXPECT_EQ(st.values, QVariantList({"2024-03-01", "a%", "b%", "2024-04-01", "2024-03-01"}));
    // Wrapping the whole statement in a subquery with a false condition yields its columns but no
    // rows. The inner text, including its question marks, is unchanged.
    EXPECT_EQ(EmptyResultStatement(st).sql, "SELECT * FROM (" + st.sql + ") q WHERE 1=0");
    // A name with no value given is refused at once instead of being sent to the database unbound.
    EXPECT_THROW(ReportParameterStatement("SELECT * FROM T WHERE X = :Missing AND %s", where, {}), DbError);
}

// ---- against real rows on both engines ------------------------------------------------------------

class ReportConditionsDbTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        conn().exec(
            "CREATE TABLE TstPanelLine (OrderNo VARCHAR(20) NOT NULL PRIMARY KEY, SupplierName "
            "VARCHAR(60), OrderDate TIMESTAMP, Qty INTEGER, CheckFlag SMALLINT, GoodsTypeCode VARCHAR(40))");
        // A default QVariant is bound as SQL NULL; the rows use it for a missing flag and a
        // missing quantity.
        const QVariant null;
        // The rows sit on the edges: A1 is in the last second of March and A3 at the midnight
        // right after it. A2 and A3 differ in name only by case, A4 has a percent sign in its name
        // and an underscore in its category, and A3 has no approval flag.
        const QVector<QVariantList> rows = {
            {"A1", "O'Brien Ltd", "2024-03-31 23:59:59", 5, 1, "0001"},
            {"A2", "ABC", "2024-03-01 00:00:00", 12, 0, "00010001"},
            {"A3", "abc", "2024-04-01 00:00:00", 0, null, "0002"},
            {"A4", "50% off", "2024-02-29 12:00:00", null, 1, "0001_9"},
        };
        // The INSERT names no columns, so every list must follow the column order of the CREATE
        // TABLE above.
        for (const QVariantList& r : rows)
            conn().exec("INSERT INTO TstPanelLine VALUES(?,?,?,?,?,?)", r);
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    // Runs the whole path from inputs to rows to bound SQL to result, in the dialect of the
    // connected engine. A set is returned because the query has no ORDER BY, so the order of the
    // rows means nothing.
    std::set<QString> found(const QVector<QueryInputValue>& inputs, const PickedCategoryCodes& codes = {}) {
        const Condition where = QueryPanelCondition(conn().dialect(), QueryPanelRows(inputs, codes), nullptr);
        // The statement's own condition stays whatever the panel says.
        QSqlQuery q =
            conn().query(FillStatement("SELECT OrderNo FROM TstPanelLine WHERE OrderNo<>'ZZ' AND %s", where),
                         where.values());
        std::set<QString> out;
        while (q.next())
            out.insert(q.value(0).toString());
        return out;
    }
};
TESSALY_BOTH_ENGINES(ReportConditionsDbTest);

TEST_P(ReportConditionsDbTest, EachKindOfInputFindsItsRows) {
    PickedCategoryCodes goods;
    // This code has no special characters, so the pattern is simply everything starting with 0001:
    // A1 itself, A2 with 00010001 and A4 with 0001_9, but not A3 with 0002.
    goods.goodsType = QStringLiteral("0001");
    struct Case {
        const char* name;
        QVector<QueryInputValue> inputs;
        PickedCategoryCodes codes;
        std::set<QString> expected;
    };
    // "Qty greater than 4" shows why the value is cast to a number: compared as text, 12 would
    // sort before 4 and A2 would be lost. A4 has no quantity, and a comparison with NULL is never
    // true, so it is not found.
    const QVector<Case> cases = {
        {"a quoted name", {Edit("SupplierName", "s", qctTextEqual, "O'Brien Ltd")}, {}, {"A1"}},
        {"a name in any case", {Edit("SupplierName", "s", qctTextEqual, "ABC")}, {}, {"A2", "A3"}},
        {"a percent sign is a character", {Edit("SupplierName", "s", qctTextContains, "50%")}, {}, {"A4"}},
        {"the last second of the end day is in, midnight after it is not",
         {Date("OrderDate", "b", qctDateFrom, "2024-03-01"), Date("OrderDate", "e", qctDateTo, "2024-03-31")},
         {},
         {"A1", "A2"}},
        {"a number", {Edit("Qty", "q", qctNumGreater, "4")}, {}, {"A1", "A2"}},
        {"an approval state of 0 counts a missing flag",
         {CheckState("0", QStringLiteral("未审核"))},
         {},
         {"A2", "A3"}},
        {"an approval state of 1", {CheckState("1", QStringLiteral("已审核"))}, {}, {"A1", "A4"}},
        {"a picked category and everything below it",
         {Edit("GoodsTypeCode", "c", qctTextEqual, QStringLiteral("上衣"), rlkGoodsType)},
         goods,
         {"A1", "A2", "A4"}},
        {"no input: every row", {}, {}, {"A1", "A2", "A3", "A4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected sets are the same for both engines, so any difference in how they compare
        // text, dates or numbers shows up here.
        EXPECT_EQ(found(c.inputs, c.codes), c.expected);
    }
}
