// The traffic monitor's window (run with QT_QPA_PLATFORM=offscreen, or on a display to include
// its painting):
//   open_ms      from creating the window to its first painting over a full ring of 100,000
//                entries (target: under 100 ms);
//   polling      a poll every 25 ms for the given seconds (request, 125-register reply, verdict)
//                with the window open and following the end: the thread's CPU share, the longest
//                a tick came after the 25 ms, and whether the list kept up with the ring at the end.
//
//   zq_traffic_window_bench [seconds]

#include "VelquaSettings.h"
#include "i18n/BuiltInTables.h"
#include "i18n/LocApplication.h"
#include "mainwindow/traffic/TrafficListModel.h"
#include "mainwindow/traffic/TrafficWindow.h"
#include "session/traffic/TrafficRecorder.h"
#include "WindowBenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace zq;

using bench::ThreadCpuSeconds;
using bench::TNoFileDialogs;
using bench::TSilentPrompt;

void RecordPoll(TTrafficRecorder& recorder, std::uint16_t tid) {
    static const std::vector<std::uint8_t> request = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 125};
    static const std::vector<std::uint8_t> reply = [] {
        std::vector<std::uint8_t> bytes = {0, 1, 0, 0, 0, 253, 1, 3, 250};
        bytes.resize(259, 0x3C);
        return bytes;
    }();
    recorder.TrafficBytes(TTrafficDirection::Sent, request);
    recorder.TrafficBytes(TTrafficDirection::Received, reply);
    TTrafficVerdict verdict;
    verdict.RequestTid = tid;
    verdict.Function = 3;
    verdict.Count = 125;
    verdict.Registers = 125;
    verdict.RoundTripUs = 900;
    verdict.Bytes = reply;
    recorder.TrafficVerdict(verdict);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    i18n::UseBuiltInTexts(i18n::LocApplication, i18n::kLocEnglish);

    TTrafficRecorder recorder;
    for (int i = 0; i < 34000; ++i)
        RecordPoll(recorder, static_cast<std::uint16_t>(i));
    TVelquaSettings settings;
    TSilentPrompt prompt;
    TNoFileDialogs dialogs;

    QElapsedTimer open;
    const double openCpu0 = ThreadCpuSeconds();
    open.start();
    mainwindow::TfmTraffic window({recorder.Ring(), settings, ".", prompt, dialogs, "/tmp"});
    window.Open();
    window.repaint();
    QApplication::processEvents();
    const double openMs = static_cast<double>(open.nsecsElapsed()) / 1e6;
    std::printf("open_ms %.1f, its cpu_ms %.1f (rows %d)\n", openMs, (ThreadCpuSeconds() - openCpu0) * 1e3,
                window.Model().rowCount());

    std::uint16_t tid = 0;
    double lateMaxMs = 0;
    qint64 lastNs = 0;
    const double cpuShare = bench::PollEvery25Ms(seconds, [&](qint64 now) {
        lateMaxMs = std::max(lateMaxMs, static_cast<double>(now - lastNs - 25'000'000) / 1e6);
        lastNs = now;
        RecordPoll(recorder, ++tid);
    });
    window.Refresh();
    const QScrollBar* bar = window.List().verticalScrollBar();
    std::printf("polling %d s: cpu %.1f%%, a tick at most %.1f ms late, rows %d of %zu, at end %s\n", seconds,
                100.0 * cpuShare, lateMaxMs, window.Model().rowCount(), recorder.Ring().Size(),
                bar->value() == bar->maximum() ? "yes" : "no");
    return 0;
}
