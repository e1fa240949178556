// The statements of the till's query windows on both engines: the sales of
// the shop by calendar days with each sale's own quantity, "contains"
// filters that take quotes and wildcards literally, cards, promotions by
// mode, the stock beside unclosed till sales, and one notice.

#include "tests/posquery/QueryFixture.h"

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/query/TillQueries.h"

using namespace pos;

namespace {
// Runs the statement builders without any window: each returns SQL text with its values, which the
// helpers here execute on a connection and reduce to plain lists for comparison. Column keeps the
// order of the rows, Sorted removes it, and Num evens out the number types of the engines. Most
// tests hold a table of filters with the expected keys, so a new case is one more row. The
// expected values depend on the rows written by the fixture, and some tests add their own before
// querying.
QStringList Column(Connection& c, const TillStatement& st, const char* field) {
    DataSet ds;
    ds.open(c, st.sql, st.values);
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, QString::fromLatin1(field)).toString();
    return out;
}
// The same, sorted where the order is the engine's collation.
QStringList Sorted(Connection& c, const TillStatement& st, const char* field) {
    QStringList out = Column(c, st, field);
    out.sort();
    return out;
}
// A number of the dataset whatever type the engine gives it.
double Num(const DataSet& ds, int row, const char* field) {
    const QVariant v = ds.valueAt(row, QString::fromLatin1(field));
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
}
// The literals are UTF-8, so Chinese names must be decoded as such to equal what the database
// returns.
QStringList Strings(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}
} // namespace

TESSALY_BOTH_ENGINES(TillQueryTest);

// Checks the list with filters first, then the figures of single sales, then the lines of LS1.
// Column is used unsorted, so the order of the sales is part of the expectation.
TEST_P(TillQueryTest, SalesAreListedByCalendarDaysWithTheirOwnQuantities) {
    const QDate today = QDate::currentDate();
    // Days are offsets from today, which keeps the table valid on whatever day it runs.
    struct Case {
        int fromDays, toDays;
        const char *orderNo, *cashier, *employee;
        QStringList expected;
    };
    // The order filter looks for the text anywhere and ignores case: S1 finds LS1, and ls2 finds
    // LS2. A percent sign, an underscore or a quote finds nothing, since no order number contains
    // one. The last three rows filter by the cashier's and the employee's names.
    const Case cases[] = {
        {-1, 0, "", "", "", Strings({"LS2", "LS1"})}, // yesterday and today, the window's start
        {0, 0, "", "", "", Strings({"LS1"})},
        {-3, 0, "", "", "", Strings({"LS3", "LS5", "LS2", "LS1"})},
        {0, -1, "", "", "", {}}, // a start after the end
        {-3, 0, "S1", "", "", Strings({"LS1"})},
        {-3, 0, "ls2", "", "", Strings({"LS2"})},
        {-3, 0, "%", "", "", {}},
        {-3, 0, "_", "", "", {}},
        {-3, 0, "'", "", "", {}},
        {-1, 0, "", "甲", "", Strings({"LS2", "LS1"})},
        {-1, 0, "", "乙", "", {}},
        {-1, 0, "", "", "四", Strings({"LS2", "LS1"})},
    };
    for (const Case& c : cases) {
        SaleQueryFilter f{today.addDays(c.fromDays), today.addDays(c.toDays), QString::fromUtf8(c.orderNo),
                          QString::fromUtf8(c.cashier), QString::fromUtf8(c.employee)};
        EXPECT_EQ(Column(srv(), SaleMasterStatement(srv().dialect(), "S1", f), "OrderNo"), c.expected)
            << c.fromDays << ".." << c.toDays << " " << c.orderNo << c.cashier << c.employee;
    }
    // Each sale's quantity is its own lines' sum; names come with it.
    DataSet ds;
    const TillStatement st = SaleMasterStatement(srv().dialect(), "S1", {today.addDays(-1), today, {}, {}, {}});
    ds.open(srv(), st.sql, st.values);
    ASSERT_EQ(ds.rowCount(), 2);
    // LS2 comes first with 1 and LS1 second with 3. A sum taken over the whole list would show 4
    // in both rows.
    EXPECT_EQ(Num(ds, 0, "Qty"), 1);
    EXPECT_EQ(Num(ds, 1, "Qty"), 3);
    EXPECT_EQ(ds.valueAt(1, "CashierName").toString(), QStringLiteral("甲"));
    EXPECT_EQ(ds.valueAt(1, "EmployeeName").toString(), QStringLiteral("李四"));
    // The lines of one sale in order, with the goods, colour and size.
    DataSet lines;
    const TillStatement ls = SaleLinesStatement("LS1");
    lines.open(srv(), ls.sql, ls.values);
    // Stops before valueAt is asked for rows that are not there.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.valueAt(0, "GoodsCode").toString(), "A100");
    EXPECT_EQ(lines.valueAt(1, "GoodsCode").toString(), "B'300");
    EXPECT_EQ(lines.valueAt(0, "ColorName").toString(), QStringLiteral("红"));
    EXPECT_EQ(lines.valueAt(0, "SizeName").toString(), QStringLiteral("中码"));
}

// LS9 is written to the local file alone. The server's LS1 and LS2 fall in the same range, so
// their absence shows that the statement reads just the connection it is run on.
TEST_P(TillQueryTest, OfflineTheSalesComeFromTheLocalFileOnly) {
    const QDate today = QDate::currentDate();
    sale(cli(), "LS9", "S1", QDateTime(today, QTime(12, 0)), 0, {{"TQG1", 4, 100}});
    const SaleQueryFilter f{today.addDays(-1), today, {}, {}, {}};
    EXPECT_EQ(Column(cli(), SaleMasterStatement(cli().dialect(), "S1", f), "OrderNo"), Strings({"LS9"}));
    EXPECT_EQ(Column(cli(), SaleMasterStatement(cli().dialect(), "S1", f), "Qty"), Strings({"4"}));
}

// Each filter narrows the list and an empty one is ignored. The goods codes and names contain the
// very characters that SQL treats specially, so a wrong escape changes the result.
TEST_P(TillQueryTest, GoodsFiltersMatchWhatWasTypedLiterally) {
    struct Case {
        const char *code, *barCode, *name;
        QStringList expected;
    };
    // A_ must find A_200 but not A100, and 50% must find the one name with that text. A together
    // with 衬 shows that filters are combined, as A alone finds two goods. The backslash finds
    // nothing and must not upset the pattern either.
    const Case cases[] = {
        {"", "", "", Strings({"A100", "A_200", "B'300"})},
        {"A", "", "", Strings({"A100", "A_200"})},
        {"A_", "", "", Strings({"A_200"})},
        {"_", "", "", Strings({"A_200"})},
        {"'", "", "", Strings({"B'300"})},
        {"", "", "50%", Strings({"裤子 50%"})},
        {"", "", "%", Strings({"裤子 50%"})},
        {"", "", "o'neil", Strings({"O'Neil"})},
        {"", "TQG3", "", Strings({"B'300"})},
        {"A", "", "衬", Strings({"衬衫"})},
        {"\\", "", "", {}},
    };
    for (const Case& c : cases) {
        const TillStatement st = GoodsStatement(srv().dialect(), QString::fromUtf8(c.code),
                                                QString::fromUtf8(c.barCode), QString::fromUtf8(c.name));
        // Rows that filter by name list the names they expect, the others list codes.
        const char* field = QByteArray(c.name).isEmpty() ? "GoodsCode" : "GoodsName";
        QStringList expected = c.expected;
        // Both sides are sorted by Qt, so the engines may order an underscore or a quote
        // differently.
        expected.sort();
        EXPECT_EQ(Sorted(srv(), st, field), expected) << c.code << "|" << c.barCode << "|" << c.name;
    }
}

// Works like the goods test, with the card type as an additional filter.
TEST_P(TillQueryTest, CardsByCodeHolderTypeAndTelephone) {
    struct Case {
        const char *code, *holder, *type, *phone;
        QStringList expected;
    };
    // Only K2001 has a percent sign in its telephone, so both 5% and % find it alone; as a
    // wildcard, % would return all three cards. The lower-case o'h finds K1002, which covers the
    // quote and the letter case together.
    const Case cases[] = {
        {"", "", "", "", Strings({"K1001", "K1002", "K2001"})},
        {"K1", "", "", "", Strings({"K1001", "K1002"})},
        {"", "o'h", "", "", Strings({"K1002"})},
        {"", "", "储值卡", "", Strings({"K1001"})},
        {"", "", "普通会员卡", "", Strings({"K1002", "K2001"})},
        {"", "", "", "5%", Strings({"K2001"})},
        {"", "", "", "%", Strings({"K2001"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted(srv(), CardsStatement(srv().dialect(), c.code, QString::fromUtf8(c.holder),
                                               QString::fromUtf8(c.type), c.phone),
                         "CardsCode"),
                  c.expected)
            << c.code << c.holder << c.type << c.phone;
    // K1002 and K2001 share a type, so three cards give two entries.
    QStringList types = CardTypes(srv());
    types.sort();
    QStringList expected{QStringLiteral("储值卡"), QStringLiteral("普通会员卡")};
    expected.sort();
    EXPECT_EQ(types, expected);
}

// Each mode must list its own goods and no others, and also say which columns the window shows for
// it.
TEST_P(TillQueryTest, PromotionGoodsByTheirMode) {
    struct Case {
        PromotionMode mode;
        QStringList expected;
        bool dates, quantities;
    };
    const Case cases[] = {
        {PromotionMode::ByTime, Strings({"A100"}), true, false},
        {PromotionMode::ByQuantity, Strings({"A_200"}), false, true},
        {PromotionMode::TimeAndQuantity, Strings({"B'300"}), true, true},
    };
    // A time promotion without its dates and a quantity promotion without a quantity are not promotions.
    goods("TQG4", "C400", "无日期", 1, QDate(), QDate::currentDate(), 0);
    // Both incomplete goods are written before the loop, so each of the three modes is tested
    // against them.
    goods("TQG5", "C500", "无数量", 2, QDate(), QDate(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(Column(srv(), PromotionGoodsStatement(c.mode), "GoodsCode"), c.expected) << int(c.mode);
        EXPECT_EQ(PromotionShowsDates(c.mode), c.dates);
        EXPECT_EQ(PromotionShowsQuantities(c.mode), c.quantities);
    }
}

// Compares two quantities from different sources in one row: the stock of the store and what the
// till has sold but not yet closed.
TEST_P(TillQueryTest, StockStandsBesideTheTillSalesNotYetClosed) {
    struct Row {
        const char* code;
        double quantity, posQty;
    };
    DataSet ds;
    const TillStatement st = StockStatement(srv().dialect(), storeNo, {}, {});
    ds.open(srv(), st.sql, st.values);
    // Shirts: 10 in stock, 2 + 7 sold from the store and not closed (the closed sale of 5 is in the stock).
    // Trousers: no stock and 2 unclosed. The third goods: 1 unclosed.
    const Row expected[] = {{"A100", 10, 9}, {"A_200", 0, 2}, {"B'300", 0, 1}};
    // Goods without stock must still appear when they have unclosed sales; starting from the stock
    // rows alone would leave only A100.
    ASSERT_EQ(ds.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The rows are found by code, since their order is not part of this check.
        ASSERT_TRUE(ds.locate("GoodsCode", QString::fromUtf8(expected[i].code))) << expected[i].code;
        const int r = ds.currentRow();
        EXPECT_EQ(Num(ds, r, "Quantity"), expected[i].quantity) << expected[i].code;
        EXPECT_EQ(Num(ds, r, "PosQty"), expected[i].posQty) << expected[i].code;
        EXPECT_EQ(ds.valueAt(r, "ColorName").toString(), QStringLiteral("红"));
    }
    EXPECT_EQ(Column(srv(), StockStatement(srv().dialect(), storeNo, "A_", {}), "GoodsCode"), Strings({"A_200"}));
    EXPECT_EQ(Column(srv(), StockStatement(srv().dialect(), storeNo, {}, "衬衫"), "GoodsCode"), Strings({"A100"}));
    // An unknown store gives an empty list, not the stock of all stores.
    EXPECT_EQ(Column(srv(), StockStatement(srv().dialect(), "NOSTORE", {}, {}), "GoodsCode"), QStringList());
}

TEST_P(TillQueryTest, OneNoticeByItsNumber) {
    EXPECT_EQ(Column(srv(), NoticeStatement("TQN1"), "AfficheSubject"), Strings({"盘点通知"}));
    // The text is compared as one whole number, which no notice has. Pasted into the SQL it would
    // end the quoted value and make the condition true for every notice.
    EXPECT_EQ(Column(srv(), NoticeStatement("' OR ''='"), "AfficheSubject"), QStringList());
}
