// Several programs saving into one embedded database file at once (WAL mode):
// eight processes each save 200 new records through the record editor's save
// routine (key and change number from the numbering, the action-log line
// after the commit), beside the floor: the same 1,600 single-row inserts in
// eight processes through one prepared statement each, one transaction per
// row. Both sides start their processes first and time from the moment all
// are told to begin until the last one has ended. The processes are
// tessaly_save_worker, the program the concurrent-save test starts.

#include "bench/BenchSupport.h"

#include <QProcess>
#include <memory>
#include <vector>

namespace {
constexpr int kProcesses = 8;
constexpr int kRecordsEach = 200;

void ensureTables(Connection& c) {
    if (!c.hasTable("BenchSave")) {
        c.exec("CREATE TABLE BenchSave (RecNo VARCHAR(20) NOT NULL PRIMARY KEY, RecName VARCHAR(50) NOT NULL, "
               "Worker INTEGER, DownLogNo INTEGER)");
        c.clearColumnCache();
    }
    // The action log as the account has it: every save writes one line.
    if (!c.hasTable("XTUserLog")) {
        c.exec(QStringLiteral("CREATE TABLE XTUserLog (LogId %1, UserNo VARCHAR(50), ActionDate TIMESTAMP, "
                              "Computer VARCHAR(100), ActionContent VARCHAR(400))")
                   .arg(c.dialect().identityColumn()));
        c.clearColumnCache();
    }
}

// Starts the processes, lets them run together and waits for them.
void runProcesses(benchmark::State& state, const char* mode) {
    Connection& c = BenchConnection(Engine::SQLite);
    ensureTables(c);
    for (auto _ : state) {
        state.PauseTiming();
        c.exec("DELETE FROM BenchSave");
        c.exec("DELETE FROM XTUserLog");
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < kProcesses; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(TESSALY_SAVE_WORKER),
                     {QString::fromLatin1(mode), "--server=" + c.server(), "--database", c.database(), "--data-folder",
                      DataFolder(), "--table", "BenchSave", "--count", QString::number(kRecordsEach), "--worker",
                      QString::number(i)});
            workers.push_back(std::move(p));
        }
        for (auto& p : workers) {
            QByteArray out;
            while (!out.contains("READY\n")) {
                if (!p->waitForReadyRead(60000)) {
                    state.SkipWithError("a worker did not start");
                    return;
                }
                out += p->readAllStandardOutput();
            }
        }
        state.ResumeTiming();
        // Sent to all before any waiting: a write reaches a child only when
        // its own process object flushes it.
        for (auto& p : workers) {
            p->write("go\n");
            p->waitForBytesWritten(10000);
        }
        bool ok = true;
        for (auto& p : workers)
            ok = p->waitForFinished(600000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && ok;
        state.PauseTiming();
        if (!ok || c.scalar("SELECT COUNT(*) FROM BenchSave").toInt() != kProcesses * kRecordsEach) {
            state.SkipWithError("a worker failed");
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProcesses * kRecordsEach);
}

void ConcurrentSaves(benchmark::State& state) { runProcesses(state, "save"); }
void ConcurrentSavesFloor(benchmark::State& state) { runProcesses(state, "insert"); }

const bool registered = [] {
    // The embedded engine only: a server takes its writers' locks itself.
    benchmark::RegisterBenchmark("ConcurrentSaves/SQLite", ConcurrentSaves)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ConcurrentSaves_Floor/SQLite", ConcurrentSavesFloor)->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
