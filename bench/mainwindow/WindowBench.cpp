// The main window's costs, measured on the real widgets (run with QT_QPA_PLATFORM=offscreen, or
// on a display to include its painting):
//   BM_WindowWait_Delayed500   the window's wait for a reply that a libmodbus server holds 500 ms:
//                              CPU of the waiting thread per request, and how late input posted
//                              every 50 ms is handled meanwhile (late_max_ms: the window is not
//                              frozen);
//   BM_PollWait_Delayed500     the same wait blocking in poll() on the socket, for reference.
//   BM_LogAppend               lines of about 80 characters through the exchange log into the shown
//                              list: time per line (the event loop running now and then), memory the
//                              process grows by, and the slowest jump to a random row with repaint.
//   BM_Polling                 the window polling one 125-register group every 100 ms with request
//                              and response lines logged (values: with the 125 values in each
//                              response line): CPU of the window's thread as a share of the run.
// CPU figures are the calling thread's own (the test servers run on threads of their own).

#include "BenchClient.h"
#include "LibModbusServer.h"
#include "ModBusClient.h"
#include "VelquaSettings.h"
#include "i18n/LocApplication.h"
#include "i18n/LocGroupData.h"
#include "mainwindow/EventLoopWait.h"
#include "mainwindow/LogListView.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// How the client's OnTimeOutWait spends a wait: as the window does, or (the reference) blocking
// in poll() on the socket, which is all a client without a window needs.
enum class TWaitHook { Window, Poll };

void WaitForSlowReplies(benchmark::State& state, TWaitHook hook) {
    // 0: nothing else happens; 1: a 25 ms timer ticks as the engine's does; 2: besides, input
    // arrives every 50 ms; 3: besides, the window repaints for each input (its painting is then
    // part of the figure).
    const int events = static_cast<int>(state.range(0));
    zq::test::TLibModbusServer server(125);
    server.SetReplyDelay(std::chrono::milliseconds(500));
    zq::TModBusClient client;
    zq::test::ConnectBenchClient(client, server.Port());
    long waits = 0;
    client.OnTimeOutWait = [&](zq::TModBusClient& sender) {
        ++waits;
        if (hook == TWaitHook::Poll) {
            pollfd entry{sender.SocketHandle(), POLLIN, 0};
            poll(&entry, 1, static_cast<int>(sender.RemainingWait().count()));
            return;
        }
        zq::mainwindow::TEventLoopWait::Wait(sender);
    };

    // A shown window that gets "input" every 50 ms, posted from another thread as the window
    // system posts it: how late it is handled tells whether the window froze (late_max_ms).
    QWidget window;
    window.resize(300, 200);
    window.show();
    std::atomic<bool> posting{false};
    std::atomic<bool> stop{false};
    double lateMaxMs = 0;
    std::thread input([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!posting)
                continue;
            const auto posted = Clock::now();
            QMetaObject::invokeMethod(
                &window,
                [&, posted] {
                    lateMaxMs = std::max(
                        lateMaxMs, std::chrono::duration<double, std::milli>(Clock::now() - posted).count());
                    if (events >= 3)
                        window.repaint();
                },
                Qt::QueuedConnection);
        }
    });
    QTimer engineTicks;
    QObject::connect(&engineTicks, &QTimer::timeout, [] {});
    if (events >= 1)
        engineTicks.start(25);
    QCoreApplication::processEvents();
    std::vector<std::uint16_t> values(125);
    long requests = 0;
    waits = 0;
    const double cpuStart = ThreadCpuSeconds();
    posting = events >= 2;
    bool failed = false;
    for (auto _ : state) {
        if (!client.ReadHoldingRegisters(0, 125, values)) {
            failed = true;
            break;
        }
        ++requests;
    }
    const double cpu = ThreadCpuSeconds() - cpuStart;
    stop = true;
    input.join();
    QCoreApplication::processEvents();
    if (failed) {
        state.SkipWithError("request failed");
        return;
    }
    state.counters["cpu_ms_per_req"] = cpu * 1e3 / static_cast<double>(requests);
    state.counters["waits_per_req"] = static_cast<double>(waits) / static_cast<double>(requests);
    if (hook == TWaitHook::Window)
        state.counters["late_max_ms"] = lateMaxMs;
}

void BM_WindowWait_Delayed500(benchmark::State& state) {
    WaitForSlowReplies(state, TWaitHook::Window);
}
void BM_PollWait_Delayed500(benchmark::State& state) {
    WaitForSlowReplies(state, TWaitHook::Poll);
}

std::string LogLine(long n, bool russian) {
    // A response line with a running number: about 80 characters (Cyrillic takes two bytes each).
    std::string line = russian ? "16:09:39: Приняты данные о содержимом регистров  ( <1 мс, 100-105: 1,2,3,4,"
                               : "16:09:39: Received register values data  ( <1 ms, 100-105: 1,2,3,4,5,";
    line += std::to_string(n);
    line += ')';
    return line;
}

struct TBenchWindow {
    QTemporaryDir Dir;
    zq::TVelquaSettings Settings;
    std::unique_ptr<zq::mainwindow::TfmMain_ZQ485CL> Window;

    TBenchWindow() { Settings.Language = zq::i18n::kLocEnglish; }
    zq::mainwindow::TfmMain_ZQ485CL& Show() {
        Window = std::make_unique<zq::mainwindow::TfmMain_ZQ485CL>(zq::mainwindow::TMainWindowServices{
            .Settings = Settings, .AppDir = Dir.path().toStdString(), .FirstInstance = false});
        Window->show();
        QCoreApplication::processEvents();
        return *Window;
    }
};

void BM_LogAppend(benchmark::State& state) {
    const long lines = state.range(0);
    const bool russian = state.range(1) != 0;
    TBenchWindow bench;
    zq::mainwindow::TfmMain_ZQ485CL& window = bench.Show();
    auto* view = window.findChild<zq::mainwindow::TLogListView*>("lbStatesHistory");
    double seconds = 0;
    double grownMb = 0;
    double jumpMaxMs = 0;
    for (auto _ : state) {
        window.Controller().ClearLog();
        QCoreApplication::processEvents();
        const double before = ResidentMegabytes();
        const auto start = Clock::now();
        for (long n = 0; n < lines; ++n) {
            window.Controller().AddLogLine("", LogLine(n, russian));
            // The program's event loop runs between exchanges.
            if (n % 1000 == 999)
                QCoreApplication::processEvents();
        }
        view->Flush();
        QCoreApplication::processEvents();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        grownMb = ResidentMegabytes() - before;

        std::mt19937 random(7);
        std::uniform_int_distribution<int> row(0, static_cast<int>(lines) - 1);
        for (int jump = 0; jump < 20; ++jump) {
            const auto jumpStart = Clock::now();
            view->scrollTo(view->model()->index(row(random), 0), QAbstractItemView::PositionAtCenter);
            view->viewport()->repaint();
            jumpMaxMs = std::max(jumpMaxMs,
                                 std::chrono::duration<double, std::milli>(Clock::now() - jumpStart).count());
        }
    }
    state.counters["us_per_line"] = seconds * 1e6 / static_cast<double>(lines);
    state.counters["grown_MB"] = grownMb;
    state.counters["jump_max_ms"] = jumpMaxMs;
}

void BM_Polling(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const bool values = state.range(1) != 0;
    zq::test::TLibModbusServer server(125);
    TBenchWindow bench;
    bench.Settings.MBBIP = "127.0.0.1";
    bench.Settings.MBBPort = server.Port();
    bench.Settings.MBUID = 1;
    bench.Settings.MBTUpdatePer = 25; // the engine looks every tick, so the group is read as soon as due
    bench.Settings.LogReq = true;
    bench.Settings.LogRep = true;
    bench.Settings.LogVal = values;
    bench.Settings.MBURHGroups = {
        zq::TMBURHGroup{.Lo = 0, .Hi = 124, .UpdatePer = 100, .En = true, .Name = "G"}};
    zq::mainwindow::TfmMain_ZQ485CL& window = bench.Show();
    double cpuPct = 0;
    double results = 0;
    for (auto _ : state) {
        window.btConnectionClick();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        const double cpuStart = ThreadCpuSeconds();
        const auto start = Clock::now();
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        cpuPct = 100.0 * (ThreadCpuSeconds() - cpuStart) / wall;
        results = window.Controller().Results() / wall;
        window.btConnectionClick();
    }
    state.counters["cpu_pct"] = cpuPct;
    state.counters["reads_per_s"] = results;
}

BENCHMARK(BM_WindowWait_Delayed500)
    ->ArgName("events")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();
BENCHMARK(BM_PollWait_Delayed500)
    ->ArgName("events")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();
BENCHMARK(BM_LogAppend)
    ->ArgNames({"lines", "russian"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Polling)
    ->ArgNames({"seconds", "values"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    zq::i18n::RegisterTextGroups(zq::i18n::LocApplication);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
