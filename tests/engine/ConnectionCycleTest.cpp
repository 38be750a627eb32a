// The engine's cycles: when they run, what they read, and the write phase.
#include "EngineFixture.h"

#include <chrono>

namespace zq::engine::test {
namespace {

using zq::test::AddressOf;
using zq::test::FunctionOf;
using zq::test::QuantityOf;

// The timer always ticks every 25 ms, and the period is turned into whole ticks: 100 ms and 110 ms
// both give 4 ticks, so cycles run on ticks 1, 5 and 9. Periods of 25 ms or less run every tick,
// and 250 ms runs only on the first of ten ticks.
TEST_F(EngineTest, RequestPeriodGivesTheTicksBetweenCycles) {
    struct Case {
        int periodMs;
        std::vector<int> cycleTicks; // ticks (1-based) on which a cycle ran
    };
    const Case cases[] = {
        {100, {1, 5, 9}},
        {110, {1, 5, 9}}, // rounded down to 100
        {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {25, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {250, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodMs);
        StartPolling(0, 10, c.periodMs, /*updateMs=*/0);
        EXPECT_EQ(timers.ActiveInterval(), std::chrono::milliseconds(25));
        std::vector<int> ran;
        for (int tick = 1; tick <= 10; ++tick) {
            timers.Step();
            // Any event during a tick means a cycle ran on it.
            if (!TakeEvents().empty())
                ran.push_back(tick);
        }
        EXPECT_EQ(ran, c.cycleTicks);
        // The engine is released so the next case starts polling from scratch.
        engine.Release();
    }
}

// Ticks without windows and ticks while paused produce no request; the only event is the one from
// adding the window.
TEST_F(EngineTest, NoCycleWhilePausedOrWithoutWindows) {
    Make();
    AnswerLikeADevice();
    Run();
    timers.Step(3); // no windows yet
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    engine->SetPaused(true);
    timers.Step(3);
    EXPECT_EQ(TakeEvents(), Events{"windows"});
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(EngineTest, ZeroPeriodStopsPolling) {
    StartPolling(0, 4);
    ASSERT_EQ(timers.LiveTimers(), 1u);
    // A zero request period removes the timer.
    ASSERT_TRUE(engine->SetTiming(0, 1000));
    EXPECT_EQ(timers.LiveTimers(), 0u);
}

// The clock never moves, so only windows that have never been read are due. B's 200 registers need
// two requests of at most 125; its second slice ends at 299 and starts at 299 − 125 + 1 = 175. The
// fifth tick finds nothing due.
TEST_F(EngineTest, NeverReadWindowsAreReadInOrder) {
    Make();
    AnswerLikeADevice();
    engine->AddWindow(10, 10, "A", MsToDateTime(1000));
    engine->AddWindow(100, 200, "B", MsToDateTime(1000));
    engine->AddWindow(400, 10, "C", MsToDateTime(1000));
    Run();
    timers.Step(5);
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 10 10", "read 10..19", //
                                    "read? 3 100 125", "read 100..224",
                                    // the rest of B, widened downwards
                                    "read? 3 175 125", "read 175..299", "read? 3 400 10", "read 400..409"}));
    // Nothing is due until the update period has passed.
    EXPECT_EQ(server.Requests().size(), 4u);
}

// The window with the 500 ms update period is read before the 2000 ms one, although it was added
// second.
TEST_F(EngineTest, ShorterUpdatePeriodIsDueFirst) {
    Make();
    AnswerLikeADevice();
    engine->AddWindow(0, 5, "slow", MsToDateTime(2000));
    engine->AddWindow(10, 5, "fast", MsToDateTime(500));
    Run();
    timers.Step(2);
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 10 5", "read 10..14", //
                                    "read? 3 0 5", "read 0..4"}));
}

TEST_F(EngineTest, LargeWindowIsReadInSlicesAndThenWaits) {
    StartPolling(1, 300, /*periodMs=*/100, /*updateMs=*/1000);
    const auto reads = [this] {
        Events found;
        for (const std::string& e : TakeEvents())
            if (e.rfind("read ", 0) == 0)
                found.push_back(e);
        return found;
    };
    Events seen;
    for (int cycle = 0; cycle < 10; ++cycle) { // 0 .. 900 ms
        timers.Step(4);
        for (const std::string& e : reads())
            seen.push_back(e);
        clock.AdvanceMs(100);
    }
    EXPECT_EQ(seen, (Events{"read 1..125", "read 126..250", "read 176..300"}));
    clock.AdvanceMs(50); // 1050 ms: the first slice is due again
    timers.Step(4);
    EXPECT_EQ(reads(), (Events{"read 1..125"}));
    // Values arrive in the window; the device answers 1000 + address.
    const TMBUTransferWindow& window = *engine->Windows(0);
    EXPECT_EQ(window.CurrentValue(1), 1001);
    EXPECT_EQ(window.CurrentValue(300), 1300);
    EXPECT_EQ(window.PrevValue(1), 1001); // read twice
    EXPECT_EQ(window.PrevValue(300), 0);
}

// The fixture's clock does not move during the read, so the start, end and read times all equal
// Now. Byte 6 of a Modbus TCP frame is the unit identifier, here 17.
TEST_F(EngineTest, ReadStoresValuesWithTheEnginesTime) {
    StartPolling(0, 3);
    timers.Step();
    EXPECT_EQ(lastValues, (std::vector<std::uint16_t>{1000, 1001, 1002}));
    const TMBUOperation& op = engine->Operation();
    EXPECT_TRUE(op.Success);
    EXPECT_EQ(op.FunctionCode, TModBusFunction::ReadHoldingRegisters);
    EXPECT_EQ(op.Register, 0);
    EXPECT_EQ(op.CountOrValue, 3);
    EXPECT_EQ(op.StartTime, clock.Now());
    EXPECT_EQ(op.EndTime, clock.Now());
    EXPECT_EQ(engine->Windows(0)->ReadTime(2), clock.Now());
    // The client got the unit id and the register offset from the engine.
    const TBytes request = server.Requests().at(0);
    EXPECT_EQ(request.at(6), 17);
    EXPECT_EQ(AddressOf(request), 0);
}

// The window's zeros are no values: a value is known once read, the previous one once read twice,
// and a failed read (a refusal, a time-out) makes the registers' values old until they are read.
TEST_F(EngineTest, ValuesAreKnownOnceReadAndOldAfterAFailedRead) {
    Make();
    server.Then(DeviceAnswer);
    // The second request gets exception code 2 in reply, which counts as a failed read.
    server.Then([](const TBytes& request) { return zq::test::Reply(zq::test::ExceptionReply(request, 2)); });
    server.Then(DeviceAnswer);
    // An update period of 0 makes the window due on every cycle; the clock moves 25 ms, one tick,
    // between reads.
    engine->AddWindow(0, 3, "", 0); // always due
    const TMBUTransferWindow& window = *engine->Windows(0);
    EXPECT_FALSE(window.HasValue(1));
    EXPECT_FALSE(window.HasPrevValue(1));
    Run();

    timers.Step();
    EXPECT_TRUE(window.HasValue(1));
    EXPECT_FALSE(window.HasPrevValue(1)) << "the previous value is the window's zero";
    EXPECT_FALSE(window.ValueOld(1));
    const TDateTime goodRead = window.ReadTime(1);

    clock.AdvanceMs(25);
    timers.Step();
    EXPECT_EQ(TakeEvents().back(), "error");
    EXPECT_TRUE(window.ValueOld(0));
    EXPECT_TRUE(window.ValueOld(2));
    EXPECT_EQ(window.CurrentValue(1), 1001) << "the last good value stays";
    EXPECT_EQ(window.ReadTime(1), goodRead);

    clock.AdvanceMs(25);
    timers.Step();
    EXPECT_FALSE(window.ValueOld(1));
    EXPECT_TRUE(window.HasPrevValue(1));
}

// Window start 6 plus offset 40001 gives register 40007. The request carries 40007 − 40001 = 6,
// and the device's answer of 1006 is stored at 40007.
TEST_F(EngineTest, OffsetIsSubtractedOnTheWire) {
    Make(/*offset=*/40001, /*readSizeMax=*/4);
    AnswerLikeADevice();
    engine->AddWindow(6, 4, "", MsToDateTime(1000));
    Run();
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 40007 4", "read 40007..40010"}));
    EXPECT_EQ(AddressOf(server.Requests().at(0)), 6);
    EXPECT_EQ(engine->Windows(0)->CurrentValue(40007), 1006);
}

// The second reply holds two of the four values; the missing ones are stored as zeros, and the
// earlier read's 1003 becomes the previous value.
TEST_F(EngineTest, ShortReadReplyStoresZeros) {
    Make();
    server.Then(DeviceAnswer);
    server.Then([](const TBytes& request) { return zq::test::Reply(zq::test::ReadReply(request, {7, 8})); });
    engine->AddWindow(0, 4, "", 0); // always due
    Run();
    timers.Step(2);
    EXPECT_TRUE(engine->Operation().Success);
    EXPECT_EQ(lastValues, (std::vector<std::uint16_t>{7, 8, 0, 0}));
    const TMBUTransferWindow& window = *engine->Windows(0);
    EXPECT_EQ(window.CurrentValue(3), 0);
    EXPECT_EQ(window.PrevValue(3), 1003);
}

// Each cycle sends one write before any read: register 7 of the first window, then 21, and only
// the third cycle reads. Marking 7 twice counts once, and in a function 6 request the value sits
// where a read has its quantity.
TEST_F(EngineTest, MarkedRegistersAreWrittenOneACycleBeforeAnyRead) {
    Make();
    AnswerLikeADevice();
    engine->AddWindow(0, 10, "A", MsToDateTime(1000));
    engine->AddWindow(20, 10, "B", MsToDateTime(1000));
    TMBUTransferWindow& a = *engine->Windows(0);
    TMBUTransferWindow& b = *engine->Windows(1);
    b.SetWriteValue(21, 500);
    b.SetState(21, stMarkedForWriting);
    a.SetWriteValue(7, 300);
    a.SetState(7, stMarkedForWriting);
    a.SetState(7, stMarkedForWriting); // marked once only
    EXPECT_EQ(engine->MarkedCount(), 2u);
    engine->SetWritePending(true);
    Run();

    timers.Step(1);
    EXPECT_EQ(engine->MarkedCount(), 1u); // the mark goes when the write is sent
    timers.Step(2);
    EXPECT_EQ(TakeEvents(), (Events{"write? 6 7=300", "written 7=300", //
                                    "write? 6 21=500", "written 21=500", "read? 3 0 10", "read 0..9"}));
    EXPECT_FALSE(engine->WritePending());
    EXPECT_EQ(engine->MarkedCount(), 0u);
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(FunctionOf(requests[0]), 6);
    EXPECT_EQ(AddressOf(requests[0]), 7);
    EXPECT_EQ(QuantityOf(requests[0]), 300); // the value field
    EXPECT_EQ(AddressOf(requests[1]), 21);
    // The mark is gone and the written value became the current one.
    EXPECT_EQ(a.State(7), 0);
    EXPECT_EQ(a.WriteValue(7), 0);
    EXPECT_EQ(b.CurrentValue(21), 500);
    EXPECT_EQ(b.ReadTime(21), clock.Now());
}

// With write-multiple on, the wire carries function 16 with a quantity of 1, while the recorded
// operation stays a single-register write of 42.
TEST_F(EngineTest, WriteMultipleSendsFunction16ButRecordsFunction6) {
    StartPolling(0, 10);
    engine->SetWriteMultiple(true);
    engine->Windows(0)->SetWriteValue(3, 42);
    engine->Windows(0)->SetState(3, stMarkedForWriting);
    engine->SetWritePending(true);
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"write? 16 3=42", "written 3=42"}));
    EXPECT_EQ(engine->Operation().FunctionCode, TModBusFunction::WriteSingleRegister);
    EXPECT_EQ(engine->Operation().CountOrValue, 42);
    const TBytes request = server.Requests().at(0);
    EXPECT_EQ(FunctionOf(request), 16);
    EXPECT_EQ(QuantityOf(request), 1);
}

// A pending write with nothing marked clears the flag and reads in the same cycle.
TEST_F(EngineTest, WritePendingWithoutMarksFallsThroughToARead) {
    StartPolling(0, 2);
    engine->SetWritePending(true);
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 2", "read 0..1"}));
    EXPECT_FALSE(engine->WritePending());
}

TEST(EngineSelection, ReadSizeMaxIsKeptWithinWhatTheClientCanRead) {
    // A larger request would be cut to 125 registers by the client, and the
    // zero-filled rest stored as if it had been read.
    TManualTimerSource timers;
    // A requested maximum of 200 is cut to 125, and a maximum of 0 is raised to 1.
    auto engine = TMBUConnection::Create({timers}, 1, 0, 200);
    EXPECT_EQ(engine->Record().ReadSizeMax, 125);
    auto none = TMBUConnection::Create({timers}, 1, 0, 0);
    EXPECT_EQ(none->Record().ReadSizeMax, 1);
}

} // namespace
} // namespace zq::engine::test
