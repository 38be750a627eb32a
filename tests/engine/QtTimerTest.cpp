// The engine's QTimer adapter, and one end-to-end run of the engine on the
// real event loop against the libmodbus-based server.
#include "engine/qt/QtTimer.h"
#include "FakeModbusServer.h"
#include "LibModbusServer.h"
#include "engine/Connection.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace zq::engine;

namespace {

// Lets a second 5 ms timer tick a few times: a stopped or freed 5 ms timer that still ran would
// have ticked meanwhile too.
bool WitnessTicks(TQtTimerSource& source) {
    // The witness comes from the same source as the timer under test, so both run on one event
    // loop; it is destroyed when the function returns, before the caller's checks.
    auto witness = source.CreateTimer();
    int ticks = 0;
    witness->Start(std::chrono::milliseconds(5), [&] { ++ticks; });
    // qWaitFor spins the event loop until five ticks are counted or 5000 ms pass; five 5 ms ticks
    // span about 25 ms at least, long enough for a stray tick of the other timer to have landed.
    return QTest::qWaitFor([&] { return ticks >= 5; }, 5000);
}

} // namespace

class QtTimerTest : public QObject {
    Q_OBJECT

private slots:
    void TicksRepeatedly() {
        TQtTimerSource source;
        auto timer = source.CreateTimer();
        int ticks = 0;
        QElapsedTimer clock;
        clock.start();
        // Start is expected to make the timer active at once, before any tick has run.
        timer->Start(std::chrono::milliseconds(25), [&] { ++ticks; });
        QVERIFY(timer->Active());
        // QTRY_VERIFY_WITH_TIMEOUT keeps processing events and re-checking the condition, failing
        // only after 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 4, 5000);
        // Four 25 ms periods take at least 100 ms; the check allows 5 ms of slack, passing from 95
        // ms on, so ticks fired back to back instead of a period apart would fail it.
        QVERIFY(clock.elapsed() >= 4 * 25 - 5);
    }

    void StopsAndRestartsFromInsideItsTick() {
        TQtTimerSource source;
        auto timer = source.CreateTimer();
        int first = 0;
        int second = 0;
        // The outer callback stops its own timer and starts it again with a new callback; the
        // counts below show the first callback runs once and is replaced, not kept alongside the
        // second.
        timer->Start(std::chrono::milliseconds(5), [&] {
            ++first;
            timer->Stop();
            timer->Start(std::chrono::milliseconds(5), [&] {
                ++second;
                timer->Stop();
            });
        });
        QTRY_VERIFY_WITH_TIMEOUT(second == 1, 5000);
        QVERIFY(WitnessTicks(source));
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
        QVERIFY(!timer->Active());
    }

    void MayBeFreedFromInsideItsTick() {
        TQtTimerSource source;
        std::unique_ptr<ITimer> timer = source.CreateTimer();
        int ticks = 0;
        // The callback captures the owning pointer by reference, so reset destroys the timer while
        // its own callback is still running; the test needs the adapter to survive that and never
        // tick again.
        timer->Start(std::chrono::milliseconds(5), [&] {
            ++ticks;
            timer.reset();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!timer, 5000);
        QVERIFY(WitnessTicks(source));
        QCOMPARE(ticks, 1);
    }

    // Polls three groups (one disabled group is simply not added) through the
    // QTimer until every register of every group was read.
    void PollsEveryGroupOnTheEventLoop() {
        // 600 registers, each holding three times its address, so every value read tells which
        // wire address it came from.
        zq::test::TLibModbusServer server(600);
        for (std::uint16_t address = 0; address < 600; ++address)
            server.SetRegister(address, static_cast<std::uint16_t>(address * 3));
        TQtTimerSource timers;
        // The third argument is 1 here and 0 in the padding test below, and each test's expected
        // values match that offset.
        auto engine = TMBUConnection::Create({timers}, 1, 1, 125);
        int errors = 0;
        engine->OnError = [&](TMBUConnection&) { ++errors; };
        QVERIFY(engine->Connect("127.0.0.1", server.Port(), 1000));
        struct Group {
            std::uint16_t lo;
            std::uint32_t count;
            double updateMs;
        };
        // Each entry gives first register, count and update period in ms.
        const Group groups[] = {{0, 10, 200}, {100, 300, 500}, {590, 10, 100}};
        for (const Group& g : groups)
            engine->AddWindow(g.lo, g.count, "", zq::MsToDateTime(g.updateMs));
        QVERIFY(engine->SetTiming(25, 1000));
        engine->SetPaused(false);
        // A ReadTime of 0 marks a register never read, so this returns true only once every
        // register of every window has a read time.
        const auto everyRegisterRead = [&] {
            for (int w = 0; w < engine->WindowCount(); ++w) {
                const TMBUTransferWindow& window = *engine->Windows(w);
                for (std::uint32_t i = 0; i < window.Count(); ++i)
                    if (window.ReadTime(static_cast<std::uint16_t>(window.First() + i)) == 0)
                        return false;
            }
            return true;
        };
        // Stopping on the first error keeps a broken connection from using the whole 10 s; the
        // QCOMPARE that follows then reports it.
        QTRY_VERIFY_WITH_TIMEOUT(everyRegisterRead() || errors > 0, 10000);

        QCOMPARE(errors, 0);
        for (int w = 0; w < engine->WindowCount(); ++w) {
            const TMBUTransferWindow& window = *engine->Windows(w);
            for (std::uint32_t i = 0; i < window.Count(); ++i) {
                const auto reg = static_cast<std::uint16_t>(window.First() + i);
                QVERIFY2(window.ReadTime(reg) > 0,
                         qPrintable(QStringLiteral("register %1 never read").arg(reg)));
                // Offset 1: register number N is wire address N - 1.
                QCOMPARE(window.CurrentValue(reg), static_cast<std::uint16_t>((reg - 1) * 3));
            }
        }
        engine.Release();
        QVERIFY(!engine);
    }

    // A converter that passes the serial line's two CRC bytes on after every reply: each poll
    // still reads, none waits for a time-out.
    void PollsAConverterThatPadsEveryReply() {
        using namespace zq::test;
        TFakeModbusServer server;
        // 400 scripted replies exceed the 100 reads the test waits for, so the server does not run
        // out of answers.
        for (int i = 0; i < 400; ++i)
            server.Then([](const TBytes& request) {
                std::vector<std::uint16_t> values;
                for (std::uint16_t k = 0; k < QuantityOf(request); ++k)
                    values.push_back(static_cast<std::uint16_t>(AddressOf(request) + k + 100));
                TBytes reply = ReadReply(request, values);
                reply.insert(reply.end(), {0xC4, 0x3B});
                return Reply(reply);
            });
        TQtTimerSource timers;
        auto engine = TMBUConnection::Create({timers}, 1, 0, 125);
        int reads = 0;
        int errors = 0;
        engine->OnRead = [&](TMBUConnection&, std::uint16_t, std::uint16_t, std::span<const std::uint16_t>) {
            // Pausing from inside the 100th read callback is what makes the count come out at
            // exactly 100 rather than higher.
            if (++reads == 100)
                engine->SetPaused(true);
        };
        engine->OnError = [&](TMBUConnection&) { ++errors; };
        QVERIFY(engine->Connect("127.0.0.1", server.Port(), 1000));
        engine->AddWindow(10, 4, "", zq::MsToDateTime(10));
        QVERIFY(engine->SetTiming(10, 500));
        engine->SetPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(reads >= 100 || errors > 0, 20000);
        QCOMPARE(errors, 0);
        QCOMPARE(reads, 100);
        const TMBUTransferWindow& window = *engine->Windows(0);
        for (std::uint16_t reg = 10; reg < 14; ++reg)
            QCOMPARE(window.CurrentValue(reg), static_cast<std::uint16_t>(reg + 100));
        engine.Release();
        QVERIFY(!engine);
    }
};

// QTEST_GUILESS_MAIN runs every private slot as a test under a QCoreApplication, which gives the
// timers an event loop without a GUI.
QTEST_GUILESS_MAIN(QtTimerTest)
#include "QtTimerTest.moc"
