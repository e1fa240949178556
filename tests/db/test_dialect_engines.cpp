#include "tests/support/TestDb.h"

#include <QSqlQuery>
#include <QThread>
#include <thread>

// The fragments that differ between the engines give the same answers on both.
class DialectEngineTest : public DbTest {
protected:
    QVariant one(const QString& expr, const QVariantList& values = {}) {
        return conn().scalar("SELECT " + expr, values);
    }
};
TESSALY_BOTH_ENGINES(DialectEngineTest);

TEST_P(DialectEngineTest, DateArithmetic) {
    const Dialect& d = conn().dialect();
    EXPECT_EQ(one(d.daysBetween("?", "?"), {"2026-02-27", "2026-03-01 10:00:00"}).toInt(), 2);
    EXPECT_EQ(one(d.daysBetween("?", "?"), {"2026-03-01", "2026-02-27"}).toInt(), -2);
    const QVariant plus = one(d.datePart(d.addDays("?", "3")), {"2026-12-30 08:00:00"});
    const QString text = plus.typeId() == QMetaType::QDate ? plus.toDate().toString("yyyy-MM-dd") : plus.toString();
    EXPECT_EQ(text, "2027-01-02");
    EXPECT_EQ(one(d.daysBetween(d.today(), d.now())).toInt(), 0);
}

TEST_P(DialectEngineTest, UpsertInsertsThenUpdates) {
    const Dialect& d = conn().dialect();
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
    EXPECT_EQ(QStringList(agg.split(',')).size(), 3);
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
        if (!c.dialect().advisoryLock().isEmpty())
            c.exec(c.dialect().advisoryLock(), {"TCounter"});
        const int n = c.scalar("SELECT N FROM TCounter WHERE Name='x'" + c.dialect().forUpdate()).toInt() + 1;
        c.exec("UPDATE TCounter SET N=? WHERE Name='x'", {n});
        return n;
    };
    auto a = openAccount();
    a->begin();
    const int first = take(*a);
    int second = 0;
    QString error;
    const QString srv = server(), db = accountDb(), folder = DataFolder();
    std::thread other([&]() {
        SetDataFolder(folder);
        Connection b;
        if (!b.open(srv, "postgres", QString(), db, &error))
            return;
        try {
            TransactionGuard tx(b);
            second = take(b);
            tx.commit();
        } catch (const DbError& e) {
            error = e.message();
        }
    });
    QThread::msleep(300);
    a->commit();
    other.join();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(conn().scalar("SELECT N FROM TCounter").toInt(), 2);
}
