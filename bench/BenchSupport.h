#pragma once
// Shared pieces of the benchmarks: a fresh database per engine (SQLite in a
// temporary folder; PostgreSQL on the server named by TESSALY_BENCH_PG, which
// bench/run starts), and the engine list. Benchmarks use tables of their own.

#include "core/db/Connection.h"

#include <benchmark/benchmark.h>

// A connection to this run's benchmark database on the engine (created on first use).
Connection& BenchConnection(Engine engine);
bool BenchEngineAvailable(Engine engine);
// Closes the benchmark connections while Qt SQL is still alive (before exit).
void CloseBenchConnections();
const char* EngineLabel(Engine engine);

// Registers fn as "<name>/SQLite" and "<name>/PostgreSQL" (the latter only when a server is named).
void RegisterForEngines(const char* name, void (*fn)(benchmark::State&, Engine));
