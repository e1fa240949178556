#pragma once
// Shared pieces of the benchmarks: a fresh database per engine (SQLite in a
// temporary folder; PostgreSQL on the server named by TESSALY_BENCH_PG, which
// bench/run starts), and the engine list. Benchmarks use tables of their own.

#include "core/db/Connection.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

// A connection to this run's benchmark database on the engine (created on first use).
Connection& BenchConnection(Engine engine);
// A second database on the same server: the short-message provider's (created on first use).
Connection& BenchProviderConnection(Engine engine);
bool BenchEngineAvailable(Engine engine);
// Closes the benchmark connections while Qt SQL is still alive (before exit).
void CloseBenchConnections();
const char* EngineLabel(Engine engine);

// Registers fn as "<name>/SQLite" and "<name>/PostgreSQL" (the latter only when a server is named).
void RegisterForEngines(const char* name, void (*fn)(benchmark::State&, Engine));

// "WITH RECURSIVE n(i) ..." numbering 1..count, to put before an INSERT ... SELECT ... FROM n.
QString BenchNumbers(int count);
// The goods key of number i in such a statement: 'G' and six digits.
extern const char* const kBenchGoodsKey;

// A chain's stock, in the caller's transaction: `stores` stores S01.., `goods`
// goods G000001.. (colours and sizes, cost 5 from 1,000 at 5,000), 100 of each
// goods in every store, and 10 of each of 5 colours x 2 sizes (C0..C4, Z0..Z1;
// listed in the table BenchVariant) in every store.
void FillBenchChainStock(Connection& c, int stores, int goods);

// The database name of a benchmark's own account: "<prefix>_<pid>". Every
// prefix is listed once in BenchSupport.cpp, the one place that hands them
// out, so two benchmarks never make the same database in one run; a prefix
// not listed there is refused (a std::runtime_error).
QString BenchAccountName(const QString& prefix);

// The session every benchmark starts from, whatever ran before it (repetitions
// run interleaved in random order): the globals as a fresh program has them,
// the account's administrator (001, "system") logged in, and no message
// handler, so every message is answered "No". A benchmark that needs another
// operator or other globals sets them itself after this.
void UseBenchSession();

// Runs a benchmark's body from UseBenchSession; a failed set-up (anything
// thrown) ends that benchmark with its message (State::SkipWithError), not the
// whole run. RegisterForEngines runs every benchmark it registers through it.
void RunBenchGuarded(benchmark::State& state, const std::function<void()>& body);

// A fresh account of its own on the engine's benchmark server, named
// BenchAccountName(prefix), filled once by `fill`; made on first use and kept
// until CloseBenchConnections (never past the database driver's own end). A
// prefix asked for with another `fill` than the first is refused.
Connection& BenchOwnAccount(Engine engine, const QString& prefix, void (*fill)(Connection&));

// `count` connections of their own to `account`'s database, opened on the
// first call for `key` and kept until CloseBenchConnections: workstations
// that stay logged in from one repetition to the next.
std::vector<std::unique_ptr<Connection>>& BenchKeptConnections(Connection& account, const QString& key,
                                                               int count);
