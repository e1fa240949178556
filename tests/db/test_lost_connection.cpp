// How the engines tell a lost connection, and how an embedded file is opened
// for several programs at once.

#include "tests/support/TestDb.h"

#include <QFile>
#include <QSqlQuery>

class LostConnectionTest : public DbTest {};
TESSALY_BOTH_ENGINES(LostConnectionTest);

TEST_P(LostConnectionTest, ASessionTheServerEndedIsALostConnection) {
    auto victim = openAccount();
    if (engine() == Engine::PostgreSQL) {
        const qint64 pid = victim->scalar("SELECT pg_backend_pid()").toLongLong();
        conn().exec("SELECT pg_terminate_backend(?)", {pid});
    } else {
        // The embedded counterpart: the connection is gone.
        victim->close();
    }
    // The first statement after it and every one after that.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            victim->query("SELECT UserNo FROM JBUser").finish();
            FAIL() << "a statement ran on an ended session";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << attempt << ": " << e.message().toStdString() << " ["
                                              << e.nativeCode().toStdString() << "]";
        }
    }
    // A statement the engine refuses on a live session is no lost connection.
    try {
        conn().exec("SELECT NoSuchColumn FROM JBUser");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.isConnectionLost()) << e.message().toStdString();
    }
}

TEST_P(LostConnectionTest, EmbeddedFilesAreSharedInWalModeWithDurableCommits) {
    if (engine() != Engine::SQLite)
        return; // a server keeps its own journal: nothing is set per session
    for (Connection* c : {&conn(), openAccount().release()}) {
        std::unique_ptr<Connection> own(c == &conn() ? nullptr : c);
        EXPECT_EQ(c->scalar("PRAGMA journal_mode").toString().toLower(), "wal");
        EXPECT_EQ(c->scalar("PRAGMA synchronous").toInt(), 2); // FULL
        EXPECT_EQ(c->scalar("PRAGMA foreign_keys").toInt(), 1);
    }
    // A reader on another connection reads the last commit while a writer
    // holds its write transaction open.
    auto writer = openAccount();
    auto reader = openAccount();
    reader->exec("PRAGMA busy_timeout = 0");
    writer->begin();
    writer->exec("UPDATE JBUser SET UserName = 'Changed' WHERE UserNo = '001'");
    // In rollback-journal mode a writer that spills or commits locks readers out;
    // in WAL mode this read never waits.
    EXPECT_EQ(reader->scalar("SELECT UserName FROM JBUser WHERE UserNo = '001'").toString(), "Administrator");
    writer->commit();
    EXPECT_EQ(reader->scalar("SELECT UserName FROM JBUser WHERE UserNo = '001'").toString(), "Changed");
}
