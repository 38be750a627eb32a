// Cycles per second of the engine on the real Qt timer against a local
// libmodbus server: RequestPeriod 25 ms and one 125-register window, for ten
// seconds. A 25 ms tick allows 40 cycles a second at most; the target is 39.
#include "LibModbusServer.h"
#include "engine/Connection.h"
#include "engine/qt/QtTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace zq::engine;

// updateMs 0 keeps the window always due, so every cycle makes a read; with
// 25 ms a register read near the end of one tick is not yet due at the next.
void BM_PollingRate(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const double updateMs = static_cast<double>(state.range(1));
    zq::test::TLibModbusServer server(125);
    TQtTimerSource timers;
    long reads = 0;
    long errors = 0;
    std::chrono::duration<double> elapsed{0};
    for (auto _ : state) {
        auto engine = TMBUConnection::Create({timers}, 1, 0, 125);
        engine->OnRead = [&](TMBUConnection&, std::uint16_t, std::uint16_t, std::span<const std::uint16_t>) {
            ++reads;
        };
        engine->OnError = [&](TMBUConnection&) { ++errors; };
        if (!engine->Connect("127.0.0.1", server.Port(), 1000)) {
            state.SkipWithError("cannot connect to the local server");
            break;
        }
        engine->AddWindow(0, 125, "bench", zq::MsToDateTime(updateMs));
        if (!engine->SetTiming(25, 1000)) {
            state.SkipWithError("SetTiming refused");
            break;
        }
        engine->SetPaused(false);
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const auto start = std::chrono::steady_clock::now();
        loop.exec();
        elapsed += std::chrono::steady_clock::now() - start;
        engine.Release();
    }
    state.counters["reads_per_second"] = static_cast<double>(reads) / elapsed.count();
    state.counters["errors"] = static_cast<double>(errors);
}

BENCHMARK(BM_PollingRate)
    ->ArgNames({"seconds", "update_ms"})
    ->Args({10, 0})
    ->Args({10, 25})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
