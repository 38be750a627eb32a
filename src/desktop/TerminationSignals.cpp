#include "desktop/TerminationSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zq::app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes a byte (async-signal-safe); the event loop reads it.
int SignalPipe[2] = {-1, -1};
bool Signalled = false;

void OnSignal(int) {
    const char byte = 1;
    (void)!::write(SignalPipe[1], &byte, 1);
    // The next one is not caught: a program that did not end gets ended.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (const int s : kSignals)
        ::sigaction(s, &fallback, nullptr);
}

} // namespace

void CatchTerminationSignals() {
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

void CloseOnTerminationSignals(QWidget& MainWindow) {
    if (SignalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &MainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, &MainWindow, [&MainWindow] {
        char bytes[16];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        Signalled = true;
        MainWindow.close();
    });
}

bool TerminationSignalled() {
    return Signalled;
}

} // namespace zq::app
