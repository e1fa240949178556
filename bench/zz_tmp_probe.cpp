/*
 * Times loading the BenchOpen rows into a DataSet and destroying it, against copying the same rows
 * from a plain query into vectors and freeing those. One timer runs through each pass, and the
 * printed figures are differences between its readings, cut to whole milliseconds.
 */
#include "bench/BenchSupport.h"
#include "core/db/DataSet.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
namespace {
void Probe(benchmark::State& state, Engine engine) {
    Connection& c = BenchConnection(engine);
    for (auto _ : state) {
        QElapsedTimer t; t.start();
        auto ds = std::make_unique<DataSet>();
        ds->open(c, "SELECT * FROM BenchOpen");
        qint64 a = t.nsecsElapsed();
        ds.reset();
        qint64 b = t.nsecsElapsed();
        std::vector<QVector<QVariant>> keep;
        {
            QSqlQuery q = c.query("SELECT * FROM BenchOpen");
            while (q.next()) { QVector<QVariant> r(12); for (int i=0;i<12;++i) r[i]=q.value(i); keep.push_back(std::move(r)); }
        }
        // Read after the block closes, so the plain figure includes destroying the query.
        qint64 cc = t.nsecsElapsed();
        keep.clear();
        qint64 d = t.nsecsElapsed();
        fprintf(stderr, "open %lld ms, destroy %lld ms, plain keep %lld ms, free %lld ms\n", a/1000000, (b-a)/1000000, (cc-b)/1000000, (d-cc)/1000000);
    }
}
const bool r = [] { RegisterForEngines("ZProbe", Probe); return true; }();
}
