// QT_QPA_PLATFORM=offscreen build/bench/mainwindow/grid/zq_grid_bench
#include "FakeModbusServer.h"
#include "engine/Connection.h"
#include "engine/ManualTimer.h"
#include "i18n/BuiltInTables.h"
#include "mainwindow/grid/RegisterGridPane.h"
#include "mainwindow/grid/RegisterGridView.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

using namespace zq;

class TNoClipboard final : public IClipboard {
public:
    void SetText(const std::string&) override {}
};

// A connected engine with one group of 65,535 registers, a few of them with assignments, shown
// in a pane of the size of a maximised window.
struct TBigGroup {
    TBigGroup() {
        engine = engine::TMBUConnection::Create({timers}, 1, 0, 125);
        if (!engine->Connect("127.0.0.1", server.Port(), 1000))
            throw std::runtime_error("no loopback connection");
        for (std::uint16_t address = 1000; address < 1100; ++address)
            engine->SetRegisterProperties(address, "Register " + std::to_string(address), false, false, false,
                                          false, false, 0, 0xFFFF);
        engine->AddWindow(0, 65535, "Everything", 1.0);
        pane.resize(1200, 900);
        pane.show();
        pane.MBUConnectionWindowsChange(engine.get());
        QApplication::processEvents();
    }

    engine::TManualTimerSource timers;
    zq::test::TFakeModbusServer server;
    engine::TMBUConnectionHandle engine;
    std::array<std::int32_t, 5> widths = {60, 250, 80, 80, 80};
    TNoClipboard clipboard;
    grid::TRegisterGridPane pane{[this] { return engine.get(); }, widths, clipboard};
};

// Made by the first benchmark that needs it; main frees it while the application still exists
// (a widget must not outlive QApplication).
std::unique_ptr<TBigGroup>& RigHolder() {
    static std::unique_ptr<TBigGroup> rig;
    return rig;
}

TBigGroup& Rig() {
    std::unique_ptr<TBigGroup>& rig = RigHolder();
    if (!rig)
        rig = std::make_unique<TBigGroup>();
    return *rig;
}

void BM_ShowGroup(benchmark::State& state) {
    auto& rig = Rig();
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        rig.pane.ShowGroup(rig.engine.get(), 0);
        if (paint)
            QApplication::processEvents(); // the repaint the change asked for
    }
}
BENCHMARK(BM_ShowGroup)->Arg(0)->Arg(1)->ArgNames({"repaint"})->Unit(benchmark::kMillisecond);

// One read of 125 registers from register `first` with the grid scrolled to its end: the read of
// the last registers is on screen, the one of registers 10 to 134 is not.
void BM_UpdateReadCells(benchmark::State& state) {
    const auto first = static_cast<std::uint16_t>(state.range(0));
    const auto last = static_cast<std::uint16_t>(first + 124);
    const bool paint = state.range(1) != 0;
    auto& rig = Rig();
    rig.pane.ShowGroup(rig.engine.get(), 0);
    auto* bar = rig.pane.sgMBURegisters->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    auto* window = rig.engine->Windows(0);
    std::uint16_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (std::uint32_t reg = first; reg <= last; ++reg)
            window->StoreValue(static_cast<std::uint16_t>(reg), value, 46000.5);
        state.ResumeTiming();
        rig.pane.UpdateReadCells(*rig.engine, first, last);
        if (paint)
            QApplication::processEvents(); // the repaint the change asked for
    }
    bar->setValue(0);
}
BENCHMARK(BM_UpdateReadCells)
    ->ArgsProduct({{10, 65410}, {0, 1}})
    ->ArgNames({"first", "repaint"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RigHolder().reset();
    return 0;
}
