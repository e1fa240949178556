#pragma once
// Test fixtures over both engines.
//
// Every test that touches SQL is a DbTest, instantiated for SQLite and for
// PostgreSQL. The PostgreSQL server is named by TESSALY_TEST_PG ("host:port",
// user postgres, trust); without it the PostgreSQL instances fail, they never
// skip. One template account per engine is built from db/ the first time a
// process needs it (kept by a hash of the scripts, shared between processes
// under a lock) and cloned for each test: a file copy on SQLite,
// CREATE DATABASE ... TEMPLATE on PostgreSQL. Each test gets its own data
// folder and its own directory database (MSDB), so tests run in parallel.

#include "core/db/Connection.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <memory>

// The server text for an engine: "" for SQLite, TESSALY_TEST_PG for PostgreSQL.
QString TestServerFor(Engine engine);
std::string EngineTestName(const testing::TestParamInfo<Engine>& info);

class DbTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    Engine engine() const { return GetParam(); }
    QString server() const { return TestServerFor(engine()); }
    // The account database of this test (a fresh clone of the template), and
    // a connection on it.
    const QString& accountDb() const { return m_accountDb; }
    Connection& conn() { return *m_conn; }
    // The directory database of this test with its AccountInfo table.
    Connection& msdb() { return *m_msdb; }
    // A further connection to the account (for concurrency tests).
    std::unique_ptr<Connection> openAccount();
    // A connection to the server without a database (the maintenance database).
    std::unique_ptr<Connection> openServer();
    // Registers the test's account in AccountInfo and returns its AccountNo.
    int registerAccount(const QString& accountName = QStringLiteral("测试帐套"), int posFlag = 1);
    // Makes a further account database, a clone of the template, under the
    // given database name (stored in AccountInfo as given: "Demo..." keeps
    // its capital although the engines fold the database's own name to lower
    // case), registers it and returns its AccountNo. The database is dropped
    // at the end of the test. Names must be unique on a shared server:
    // uniqueDatabaseName() gives one.
    int registerAccountClone(const QString& accountName, const QString& dbName, int posFlag = 1);
    // prefix + "_" + a number no other test process uses ("Demo_4711_3").
    QString uniqueDatabaseName(const QString& prefix);
    // A further empty or template-made database of this test, dropped at the end.
    QString newDatabaseName();
    QString dataFolder() const { return m_dataDir->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    QString m_accountDb;
    QString m_msdbName;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Connection> m_msdb;
    QStringList m_extraDatabases;
};

// Instantiates a DbTest subclass for both engines.
#define TESSALY_BOTH_ENGINES(Fixture)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Engines, Fixture, testing::Values(Engine::SQLite, Engine::PostgreSQL),          \
                             EngineTestName)

// Drops a PostgreSQL database after ending its other sessions; removes a SQLite file.
void DropTestDatabase(Connection& server, const QString& name);
// Name of the template account on this engine (built on first use).
QString EnsureTemplateAccount(Engine engine);

// Arms the connection's statement hook: the k-th statement from now (1 = the
// next) fails with a DbError "injected failure"; rollbacks never count. The
// returned counter tells how many statements ran since arming. Disarm with
// c.setStatementHook({}).
std::shared_ptr<int> FailStatementAt(Connection& c, int k);
