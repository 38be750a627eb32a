#include "EventLoopWait.h"

#include "ModBusClient.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <optional>

#include <sys/timerfd.h>
#include <unistd.h>

namespace zq::mainwindow {

namespace {

// One timer descriptor for every sleep of the program, armed anew for each: a descriptor that
// becomes readable wakes the event loop like the socket does, where a Qt timer would not (timers
// are left out of the sleep). Its notifier stays for the whole run: disarmed between sleeps, the
// descriptor never becomes readable, and the event loop's set of descriptors need not change.
int AlarmDescriptor() {
    static const int descriptor = [] {
        const int alarm = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (alarm >= 0) {
            auto* notifier = new QSocketNotifier(static_cast<qintptr>(alarm), QSocketNotifier::Read,
                                                 QCoreApplication::instance());
            // Taken at once: a loop that runs on top of a sleep (a dialog's) would otherwise be
            // woken by the expired alarm again and again.
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [alarm] {
                std::uint64_t expirations = 0;
                (void)!::read(alarm, &expirations, sizeof expirations);
            });
        }
        return alarm;
    }();
    return descriptor;
}

void Arm(int alarm, std::chrono::milliseconds after) {
    itimerspec value{};
    value.it_value.tv_sec = static_cast<time_t>(after.count() / 1000);
    value.it_value.tv_nsec = static_cast<long>(after.count() % 1000) * 1000000L;
    ::timerfd_settime(alarm, 0, &value, nullptr);
}

void Disarm(int alarm) {
    const itimerspec none{};
    ::timerfd_settime(alarm, 0, &none, nullptr);
    std::uint64_t expirations = 0;
    // Drops an expiry that came meanwhile, so the next sleep does not end at once.
    (void)!::read(alarm, &expirations, sizeof expirations);
}

} // namespace

struct TEventLoopWait::TSleep {
    std::optional<QSocketNotifier> Socket;

    void Silence() {
        if (Socket)
            Socket->setEnabled(false);
    }
};

TEventLoopWait::TSleep* TEventLoopWait::FActive = nullptr;

void TEventLoopWait::Wait(int socket, std::chrono::milliseconds remaining, TReady ready) {
    using namespace std::chrono_literals;
    // What is pending, due timers included, is handled first in any case.
    QCoreApplication::processEvents();
    if (remaining <= 0ms)
        return;
    const int alarm = AlarmDescriptor();
    if (alarm < 0)
        return; // no alarm to end the sleep: the client's own slices keep it going
    remaining = std::min(remaining, socket < 0 ? kBlindSlice : kTimerDelay);

    // A wait inside a handler that a wait is running: the outer one returns as soon as that
    // handler is done, and its client looks at the socket itself, so its notifiers can stay off
    // (the handler may even have closed that descriptor).
    TSleep* outer = FActive;
    if (outer != nullptr)
        outer->Silence();

    TSleep sleep;
    Arm(alarm, remaining);
    if (socket >= 0) {
        sleep.Socket.emplace(static_cast<qintptr>(socket),
                             ready == TReady::Writable ? QSocketNotifier::Write : QSocketNotifier::Read);
        // Once is enough to end the sleep; the client reads the socket itself, and a loop that
        // runs on top of the sleep must not be woken by it over and over.
        QSocketNotifier* notifier = &*sleep.Socket;
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [notifier] { notifier->setEnabled(false); });
    }
    FActive = &sleep;

    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::X11ExcludeTimers);

    // The socket may have been closed by a handler (a disconnect click): stop watching it before
    // anything else can reuse the number.
    sleep.Silence();
    Disarm(alarm);
    FActive = outer;
}

void TEventLoopWait::Wait(TModBusClient& client) {
    Wait(client.SocketHandle(), client.RemainingWait(),
         client.Connecting() ? TReady::Writable : TReady::Readable);
}

} // namespace zq::mainwindow
