// The desktop's loaders on both engines: turnover per day and the pending
// documents on day ranges of the stored date (the last day whole, the day
// after it out), memos of their owner only (a name with a quote too), notices
// of the period, birthdays across the year end and on 29 February, the stock
// alarm counts and the business summary.

#include "tests/support/TestDb.h"

#include "backoffice/shell/DesktopData.h"
#include "core/Globals.h"
#include "db/Procedures.h"

namespace {

// Fixture that runs the desktop loaders against a test database. Each case inserts its own rows,
// calls one loader with a pair of days and compares the result with sums worked out by hand. The
// ranges mostly run from 7 to 13 December 2026, with rows set just before the first midnight and
// at the midnight after the last day, so a bound that is off by one second or one day changes the
// result. The two helpers write only the delivery columns these cases need, and the globals are
// reset on both sides of a case so that none sees another's state.
class DesktopDataTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here or the set-up would go on without a usable database.
        if (HasFatalFailure()) return;
        ResetGlobals();
    }
    void TearDown() override {
        // Runs before the base tear-down; gtest calls TearDown even when SetUp failed, so this
        // must also work after a half-finished start.
        ResetGlobals();
        DbTest::TearDown();
    }
    // Writes a delivery header only. The defaults make an approved sale; check 0 leaves it
    // unapproved and type 2 makes it a return. Quantities come from line(), so a header alone
    // counts towards amounts but not towards pieces.
    void delivery(const char* no, const char* date, int amount, int check = 1, int type = 1) {
        conn().exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, Amount, CheckFlag, InOutTypeNo) VALUES(?,?,?,?,?)",
                    {no, date, amount, check, type});
    }
    // Adds a detail row to a delivery; no must repeat the header's number, since the approval, the
    // date and the type are held there. The goods number is fixed because the totals checked here
    // are not split by goods.
    void line(const char* no, int serial, int qty) {
        conn().exec("INSERT INTO CKXSCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES(?,?,'G1',?)",
                    {no, serial, qty});
    }
};
TESSALY_BOTH_ENGINES(DesktopDataTest);

// A day without deliveries gives no point instead of a zero one, so seven days yield three points:
// 100 + 50 = 150 on the 7th, 30 on the 10th and 70 on the 13th.
TEST_P(DesktopDataTest, TurnoverSumsEachDayOfTheRangeOnly) {
    delivery("D1", "2026-12-06 23:59:59", 999);  // the day before the range
    delivery("D2", "2026-12-07 00:00:00", 100);
    delivery("D3", "2026-12-07 18:30:00", 50);
    delivery("D4", "2026-12-13 23:59:59", 70);   // the last day, to its end
    delivery("D5", "2026-12-14 00:00:00", 888);  // the day after
    delivery("D6", "2026-12-10 09:00:00", 30, 0); // not approved: still turnover
    const auto points = LoadTurnover(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13));
    // ASSERT rather than EXPECT, because the lines below index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].day, QDate(2026, 12, 7));
    EXPECT_EQ(points[0].amount, Decimal(150));
    EXPECT_EQ(points[1].day, QDate(2026, 12, 10));
    EXPECT_EQ(points[2].day, QDate(2026, 12, 13));
    EXPECT_EQ(points[2].amount, Decimal(70));
    // A range whose end lies before its start gives an empty list, not an error and not the
    // swapped range.
    EXPECT_TRUE(LoadTurnover(conn(), QDate(2026, 12, 13), QDate(2026, 12, 7)).isEmpty());
}

TEST_P(DesktopDataTest, PendingOrdersCountUnapprovedDocumentsPerKindMostFirst) {
    const struct {
        const char* table;
        const char* no;
        const char* date;
        int check;
    } docs[] = {
        {"JHOrder", "P1", "2026-12-07 08:00:00", 0}, {"JHOrder", "P2", "2026-12-13 22:00:00", 0},
        {"JHOrder", "P3", "2026-12-10 10:00:00", 1}, // approved
        {"JHOrder", "P4", "2026-12-14 00:00:00", 0}, // after the range
        {"XSOrder", "S1", "2026-12-09 10:00:00", 0}, {"XSOrder", "S2", "2026-12-06 10:00:00", 0},
    };
    for (const auto& d : docs)
        conn().exec(QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, CheckFlag) VALUES(?,?,?)").arg(d.table),
                    {d.no, d.date, d.check});
    // A NULL CheckFlag counts as not approved, so this delivery must show up as pending; a plain
    // comparison with 0 would lose it.
    conn().exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, CheckFlag) VALUES('X1','2026-12-08 10:00:00',NULL)");
    const auto rows = LoadPendingOrders(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].orderType, QStringLiteral("采购订单"));
    // P1 and P2 remain: P3 is approved and P4 falls on the midnight after the last day.
    EXPECT_EQ(rows[0].count, 2);
    // Equal counts by name.
    QStringList rest = {rows[1].orderType, rows[2].orderType};
    // Both kinds have one document, so the test accepts them in either order and fixes only that
    // the larger count comes first.
    EXPECT_TRUE(rest.contains(QStringLiteral("销售订单")));
    EXPECT_TRUE(rest.contains(QStringLiteral("销售出库单")));
    EXPECT_EQ(rows[1].count, 1);
}

// M2 is done, M3 belongs to somebody else, M5 lies after the range and M6 differs from the owner
// only in case, which must keep it out on both engines.
TEST_P(DesktopDataTest, MemosAreTheOwnersOpenOnesOfTheRange) {
    const struct {
        const char* no;
        const char* date;
        int done;
        const char* owner;
    } memos[] = {
        {"M1", "2026-12-08 09:00:00", 0, "O'Neil"},  {"M2", "2026-12-09 09:00:00", 1, "O'Neil"},
        {"M3", "2026-12-09 09:00:00", 0, "张三"},     {"M4", "2026-12-13 23:00:00", 0, "O'Neil"},
        {"M5", "2026-12-14 00:00:00", 0, "O'Neil"},  {"M6", "2026-12-10 09:00:00", 0, "o'neil"},
    };
    for (const auto& m : memos)
        conn().exec("INSERT INTO FZMemory(FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
                    "VALUES(?,?,'2026-12-20 10:00:00','x',?,?)",
                    {m.no, m.date, m.done, QString::fromUtf8(m.owner)});
    // Neither the due date nor ExcuteFlag is given: the memo must still count as open, and its
    // missing due date must come back as an invalid date.
    conn().exec("INSERT INTO FZMemory(FZMemoryNo, MemoryDate, MemoryContent, Operator) "
                "VALUES('M7','2026-12-11 09:00:00','no due date',?)",
                {QStringLiteral("O'Neil")});
    const auto rows = LoadMemos(conn(), QStringLiteral("O'Neil"), QDate(2026, 12, 7), QDate(2026, 12, 13));
    QStringList nos;
    for (const MemoItem& m : rows)
        nos << m.memoNo;
    // The order follows MemoryDate, not the number: the 8th, the 11th, then the 13th.
    EXPECT_EQ(nos, QStringList({"M1", "M7", "M4"}));
    EXPECT_EQ(rows[0].excutDate.date(), QDate(2026, 12, 20));
    EXPECT_FALSE(rows[1].excutDate.isValid());
}

TEST_P(DesktopDataTest, NoticesOfTheRangeNewestFirst) {
    conn().exec("INSERT INTO FZAffiche(AfficheNo, AfficheDate, AfficheMan, AfficheSubject) VALUES "
                "('000001','2026-12-06 10:00:00','a','old'),('000002','2026-12-07 00:00:00','b ','first'),"
                "('000003','2026-12-13 23:59:00','c','last'),('000004','2026-12-14 00:00:00','d','later')");
    const auto rows = LoadNotices(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].afficheNo, "000003");
    // Stored as "b " with a trailing blank, so the loader has to trim the name.
    EXPECT_EQ(rows[1].man, "b");
    EXPECT_EQ(rows[1].subject, "first");
}

// The window includes both today and today plus the given days. From 28 December, 7 days reach 4
// January and miss C-jan05, while 8 days take it in. Someone born on 29 February is listed on the
// 28th in 2027, but in the leap year 2028 only on the 29th. A negative number of days gives
// nothing.
TEST_P(DesktopDataTest, BirthdaysOfTheComingDaysAcrossTheYearEndAndOn29February) {
    const struct {
        const char* code;
        QDate birth;
    } cards[] = {
        {"C-dec27", {1980, 12, 27}}, {"C-dec28", {1985, 12, 28}}, {"C-jan02", {2000, 1, 2}},
        {"C-jan05", {1970, 1, 5}},   {"C-feb28", {1979, 2, 28}},  {"C-feb29", {1996, 2, 29}},
        {"C-mar01", {1996, 3, 1}},
    };
    int n = 0;
    for (const auto& c : cards)
        conn().exec("INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, BirhtDate) VALUES(?,?,?,?)",
                    {QString::number(++n), c.code, QStringLiteral("持卡人 ") + c.code, c.birth});
    const struct {
        QDate today;
        int days;
        const char* expected; // soonest first
    } cases[] = {
        {{2026, 12, 28}, 7, "C-dec28,C-jan02"},
        {{2026, 12, 28}, 8, "C-dec28,C-jan02,C-jan05"},
        {{2026, 12, 29}, 3, ""},
        {{2027, 2, 26}, 2, "C-feb28,C-feb29"},
        {{2027, 2, 28}, 0, "C-feb28,C-feb29"},
        {{2027, 3, 1}, 0, "C-mar01"},
        {{2028, 2, 28}, 0, "C-feb28"},
        {{2028, 2, 28}, 1, "C-feb28,C-feb29"},
        {{2026, 12, 20}, -1, ""},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const BirthdayItem& b : LoadBirthdays(conn(), c.today, c.days))
            got << b.cardsCode;
        EXPECT_EQ(got.join(','), QString::fromUtf8(c.expected))
            << c.today.toString(Qt::ISODate).toStdString() << " +" << c.days;
    }
    // The holder's name comes trimmed, the birthday as stored, the next one in its year.
    const auto rows = LoadBirthdays(conn(), QDate(2026, 12, 28), 7);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].holderName, QStringLiteral("持卡人 C-jan02"));
    EXPECT_EQ(rows[1].birthDate, QDate(2000, 1, 2));
    EXPECT_EQ(rows[1].nextBirthday, QDate(2027, 1, 2));
}

// Pure date arithmetic, hence a plain TEST without the database fixture. The day itself still
// counts, while one day later moves the result to the next year. For 29 February the year of the
// result decides: 28 February in 2027, 29 February in 2028.
TEST(NextBirthdayTest, ComesOnOrAfterTheDay) {
    const struct {
        QDate birth, from, expected;
    } cases[] = {
        {{1990, 5, 3}, {2026, 5, 3}, {2026, 5, 3}},
        {{1990, 5, 3}, {2026, 5, 4}, {2027, 5, 3}},
        {{1996, 2, 29}, {2026, 12, 28}, {2027, 2, 28}},
        {{1996, 2, 29}, {2027, 12, 28}, {2028, 2, 29}},
        {{2000, 1, 2}, {2026, 12, 28}, {2027, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextBirthday(c.birth, c.from), c.expected) << c.birth.toString(Qt::ISODate).toStdString();
}

TEST_P(DesktopDataTest, StockAlarmsCountTheReportRowsAndLeaveOutEmptyOnes) {
    EXPECT_EQ(CountStockAlarm(conn(), "SQLQryCKGoodsLack"), 0);
    EXPECT_EQ(CountStockAlarm(conn(), "SQLQryCKGoodsAlarm"), 0);
    // An unknown statement name counts as 0 instead of failing.
    EXPECT_EQ(CountStockAlarm(conn(), "NoSuchStatement"), 0);
    // Alarms with a count of zero are left out, so the list is empty here.
    EXPECT_TRUE(AddStockAlarms(conn()).isEmpty());
    // A statement of the dictionary is counted over every row.
    conn().exec("UPDATE XTSqlData SET DataSql='SELECT * FROM (SELECT StoreNo FROM JBStore) a WHERE %s "
                "ORDER BY StoreNo' WHERE DataNo='SQLQryCKGoodsAlarm'");
    // The count is taken relative to the stores already present, so the case does not depend on
    // how many the test database starts with. The replaced statement carries a %s condition and an
    // ORDER BY, and counting has to cope with both.
    const int stores = conn().scalar("SELECT COUNT(*) FROM JBStore").toInt();
    conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('T1','T1','t1'),('T2','T2','t2')");
    EXPECT_EQ(CountStockAlarm(conn(), "SQLQryCKGoodsAlarm"), stores + 2);
    const auto alarms = AddStockAlarms(conn());
    // Only the replaced statement finds rows; the lack alarm still counts 0 and stays out.
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].key, "Over");
    EXPECT_EQ(alarms[0].caption, QStringLiteral("积压商品"));
    EXPECT_EQ(alarms[0].count, stores + 2);
}

TEST_P(DesktopDataTest, OperationsSumsTheApprovedDocumentsAndTillSalesOfTheRange) {
    conn().exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme) VALUES('1','01','a'),('2','02','b')");
    conn().exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectName, BankNo) VALUES('A1','cash',NULL),"
                "('A2','bank','6222-01')");
    delivery("D1", "2026-12-07 10:00:00", 100);
    line("D1", 1, 3);
    line("D1", 2, 2);
    delivery("D2", "2026-12-13 23:00:00", 40);
    line("D2", 1, 1);
    delivery("D3", "2026-12-10 10:00:00", 999, 0); // not approved
    line("D3", 1, 50);
    delivery("D4", "2026-12-14 00:00:00", 999);     // after the range
    line("D4", 1, 50);
    delivery("R1", "2026-12-09 10:00:00", 30, 1, 2); // a return
    line("R1", 1, 4);
    const struct {
        const char* no;
        const char* date;
        const char* account;
        int amount;
        int check;
    } receipts[] = {
        {"S1", "2026-12-08 10:00:00", "A1", 60, 1}, {"S2", "2026-12-08 11:00:00", "A2", 25, 1},
        {"S3", "2026-12-08 12:00:00", "A2", 500, 0}, {"S4", "2026-12-06 12:00:00", "A1", 500, 1},
        {"S5", "2026-12-09 12:00:00", nullptr, 5, 1},
    };
    for (const auto& r : receipts)
        conn().exec("INSERT INTO XSReceive(OrderNo, OrderDate, RePayType, Amount, CheckFlag) VALUES(?,?,?,?,?)",
                    {r.no, r.date, r.account ? QVariant(r.account) : QVariant(), r.amount, r.check});
    // Till sales: a sale with a return line, a card sale, one outside the range.
    const struct {
        const char* no;
        const char* date;
        const char* real;
        const char* cash;
        const char* card;
        const char* bank;
        const char* voucher;
    } sales[] = {
        {"Q1", "2026-12-08 09:00:00", "90.50", "50.50", "0", "30", "10"},
        {"Q2", "2026-12-13 20:00:00", "12.25", "2.25", "10", "0", "0"},
        {"Q3", "2026-12-14 08:00:00", "999", "999", "0", "0", "0"},
    };
    for (const auto& t : sales)
        conn().exec("INSERT INTO QTSaleOrder(OrderNo, OrderDate, RealAmount, CashAmount, CardAmount, BankCardAmount, "
                    "Card1Amount) VALUES(?,?,?,?,?,?,?)",
                    {t.no, t.date, t.real, t.cash, t.card, t.bank, t.voucher});
    const struct {
        const char* no;
        int serial;
        int qty;
    } tillLines[] = {{"Q1", 1, 3}, {"Q1", 2, -1}, {"Q2", 1, 2}, {"Q3", 1, 9}};
    for (const auto& l : tillLines)
        conn().exec("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, Quantity) VALUES(?,?,?)", {l.no, l.serial, l.qty});

    const OperationsRow row = Operations(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13));
    EXPECT_EQ(row.ShopQty, 2);
    EXPECT_EQ(row.QSaleQty, Decimal(5));
    EXPECT_EQ(row.QSaleOutQty, Decimal(1));
    // 90.50 + 12.25, with Q3 out of range. Decimal is built from text so that the cents compare
    // exactly.
    EXPECT_EQ(row.QSaleAmount, Decimal::fromString("102.75"));
    EXPECT_EQ(row.QCashAmount, Decimal::fromString("52.75"));
    EXPECT_EQ(row.QCardAmount, Decimal(10));
    EXPECT_EQ(row.QBankCardAmount, Decimal(30));
    EXPECT_EQ(row.QOrtherAmount, Decimal(10));
    // Pieces of approved sales only, 3 + 2 + 1; the four returned pieces are reported separately
    // and not subtracted.
    EXPECT_EQ(row.HSaleQty, Decimal(6));
    EXPECT_EQ(row.HSaleOutQty, Decimal(4));
    // 100 + 40: the return's 30 is not deducted, and the unapproved D3 is left out, whereas
    // turnover does count unapproved deliveries.
    EXPECT_EQ(row.HSaleAmount, Decimal(140));
    // S1's 60 plus S5's 5: a receipt without an account counts as cash. S2 goes to the bank amount
    // because its account has a BankNo; S3 is unapproved and S4 too early.
    EXPECT_EQ(row.HCashAmount, Decimal(65));
    EXPECT_EQ(row.HBankCardAmount, Decimal(25));

    const auto all = LoadBusinessSummary(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13), true);
    ASSERT_EQ(all.size(), 13);
    EXPECT_EQ(all[0].chinese, QStringLiteral("一共有零售店"));
    EXPECT_EQ(all[0].value, "2");
    // With false the shop count and the till figures drop out and five back-office rows remain, so
    // the sales amount stands at index 2.
    const auto back = LoadBusinessSummary(conn(), QDate(2026, 12, 7), QDate(2026, 12, 13), false);
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back[2].chinese, QStringLiteral("销售总金额"));
    EXPECT_EQ(back[2].english, QStringLiteral("Sales background Total Amount"));
    // The value is text, so it is parsed and compared as a number, whatever decimals it is written
    // with.
    EXPECT_EQ(Decimal::fromString(back[2].value), Decimal(140));
}

} // namespace
