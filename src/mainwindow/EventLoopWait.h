#pragma once
// Waiting for a reply without freezing the window and without spinning. One call first handles
// what is pending (due timers included), then sleeps in Qt's event loop until the socket is ready,
// a window event arrives (input, painting, anything posted), or the time left runs out, and
// handles what arrived. The Modbus client calls its OnTimeOutWait hook again and again while it
// waits, so each call returns as soon as there is anything to do.
//
// Timers do not end the sleep: the engine's own timer ticks every 25 ms and has nothing to do
// while its request waits, and waking for each tick would cost more than the whole wait. Timers
// of the window are therefore late by at most kTimerDelay while a reply is awaited.

#include <chrono>

class QSocketNotifier;

namespace zq {
class TModBusClient;
}

namespace zq::mainwindow {

class TEventLoopWait {
public:
    // The longest one sleep lasts, so that timers come at most this late.
    static constexpr std::chrono::milliseconds kTimerDelay{500};
    // Without a socket a sleep lasts at most this long, so a connect that completes is noticed soon.
    static constexpr std::chrono::milliseconds kBlindSlice{10};

    // What the socket is awaited for: a reply to read, or a connect to complete.
    enum class TReady { Readable, Writable };

    // socket: the descriptor to watch, or -1; remaining: the time left for the reply or connect.
    // Nothing left to wait for gives one pass over the pending events without sleeping.
    static void Wait(int socket, std::chrono::milliseconds remaining, TReady ready = TReady::Readable);
    // One wait of the client's, as its OnTimeOutWait: its socket, for the reply or the connect, and
    // its time left.
    static void Wait(TModBusClient& client);

private:
    struct TSleep;
    // The sleep in progress; a wait started from an event handler inside it silences it, so that
    // two notifiers never watch one descriptor.
    static TSleep* FActive;
};

} // namespace zq::mainwindow
