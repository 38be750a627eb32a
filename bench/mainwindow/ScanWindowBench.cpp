// Finding a device in the window (run with QT_QPA_PLATFORM=offscreen): the unit scan of 247 unit
// ids where none answers, each with a 100 ms time-out, from the event loop against a silent line
// on loopback (target: under 26 s: time-outs dominate, no extra delay per unit), with the thread's
// CPU meanwhile and the longest gap between two turns of the event loop (the window stays live).
//
//   zq_scan_window_bench

#include "ScriptedBus.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "mainwindow/scan/FindDevicesDialog.h"
#include "widgets/LabeledEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    zq::i18n::UseBuiltInTexts(zq::i18n::LocApplication, zq::i18n::kLocEnglish);
    zq::test::TFakeModbusServer server;
    zq::test::TScriptedBus line;
    line.Absent = std::nullopt;
    line.Serve(server, 300);

    zq::mainwindow::TFindDevicesDialog dialog;
    zq::mainwindow::TScanTarget target;
    target.Host = "127.0.0.1";
    target.Port = static_cast<std::uint16_t>(server.Port());
    dialog.Prepare(target);
    dialog.leTimeOut->SetText("100");
    dialog.show();

    // A 10 ms heartbeat: the longest it waited tells how long the event loop was held.
    QElapsedTimer beat;
    qint64 longestGap = 0;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, beat.restart());
    });
    QElapsedTimer clock;
    double cpuBefore = 0;
    QTimer::singleShot(0, [&] {
        cpuBefore = ThreadCpuSeconds();
        clock.start();
        beat.start();
        heart.start(10);
        dialog.btStartClick();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clock.isValid() && !dialog.Scanning())
            application.quit();
    });
    watch.start(50);
    application.exec();
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    std::printf("scan_247_silent_units_s %.2f (target: under 26)\n", seconds);
    std::printf("requests %zu\n", dialog.Runner().Requests());
    std::printf("thread_cpu_s %.3f (%.2f%%)\n", cpu, 100.0 * cpu / seconds);
    std::printf("longest_event_loop_gap_ms %lld (heartbeat every 10)\n", static_cast<long long>(longestGap));
    return seconds < 26.0 ? 0 : 1;
}
