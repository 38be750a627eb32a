// QT_QPA_PLATFORM=offscreen build/bench/mainwindow/trend/zq_trend_bench
//
// Targets: a redraw of 16 series of 1,000,000 samples each under 30 ms; one poll cycle's samples
// (16 registers) appended under 10 us; at most 16 bytes a sample.
#include "mainwindow/trend/TrendPlot.h"
#include "session/trend/TrendHistory.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace zq;

constexpr int kSeries = 16;
constexpr std::size_t kSamples = 1'000'000;

// 16 registers read every 100 ms for about 28 hours, with a time-out now and then: slow
// processes (periods of one to seventeen hours) with a little noise, as plant values are.
// `wild` makes every register swing through its whole range within every pixel column, the worst
// case for the painting (each column a full-height stroke).
const trend::TTrendHistory& BigHistory(bool wild) {
    static std::unique_ptr<trend::TTrendHistory> made[2];
    std::unique_ptr<trend::TTrendHistory>& history = made[wild ? 1 : 0];
    if (!history)
        history = [wild] {
            auto h = std::make_unique<trend::TTrendHistory>();
            for (std::uint16_t reg = 0; reg < kSeries; ++reg)
                h->Track(trend::TTrendRegister{reg, "R", "G", {}});
            std::uint16_t values[kSeries];
            for (std::size_t i = 0; i < kSamples; ++i) {
                for (int s = 0; s < kSeries; ++s)
                    values[s] = static_cast<std::uint16_t>(
                        30000 +
                        20000 * std::sin(static_cast<double>(i) *
                                         (wild ? 0.01 * (s + 1) : 1.0 / (6000.0 * (s + 1)))) +
                        static_cast<double>((i * 7919) % 200));
                const auto time = static_cast<trend::TTrendTime>(i) * 100;
                h->Read(0, values, time, [](std::uint16_t reg) {
                    return trend::TTrendRegister{reg, "", "", {}};
                });
                if (i % 50'000 == 49'999)
                    h->Break(time + 50);
            }
            return h;
        }();
    return *history;
}

void BM_RedrawWholeHistory(benchmark::State& state) {
    const trend::TTrendHistory& history = BigHistory(state.range(1) != 0);
    mainwindow::TTrendPlot plot;
    std::vector<mainwindow::TTrendPlot::TLine> lines;
    for (std::uint16_t reg = 0; reg < kSeries; ++reg)
        lines.push_back({&history.Find(reg)->Series, QColor::fromHsv(reg * 22, 255, 200)});
    plot.SetLines(std::move(lines));
    plot.SetFollow(false);
    const trend::TTrendSeries& first = history.Find(0)->Series;
    // The whole history, or its last 10 minutes.
    const trend::TTrendTime end = first.Back().Time + 1;
    plot.SetSpan(state.range(0) == 0 ? first[0].Time : end - 600'000, end);
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        plot.Render(painter, image.rect());
    }
    state.counters["samples"] = static_cast<double>(kSeries * first.Size());
}
BENCHMARK(BM_RedrawWholeHistory)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"last10min", "wild"})
    ->Unit(benchmark::kMillisecond);

void BM_AppendPollCycle(benchmark::State& state) {
    trend::TTrendHistory history;
    std::uint16_t values[kSeries] = {};
    trend::TTrendTime time = 0;
    auto describe = [](std::uint16_t reg) { return trend::TTrendRegister{reg, "", "", {}}; };
    for (auto _ : state) {
        history.Read(0, values, time, describe);
        time += 100;
    }
    state.counters["bytes/sample"] = static_cast<double>(history.Find(0)->Series.Bytes()) /
                                     static_cast<double>(history.Find(0)->Series.Size());
}
BENCHMARK(BM_AppendPollCycle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
