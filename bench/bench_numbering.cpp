// Taking document numbers, each in a transaction of its own as a save takes
// it, beside the floor it cannot beat: a single-row update of the same counter
// row in a transaction of its own.

#include "bench/BenchSupport.h"

#include "core/Numbering.h"

namespace {
constexpr int kTakes = 1000;

// The counter table as the account has it, with one row per scheme.
void ensureBills(Connection& c) {
    if (!c.hasTable("JBBill")) {
        c.exec("CREATE TABLE JBBill (BillName VARCHAR(40) NOT NULL PRIMARY KEY, PreNo VARCHAR(10), "
               "OrderNo BIGINT, BillLine BIGINT, BillDate TIMESTAMP, BillCount INTEGER)");
        c.exec("INSERT INTO JBBill(BillName, PreNo) VALUES('BenchCounter','XS')");
        c.exec("INSERT INTO JBBill(BillName, PreNo) VALUES('BenchDaily','XS')");
        c.clearColumnCache();
    }
    c.exec("UPDATE JBBill SET OrderNo=NULL, BillLine=NULL, BillDate=NULL");
}

void TakeBillNoCounter(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureBills(c);
    for (auto _ : state) {
        for (int i = 0; i < kTakes; ++i)
            benchmark::DoNotOptimize(GetBillNoByCounter(c, "BenchCounter", 1, "1111", 6));
        state.PauseTiming();
        c.exec("UPDATE JBBill SET OrderNo=NULL");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}

void TakeBillNoDaily(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    ensureBills(c);
    for (auto _ : state) {
        for (int i = 0; i < kTakes; ++i)
            benchmark::DoNotOptimize(GetBillNoByDate(c, "BenchDaily", 1));
        state.PauseTiming();
        c.exec("UPDATE JBBill SET BillLine=NULL, BillDate=NULL");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}

// The floor: the same row updated once per transaction.
void updateFloor(benchmark::State& state, Engine engine, const char* billName) {
    Connection& c = BenchConnection(engine);
    ensureBills(c);
    const QString sql = QStringLiteral("UPDATE JBBill SET OrderNo=COALESCE(OrderNo,0)+1 WHERE BillName=?");
    for (auto _ : state) {
        for (int i = 0; i < kTakes; ++i) {
            c.begin();
            c.exec(sql, {QString::fromLatin1(billName)}).finish();
            c.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * kTakes);
}

void TakeBillNoCounterFloor(benchmark::State& state, Engine engine) {
    updateFloor(state, engine, "BenchCounter");
}
void TakeBillNoDailyFloor(benchmark::State& state, Engine engine) {
    updateFloor(state, engine, "BenchDaily");
}

const bool registered = [] {
    RegisterForEngines("TakeBillNo_Counter", TakeBillNoCounter);
    RegisterForEngines("TakeBillNo_Counter_Floor", TakeBillNoCounterFloor);
    RegisterForEngines("TakeBillNo_Daily", TakeBillNoDaily);
    RegisterForEngines("TakeBillNo_Daily_Floor", TakeBillNoDailyFloor);
    return true;
}();

} // namespace
