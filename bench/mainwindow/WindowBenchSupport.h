#pragma once
// What the window benchmarks share: the calling thread's CPU clock, a prompt and file dialogs
// that never show anything, and a 25 ms poll on the event loop.

#include "ui/Prompt.h"
#include "widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <functional>

namespace zq::bench {

inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

class TSilentPrompt : public IPrompt {
public:
    void ShowError(const std::string&, const std::string&) override {}
    void ShowInformation(const std::string&, const std::string&) override {}
    void ShowWarning(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

class TNoFileDialogs : public IFileDialogs {
public:
    std::optional<QString> OpenFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogRequest&) override { return std::nullopt; }
};

// Runs the event loop for the given seconds with tick called every 25 ms (given the nanoseconds
// since the start), as a poll would; returns the thread's CPU share of that time.
inline double PollEvery25Ms(int seconds, const std::function<void(qint64)>& tick) {
    QElapsedTimer run;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(25);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        tick(run.nsecsElapsed());
        if (run.elapsed() >= seconds * 1000)
            QCoreApplication::quit();
    });
    const double cpu0 = ThreadCpuSeconds();
    run.start();
    poll.start();
    QCoreApplication::exec();
    const double wall = static_cast<double>(run.nsecsElapsed()) / 1e9;
    return (ThreadCpuSeconds() - cpu0) / wall;
}

} // namespace zq::bench
