// The advanced filter's translator: every comparison of every data type as a
// table of cases (SQL text, bound values, explanation), the number and date
// checks, the connectors, and the built conditions run against real rows on
// both engines.

#include "tests/support/TestDb.h"

#include "core/FilterBuilder.h"
#include "core/Globals.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>
#include <set>

namespace {

// Builds a condition row for the cases. The caption is 数量 for Qty and 名称 for any other field, so
// date, tree code and exact rows are also captioned 名称 in the expected explanations.
FilterRow Row(const QString& field, int dataType, const QString& op, const QString& value,
              const QString& andOr = kFilterAnd, const QString& value2 = QString()) {
    FilterRow r;
    r.FieldsName = field;
    r.CFieldName = field == "Qty" ? QStringLiteral("数量") : QStringLiteral("名称");
    r.DataType = dataType;
    r.TypeValue = dataType == fdtDate ? 2 : 1;
    r.Operator = op;
    r.AndOr = andOr;
    r.CValue1 = value;
    r.CValue2 = value2;
    // CValue is the text shown to the user, while CValue1 and CValue2 are what the SQL is built
    // from. An empty first value with an end date gives " - 2024-12-31", which is why that case
    // expects nothing before the dash.
    r.CValue = value2.isEmpty() ? value : value + " - " + value2;
    return r;
}

// Globals are reset on both sides of each test because some tests switch intLanguage to 1. Left
// set, it would turn the Chinese explanations expected by later tests into English ones.
class FilterBuilderTest : public testing::Test {
  protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

} // namespace

// ---- one row: text, values and explanation ------------------------------------------------------

struct RowCase {
    const char* name;
    FilterRow row;
    QString text;         // on SQLite
    QVariantList values;  //
    QString explain;      // inside 【】
};

// Each case is built alone as a one-row filter, so neither a connector nor outer brackets appear
// in the expected text. A new comparison or data type needs a line here and, for its effect on
// rows, one in EachComparisonFindsItsRows.
TEST_F(FilterBuilderTest, EachComparisonOfEachDataType) {
    const QString like = "Name LIKE ? ESCAPE '\\'";
    // COALESCE turns a NULL name into '' before the match. Without it NOT (NULL LIKE ...) is NULL,
    // and a row with no name would drop out of "not equal" and "not contains" although it does not
    // hold the text.
    const QString notLike = "NOT (COALESCE(Name,'') LIKE ? ESCAPE '\\')";
    const QVector<RowCase> cases = {
        {"text equal keeps the quote", Row("Name", fdtText, FilterOp::Equal, "O'Neil"), like, {"O'Neil"},
         "名称 = O'Neil"},
        {"text not equal", Row("Name", fdtText, FilterOp::NotEqual, "a_b"), notLike, {"a\\_b"}, "名称 <> a_b"},
        {"text contains escapes %", Row("Name", fdtText, FilterOp::Contains, "100%"), like, {"%100\\%%"},
         "名称 包含 100%"},
        {"text contains a quote", Row("Name", fdtText, FilterOp::Contains, "O'Neil"), like, {"%O'Neil%"},
         "名称 包含 O'Neil"},
        {"text not contains escapes _", Row("Name", fdtText, FilterOp::NotContains, "a_b"), notLike, {"%a\\_b%"},
         "名称 不包含 a_b"},
        {"text left contains: ends with", Row("Name", fdtText, FilterOp::EndsWith, "a\\b"), like, {"%a\\\\b"},
         "名称 左包含 a\\b"},
        {"text right contains: starts with", Row("Name", fdtText, FilterOp::StartsWith, "O'N"), like, {"O'N%"},
         "名称 右包含 O'N"},
        {"number greater", Row("Qty", fdtNumber, FilterOp::Greater, "5"), "Qty > CAST(? AS NUMERIC)", {"5"},
         "数量 > 5"},
        {"number greater or equal", Row("Qty", fdtNumber, FilterOp::GreaterEqual, " 1.5"),
         "Qty >= CAST(? AS NUMERIC)", {"1.5"}, "数量 >=  1.5"},
        {"number less", Row("Qty", fdtNumber, FilterOp::Less, "-3"), "Qty < CAST(? AS NUMERIC)", {"-3"},
         "数量 < -3"},
        {"number less or equal", Row("Qty", fdtNumber, FilterOp::LessEqual, "+2"), "Qty <= CAST(? AS NUMERIC)",
         {"2"}, "数量 <= +2"},
        {"number equal", Row("Qty", fdtNumber, FilterOp::Equal, "0.1"), "Qty = CAST(? AS NUMERIC)", {"0.1"},
         "数量 = 0.1"},
        {"number not equal", Row("Qty", fdtNumber, FilterOp::NotEqual, "7"), "Qty <> CAST(? AS NUMERIC)", {"7"},
         "数量 <> 7"},
        // Dates: a half-open range on the field itself, up to the day after the end.
        {"date range", Row("BillDate", fdtDate, FilterOp::Within, "2024-1-1", kFilterAnd, "2024-01-31"),
         "BillDate >= ? AND BillDate < ?", {"2024-01-01", "2024-02-01"}, "时间段：2024-1-1 - 2024-01-31"},
        {"date range without an end is one day", Row("BillDate", fdtDate, FilterOp::Within, "2024-02-28"),
         "BillDate >= ? AND BillDate < ?", {"2024-02-28", "2024-02-29"}, "时间段：2024-02-28"},
        {"date range without a begin runs up to its end",
         Row("BillDate", fdtDate, FilterOp::Within, "", kFilterAnd, "2024-12-31"), "BillDate < ?",
         {"2025-01-01"}, "时间段： - 2024-12-31"},
        {"date equal", Row("BillDate", fdtDate, FilterOp::Equal, "2024-01-31"), "BillDate >= ? AND BillDate < ?",
         {"2024-01-31", "2024-02-01"}, "名称 = 2024-01-31"},
        {"tree code and below", Row("AutoCode", fdtTreeCode, FilterOp::Equal, "1111_00"),
         "AutoCode LIKE ? ESCAPE '\\'", {"1111\\_00%"}, "名称 属于 1111_00"},
        {"exact text", Row("ClientNo", fdtExactText, FilterOp::Equal, "O'1"), "ClientNo=?", {"O'1"},
         "名称：O'1"},
        {"exact value is bound, never pasted", Row("AuditFlag", fdtExactValue, FilterOp::Equal, "1 OR 1=1"),
         "AuditFlag=?", {"1 OR 1=1"}, "名称：1 OR 1=1"},
    };
    // The engine is fixed because the expected texts are written for it: text matches use LIKE
    // here, while PostgreSQL gets ILIKE, which the next test checks.
    const Dialect sqlite(Engine::SQLite);
    for (const RowCase& c : cases) {
        // All cases share the same check lines, so the case name is what tells a failure apart.
        SCOPED_TRACE(c.name);
        QString explain;
        const Condition where = BuildFilterSQL(sqlite, QVector<FilterRow>{c.row}, &explain);
        EXPECT_EQ(where.text(), c.text);
        // Values are compared as bound, after trimming, escaping and normalising: " 1.5" binds as
        // "1.5", "+2" as "2", "a_b" as "a\_b", and the date "2024-1-1" as "2024-01-01". The
        // explanation keeps the text as typed.
        EXPECT_EQ(where.values(), c.values);
        EXPECT_EQ(explain, "【" + c.explain + "】 ");
        // No fragment of a typed value may reach the SQL text, whatever the case. The three
        // fragments come from the values in the table: the quoted names, the 100% text and the
        // underscore text.
        EXPECT_FALSE(where.text().contains("O'") || where.text().contains("100") || where.text().contains("a_b"));
    }
}

// Only what depends on the engine or the calendar is checked here: the case-blind operator, and a
// one-day range whose open end rolls over into the next year.
TEST_F(FilterBuilderTest, ServerEngineMatchesTextWithoutCaseAndDaysOnTheFieldItself) {
    const Dialect pg(Engine::PostgreSQL);
    EXPECT_EQ(BuildFilterSQL(pg, {Row("Name", fdtText, FilterOp::Contains, "x")}).text(),
              "Name ILIKE ? ESCAPE '\\'");
    EXPECT_EQ(BuildFilterSQL(pg, {Row("BillDate", fdtDate, FilterOp::Equal, "2024-12-31")}).values(),
              QVariantList({"2024-12-31", "2025-01-01"}));
}

// CValue1 keeps the key C01 while the explanation prefers CValueName, so the reader sees the
// client's name instead of its code.
TEST_F(FilterBuilderTest, EqualityShowsTheDisplayValueWhenThereIsOne) {
    FilterRow r = Row("ClientName", fdtText, FilterOp::Equal, "C01");
    r.CValueName = QStringLiteral("张三");
    QString explain;
    BuildFilterSQL(Dialect(), {r}, &explain);
    EXPECT_EQ(explain, "【名称 = 张三】 ");
}

// The rows still carry the Chinese captions 数量 and 名称, yet the explanation must read Qty and Name.
// The comparison word and the connector switch language along with them.
TEST_F(FilterBuilderTest, EnglishModeExplainsInEnglish) {
    intLanguage = 1;
    QString explain;
    BuildFilterSQL(Dialect(),
                   {Row("Qty", fdtNumber, FilterOp::Greater, "5"),
                    Row("Name", fdtText, FilterOp::Contains, "x", QStringLiteral("or"))},
                   &explain);
    EXPECT_EQ(explain, "【Qty > 5】 or【Name containing x】 ");
}

// ---- connectors -------------------------------------------------------------------------------------

TEST_F(FilterBuilderTest, AndBindsTighterThanOrAndTheWholeIsBracketed) {
    QString explain;
    // A row's AndOr joins it to the row before it. Rows linked by "and" form one group and the
    // groups are joined by OR, so these three give: Qty > 5, or (Name contains x and Qty < 9).
    const Condition where = BuildFilterSQL(Dialect(),
                                           {Row("Qty", fdtNumber, FilterOp::Greater, "5", kFilterOr), // first: ignored
                                            Row("Name", fdtText, FilterOp::Contains, "x", kFilterOr),
                                            Row("Qty", fdtNumber, FilterOp::Less, "9", QString())},
                                           &explain);
    EXPECT_EQ(where.text(), "((Qty > CAST(? AS NUMERIC)) OR ((Name LIKE ? ESCAPE '\\') AND (Qty < CAST(? AS "
                            "NUMERIC))))");
    // Placeholders are positional, so the values must stand in the order their question marks
    // appear in the text. Grouping must not reorder them.
    EXPECT_EQ(where.values(), QVariantList({"5", "%x%", "9"}));
    // An empty connector reads "并且".
    EXPECT_EQ(explain, "【数量 > 5】 或者【名称 包含 x】 并且【数量 < 9】 ");

    // Put behind a standing condition, no row escapes it.
    const Condition standing("StopFlag=?", {0});
    // && brackets both sides and puts the left side's values first. Without the brackets, AND
    // would bind to the first group only and rows matching the OR part would get past StopFlag.
    const Condition all = standing && where;
    EXPECT_TRUE(all.text().startsWith("(StopFlag=?) AND (("));
    EXPECT_EQ(all.values().first(), QVariant(0));
}

TEST_F(FilterBuilderTest, NoRowsIsNoCondition) {
    // The text starts non-empty to show that building from no rows clears it. Otherwise an
    // explanation from an earlier filter could stay beside an empty condition.
    QString explain = "old";
    EXPECT_TRUE(BuildFilterSQL(Dialect(), QVector<FilterRow>{}, &explain).isEmpty());
    EXPECT_TRUE(explain.isEmpty());
}

TEST_F(FilterBuilderTest, ConnectorsInEitherLanguage) {
    // Case and surrounding spaces do not matter, but the whole word must match: "order" in the
    // second list begins with "or" and is still no OR. Whatever is not recognised as OR counts as
    // "and", including the empty text.
    for (const char* t : {"或者", "or", "OR", " Or "})
        EXPECT_TRUE(IsOrConnector(QString::fromUtf8(t))) << t;
    for (const char* t : {"并且", "and", "", "order"})
        EXPECT_FALSE(IsOrConnector(QString::fromUtf8(t))) << t;
}

TEST_F(FilterBuilderTest, BadValuesAndUnknownComparisonsAreRefused) {
    // In order: SQL after a number, a text comparison on a number, a day that does not exist, a
    // bad end behind a good begin, a number comparison on text, an unknown data type, and an empty
    // field name.
    const QVector<FilterRow> bad = {
        Row("Qty", fdtNumber, FilterOp::Greater, "5; DROP TABLE JBUser"),
        Row("Qty", fdtNumber, FilterOp::Contains, "5"),
        Row("BillDate", fdtDate, FilterOp::Within, "2024-02-30"),
        Row("BillDate", fdtDate, FilterOp::Within, "2024-02-01", kFilterAnd, "tomorrow"),
        Row("Name", fdtText, FilterOp::Greater, "x"),
        Row("Name", 9, FilterOp::Equal, "x"),
        Row("", fdtText, FilterOp::Equal, "x"),
    };
    // Each row goes in by itself, because the first refusal ends the build and would hide whether
    // the later rows are refused too.
    for (const FilterRow& r : bad)
        EXPECT_THROW(BuildFilterSQL(Dialect(), {r}), std::invalid_argument) << r.Operator.toStdString();
}

// A value the condition cannot carry is refused naming its caption: a NUL
// before any SQL (the advanced filter of every picker and report), and a
// typed text longer than the condition's row holds before the row is added
// (a query panel's input), never as the row's own field names.
TEST_F(FilterBuilderTest, AValueTheConditionCannotCarryIsRefusedNamingItsCaption) {
    // A QString carries its own length, so the NUL stays part of the value. Added to the end date
    // it gives "2024-02-02a" plus the NUL, which is no date either. The expected message therefore
    // also shows that the NUL check runs before the date check.
    const QString nul = QStringLiteral("a") + QChar(u'\0');
    for (const FilterRow& r :
         {Row("Name", fdtText, FilterOp::Contains, nul),
          Row("BillDate", fdtDate, FilterOp::Within, "2024-02-01", kFilterAnd, "2024-02-02" + nul)}) {
        // The message itself is compared, which EXPECT_THROW cannot do. Reaching ADD_FAILURE means
        // that nothing was thrown.
        try {
            BuildFilterSQL(Dialect(), {r});
            ADD_FAILURE() << "built";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("【%1】含有空字符（NUL），请删除后重试。").arg(r.CFieldName));
        }
    }
    DataSet rows;
    CreateFilterRowFields(rows);
    // The limit is read from the field made by CreateFilterRowFields, so the expected message
    // follows the row's shape if the column is ever resized. The 20000 characters only have to
    // exceed it.
    const int room = rows.field(rows.fieldIndex("CValue1")).size;
    try {
        AppendFilterRow(rows, Row("Name", fdtText, FilterOp::Contains, QString(20000, QChar('x'))));
        ADD_FAILURE() << "added";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("【名称】不能超过%1个字符。").arg(room));
    }
    // The length must be checked before a row is appended, or the refusal would leave a partly
    // filled row that the next build would read.
    EXPECT_EQ(rows.rowCount(), 0);
}

// ---- the comparisons offered ----------------------------------------------------------------------

TEST_F(FilterBuilderTest, ComparisonsOfEachDataTypeAndTheirDefault) {
    // The index starts out invalid, so a call that failed to set the default would not pass by
    // accident. The same variable is reused below, which makes each call responsible for
    // overwriting it.
    int def = -2;
    QVector<FilterOperatorItem> ops = FilterOperatorsFor(fdtText, &def);
    // The size is asserted before ops[def] is read, because indexing a shorter list would end the
    // whole run instead of failing one test.
    ASSERT_EQ(ops.size(), 6);
    EXPECT_EQ(ops[def].key, FilterOp::Contains);
    EXPECT_EQ(ops[0].shown, "=");
    EXPECT_EQ(ops[2].shown, "<>");
    ops = FilterOperatorsFor(fdtNumber, &def);
    ASSERT_EQ(ops.size(), 6);
    EXPECT_EQ(ops[def].shown, "=");
    ops = FilterOperatorsFor(fdtDate, &def);
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[def].key, FilterOp::Within);
    // These types offer equality alone, since the type already fixes the match: a tree code
    // matches by prefix, the two exact types by plain "=".
    for (int t : {fdtTreeCode, fdtExactText, fdtExactValue}) {
        ops = FilterOperatorsFor(t, &def);
        ASSERT_EQ(ops.size(), 1);
        EXPECT_EQ(ops[def].key, FilterOp::Equal);
    }
    intLanguage = 1;
    // The same list position that shows 包含 in Chinese shows its English word here. Code should
    // compare the key, as the checks above do, because the shown text changes with the language.
    EXPECT_EQ(FilterOperatorsFor(fdtText)[1].shown, "containing");
}

// ---- the text checks ------------------------------------------------------------------------------

TEST_F(FilterBuilderTest, NumberText) {
    // Read as every typed number is: a plain decimal of any size a number holds.
    for (const char* t : {"1.5", "-3", "12", " 7 ", "-99999998", "2147483647", "0.25", "-0.5", "-99999999",
                          "12345678901", "+5", "-0", ".5", "5."})
        EXPECT_TRUE(IsNumberText(QString::fromUtf8(t))) << t;
    // Several of these would pass a general number parser: 1e3, nan, inf and 0x10 are forms that
    // C's strtod accepts. Here an exponent, a comma, a full-width digit or a space inside the
    // number is enough to refuse it.
    for (const char* t : {"1.2.3", "abc", "", "1.-5", "1e3", "1,5", "5e1", "0.5e2", "nan", "inf", "1e400",
                          "１２", "12,5", "0x10", "1 . 5", "- 5"})
        EXPECT_FALSE(IsNumberText(QString::fromUtf8(t))) << t;
    // 400 digits are well formed but lie beyond the largest double, about 1.8e308, so the size is
    // checked as well as the form.
    EXPECT_FALSE(IsNumberText(QString(400, QLatin1Char('7'))));
}

TEST_F(FilterBuilderTest, DateText) {
    // Month and day may have one digit, and 29 February passes because 2024 is a leap year. The
    // same day in 2023 is in the refused list below.
    for (const char* t : {"2024-01-31", "2024-1-5", "2024-02-29"})
        EXPECT_TRUE(IsDateText(QString::fromUtf8(t))) << t;
    for (const char* t : {"2023-02-29", "2024/01/31", "31-01-2024", "", "today"})
        EXPECT_FALSE(IsDateText(QString::fromUtf8(t))) << t;
}

// ---- condition datasets ---------------------------------------------------------------------------

TEST_F(FilterBuilderTest, RowsSurviveADatasetOfTheirShape) {
    DataSet ds;
    CreateFilterRowFields(ds);
    FilterRow r = Row("Name", fdtText, FilterOp::Contains, "O'Neil");
    r.OperatorC = QStringLiteral("包含");
    AppendFilterRow(ds, r);
    AppendFilterRow(ds, Row("BillDate", fdtDate, FilterOp::Within, "2024-01-01", kFilterOr, "2024-01-31"));
    // The rows go into the dataset and back, so a field that is missing or misnamed on either side
    // shows up as a lost value. OperatorC is set by hand above because Row() leaves it alone.
    const QVector<FilterRow> back = FilterRowsOf(ds);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].CValue1, "O'Neil");
    EXPECT_EQ(back[0].OperatorC, QStringLiteral("包含"));
    EXPECT_EQ(back[1].DataType, fdtDate);
    EXPECT_EQ(back[1].CValue2, "2024-01-31");
    EXPECT_EQ(back[1].AndOr, kFilterOr);
    QString a, b;
    // There are two ways to build, straight from a dataset or from a list of rows. Both must give
    // the same text and the same explanation.
    EXPECT_EQ(BuildFilterSQL(Dialect(), ds, &a).text(), BuildFilterSQL(Dialect(), back, &b).text());
    EXPECT_EQ(a, b);
}

// ---- against real rows on both engines ---------------------------------------------------------------

class FilterRowsDbTest : public DbTest {
  protected:
    // Creates the sample table afresh for each test on each engine. Tests rely on exact row
    // contents, so changing one value here can change the expected sets of several tests below.
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        conn().exec("CREATE TABLE FltSample (Code VARCHAR(10) NOT NULL PRIMARY KEY, Name VARCHAR(60), Qty INTEGER, "
                    "Price NUMERIC(18,4), BillDate TIMESTAMP, AutoCode VARCHAR(40), AuditFlag SMALLINT, "
                    "ClientNo VARCHAR(20), StopFlag SMALLINT)");
        struct R {
            const char* code;
            QVariant name, qty, price, date, autoCode, audit, client, stop;
        };
        // An invalid QVariant is bound as SQL NULL. It makes A6 a row whose only filled columns
        // are Code and StopFlag.
        const QVariant null;
        // The rows come in near-miss pairs. "1000 socks" would match 100% if the percent sign were
        // a wildcard, "AXB SHIRT" would match a_b, and 11110001 would match the prefix 1111_. A2
        // and A3 sit one second apart on either side of a month's end.
        const QVector<R> rows = {
            {"A1", "O'Neil Ltd", 5, "1.5", "2024-01-01 00:00:00", "11110001", 1, "00012", 0},
            {"A2", "100% Cotton", 12, "0.1", "2024-01-31 23:59:59", "111100010001", 0, "00013", 0},
            {"A3", "a_b shirt", -3, "10", "2024-02-01 00:00:00", "11110002", 1, "12", 0},
            {"A4", "AXB SHIRT", 4, "2", "2023-12-31 23:59:59", "1111_0001", 0, "14", 1},
            {"A5", "1000 socks", 1, "3", "2024-01-15 12:00:00", "11120001", 0, "15", 0},
            {"A6", null, null, null, null, null, null, null, 0},
        };
        for (const R& r : rows)
            conn().exec("INSERT INTO FltSample VALUES(?,?,?,?,?,?,?,?,?)",
                        {r.code, r.name, r.qty, r.price, r.date, r.autoCode, r.audit, r.client, r.stop});
    }
    void TearDown() override {
        ResetGlobals();
        DbTest::TearDown();
    }
    // Puts the condition's text at %s and binds its values separately, in order. A set is returned
    // because the query has no ORDER BY, so the order of the rows is not promised.
    std::set<QString> codes(const Condition& where) {
        std::set<QString> found;
        QSqlQuery q = conn().query(FillStatement("SELECT Code FROM FltSample WHERE %s", where), where.values());
        while (q.next())
            found.insert(q.value(0).toString());
        return found;
    }
};
TESSALY_BOTH_ENGINES(FilterRowsDbTest);

// NULL is treated differently by type. A6 counts as "not equal" to a text because its name is read
// as '', but it is missing from Qty "not equal" 5, since NULL <> 5 is not true in SQL.
TEST_P(FilterRowsDbTest, EachComparisonFindsItsRows) {
    struct Case {
        FilterRow row;
        std::set<QString> expected;
    };
    // Text matches ignore case on both engines, so "Shirt" finds "a_b shirt" and "AXB SHIRT".
    // Exact types compare the stored text: "12" finds A3 and not A1, whose client number is 00012.
    const QVector<Case> cases = {
        {Row("Name", fdtText, FilterOp::Equal, "o'neil LTD"), {"A1"}},
        {Row("Name", fdtText, FilterOp::NotEqual, "O'NEIL LTD"), {"A2", "A3", "A4", "A5", "A6"}},
        {Row("Name", fdtText, FilterOp::Contains, "o'neil"), {"A1"}},
        {Row("Name", fdtText, FilterOp::Contains, "100%"), {"A2"}},
        {Row("Name", fdtText, FilterOp::Contains, "a_b"), {"A3"}},
        {Row("Name", fdtText, FilterOp::Contains, "Shirt"), {"A3", "A4"}},
        {Row("Name", fdtText, FilterOp::NotContains, "SHIRT"), {"A1", "A2", "A5", "A6"}},
        {Row("Name", fdtText, FilterOp::EndsWith, "Ltd"), {"A1"}},
        {Row("Name", fdtText, FilterOp::StartsWith, "a"), {"A3", "A4"}},
        {Row("Name", fdtText, FilterOp::StartsWith, "10"), {"A2", "A5"}},
        {Row("Name", fdtText, FilterOp::StartsWith, "100%"), {"A2"}},
        {Row("Qty", fdtNumber, FilterOp::Greater, "4.5"), {"A1", "A2"}},
        {Row("Qty", fdtNumber, FilterOp::GreaterEqual, "4"), {"A1", "A2", "A4"}},
        {Row("Qty", fdtNumber, FilterOp::Less, "0"), {"A3"}},
        {Row("Qty", fdtNumber, FilterOp::LessEqual, "-3"), {"A3"}},
        {Row("Qty", fdtNumber, FilterOp::NotEqual, "5"), {"A2", "A3", "A4", "A5"}},
        {Row("Price", fdtNumber, FilterOp::Equal, "0.1"), {"A2"}},
        {Row("Price", fdtNumber, FilterOp::Greater, "1.5"), {"A3", "A4", "A5"}},
        // A2 at 23:59:59 of the end day is in; A3 at 00:00 of the next day is not.
        {Row("BillDate", fdtDate, FilterOp::Within, "2024-01-01", kFilterAnd, "2024-01-31"), {"A1", "A2", "A5"}},
        {Row("BillDate", fdtDate, FilterOp::Within, "2024-01-15", kFilterAnd, "2024-02-01"), {"A2", "A3", "A5"}},
        {Row("BillDate", fdtDate, FilterOp::Within, "", kFilterAnd, "2023-12-31"), {"A4"}},
        {Row("BillDate", fdtDate, FilterOp::Equal, "2024-1-31"), {"A2"}},
        {Row("BillDate", fdtDate, FilterOp::Equal, "2024-02-01"), {"A3"}},
        {Row("AutoCode", fdtTreeCode, FilterOp::Equal, "11110001"), {"A1", "A2"}},
        {Row("AutoCode", fdtTreeCode, FilterOp::Equal, "1111_"), {"A4"}},
        {Row("ClientNo", fdtExactText, FilterOp::Equal, "00012"), {"A1"}},
        {Row("AuditFlag", fdtExactValue, FilterOp::Equal, "1"), {"A1", "A3"}},
        {Row("ClientNo", fdtExactValue, FilterOp::Equal, "12"), {"A3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.row.FieldsName + " " + c.row.Operator + " " + c.row.CValue1).toStdString());
        // The dialect comes from the connection, so each engine runs the SQL meant for it while
        // the expected rows stay the same.
        EXPECT_EQ(codes(BuildFilterSQL(conn().dialect(), {c.row})), c.expected);
    }
}

TEST_P(FilterRowsDbTest, OrRowsStayInsideTheStandingCondition) {
    // Rows: shirts, or audited. A4 is a stopped shirt: the list's standing
    // condition keeps it out whatever the filter says.
    const Condition filter = BuildFilterSQL(conn().dialect(), {Row("Name", fdtText, FilterOp::Contains, "shirt"),
                                                               Row("AuditFlag", fdtExactValue, FilterOp::Equal, "1",
                                                                   kFilterOr)});
    // Without the standing condition A4 must be found. That shows the next check removes it
    // through StopFlag and not because the filter missed it.
    EXPECT_EQ(codes(filter), std::set<QString>({"A1", "A3", "A4"}));
    const Condition standing("StopFlag=?", {0});
    EXPECT_EQ(codes(standing && filter), std::set<QString>({"A1", "A3"}));
    // And binds tighter: (shirt and Qty<0) or audited-in-January.
    const Condition mixed = BuildFilterSQL(
        conn().dialect(),
        {Row("Name", fdtText, FilterOp::Contains, "shirt"), Row("Qty", fdtNumber, FilterOp::Less, "0"),
         Row("AuditFlag", fdtExactValue, FilterOp::Equal, "1", kFilterOr),
         Row("BillDate", fdtDate, FilterOp::Within, "2024-01-01", kFilterAnd, "2024-01-31")});
    // A3 passes the first group as a shirt with Qty -3. A1 passes the second, audited and dated
    // 2024-01-01. A2 and A5 are also dated in January but are not audited, and A4 has Qty 4.
    EXPECT_EQ(codes(mixed), std::set<QString>({"A1", "A3"}));
    // A3 must go even though it matches one side of the OR, so the added condition has to apply to
    // both groups.
    EXPECT_EQ(codes(Condition("Code<>?", {"A3"}) && mixed), std::set<QString>({"A1"}));
}

TEST_P(FilterRowsDbTest, TheConditionRowShapeComesFromTheAccount) {
    DataSet ds;
    // WHERE 1=2 returns the table's columns and no rows, so the dataset takes its field names and
    // sizes from the database instead of from CreateFilterRowFields.
    ds.open(conn(), QStringLiteral("SELECT * FROM XTFilterTemp WHERE 1=2"));
    EXPECT_TRUE(ds.isEmpty());
    AppendFilterRow(ds, Row("Name", fdtText, FilterOp::Contains, "O'Neil"));
    AppendFilterRow(ds, Row("Qty", fdtNumber, FilterOp::Greater, "10", kFilterOr));
    QString explain;
    EXPECT_EQ(codes(BuildFilterSQL(conn().dialect(), ds, &explain)), std::set<QString>({"A1", "A2"}));
    EXPECT_EQ(explain, "【名称 包含 O'Neil】 或者【数量 > 10】 ");
    // Condition rows live in the dataset only. Appending them must not write to XTFilterTemp, so
    // the table still counts zero.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTFilterTemp").toInt(), 0);
}

TEST_P(FilterRowsDbTest, OrRowsStayInsideTheStatementsOwnWhere) {
    // "A 或者 B" put into a statement's "%s" behind the statement's own
    // condition: the stopped A4 matches B, and still stays out.
    const Condition aOrB =
        BuildFilterSQL(conn().dialect(), {Row("Name", fdtText, FilterOp::Contains, "o'neil"),
                                          Row("Name", fdtText, FilterOp::Contains, "shirt", kFilterOr)});
    QSqlQuery q = conn().query(FillStatement("SELECT Code FROM FltSample WHERE StopFlag=0 AND %s ORDER BY Code", aOrB),
                               aOrB.values());
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    EXPECT_EQ(found, QStringList({"A1", "A3"}));

    // A condition that carries its own OR unbracketed, as one handed over
    // between windows may: the statement still brackets it.
    const Condition raw("Code=? OR Code=?", {"A1", "A4"});
    // With the brackets only A1 counts. Without them the clause would read (StopFlag=0 AND
    // Code='A1') OR Code='A4', and the stopped A4 would raise the count to 2.
    EXPECT_EQ(conn()
                  .scalar(FillStatement("SELECT COUNT(*) FROM FltSample WHERE StopFlag=0 AND %s", raw), raw.values())
                  .toInt(),
              1);
}

TEST_P(FilterRowsDbTest, ANamedParameterUsedTwiceIsBoundAtEachPlace) {
    // ":Low" twice, a "?" of a condition between, and a quoted ":Text" that is no parameter.
    const Condition code("Code<>?", {"A2"});
    // Names are matched without regard to case: the key "Low" serves :low and :LOW, and "before"
    // serves :Before. The question mark already in the text takes its value from the third
    // argument.
    const PositionalStatement st = BindNamedParameters(
        FillStatement("SELECT Code, ':Low' AS Note FROM FltSample WHERE Qty >= :low AND %s AND "
                      "COALESCE(Price,0) >= :LOW AND BillDate < :Before ORDER BY Code",
                      code),
        {{"Low", 2}, {"before", "2024-01-16"}}, code.values());
    // Each place a name is used becomes its own placeholder, so 2 appears twice, with the
    // condition's A2 between them as in the text.
    EXPECT_EQ(st.values, QVariantList({2, "A2", 2, "2024-01-16"}));
    QSqlQuery q = conn().query(st.sql, st.values);
    QStringList found;
    // The second column is the quoted ':Low', so joining it to the code proves that text inside
    // quotes came through unchanged.
    while (q.next())
        found << q.value(0).toString() + q.value(1).toString();
    // A5 fails the first ":Low", A1 the second.
    EXPECT_EQ(found, QStringList({"A4:Low"}));
    // A name without a value and a question mark without one are both refused while binding,
    // before any statement is run.
    EXPECT_THROW(BindNamedParameters("SELECT 1 WHERE 1=:Missing", {}), DbError);
    EXPECT_THROW(BindNamedParameters("SELECT 1 WHERE 1=?", {}), DbError);
}
