// One cycle's search for the register to read, over windows that together
// cover 65,535 registers. The target is one cycle in under 200 microseconds, so
// polling every 25 ms costs under 1% of a core.
#include "engine/ReadSelection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace zq::engine;

constexpr zq::TDateTime kNow = 46000.5;
constexpr std::uint32_t kRegisters = 65535;

struct TWindows {
    TMBRegPropertiesList Properties;
    std::vector<std::unique_ptr<TMBUTransferWindow>> List;
};

// Windows of windowSize registers from register 0 on, every register read a
// moment ago except one in the middle, which is overdue.
std::unique_ptr<TWindows> MakeWindows(std::uint32_t windowSize, bool oneDue) {
    auto windows = std::make_unique<TWindows>();
    for (std::uint32_t first = 0; first < kRegisters; first += windowSize) {
        const std::uint32_t count = std::min(windowSize, kRegisters - first);
        auto window = std::make_unique<TMBUTransferWindow>(0, static_cast<std::uint16_t>(first), count,
                                                           windows->Properties);
        window->SetUpdatePeriod(zq::MsToDateTime(1000));
        for (std::uint32_t i = 0; i < count; ++i)
            window->StoreValue(static_cast<std::uint16_t>(first + i), 1, kNow - zq::MsToDateTime(500));
        windows->List.push_back(std::move(window));
    }
    if (oneDue) {
        TMBUTransferWindow& middle = *windows->List[windows->List.size() / 2];
        middle.StoreValue(static_cast<std::uint16_t>(middle.First() + 1), 1, kNow - zq::MsToDateTime(2000));
    }
    return windows;
}

// The read phase of a cycle: the most overdue register and its widening.
void BM_ReadSelection(benchmark::State& state) {
    const auto windowSize = static_cast<std::uint32_t>(state.range(0));
    const bool oneDue = state.range(1) != 0;
    const auto windows = MakeWindows(windowSize, oneDue);
    for (auto _ : state) {
        auto range = SelectReadRange(windows->List, kNow, 125);
        benchmark::DoNotOptimize(range);
    }
    state.counters["windows"] = static_cast<double>(windows->List.size());
}

// The write phase's search when WritePending is set but nothing is marked,
// which a cycle pays before its read.
void BM_WriteSearch(benchmark::State& state) {
    const auto windows = MakeWindows(static_cast<std::uint32_t>(state.range(0)), false);
    for (auto _ : state) {
        auto target = FindWriteTarget(windows->List);
        benchmark::DoNotOptimize(target);
    }
    state.counters["windows"] = static_cast<double>(windows->List.size());
}

// {window size, one register due}: one window of everything, groups of a
// read's size, or small groups; with a register to widen, or nothing due.
BENCHMARK(BM_ReadSelection)
    ->ArgNames({"window", "due"})
    ->Args({65535, 1})
    ->Args({65535, 0})
    ->Args({125, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSearch)->ArgName("window")->Arg(65535)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
