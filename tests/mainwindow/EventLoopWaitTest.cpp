// The window's wait for a reply: it sleeps in the event loop and comes back when the socket has
// data, when a window event (here: anything posted from outside, as input is) was handled, or at
// the deadline, also when started from inside another wait or when a handler closes the socket
// under it. Timers are handled before the sleep, not during it. The time bounds are loose: they
// tell "returned early" from "slept to the deadline", not speed.

#include "mainwindow/EventLoopWait.h"
#include "PostLater.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using zq::mainwindow::TEventLoopWait;
using zq::test::TPostLater;
using namespace std::chrono_literals;

namespace {

// A connected pair of local stream sockets: writing to one makes the other readable.
struct TSocketPair {
    int Fd[2] = {-1, -1};
    TSocketPair() { QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, Fd) == 0); }
    ~TSocketPair() {
        for (int fd : Fd)
            if (fd >= 0)
                ::close(fd);
    }
    void Write() const { QCOMPARE(::write(Fd[1], "x", 1), ssize_t{1}); }
    void CloseWatched() {
        ::close(Fd[0]);
        Fd[0] = -1;
    }
};

// Milliseconds one wait took.
qint64 TimedWait(int socket, std::chrono::milliseconds remaining,
                 TEventLoopWait::TReady ready = TEventLoopWait::TReady::Readable) {
    QElapsedTimer clock;
    clock.start();
    TEventLoopWait::Wait(socket, remaining, ready);
    return clock.elapsed();
}

// Returned long before the deadline of 5 s.
constexpr qint64 kEarly = 2500;

} // namespace

class TEventLoopWaitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void ReturnsWhenTheSocketHasData() {
        TSocketPair pair;
        std::thread writer([&] {
            std::this_thread::sleep_for(30ms);
            pair.Write();
        });
        const qint64 took = TimedWait(pair.Fd[0], 5s);
        writer.join();
        QVERIFY(took < kEarly);
        char byte = 0;
        QCOMPARE(::recv(pair.Fd[0], &byte, 1, MSG_DONTWAIT), ssize_t{1});
    }

    void ReturnsAtOnceWhenDataIsAlreadyThere() {
        TSocketPair pair;
        pair.Write();
        QVERIFY(TimedWait(pair.Fd[0], 5s) < kEarly);
    }

    void AWritableSocketEndsAConnectWait() {
        TSocketPair pair;
        QVERIFY(TimedWait(pair.Fd[0], 5s, TEventLoopWait::TReady::Writable) < kEarly);
    }

    void SleepsToTheDeadlineWhenNothingHappens() {
        TSocketPair pair;
        const qint64 took = TimedWait(pair.Fd[0], 150ms);
        QVERIFY(took >= 140 && took < kEarly);
    }

    void HandlesEventsWhileWaiting() {
        TSocketPair pair;
        bool handled = false;
        TPostLater post(30, [&] { handled = true; });
        QVERIFY(TimedWait(pair.Fd[0], 5s) < kEarly);
        QVERIFY(handled);
    }

    void TimersComeBeforeTheSleepNotDuringIt() {
        TSocketPair pair;
        bool due = false;
        bool later = false;
        QTimer::singleShot(0, [&] { due = true; });
        QTimer::singleShot(30, [&] { later = true; });
        QVERIFY(TimedWait(pair.Fd[0], 200ms) >= 190);
        QVERIFY(due);
        QVERIFY(!later);
        TEventLoopWait::Wait(pair.Fd[0], 200ms);
        QVERIFY(later);
    }

    void ASleepLastsAtMostTheTimerDelay() {
        TSocketPair pair;
        const qint64 took = TimedWait(pair.Fd[0], 60s);
        QVERIFY(took >= TEventLoopWait::kTimerDelay.count() - 10 && took < 5000);
    }

    void WithoutASocketComesBackSoon() { QVERIFY(TimedWait(-1, 5s) < kEarly); }

    void NothingLeftToWaitForDoesNotBlock() {
        TSocketPair pair;
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        TEventLoopWait::Wait(pair.Fd[0], 0ms);
        QVERIFY(handled);
    }

    void AWaitInsideAWaitOnTheSameSocket() {
        TSocketPair pair;
        bool innerDone = false;
        std::optional<std::thread> writer;
        TPostLater post(20, [&] {
            writer.emplace([&] {
                std::this_thread::sleep_for(20ms);
                pair.Write();
            });
            for (int i = 0; i < 3 && !innerDone; ++i) {
                TEventLoopWait::Wait(pair.Fd[0], 5s);
                char byte = 0;
                innerDone = ::recv(pair.Fd[0], &byte, 1, MSG_DONTWAIT) == 1;
            }
        });
        const qint64 took = TimedWait(pair.Fd[0], 5s);
        if (writer)
            writer->join();
        QVERIFY(innerDone);
        QVERIFY(took < kEarly);
    }

    void AHandlerClosesTheSocket() {
        TSocketPair pair;
        {
            TPostLater post(20, [&] { pair.CloseWatched(); });
            TEventLoopWait::Wait(pair.Fd[0], 5s);
        }
        // A later wait on another descriptor with the same number is unaffected.
        TSocketPair next;
        next.Write();
        QVERIFY(TimedWait(next.Fd[0], 5s) < kEarly);
    }
};

QTEST_MAIN(TEventLoopWaitTest)
#include "EventLoopWaitTest.moc"
