#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace zq::mainwindow {

QSocketNotifier* TEventLoopWait::FActive = nullptr;

void TEventLoopWait::Wait(int socket, std::chrono::milliseconds remaining, TReady ready) {
    using namespace std::chrono_literals;
    if (remaining <= 0ms) {
        QCoreApplication::processEvents();
        return;
    }
    if (socket < 0)
        remaining = std::min(remaining, kBlindSlice);

    // A wait inside a handler that a wait is running: the outer one returns as soon as that
    // handler is done, and its client looks at the socket itself, so its notifier can stay off
    // (the handler may even have closed that descriptor).
    QSocketNotifier* outer = FActive;
    if (outer != nullptr)
        outer->setEnabled(false);

    // Both only wake the event loop; their signals need no receiver.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(remaining);
    std::optional<QSocketNotifier> notifier;
    if (socket >= 0) {
        notifier.emplace(static_cast<qintptr>(socket),
                         ready == TReady::Writable ? QSocketNotifier::Write : QSocketNotifier::Read);
        FActive = &*notifier;
    }

    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // The descriptor may have been closed by a handler (a disconnect click): stop watching it
    // before anything else can reuse the number.
    if (notifier)
        notifier->setEnabled(false);
    FActive = outer;
}

} // namespace zq::mainwindow
