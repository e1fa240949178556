#include "bench/BenchSupport.h"

#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>

namespace {
QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

bool BenchEngineAvailable(Engine engine) {
    return engine == Engine::SQLite || !qEnvironmentVariableIsEmpty("TESSALY_BENCH_PG");
}

const char* EngineLabel(Engine engine) { return engine == Engine::SQLite ? "SQLite" : "PostgreSQL"; }

namespace {
std::map<Engine, std::unique_ptr<Connection>>& connections() {
    static std::map<Engine, std::unique_ptr<Connection>> c;
    return c;
}
} // namespace

void CloseBenchConnections() { connections().clear(); }

Connection& BenchConnection(Engine engine) {
    auto& slot = connections()[engine];
    if (slot)
        return *slot;
    SetDataFolder(tempDir().path());
    const QString server = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
    Connection admin;
    QString error;
    if (!admin.open(server, "postgres", QString(), QString(), &error))
        qFatal("bench: cannot connect: %s", qPrintable(error));
    if (!DatabaseExists(admin, name))
        CreateEmptyDatabase(admin, name);
    slot = std::make_unique<Connection>();
    if (!slot->open(server, "postgres", QString(), name, &error))
        qFatal("bench: cannot open %s: %s", qPrintable(name), qPrintable(error));
    return *slot;
}

void RegisterForEngines(const char* name, void (*fn)(benchmark::State&, Engine)) {
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        if (!BenchEngineAvailable(e))
            continue;
        const std::string full = std::string(name) + "/" + EngineLabel(e);
        benchmark::RegisterBenchmark(full.c_str(), [fn, e](benchmark::State& s) { fn(s, e); })
            ->Unit(benchmark::kMillisecond);
    }
}
