/*
 * Gives the benchmarks their databases, session and registration. RegisterForEngines wraps a
 * benchmark so that each run goes through RunBenchGuarded, which resets the session and turns an
 * exception into a skipped benchmark. Databases are opened on first request and cached in
 * function-local static maps, so later requests get the same connection back. Names carry the
 * process id, which keeps two runs on one server apart. CloseBenchConnections empties the maps and
 * must come last, because it destroys the connections that the other functions handed out by
 * reference.
 */
#include "bench/BenchSupport.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "db/AccountDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace {
// Made on first use and removed with its contents when the process ends normally.
QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

namespace {
// Every benchmark database of a run, each prefix once: the shared database,
// the provider's, and each benchmark's own account.
const char* const kBenchDatabasePrefixes[] = {
    "bench",        "bench_provider", "benchacct",    "benchbarcode",     "benchbarcodes", "benchbom",
    "benchcascade", "benchchain",     "benchckio",    "benchclosing",     "benchconcurrent", "benchdesk",
    "benchgoods",   "benchimport",    "benchimportgoods", "benchinit",    "benchlookup",   "benchmoney",
    "benchmove",    "benchmrp",       "benchopening", "benchorder",       "benchpartners", "benchpivot",
    "benchpost",    "benchpromo",     "benchqrysale", "benchqrystock",    "benchred",      "benchrpt",
    "benchsave",    "benchtill",      "benchtilldownload", "benchupload", "benchwarn",     "benchwhole"};
} // namespace

QString BenchAccountName(const QString& prefix) {
    // Checked once, on the first call: inserting a prefix that is already in the set reports false
    // and throws.
    static const std::set<QString> listed = [] {
        std::set<QString> s;
        for (const char* p : kBenchDatabasePrefixes)
            if (!s.insert(QString::fromLatin1(p)).second)
                throw std::runtime_error(std::string("bench: the database prefix ") + p + " is listed twice");
        return s;
    }();
    if (!listed.count(prefix))
        throw std::runtime_error("bench: the database prefix " + prefix.toStdString() +
                                 " is not listed in BenchSupport.cpp");
    // For example, prefix "benchmrp" in process 4321 gives "benchmrp_4321".
    return QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
}

void UseBenchSession() {
    // The reset comes first, since it would wipe the login set below.
    ResetGlobals();
    strCurUserNo = QStringLiteral("001");
    strCurUserCode = QStringLiteral("system");
    strCurUserName = QStringLiteral("Administrator");
    strOrgDptNo = QStringLiteral("1111");
    SetMessageHandler(nullptr);
}

void RunBenchGuarded(benchmark::State& state, const std::function<void()>& body) {
    UseBenchSession();
    try {
        body();
    } catch (const std::exception& e) {
        // SkipWithError ends this benchmark with the message; the ones after it still run.
        state.SkipWithError(ExceptionText(e).toStdString().c_str());
    } catch (...) {
        state.SkipWithError("bench: the set-up failed");
    }
    // A handler a benchmark installed captures its locals; none outlives it.
    SetMessageHandler(nullptr);
}

bool BenchEngineAvailable(Engine engine) {
    return engine == Engine::SQLite || !qEnvironmentVariableIsEmpty("TESSALY_BENCH_PG");
}

const char* EngineLabel(Engine engine) {
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// source files are initialised.
std::map<Engine, std::unique_ptr<Connection>>& connections() {
    static std::map<Engine, std::unique_ptr<Connection>> c;
    return c;
}
std::map<Engine, std::unique_ptr<Connection>>& providerConnections() {
    static std::map<Engine, std::unique_ptr<Connection>> c;
    return c;
}
} // namespace

namespace {
// Keyed by engine as well as prefix, so one benchmark has a separate account on each engine.
std::map<std::pair<Engine, QString>, std::unique_ptr<Connection>>& ownAccounts() {
    static std::map<std::pair<Engine, QString>, std::unique_ptr<Connection>> made;
    return made;
}
} // namespace

namespace {
std::map<QString, std::vector<std::unique_ptr<Connection>>>& keptConnections() {
    static std::map<QString, std::vector<std::unique_ptr<Connection>>> kept;
    return kept;
}
} // namespace

// The list is found by key alone, and the account matters just for connections opened now, so a
// key should stay with one account. The list grows but never shrinks here: asking for 8 and later
// for 4 returns 8, so callers must not take its size for count.
std::vector<std::unique_ptr<Connection>>& BenchKeptConnections(Connection& account, const QString& key,
                                                               int count) {
    std::vector<std::unique_ptr<Connection>>& kept = keptConnections()[key];
    while (int(kept.size()) < count) {
        auto c = std::make_unique<Connection>();
        QString error;
        if (!c->open(account.server(), "postgres", QString(), account.database(), &error))
            throw std::runtime_error("bench: cannot open a workstation's connection: " + error.toStdString());
        kept.push_back(std::move(c));
    }
    return kept;
}

void CloseBenchConnections() {
    // Clearing a map destroys its connections. The accounts go before the shared connection
    // through which they were created.
    keptConnections().clear();
    ownAccounts().clear();
    connections().clear();
    providerConnections().clear();
}

namespace {
// The slot is a reference into a std::map, which stays valid when other entries are added. A
// failed connection ends the whole process through qFatal, so a slot holding an unopened
// connection is never returned.
Connection& openBenchDatabase(std::unique_ptr<Connection>& slot, Engine engine, const QString& prefix) {
    if (slot) return *slot;
    SetDataFolder(tempDir().path());
    const QString server = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(prefix);
    // A first connection without a database name is needed to look for the database and create it;
    // it closes when the function returns.
    Connection admin;
    QString error;
    if (!admin.open(server, "postgres", QString(), QString(), &error))
        qFatal("bench: cannot connect: %s", qPrintable(error));
    if (!DatabaseExists(admin, name)) CreateEmptyDatabase(admin, name);
    slot = std::make_unique<Connection>();
    if (!slot->open(server, "postgres", QString(), name, &error))
        qFatal("bench: cannot open %s: %s", qPrintable(name), qPrintable(error));
    return *slot;
}
} // namespace

Connection& BenchConnection(Engine engine) {
    return openBenchDatabase(connections()[engine], engine, QStringLiteral("bench"));
}

Connection& BenchProviderConnection(Engine engine) {
    return openBenchDatabase(providerConnections()[engine], engine, QStringLiteral("bench_provider"));
}

void RegisterForEngines(const char* name, void (*fn)(benchmark::State&, Engine)) {
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        // Without a server named in the environment, the PostgreSQL variant is not registered, so
        // it does not appear in the results at all.
        if (!BenchEngineAvailable(e)) continue;
        const std::string full = std::string(name) + "/" + EngineLabel(e);
        // fn and e are captured by value because the benchmark runs long after this function has
        // returned. The inner lambda may capture by reference, since it is called at once.
        benchmark::RegisterBenchmark(full.c_str(), [fn, e](benchmark::State& s) {
            RunBenchGuarded(s, [&] { fn(s, e); });
        })->Unit(benchmark::kMillisecond);
    }
}

// The recursion stops when i reaches count: 3 gives 1, 2, 3. The first SELECT has no condition, so
// a count of 0 still gives one row.
QString BenchNumbers(int count) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) ")
        .arg(count);
}

// Adding 1000000 pads with zeros: i = 1 gives 1000001, and six characters from the second on make
// G000001. Keys start to repeat at i = 1000001.
const char* const kBenchGoodsKey = "'G' || substr(CAST(1000000+i AS VARCHAR(10)), 2, 6)";

void FillBenchChainStock(Connection& c, int stores, int goods) {
    for (int s = 1; s <= stores; ++s)
        c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)",
               {QStringLiteral("S%1").arg(s, 2, 10, QChar('0')), QStringLiteral("%1").arg(s),
                QStringLiteral("仓库%1").arg(s)});
    c.exec(BenchNumbers(goods) +
           QStringLiteral("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, CostPrice, CostQty, "
                          "CostAmount) SELECT %1, %1, '商品' || %1, 3, 5, 1000, 5000 FROM n")
               .arg(QLatin1String(kBenchGoodsKey)));
    // Needs the stores and goods above, as it makes a row for every pair of them.
    c.exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity, CostPrice, Amount) "
           "SELECT g.GoodsNo, s.StoreNo, 100, 5, 500 FROM JBGoods g CROSS JOIN JBStore s");
    c.exec("CREATE TABLE BenchVariant(ColorNo VARCHAR(20), SizeNo VARCHAR(20))");
    for (int k = 0; k < 5; ++k)
        for (int z = 0; z < 2; ++z)
            c.exec("INSERT INTO BenchVariant VALUES(?,?)",
                   {QStringLiteral("C%1").arg(k), QStringLiteral("Z%1").arg(z)});
    // Ten variants of 10 pieces add up to the 100 pieces in CKCurrStore, so both stock tables
    // agree.
    c.exec(
        "INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
        "SELECT s.GoodsNo, s.StoreNo, v.ColorNo, v.SizeNo, 10 FROM CKCurrStore s CROSS JOIN BenchVariant v");
}

Connection& BenchOwnAccount(Engine engine, const QString& prefix, void (*fill)(Connection&)) {
    // Two benchmarks asking for one prefix with different contents would
    // share (or clash over) one database.
    static std::map<QString, void (*)(Connection&)> fillers;
    // The check goes by prefix alone, so both engines must use the same fill function for a
    // prefix.
    if (const auto it = fillers.find(prefix); it != fillers.end() && it->second != fill)
        throw std::runtime_error("bench: two benchmarks ask for the account " + prefix.toStdString());
    fillers[prefix] = fill;
    auto& slot = ownAccounts()[{engine, prefix}];
    if (slot) return *slot;
    Connection& admin = BenchConnection(engine); // sets the data folder
    const QString host = engine == Engine::SQLite ? QString() : qEnvironmentVariable("TESSALY_BENCH_PG");
    const QString name = BenchAccountName(prefix);
    CreateAccountDatabase(admin, name);
    // The connection stays in a local until fill has succeeded. If opening or filling throws, the
    // slot remains empty and no half-filled account is handed out later.
    auto made = std::make_unique<Connection>();
    QString error;
    if (!made->open(host, "postgres", QString(), name, &error))
        throw std::runtime_error("bench: cannot open the account " + name.toStdString() + ": " + error.toStdString());
    fill(*made);
    slot = std::move(made);
    return *slot;
}
