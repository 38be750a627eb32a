// The window's wait for a reply: it sleeps in the event loop and comes back when the socket has
// data, when an event was handled, or at the deadline, also when started from inside another
// wait or when a handler closes the socket under it. The time bounds are loose: they tell
// "returned early" from "slept to the deadline", not speed.

#include "mainwindow/qt/EventLoopWait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

using zq::mainwindow::TEventLoopWait;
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

} // namespace

class TEventLoopWaitTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void ReturnsWhenTheSocketHasData() {
        TSocketPair pair;
        QTimer::singleShot(30, [&] { pair.Write(); });
        QElapsedTimer clock;
        clock.start();
        // The timer's own event may end the first wait; data arrives by the second at the latest.
        for (int i = 0; i < 2; ++i)
            TEventLoopWait::Wait(pair.Fd[0], 5s);
        QVERIFY(clock.elapsed() < 2500);
        char byte = 0;
        QCOMPARE(::recv(pair.Fd[0], &byte, 1, MSG_DONTWAIT), ssize_t{1});
    }

    void ReturnsAtOnceWhenDataIsAlreadyThere() {
        TSocketPair pair;
        pair.Write();
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(pair.Fd[0], 5s);
        QVERIFY(clock.elapsed() < 2500);
    }

    void AWritableSocketEndsAConnectWait() {
        TSocketPair pair;
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(pair.Fd[0], 5s, TEventLoopWait::TReady::Writable);
        QVERIFY(clock.elapsed() < 2500);
    }

    void SleepsToTheDeadlineWhenNothingHappens() {
        TSocketPair pair;
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(pair.Fd[0], 150ms);
        QVERIFY(clock.elapsed() >= 140);
        QVERIFY(clock.elapsed() < 2500);
    }

    void HandlesEventsWhileWaiting() {
        TSocketPair pair;
        bool handled = false;
        QTimer::singleShot(30, [&] { handled = true; });
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(pair.Fd[0], 5s);
        QVERIFY(handled);
        QVERIFY(clock.elapsed() < 2500);
    }

    void WithoutASocketComesBackSoon() {
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(-1, 5s);
        QVERIFY(clock.elapsed() < 2500);
    }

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
        QTimer::singleShot(20, [&] {
            QTimer::singleShot(20, [&] { pair.Write(); });
            for (int i = 0; i < 3 && !innerDone; ++i) {
                TEventLoopWait::Wait(pair.Fd[0], 5s);
                char byte = 0;
                innerDone = ::recv(pair.Fd[0], &byte, 1, MSG_DONTWAIT) == 1;
            }
        });
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(pair.Fd[0], 5s);
        QVERIFY(innerDone);
        QVERIFY(clock.elapsed() < 2500);
    }

    void AHandlerClosesTheSocket() {
        TSocketPair pair;
        QTimer::singleShot(20, [&] { pair.CloseWatched(); });
        TEventLoopWait::Wait(pair.Fd[0], 5s);
        // A later wait on another descriptor with the same number is unaffected.
        TSocketPair next;
        next.Write();
        QElapsedTimer clock;
        clock.start();
        TEventLoopWait::Wait(next.Fd[0], 5s);
        QVERIFY(clock.elapsed() < 2500);
    }
};

QTEST_MAIN(TEventLoopWaitTest)
#include "EventLoopWaitTest.moc"
