/*
 * Builds SQL statements from text fragments supplied by the connection's Dialect, runs them on a
 * live database and compares the results with fixed values. The fixture is parameterised by
 * engine, so an engine whose fragment gives a different answer fails under its own parameter. Most
 * tests go through the fixture's connection; the temporary table and locking tests also open
 * further connections to the same account. The tests create the tables they need, and the row
 * count on JBClient relies on that table starting empty.
 */
#include "tests/support/TestDb.h"
#include "core/db/Decimal.h"

#include <QSqlQuery>
#include <QThread>
#include <thread>

// The fragments that differ between the engines give the same answers on both.
class DialectEngineTest : public DbTest {
protected:
    // The expression is pasted into the statement as it stands, while the values are bound to its
    // question marks in order.
    QVariant one(const QString& expr, const QVariantList& values = {}) {
        return conn().scalar("SELECT " + expr, values);
    }
};
TESSALY_BOTH_ENGINES(DialectEngineTest);

TEST_P(DialectEngineTest, DateArithmetic) {
    const Dialect& d = conn().dialect();
    // Whole calendar days from the first argument to the second: 27 February to 1 March 2026 is 2,
    // and the 10:00 time adds nothing. Swapping the arguments flips the sign.
    EXPECT_EQ(one(d.daysBetween("?", "?"), {"2026-02-27", "2026-03-01 10:00:00"}).toInt(), 2);
    EXPECT_EQ(one(d.daysBetween("?", "?"), {"2026-03-01", "2026-02-27"}).toInt(), -2);
    const QVariant plus = one(d.datePart(d.addDays("?", "3")), {"2026-12-30 08:00:00"});
    // The result may arrive as a QDate or as text depending on the engine, so both are brought to
    // the same yyyy-MM-dd form before comparing.
    const QString text = plus.typeId() == QMetaType::QDate ? plus.toDate().toString("yyyy-MM-dd") : plus.toString();
    EXPECT_EQ(text, "2027-01-02");
    EXPECT_EQ(one(d.daysBetween(d.today(), d.now())).toInt(), 0);
}

TEST_P(DialectEngineTest, UpsertInsertsThenUpdates) {
    const Dialect& d = conn().dialect();
    // The last list names the key columns, so the second run with ClientNo 1 must hit the existing
    // row and change only its name.
    const QString sql = d.upsert("JBClient", {"ClientNo", "ClientName"}, {"ClientNo"});
    conn().exec(sql, {"1", "first"});
    conn().exec(sql, {"1", "second"});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClient").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT ClientName FROM JBClient WHERE ClientNo='1'").toString(), "second");
}

TEST_P(DialectEngineTest, StringAggregationTopNAndTemporaryTables) {
    const Dialect& d = conn().dialect();
    conn().exec(d.createTempTable("TmpCodes", "Code VARCHAR(10)"));
    for (const char* c : {"b", "a", "c"})
        conn().exec("INSERT INTO TmpCodes VALUES(?)", {c});
    const QString agg = conn()
                            .scalar("SELECT " + d.stringAgg("Code", ",") +
                                    " FROM (SELECT Code FROM TmpCodes ORDER BY Code) x")
                            .toString();
    // Only the number of parts is checked, not the order in which they were joined.
    EXPECT_EQ(QStringList(agg.split(',')).size(), 3);
    // The limit fragment follows DESC directly, so it has to bring its own leading space.
    EXPECT_EQ(conn().scalar("SELECT Code FROM TmpCodes ORDER BY Code DESC" + d.limit(1)).toString(), "c");
    // A temporary table belongs to its connection only.
    auto other = openAccount();
    EXPECT_FALSE(other->hasTable("TmpCodes"));
}

TEST_P(DialectEngineTest, WritersAreSerialisedByTheLock) {
    // Two connections take the next number of one counter inside their own
    // transactions: the second waits for the first, so the numbers differ.
    conn().exec("CREATE TABLE TCounter(Name VARCHAR(10) PRIMARY KEY, N INTEGER)");
    conn().exec("INSERT INTO TCounter VALUES('x', 0)");
    auto take = [](Connection& c) {
        // An empty string means the engine has no such statement. Where there is one, it must run
        // before the read; otherwise both connections could read 0 and both return 1.
        if (!c.dialect().advisoryLock().isEmpty())
            c.exec(c.dialect().advisoryLock(), {"TCounter"});
        const int n = c.scalar("SELECT N FROM TCounter WHERE Name='x'" + c.dialect().forUpdate()).toInt() + 1;
        c.exec("UPDATE TCounter SET N=? WHERE Name='x'", {n});
        return n;
    };
    // This transaction stays open while the thread starts, so the counter is already raised to 1
    // but not yet committed.
    auto a = openAccount();
    a->begin();
    const int first = take(*a);
    int second = 0;
    QString error;
    const QString srv = server(), db = accountDb(), folder = DataFolder();
    std::thread other([&]() {
        SetDataFolder(folder);
        // Opened inside the thread because a Qt SQL connection may only be used from the thread
        // that created it.
        Connection b;
        if (!b.open(srv, "postgres", QString(), db, &error))
            return;
        // An exception leaving the thread function would terminate the whole process, so the
        // message is carried out through error instead.
        try {
            TransactionGuard tx(b);
            second = take(b);
            tx.commit();
        } catch (const DbError& e) {
            error = e.message();
        }
    });
    // Gives the thread time to connect and reach the lock while the first transaction still holds
    // it.
    QThread::msleep(300);
    a->commit();
    // Joining comes before reading second and error, which the thread writes without a mutex.
    other.join();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(conn().scalar("SELECT N FROM TCounter").toInt(), 2);
}

// ---- adding upserts ----
// Running totals grow on both engines, from bound values and from a SELECT:
// a new key is inserted, an existing one adds to what it holds (Null counting
// as 0), a replaced column takes the new value.
TEST_P(DialectEngineTest, AddingUpsertGrowsRunningTotals) {
    const Dialect& d = conn().dialect();
    conn().exec("CREATE TABLE TTotal(K1 VARCHAR(10) NOT NULL, K2 VARCHAR(10) NOT NULL, Qty NUMERIC(18,4), "
                "Note VARCHAR(20), PRIMARY KEY (K1, K2))");
    // Starts with a Null quantity: adding 2.5 gives 2.5, and the later -1 brings it to 1.5.
    conn().exec("INSERT INTO TTotal VALUES('a','1',NULL,'old')");
    const QStringList cols{"K1", "K2", "Qty", "Note"}, keys{"K1", "K2"}, adds{"Qty"};
    const QString values = d.upsertAdding("TTotal", cols, keys, adds);
    conn().exec(values, {"a", "1", "2.5", "v1"});
    conn().exec(values, {"a", "1", "-1", "v2"});
    conn().exec(values, {"b", "1", "4", "v1"});

    conn().exec("CREATE TABLE TMove(K1 VARCHAR(10), K2 VARCHAR(10), Qty NUMERIC(18,4))");
    for (const QVariantList& r : QVector<QVariantList>{{"a", "1", "10"}, {"a", "1", "0.25"}, {"c", "2", "-3"}})
        conn().exec("INSERT INTO TMove VALUES(?,?,?)", r);
    // Grouped by the key, as the statement requires; the filter is bound.
    conn().exec(d.upsertAddingSelect("TTotal", cols, keys, adds,
                                     "SELECT K1, K2, SUM(Qty), 'sel' FROM TMove WHERE Qty <> ? GROUP BY K1, K2"),
                {"999"});

    struct Row {
        const char* k1;
        const char* k2;
        const char* qty;
        const char* note;
    };
    // For a/1 the SELECT sums 10 and 0.25, so 1.5 + 10.25 = 11.75. Key b has no row in TMove and
    // keeps its 4 and its note, while c is inserted with -3.
    const Row expected[] = {{"a", "1", "11.75", "sel"}, {"b", "1", "4", "v1"}, {"c", "2", "-3", "sel"}};
    QSqlQuery q = conn().query("SELECT K1, K2, Qty, Note FROM TTotal ORDER BY K1, K2");
    int n = 0;
    while (q.next()) {
        // Stops the test before a fourth row could index past the end of expected; the count after
        // the loop catches missing rows.
        ASSERT_LT(n, 3);
        const Row& e = expected[n++];
        EXPECT_EQ(q.value(0).toString(), e.k1);
        EXPECT_EQ(q.value(1).toString(), e.k2);
        EXPECT_EQ(Decimal::fromVariant(q.value(2)), Decimal::fromString(e.qty)) << e.k1;
        EXPECT_EQ(q.value(3).toString(), e.note) << e.k1;
    }
    EXPECT_EQ(n, 3);
}
// ---- end of adding upserts ----

TEST_P(DialectEngineTest, MonthDayAndAnniversariesAcrossTheYearEnd) {
    const Dialect& d = conn().dialect();
    // The value is month times 100 plus day, so 3 May gives 5 * 100 + 3 = 503, whatever the year.
    EXPECT_EQ(one(d.monthDay("?"), {QDate(1990, 5, 3)}).toInt(), 503);
    EXPECT_EQ(one(d.monthDay("?"), {"1990-12-31 23:59:00"}).toInt(), 1231);

    conn().exec(d.createTempTable("TmpBirth", "Name VARCHAR(10), BirthDay DATE"));
    const struct { const char* name; QDate birth; } people[] = {
        {"dec27", {1980, 12, 27}}, {"dec28", {1985, 12, 28}}, {"dec31", {1990, 12, 31}},
        {"jan02", {2000, 1, 2}},   {"jan04", {1970, 1, 4}},   {"feb28", {1979, 2, 28}},
        {"feb29", {1996, 2, 29}},  {"mar01", {1996, 3, 1}},   {"jun15", {1960, 6, 15}},
    };
    for (const auto& p : people)
        conn().exec("INSERT INTO TmpBirth VALUES(?, ?)", {p.name, p.birth});
    // A Null birthday must fall in no window, so this name is in none of the expected lists.
    conn().exec("INSERT INTO TmpBirth VALUES('none', NULL)");

    // The window includes its first day: 7 days from 28 December end on 3 January, which leaves
    // out jan04, and 8 days take it in. Zero days match nothing, and a window longer than a year
    // lists each person once.
    const struct { QDate from; int days; const char* expected; } cases[] = {
        // The window reaches into the next year: early January is not lost.
        {{2026, 12, 28}, 7, "dec28,dec31,jan02"},
        {{2026, 12, 28}, 8, "dec28,dec31,jan02,jan04"},
        {{2026, 12, 31}, 1, "dec31"},
        {{2027, 1, 1}, 2, "jan02"},
        // 29 February counts as 28 February in a year without it ...
        {{2027, 2, 26}, 3, "feb28,feb29"},
        {{2027, 2, 28}, 1, "feb28,feb29"},
        {{2027, 3, 1}, 1, "mar01"},
        // ... and as itself in a leap year.
        {{2028, 2, 28}, 1, "feb28"},
        {{2028, 2, 29}, 1, "feb29"},
        {{2028, 2, 27}, 4, "feb28,feb29,mar01"},
        // A window past 28 February in another year, and one over a year end into it.
        {{2027, 2, 20}, 20, "feb28,feb29,mar01"},
        {{2026, 12, 1}, 90, "dec27,dec28,dec31,jan02,jan04,feb28,feb29"},
        {{2026, 6, 15}, 0, ""},
        {{2026, 6, 1}, 400, "dec27,dec28,dec31,feb28,feb29,jan02,jan04,jun15,mar01"},
    };
    for (const auto& c : cases) {
        QVariantList values;
        // The call also fills values with what the condition binds, so the list starts empty for
        // each case and the call comes before the query.
        const QString where = d.anniversaryWithin("BirthDay", c.from, c.days, values);
        QSqlQuery q = conn().query("SELECT Name FROM TmpBirth WHERE " + where + " ORDER BY Name", values);
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        // Skipping empty parts turns "" into an empty list, which equals a query without rows.
        QStringList expected = QString(c.expected).split(',', Qt::SkipEmptyParts);
        // The query sorts by name, but some cases are written in calendar order, with jan02 ahead
        // of feb28.
        expected.sort();
        EXPECT_EQ(got, expected) << c.from.toString(Qt::ISODate).toStdString() << " +" << c.days;
    }
}
