#pragma once
// Waiting for a reply without freezing the window and without spinning: one call blocks in Qt's
// event loop until the socket has something to read, a window or timer event arrives, or the time
// left for the reply runs out, and then handles what arrived. The Modbus client calls its
// OnTimeOutWait hook again and again while it waits, so each call needs to return as soon as there
// is anything to do, and to sleep otherwise.

#include <chrono>

class QSocketNotifier;

namespace zq::mainwindow {

class TEventLoopWait {
public:
    // Without a socket a wait lasts at most this long, so a connect that completes is noticed soon.
    static constexpr std::chrono::milliseconds kBlindSlice{10};

    // What the socket is awaited for: a reply to read, or a connect to complete.
    enum class TReady { Readable, Writable };

    // socket: the descriptor to watch, or -1; remaining: the time left for the reply or connect.
    // Nothing left to wait for gives one pass over the pending events without blocking.
    static void Wait(int socket, std::chrono::milliseconds remaining, TReady ready = TReady::Readable);

private:
    // The notifier of the wait that is running; a wait started from an event handler inside it
    // silences it, so that two notifiers never watch one descriptor.
    static QSocketNotifier* FActive;
};

} // namespace zq::mainwindow
