// The write set's state (count, label text, buttons) with 65,536 registers in
// windows and 10 of them marked for writing. It is refreshed after every
// reported event, so it must stay far below a millisecond: the target is 50
// microseconds.
#include "RegisterWriteSet.h"
#include "engine/Connection.h"
#include "engine/ManualTimer.h"
#include "i18n/BuiltInTables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zq;

void BM_UpdateWriteSetState(benchmark::State& state) {
    i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);
    const auto windowSize = static_cast<std::uint32_t>(state.range(0));
    engine::TManualTimerSource timers;
    auto connection = engine::TMBUConnection::Create({timers}, 1, 0, 125);
    for (std::uint32_t first = 0; first < engine::kRegisterNumbers; first += windowSize)
        connection->AddWindow(static_cast<std::uint16_t>(first),
                              std::min(windowSize, engine::kRegisterNumbers - first), "Group", 0.001);
    for (std::uint16_t reg = 1000; reg < 65000; reg += 6400) {
        for (int w = 0; w < connection->WindowCount(); ++w) {
            engine::TMBUTransferWindow& window = *connection->Windows(w);
            if (window.Contains(reg) && window.SetWriteValue(reg, 1))
                window.SetState(reg, engine::stMarkedForWriting);
        }
    }
    if (PendingCount(connection.get()) != 10)
        state.SkipWithError("not 10 entries");
    for (auto _ : state) {
        TWriteSetState writeSet = WriteSetState(connection.get());
        benchmark::DoNotOptimize(writeSet);
    }
    state.SetLabel(std::to_string(connection->WindowCount()) + " windows");
}
// One window of all registers; 512 windows of 128; 4,096 windows of 16.
BENCHMARK(BM_UpdateWriteSetState)->Arg(65536)->Arg(128)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
