// Account administration on an account with 1,000,000 document lines in a
// table of its own (BenchDocLine), beside the floors it cannot beat:
// - BackupRestore: backing the account up and restoring it through the account
//   manager (which checks the copy before it swaps it in), beside the engine's
//   own tools alone (VACUUM INTO, a file copy and PRAGMA quick_check; pg_dump
//   -Fc and pg_restore into a new database). The counter peak_MB is
//   this process's peak memory.
// - CopyAccount: CopyAccountData into a second account of the same schema,
//   beside the same tables emptied and the same rows read and written by one
//   prepared INSERT per table in one transaction.

#include "bench/BenchSupport.h"

#include "backoffice/shell/AccountManager.h"
#include "core/DbAdmin.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <map>
#include <sys/resource.h>

namespace {
// Four benchmarks time account backup and restore and the copying of one account into another,
// each pair setting the account manager's own route against a bare equivalent. All share one
// source and one target database per engine, which accountsOf builds on first use, outside the
// timed loops, and keeps for the life of the process. BackupRestore writes its backup back over
// that source, while the copy benchmarks refill the shared target on each iteration. Static
// initialisation at the end registers the functions with the engines.
constexpr int kRows = 1000000;

QString serverOf(Engine e) { return e == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG"); }

// An empty db gives the connection used for account-level work, such as creating, backing up or
// dropping databases. A failed open ends the process through qFatal, so callers use the result
// without a null check.
std::unique_ptr<Connection> openDb(Engine e, const QString& db) {
    auto c = std::make_unique<Connection>();
    QString error;
    if (!c->open(serverOf(e), "postgres", QString(), db, &error)) qFatal("bench: %s", qPrintable(error));
    return c;
}

// On Linux ru_maxrss is in KiB, hence the division by 1024. It is a high-water mark that never
// falls, so a benchmark also reports the peak of whatever ran before it in the same process.
// RUSAGE_SELF leaves out child processes, so the memory of pg_dump and pg_restore is not in the
// figure.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void createDocLines(Connection& c) {
    c.exec("CREATE TABLE BenchDocLine(OrderNo VARCHAR(20) NOT NULL, SerialNo INTEGER NOT NULL, "
           "GoodsNo VARCHAR(20), ColorNo VARCHAR(20), SizeNo VARCHAR(20), Quantity NUMERIC(18,4), "
           "Price NUMERIC(18,4), Amount NUMERIC(18,4), Memo VARCHAR(60), PRIMARY KEY(OrderNo, SerialNo))");
    c.clearColumnCache();
}

// The two accounts of an engine: the source with the lines, an empty copy target.
struct Accounts {
    // Both names end in the process id, which keeps concurrent runs on one server apart.
    QString source, target;
};

const Accounts& accountsOf(Engine e) {
    static std::map<Engine, Accounts> made;
    auto it = made.find(e);
    if (it != made.end()) return it->second;
    BenchConnection(e); // sets the data folder
    const QString tag = QString::number(QCoreApplication::applicationPid());
    Accounts a{"bacc_src_" + tag, "bacc_dst_" + tag};
    auto admin = openDb(e, QString());
    for (const QString& name : {a.source, a.target}) {
        if (!DatabaseExists(*admin, name)) CreateAccountDatabase(*admin, name);
        auto c = openDb(e, name);
        createDocLines(*c);
        // The target gets the empty table but no lines and no XTTables row; CopyAccountFloor takes
        // its table list from the source.
        if (name == a.target) continue;
        TransactionGuard tx(*c);
        // Level 8 and SysDefault 0 put the table inside the filter CopyAccountFloor applies to
        // XTTables; without this row the floor would leave the million lines out.
        c->exec("INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES('BenchDocLine', 8, 0)");
        // Both variants derive each line from its number i, ten lines to an order. For i = 123456:
        // order 0000012345, serial 6, goods G003456, colour 000, size 000, quantity 123456 % 7 + 1
        // = 5 and amount 5 * 12.5 = 62.5.
        const QString select =
            e == Engine::SQLite
                ? "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<@N) "
                  "INSERT INTO BenchDocLine SELECT printf('%010d', i/10), i%10, printf('G%06d', i%5000), "
                  "printf('%03d', i%12), printf('%03d', i%8), (i%7)+1, 12.5, ((i%7)+1)*12.5, 'line' FROM n"
                : "INSERT INTO BenchDocLine SELECT lpad((i/10)::text, 10, '0'), i%10, 'G' || lpad((i%5000)::text, 6, "
                  "'0'), lpad((i%12)::text, 3, '0'), lpad((i%8)::text, 3, '0'), (i%7)+1, 12.5, ((i%7)+1)*12.5, "
                  "'line' FROM generate_series(0, @N) AS n(i)";
        // Both series start at 0 and include their end, so the last number is 999999 for 1,000,000
        // lines.
        c->exec(QString(select).replace("@N", QString::number(kRows - 1)));
        tx.commit();
        // Refreshes the planner's statistics after the bulk insert, once it is committed.
        if (e == Engine::PostgreSQL) c->exec("ANALYZE");
    }
    // Stored only once both accounts are complete. Map entries stay where they are when another
    // engine is added, so references handed out earlier remain valid.
    return made.emplace(e, a).first->second;
}

QString backupFile(const char* what) { return DataFolder() + "/" + what + ".dat"; }

// ---- backup and restore -----------------------------------------------------------------

void BackupRestore(benchmark::State& state, Engine e) {
    const Accounts& a = accountsOf(e);
    auto server = openDb(e, QString());
    const QString file = backupFile("bench_ours");
    for (auto _ : state) {
        AdminResult r = BackupAccount(*server, a.source, file);
        // The restore runs only after a good backup, so a failed one is not written over the
        // source that later benchmarks read.
        if (r.ok()) r = RestoreAccount(*server, a.source, file);
        if (!r.ok()) state.SkipWithError(qPrintable(r.message));
    }
    QFile::remove(file);
    state.counters["peak_MB"] = peakMegabytes();
}

// Waits without a time limit. True needs a program that started, ended normally and returned 0;
// the exit status is tested as well because the exit code means nothing after a crash.
bool runTool(const QString& program, const QStringList& args) {
    const ServerAddress s = ParseServerAddress(serverOf(Engine::PostgreSQL));
    QProcess p;
    QStringList all{"-h", s.host, "-p", QString::number(s.port), "-U", "postgres"};
    p.start(program, all + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BackupRestoreFloor(benchmark::State& state, Engine e) {
    const Accounts& a = accountsOf(e);
    const QString file = backupFile("bench_floor");
    if (e == Engine::SQLite) {
        const QString copy = DataFolder() + "/bench_floor_restored.db";
        for (auto _ : state) {
            {
                // The inner scope destroys the database handle and the query before
                // removeDatabase, which Qt requires for a connection that is no longer in use.
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_floor");
                db.setDatabaseName(SQLiteFileFor(a.source));
                db.open();
                // VACUUM INTO refuses a file that already has content, such as the one from the
                // previous iteration.
                QFile::remove(file);
                QSqlQuery q(db);
                q.prepare("VACUUM INTO ?");
                q.addBindValue(file);
                if (!q.exec()) state.SkipWithError("VACUUM INTO failed");
            }
            QSqlDatabase::removeDatabase("bench_floor");
            // QFile::copy does not overwrite, so the previous copy has to go first.
            QFile::remove(copy);
            if (!QFile::copy(file, copy)) state.SkipWithError("copy failed");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_floor_check");
                db.setDatabaseName(copy);
                db.open();
                QSqlQuery q(db);
                // quick_check answers with a single row "ok" when it finds nothing; otherwise the
                // first row describes a problem.
                if (!q.exec("PRAGMA quick_check") || !q.next() || q.value(0).toString() != "ok")
                    state.SkipWithError("quick_check failed");
            }
            QSqlDatabase::removeDatabase("bench_floor_check");
        }
        QFile::remove(copy);
    } else {
        auto admin = openDb(e, QString());
        const QString fresh = "bacc_floor_" + QString::number(QCoreApplication::applicationPid());
        for (auto _ : state) {
            QFile::remove(file);
            bool ok = runTool("pg_dump", {"--format=custom", "--file", file, "--dbname", a.source});
            // template0 accepts an encoding that differs from the server's default and holds no
            // local additions that could clash with the restored objects.
            admin->exec("CREATE DATABASE " + fresh + " ENCODING 'UTF8' TEMPLATE template0");
            ok = ok && runTool("pg_restore", {"--no-owner", "--no-privileges", "--exit-on-error",
                                              "--single-transaction", "--dbname", fresh, file});
            // Dropped even when a tool failed, because the next iteration creates the same name
            // again.
            admin->exec("DROP DATABASE " + fresh);
            if (!ok) state.SkipWithError("pg_dump or pg_restore failed");
        }
    }
    QFile::remove(file);
    state.counters["peak_MB"] = peakMegabytes();
}

// ---- copying an account -------------------------------------------------------------------

void CopyAccount(benchmark::State& state, Engine e) {
    const Accounts& a = accountsOf(e);
    auto source = openDb(e, a.source);
    auto target = openDb(e, a.target);
    for (auto _ : state)
        CopyAccountData(*source, *target);
    state.counters["peak_MB"] = peakMegabytes();
}

void CopyAccountFloor(benchmark::State& state, Engine e) {
    const Accounts& a = accountsOf(e);
    auto source = openDb(e, a.source);
    auto target = openDb(e, a.target);
    QStringList tables;
    {
        // A NULL SysDefault counts as 0. The level order is the fill order below, and its reverse
        // is the order of deletion.
        QSqlQuery q = source->query("SELECT TableName FROM XTTables WHERE TLevel BETWEEN -3 AND 8 "
                                    "AND COALESCE(SysDefault, 0) = 0 AND TableName <> 'XTUpgrade' "
                                    "ORDER BY TLevel, TableName");
        while (q.next())
            tables << q.value(0).toString();
    }
    for (auto _ : state) {
        TransactionGuard tx(*target);
        // Higher levels are emptied first, so rows go before the lower-level rows they may refer
        // to.
        for (auto it = tables.crbegin(); it != tables.crend(); ++it)
            target->exec("DELETE FROM " + *it).finish();
        for (const QString& table : tables) {
            QSqlQuery rows = source->query("SELECT * FROM " + table);
            const int n = rows.record().count();
            QStringList columns, marks;
            for (int i = 0; i < n; ++i) {
                // Naming the columns ties each value to its column even if the target table has
                // them in another order.
                columns << rows.record().fieldName(i);
                marks << "?";
            }
            // Prepared once per table; each row only binds new values by position.
            QSqlQuery insert = target->prepare(
                QString("INSERT INTO %1(%2) VALUES(%3)").arg(table, columns.join(','), marks.join(',')));
            while (rows.next()) {
                for (int i = 0; i < n; ++i)
                    insert.bindValue(i, rows.value(i));
                target->execPrepared(insert);
            }
        }
        tx.commit();
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// The initialiser runs before main, so the benchmarks are registered by the time the runner
// starts; the value itself carries no information.
const bool registered = [] {
    RegisterForEngines("BackupRestore", BackupRestore);
    RegisterForEngines("BackupRestore_Floor", BackupRestoreFloor);
    RegisterForEngines("CopyAccount", CopyAccount);
    RegisterForEngines("CopyAccount_Floor", CopyAccountFloor);
    return true;
}();

} // namespace
