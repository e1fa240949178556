// Benchmarks register themselves from static initialisers through
// RegisterForEngines; this main starts Qt and runs them. A widget application
// (offscreen unless told otherwise), so benchmarks can draw text and grids.
#include "bench/BenchSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseBenchConnections();
    return 0;
}
