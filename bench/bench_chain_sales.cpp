// A chain's busy hour on one server: the tills of several stores ring up
// online sales at the same moment, each till its own process
// (tessaly_till_worker). On PostgreSQL 4 stores of 5 tills, 20 processes; on
// SQLite one store of 5 tills on one file. Each till saves 200 sales of 3 to
// 6 lines (a card on one sale in ten, a return in thirty) through the till's
// saving routine, over FillBenchChainStock's goods and stock, 10,000 cards
// and 50,000 closed sales. The floor: the same rows written by as many
// processes through statements prepared in advance, one transaction per
// sale, no checks. Both sides start their processes first and time from the
// moment all are told to begin until the last one has ended; a failed sale
// fails the run.

#include "bench/BenchSupport.h"


#include <QProcess>
#include <memory>
#include <vector>

namespace {
constexpr int kGoods = 5000;
constexpr int kCards = 10000;
constexpr int kOldSales = 50000; // three lines each, closed
constexpr int kTillsPerStore = 5;
constexpr int kSalesEach = 200;
int g_round = 0;

int storesOf(Engine engine) { return engine == Engine::PostgreSQL ? 4 : 1; }

void fillChain(Connection& c) {
    {
        TransactionGuard tx(c);
        FillBenchChainStock(c, 4, kGoods);
        c.exec(BenchNumbers(kCards) +
               QStringLiteral("INSERT INTO QTCards(CardNo, CardsCode, CardType, SalesType, Amount, PointTotal, "
                              "TotalSaleAmount, TotalSaleCount) SELECT 'BN' || CAST(i AS VARCHAR(10)), 'BC' || "
                              "CAST(i AS VARCHAR(10)), CASE WHEN i % 2 = 0 THEN ? ELSE ? END, ?, 1000000, 0, 0, 0 "
                              "FROM n"),
               {QStringLiteral("储值卡"), QStringLiteral("普通会员卡"), QStringLiteral("固定折扣")});
        c.exec(BenchNumbers(kOldSales) +
               QStringLiteral("INSERT INTO QTSaleOrder(OrderNo, OrderDate, StoreNo, ShopNo, Amount, RealAmount, "
                              "TotalFlag, UploadID) SELECT 'OLD' || CAST(i AS VARCHAR(10)), '2026-11-01 10:00:00', "
                              "'S0' || CAST((i - 1) % 4 + 1 AS VARCHAR(1)), 'SH1', 30, 30, 1, 'old-' || CAST(i AS "
                              "VARCHAR(10)) FROM n"));
        for (int line = 1; line <= 3; ++line)
            c.exec(BenchNumbers(kOldSales) +
                       QStringLiteral("INSERT INTO QTSaleOrderDetail(OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, "
                                      "Quantity, Price, Amount, ReturnQuantity) SELECT 'OLD' || CAST(i AS "
                                      "VARCHAR(10)), ?, 'G' || substr(CAST(1000000 + (i * 3 + ?) % %1 + 1 AS "
                                      "VARCHAR(10)), 2, 6), 'C0', 'Z0', 1, 10, 10, 0 FROM n")
                           .arg(kGoods),
                   {line, line});
        tx.commit();
    }
    if (c.isPostgres()) c.exec("VACUUM ANALYZE");
}

Connection& chainOn(Engine engine) { return BenchOwnAccount(engine, QStringLiteral("benchchain"), fillChain); }

// The sales of the run before are gone and the returned lines returnable again.
void resetRun(Connection& c) {
    c.exec("DELETE FROM QTSaleOrderDetail WHERE OrderNo LIKE 'CS%'");
    c.exec("DELETE FROM QTSaleOrder WHERE OrderNo LIKE 'CS%'");
    c.exec("UPDATE QTSaleOrderDetail SET ReturnQuantity=0, ReturnFlag=0 WHERE OrderNo LIKE 'OLD%' AND "
           "ReturnQuantity<>0");
    if (c.isPostgres()) c.exec("VACUUM QTSaleOrder, QTSaleOrderDetail, QTCards");
}

void runTills(benchmark::State& state, Engine engine, const char* mode) {
    Connection& c = chainOn(engine);
    const int stores = storesOf(engine);
    const int tills = stores * kTillsPerStore;
    for (auto _ : state) {
        state.PauseTiming();
        resetRun(c);
        const int round = g_round++;
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int t = 0; t < tills; ++t) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QStringLiteral(TESSALY_TILL_WORKER),
                     {QString::fromLatin1(mode), "--server=" + c.server(), "--database", c.database(),
                      "--data-folder", DataFolder(), "--store", QString::number(t / kTillsPerStore + 1), "--till",
                      QString::number(t), "--count", QString::number(kSalesEach), "--goods", QString::number(kGoods),
                      "--cards", QString::number(kCards), "--round", QString::number(round)});
            workers.push_back(std::move(p));
        }
        for (auto& p : workers) {
            QByteArray out;
            while (!out.contains("READY\n")) {
                if (!p->waitForReadyRead(120000)) {
                    state.SkipWithError(("a till did not start: " + out + p->readAllStandardError()).constData());
                    return;
                }
                out += p->readAllStandardOutput();
            }
        }
        state.ResumeTiming();
        for (auto& p : workers) {
            p->write("go\n");
            p->waitForBytesWritten(10000);
        }
        bool ok = true;
        QByteArray firstError;
        for (auto& p : workers) {
            const bool finished = p->waitForFinished(600000);
            const QByteArray out = p->readAllStandardOutput();
            if (!finished || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                ok = false;
                if (firstError.isEmpty()) firstError = out.isEmpty() ? QByteArray("a till failed") : out.left(400);
            }
        }
        state.PauseTiming();
        const int saved = c.scalar("SELECT COUNT(*) FROM QTSaleOrder WHERE OrderNo LIKE 'CS%'").toInt();
        if (!ok || saved != tills * kSalesEach) {
            state.SkipWithError(firstError.isEmpty() ? "a sale is missing" : firstError.constData());
            return;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * tills * kSalesEach);
}

void ChainSales(benchmark::State& state, Engine engine) { runTills(state, engine, "save"); }
void ChainSalesFloor(benchmark::State& state, Engine engine) { runTills(state, engine, "floor"); }

const bool registered = [] {
    RegisterForEngines("ChainSales", ChainSales);
    RegisterForEngines("ChainSales_Floor", ChainSalesFloor);
    return true;
}();

} // namespace
