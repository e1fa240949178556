/*
 * Gives each database test its own account by copying a ready-made template, so the scripts need
 * not run for every test. EnsureTemplateAccount builds the template once per engine under a name
 * derived from its content, with a lock because several test processes may want it together.
 * DbTest::SetUp copies it, creates the msdb database beside it and opens a connection to each;
 * TearDown closes them before it drops the databases. The data folder and the msdb name are
 * process-wide, set by SetUp and cleared by TearDown.
 */
#include "tests/support/TestDb.h"

#include "db/AccountDatabase.h"
#include "db/DocumentTemplates.h"
#include "db/ReportTemplates.h"
#include "db/UpgradePackage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {
// Joined with the process id in database names, so neither two tests of one process nor two
// processes running side by side use the same name.
int g_counter = 0;

// Fingerprint of what goes into a new account. A changed script gives another hash and so another
// template name, which means an outdated template is never picked up. Whatever else comes to shape
// a new account has to be added here, or tests would go on using the old template.
QString scriptsHash() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& r : AccountScriptResources(false)) {
        h.addData(r.toUtf8());
        h.addData(ReadScriptResource(r).toUtf8());
    }
    // A new account also carries the version rows of the program's upgrade steps.
    for (const VersionScript& v : ProgramVersionScripts())
        h.addData((v.version + v.date + v.description + v.tableSql + v.proceViewSql).toUtf8());
    // And the report windows' generated templates: their list and their layout.
    for (const ShippedReportTemplate& t : ShippedReportTemplates())
        h.addData((t.moduleNo + t.caption + t.dataNo + t.sumFields.join(',') + t.dataset).toUtf8());
    // The generator's code cannot be hashed itself, so its output for a small fixed sample stands
    // for it: a change of layout shows up in this text.
    h.addData(ReportTemplateText({QStringLiteral("m"), QStringLiteral("c"), QStringLiteral("d"), {"A", "B"}},
                                 {{QStringLiteral("A"), QStringLiteral("a"), 80},
                                  {QStringLiteral("B"), QStringLiteral("b"), 80},
                                  {QStringLiteral("SPriceLevel1"), QStringLiteral("金额|一级批发价"), 80}})
                  .toUtf8());
    // And the document windows' generated templates.
    for (const ShippedDocumentTemplate& k : ShippedDocumentTemplates())
        h.addData((k.moduleNo + k.caption + k.masterDataNo + k.detailDataNo + k.csDataNo +
                   k.sumFields.join(',') + k.amountField)
                      .toUtf8());
    h.addData(DocumentTemplateText(ShippedDocumentTemplates().value(0),
                                   {{QStringLiteral("OrderNo"), QStringLiteral("a"), 80}},
                                   {{QStringLiteral("A"), QStringLiteral("a"), 80},
                                    {QStringLiteral("Amount"), QStringLiteral("b"), 80}},
                                   {{QStringLiteral("C"), QStringLiteral("c"), 80}})
                  .toUtf8());
    return QString::fromLatin1(h.result().toHex().left(12));
}

// Shared by the test processes of this machine, unlike the data folder, which belongs to one test.
QString templateFolder() {
    const QString dir = QDir::tempPath() + "/tessaly-test-templates";
    QDir().mkpath(dir);
    return dir;
}

// Turns a failed open into a DbError naming server and database. An empty server name means
// SQLite.
void openOrFail(Connection& c, const QString& server, const QString& db) {
    QString error;
    if (!c.open(server, QStringLiteral("postgres"), QString(), db, &error))
        throw DbError("cannot connect to " + (server.isEmpty() ? QStringLiteral("SQLite") : server) + "/" + db +
                      ": " + error);
}
} // namespace

// For PostgreSQL an unset variable gives an empty string, which SetUp and TearDown test for.
QString TestServerFor(Engine engine) {
    if (engine == Engine::SQLite)
        return QString();
    return qEnvironmentVariable("TESSALY_TEST_PG");
}

std::string EngineTestName(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Returns a file path for SQLite and a database name for PostgreSQL. The result is remembered per
// engine, and only after success, so a failed build is tried again by the next test.
QString EnsureTemplateAccount(Engine engine) {
    static QString cached[2];
    QString& slot = cached[engine == Engine::SQLite ? 0 : 1];
    if (!slot.isEmpty())
        return slot;
    const QString name = "tpl_" + scriptsHash();
    if (engine == Engine::SQLite) {
        const QString file = templateFolder() + "/" + name + ".db";
        QLockFile lock(file + ".lock");
        // Zero stops the lock from going stale by age. With Qt's default of 30 seconds, a waiting
        // process could take over the lock during a long build.
        lock.setStaleLockTime(0);
        lock.lock();
        // Asked only once the lock is held, because another process may have finished the template
        // while this one waited.
        if (!QFileInfo::exists(file)) {
            // The account is created in the current data folder, so that folder is pointed at a
            // private build place and then set back to the test's own.
            const QString previous = DataFolder();
            const QString build = templateFolder() + "/build_" + QString::number(QCoreApplication::applicationPid());
            // An earlier process with the same id may have left files here.
            QDir(build).removeRecursively();
            QDir().mkpath(build);
            SetDataFolder(build);
            Connection server;
            openOrFail(server, QString(), QString());
            CreateAccountDatabase(server, name, false);
            server.close();
            SetDataFolder(previous);
            // The final name is given last, after the connection is closed, so no other process
            // finds a half-built template under it.
            QFile::rename(build + "/" + name + ".db", file);
            QDir(build).removeRecursively();
        }
        lock.unlock();
        slot = file;
        return slot;
    }
    Connection server;
    openOrFail(server, TestServerFor(engine), QString());
    // Waits until no other session holds this key. The number itself only has to be the same here
    // and in both unlock calls.
    server.exec(QStringLiteral("SELECT pg_advisory_lock(7171)"));
    try {
        if (!DatabaseExists(server, name)) {
            // Built under a temporary name and renamed when complete, so an interrupted build
            // never passes for the template. A leftover of the same name is dropped first.
            const QString building = name + "_b" + QString::number(QCoreApplication::applicationPid());
            if (DatabaseExists(server, building))
                DropTestDatabase(server, building);
            CreateAccountDatabase(server, building, false);
            server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        }
    } catch (...) {
        // Releases the waiting processes before the error goes on to the caller.
        server.exec(QStringLiteral("SELECT pg_advisory_unlock(7171)"));
        throw;
    }
    server.exec(QStringLiteral("SELECT pg_advisory_unlock(7171)"));
    slot = name;
    return slot;
}

void DropTestDatabase(Connection& server, const QString& name) {
    if (server.isSQLite()) {
        if (DatabaseExists(server, name))
            DropDatabaseNamed(server, name);
        return;
    }
    // PostgreSQL refuses to drop a database that still has sessions, so these are ended first. The
    // own session is left out, as it has to run the DROP.
    server.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? "
                               "AND pid <> pg_backend_pid()"),
                {NormalizeDatabaseName(name)});
    // A database name cannot be a bound parameter in DROP DATABASE, so it is put into the text
    // after normalising.
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(NormalizeDatabaseName(name)));
}

void DbTest::SetUp() {
    // A missing server fails the test instead of skipping it, so a run without PostgreSQL cannot
    // look like a pass.
    if (engine() == Engine::PostgreSQL && TestServerFor(engine()).isEmpty())
        FAIL() << "TESSALY_TEST_PG is not set: the PostgreSQL half of the tests cannot run";
    m_dataDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dataDir->isValid());
    SetDataFolder(m_dataDir->path());
    const QString tag = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    // Named before anything is created: GoogleTest calls TearDown even after a fatal failure in
    // SetUp, and it needs the name to drop what was made.
    m_accountDb = "acct_" + tag;
    try {
        const QString tpl = EnsureTemplateAccount(engine());
        if (engine() == Engine::SQLite) {
            // A fixed name is enough for SQLite, whose files lie in this test's own folder.
            // PostgreSQL databases share one server and need the tag.
            m_msdbName = QStringLiteral("MSDB");
            SetMsdbName(m_msdbName);
            if (!QFile::copy(tpl, SQLiteFileFor(m_accountDb)))
                throw DbError("cannot copy the template account");
            // The copy takes over the template's permissions, so the owner's right to write is set
            // explicitly.
            QFile(SQLiteFileFor(m_accountDb)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            m_msdbName = "msdb_" + tag;
            SetMsdbName(m_msdbName);
            auto server = openServer();
            // Up to 21 tries with 100 ms between them, about two seconds of waiting; the last
            // error is passed on.
            for (int attempt = 0;; ++attempt) {
                try {
                    CloneDatabase(*server, tpl, m_accountDb);
                    break;
                } catch (const DbError&) {
                    // Another process may be cloning the same template this instant.
                    if (attempt >= 20)
                        throw;
                    QThread::msleep(100);
                }
            }
            CreateEmptyDatabase(*server, m_msdbName);
        }
        m_msdb = std::make_unique<Connection>();
        openOrFail(*m_msdb, server(), m_msdbName);
        CreateMsdbTables(*m_msdb);
        m_conn = std::make_unique<Connection>();
        openOrFail(*m_conn, server(), m_accountDb);
    } catch (const DbError& e) {
        FAIL() << "test database set-up failed: " << e.message().toStdString();
    }
}

void DbTest::TearDown() {
    // Either connection may be missing when SetUp stopped early.
    if (m_conn)
        m_conn->close();
    if (m_msdb)
        m_msdb->close();
    if (engine() == Engine::PostgreSQL && !TestServerFor(engine()).isEmpty()) {
        try {
            auto s = openServer();
            for (const QString& db : m_extraDatabases)
                DropTestDatabase(*s, db);
            if (!m_accountDb.isEmpty())
                DropTestDatabase(*s, m_accountDb);
            if (!m_msdbName.isEmpty())
                DropTestDatabase(*s, m_msdbName);
        } catch (const DbError& e) {
            // Not fatal, so the resets below still run after a failed drop.
            ADD_FAILURE() << "dropping test databases failed: " << e.message().toStdString();
        }
    }
    SetMsdbName(QString());
    SetDataFolder(QString());
    // Deletes the folder with the SQLite databases in it, which is why only PostgreSQL needs drops
    // above.
    m_dataDir.reset();
}

// A further connection to the same account, owned by the caller, for tests that need two sessions.
std::unique_ptr<Connection> DbTest::openAccount() {
    auto c = std::make_unique<Connection>();
    openOrFail(*c, server(), m_accountDb);
    return c;
}

std::unique_ptr<Connection> DbTest::openServer() {
    auto c = std::make_unique<Connection>();
    openOrFail(*c, server(), QString());
    return c;
}

int DbTest::registerAccount(const QString& accountName, int posFlag) {
    // The next free number, 1 when the table is empty.
    const int no = msdb().scalar(QStringLiteral("SELECT COALESCE(MAX(AccountNo),0)+1 FROM AccountInfo")).toInt();
    msdb().exec(QStringLiteral("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,SqlPath,VersionFlag,BirthAlarm,"
                               "PosFlag,UseOA) VALUES(?,?,?,?,12,1,?,0)"),
                {no, accountName, m_accountDb, QString(), posFlag});
    return no;
}

int DbTest::registerAccountClone(const QString& accountName, const QString& dbName, int posFlag) {
    // Noted before cloning, so TearDown also drops it if a later step fails.
    m_extraDatabases << dbName;
    const QString tpl = EnsureTemplateAccount(engine());
    if (engine() == Engine::SQLite) {
        // The template is a file there: its copy is the clone.
        if (!QFile::copy(tpl, SQLiteFileFor(dbName)))
            throw DbError("cannot copy the template account");
        QFile(SQLiteFileFor(dbName)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    auto s = openServer();
    // The loop's condition is false for SQLite, whose copy is already made above.
    for (int attempt = 0; engine() == Engine::PostgreSQL; ++attempt) {
        try {
            CloneDatabase(*s, tpl, dbName);
            break;
        } catch (const DbError&) {
            // Another process may be cloning the same template this instant.
            if (attempt >= 20)
                throw;
            QThread::msleep(100);
        }
    }
    const int no = msdb().scalar(QStringLiteral("SELECT COALESCE(MAX(AccountNo),0)+1 FROM AccountInfo")).toInt();
    msdb().exec(QStringLiteral("INSERT INTO AccountInfo(AccountNo,AccountName,DBName,SqlPath,VersionFlag,BirthAlarm,"
                               "PosFlag,UseOA) VALUES(?,?,?,?,12,1,?,0)"),
                {no, accountName, dbName, QString(), posFlag});
    return no;
}

// Only makes the name. Unlike newDatabaseName it does not note it for TearDown, so a database
// created under it must be noted or dropped elsewhere.
QString DbTest::uniqueDatabaseName(const QString& prefix) {
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++g_counter);
}

QString DbTest::newDatabaseName() {
    const QString name = QStringLiteral("x_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    m_extraDatabases << name;
    return name;
}

// Makes the k-th statement from now on fail, to test what is left behind after an error midway.
// With k = 3 the first two pass, the third throws and the fourth passes again. With k = 0 nothing
// fails and the returned counter just tells how many statements ran through the hook.
std::shared_ptr<int> FailStatementAt(Connection& c, int k) {
    auto count = std::make_shared<int>(0);
    // The hook holds its own share of the counter, so it stays valid after this function returns,
    // even if the caller drops the result.
    c.setStatementHook([count, k](const QString&) {
        if (++*count == k) throw DbError(QStringLiteral("injected failure"));
    });
    return count;
}
