// The trend window following a poll every 25 ms of 16 registers, all of them on the chart (run
// with QT_QPA_PLATFORM=offscreen, or on a display to include putting the pixels on screen):
// the thread's CPU share over the given seconds, which holds the readings' bookkeeping and the
// window's own refreshes and paintings (target: under 10% of a core together with the poll).
//
//   zq_trend_window_bench [seconds]

#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "mainwindow/trend/TrendWindow.h"
#include "session/trend/TrendHistory.h"
#include "transport/DateTime.h"
#include "../WindowBenchSupport.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using namespace zq;

constexpr int kRegisters = 16;

using bench::TNoFileDialogs;
using bench::TSilentPrompt;

trend::TTrendRegister Describe(std::uint16_t reg) {
    trend::TTrendRegister described;
    described.Register = reg;
    described.Name = "Register " + std::to_string(reg);
    described.Group = "Group";
    return described;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);

    trend::TTrendHistory history;
    TSilentPrompt prompt;
    TNoFileDialogs dialogs;
    mainwindow::TTrendWindow window(history, dialogs, prompt, [] { return trend::TrendTimeOf(Now()); });
    for (int i = 0; i < kRegisters; ++i)
        window.AddRegister(Describe(static_cast<std::uint16_t>(i)));
    window.resize(900, 600);
    window.show();
    QApplication::processEvents();

    std::array<std::uint16_t, kRegisters> values{};
    std::uint32_t tick = 0;
    const double cpuShare = bench::PollEvery25Ms(seconds, [&](qint64) {
        ++tick;
        for (int i = 0; i < kRegisters; ++i)
            values[i] = static_cast<std::uint16_t>(1000 + 800 * std::sin(tick / (20.0 + i)) + (tick * 7 + i) % 13);
        history.Read(0, values, trend::TrendTimeOf(Now()), Describe);
    });
    std::printf("trend of %d registers, a poll every 25 ms for %d s: cpu %.1f%% of a core (%u polls)\n", kRegisters,
                seconds, 100.0 * cpuShare, tick);
    return 0;
}
