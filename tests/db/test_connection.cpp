#include "tests/support/TestDb.h"

#include "db/AccountDatabase.h"

#include <QSqlQuery>
#include <functional>

class ConnectionTest : public DbTest {};
TESSALY_BOTH_ENGINES(ConnectionTest);

TEST_P(ConnectionTest, TemplateAccountHasTheAdministrator) {
    EXPECT_EQ(conn().scalar("SELECT UserName FROM JBUser WHERE UserNo=?", {"001"}).toString(), "Administrator");
}

TEST_P(ConnectionTest, GuardRollsBackUnlessCommitted) {
    {
        TransactionGuard tx(conn());
        conn().exec("INSERT INTO JBClient(ClientNo, ClientName) VALUES(?, ?)", {"9001", "O'Neil 张三"});
    }
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBClient WHERE ClientNo=?", {"9001"}));
    {
        TransactionGuard tx(conn());
        conn().exec("INSERT INTO JBClient(ClientNo, ClientName) VALUES(?, ?)", {"9001", "O'Neil 张三"});
        tx.commit();
    }
    EXPECT_EQ(conn().scalar("SELECT ClientName FROM JBClient WHERE ClientNo=?", {"9001"}).toString(), "O'Neil 张三");
}

TEST_P(ConnectionTest, IgnoredFailureInsideTransactionDoesNotDoomIt) {
    TransactionGuard tx(conn());
    conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"1"});
    QString error;
    EXPECT_FALSE(conn().tryExec("INSERT INTO NoSuchTable VALUES(1)", {}, &error));
    EXPECT_FALSE(error.isEmpty());
    conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"2"});
    tx.commit();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClient").toInt(), 2);
}

TEST_P(ConnectionTest, NestedTransactionsAreSavepoints) {
    TransactionGuard outer(conn());
    conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"1"});
    {
        TransactionGuard inner(conn());
        conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"2"});
    }
    outer.commit();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClient").toInt(), 1);
}

TEST_P(ConnectionTest, ServerTimeIsLocalTime) {
    const QDateTime t = conn().serverTime();
    ASSERT_TRUE(t.isValid());
    EXPECT_LT(qAbs(t.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_P(ConnectionTest, UseSwitchesDatabaseAndRefusesMissingOne) {
    EXPECT_TRUE(conn().hasTable("JBUser"));
    QString error;
    EXPECT_FALSE(conn().use("no_such_database_here", &error));
    EXPECT_FALSE(error.isEmpty());
    // The connection stays usable on its database.
    EXPECT_TRUE(conn().hasTable("JBUser"));
    ASSERT_TRUE(conn().use(MsdbName(), &error)) << error.toStdString();
    EXPECT_TRUE(conn().hasTable("AccountInfo"));
    EXPECT_FALSE(conn().hasTable("JBUser"));
}

TEST_P(ConnectionTest, CaseInsensitiveLikeWithEscapes) {
    conn().exec("INSERT INTO JBClient(ClientNo, ClientName) VALUES('1', 'O''Neil Shop')");
    conn().exec("INSERT INTO JBClient(ClientNo, ClientName) VALUES('2', '100% cotton_a')");
    conn().exec("INSERT INTO JBClient(ClientNo, ClientName) VALUES('3', '1000 cottonxa')");
    const QString sql = "SELECT ClientNo FROM JBClient WHERE " + conn().dialect().likeCI("ClientName") + " ORDER BY ClientNo";
    auto ids = [&](const QString& pattern) {
        QStringList out;
        QSqlQuery q = conn().query(sql, {pattern});
        while (q.next())
            out << q.value(0).toString();
        return out.join(',');
    };
    EXPECT_EQ(ids(Dialect::containsPattern("o'neil")), "1");
    EXPECT_EQ(ids(Dialect::containsPattern("100%")), "2");
    EXPECT_EQ(ids(Dialect::containsPattern("n_a")), "2");
}

TEST_P(ConnectionTest, DatesBoundAsTextReadBackEqual) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    conn().exec("INSERT INTO XTUserLog(UserNo, ActionDate, Computer, ActionContent) VALUES(?,?,?,?)",
                {"Administrator", when, "pc", "x"});
    const QVariant v = conn().scalar("SELECT ActionDate FROM XTUserLog");
    const QDateTime back = v.typeId() == QMetaType::QDateTime
                               ? v.toDateTime()
                               : QDateTime::fromString(v.toString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(back, when);
    EXPECT_TRUE(conn().exists("SELECT 1 FROM XTUserLog WHERE ActionDate >= ?", {QDate(2026, 3, 4)}));
}

TEST_P(ConnectionTest, ForeignKeysAreEnforcedOnSQLite) {
    conn().exec("CREATE TABLE T_Parent(Id VARCHAR(10) PRIMARY KEY)");
    conn().exec("CREATE TABLE T_Child(Id VARCHAR(10) REFERENCES T_Parent(Id))");
    EXPECT_THROW(conn().exec("INSERT INTO T_Child VALUES('x')"), DbError);
}

// The statement hook fails the chosen statement of a change; the guard's
// rollback is never failed by it, so the change is undone whole.
TEST_P(ConnectionTest, ArmedStatementFailureRollsTheChangeBackWhole) {
    const std::shared_ptr<int> count = FailStatementAt(conn(), 3); // BEGIN, first INSERT, then this
    EXPECT_THROW(
        {
            TransactionGuard tx(conn());
            conn().exec("INSERT INTO JBClient(ClientNo, ClientCode) VALUES(?, ?)", {"9101", "K9101"});
            conn().exec("INSERT INTO JBClient(ClientNo, ClientCode) VALUES(?, ?)", {"9102", "K9102"});
            tx.commit();
        },
        DbError);
    EXPECT_EQ(*count, 3);
    conn().setStatementHook({});
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBClient WHERE ClientNo IN (?, ?)", {"9101", "9102"}));
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// A transaction that cannot take its lock fails with the lock's own reason,
// not with a later statement's "current transaction is aborted"; what it had
// begun is ended, and the session goes on working.
TEST_P(ConnectionTest, ALockThatCannotBeTakenFailsWithItsOwnReason) {
    auto other = openAccount();
    if (engine() == Engine::PostgreSQL) {
        // The other session holds the table's lock for itself; ours waits 200 ms.
        other->exec("SELECT pg_advisory_lock(hashtext('jbclient'))");
        conn().exec("SET lock_timeout = '200ms'");
    } else {
        // The other connection holds the write lock; ours waits 200 ms.
        other->begin();
        other->exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"7"});
        conn().exec("PRAGMA busy_timeout = 200");
    }
    QString reason;
    try {
        TransactionGuard tx(conn(), QStringLiteral("JBClient"));
        conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"8"});
        tx.commit();
    } catch (const DbError& e) {
        reason = e.message();
    }
    EXPECT_TRUE(
        reason.contains(engine() == Engine::PostgreSQL ? "lock timeout" : "locked", Qt::CaseInsensitive))
        << reason.toStdString();
    EXPECT_FALSE(reason.contains("aborted")) << reason.toStdString();
    EXPECT_EQ(conn().transactionDepth(), 0);
    if (engine() == Engine::PostgreSQL)
        other->exec("SELECT pg_advisory_unlock(hashtext('jbclient'))");
    else
        other->rollback();
    // Nothing of the failed transaction stayed, and the next one runs.
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBClient WHERE ClientNo IN ('7','8')"));
    {
        TransactionGuard tx(conn(), QStringLiteral("JBClient"));
        conn().exec("INSERT INTO JBClient(ClientNo) VALUES(?)", {"9"});
        tx.commit();
    }
    EXPECT_TRUE(conn().exists("SELECT 1 FROM JBClient WHERE ClientNo=?", {"9"}));
}

// A bound text holding a NUL character is refused before the statement runs,
// on both engines alike and by every road a statement takes, in the
// program's words: PostgreSQL's driver would cut the statement at the NUL and
// the server answer with its own text about quoting. What the transaction
// wrote before stays its own to commit or undo; nothing of the refused
// statement is written.
TEST_P(ConnectionTest, ABoundTextHoldingANulIsRefusedBeforeItRuns) {
    const QString nul = QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B");
    const QString refusal = QStringLiteral("【输入的内容】含有空字符（NUL），请删除后重试。");
    const QString insert = QStringLiteral("INSERT INTO JBClient(ClientNo, ClientName) VALUES(?, ?)");
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"exec",
         [&] {
             conn().exec(insert, {"9001", nul});
         }},
        {"query", [&] { conn().query("SELECT ClientNo FROM JBClient WHERE ClientName=?", {nul}); }},
        {"execReused",
         [&] {
             conn().execReused(insert, {"9001", nul});
         }},
        {"queryReused", [&] { conn().queryReused("SELECT 1 FROM JBClient WHERE ClientNo=?", {nul}); }},
        {"execPrepared",
         [&] {
             QSqlQuery q = conn().prepare(insert);
             q.bindValue(0, QStringLiteral("9001"));
             q.bindValue(1, nul);
             conn().execPrepared(q);
         }},
    };
    for (const auto& [name, run] : roads) {
        TransactionGuard tx(conn());
        conn().exec(insert, {"9000", "before"});
        try {
            run();
            ADD_FAILURE() << name << " ran";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), refusal) << name;
            EXPECT_TRUE(e.nativeCode().isEmpty()) << name;
        }
        // The transaction is not doomed: it goes on and commits what it wrote.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClient").toInt(), 1) << name;
        tx.commit();
        EXPECT_FALSE(conn().exists("SELECT 1 FROM JBClient WHERE ClientNo='9001'")) << name;
        conn().exec("DELETE FROM JBClient");
    }
    QString error;
    EXPECT_FALSE(conn().tryExec(insert, {"9001", nul}, &error));
    EXPECT_EQ(error, refusal);
}
