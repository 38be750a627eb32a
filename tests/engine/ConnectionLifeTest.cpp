// The engine's life and failures: connect, release, refusals and the
// recording of every kind of failed transaction.
#include "EngineFixture.h"
#include "TcpError.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zq::engine::test {
namespace {

using namespace zq::test;

// A lost or refused link: the TCP layer's number and message, no link left.
void ExpectTransportError(const TMBUOperation& op, int number) {
    // A transport failure also counts as a lost link, so NotConnected must be set together with
    // TransportError and the operation must not be marked a success.
    EXPECT_TRUE(op.TransportError);
    EXPECT_EQ(op.TransportErrorCode, number);
    EXPECT_FALSE(op.TransportErrorText.empty());
    EXPECT_TRUE(op.NotConnected);
    EXPECT_FALSE(op.Success);
    // A non-zero EndTime shows the failed operation was closed off, not left as it started.
    EXPECT_NE(op.EndTime, 0.0);
}

TEST_F(EngineTest, ReleaseWhileIdleFreesAtOnce) {
    StartPolling(0, 4);
    timers.Step();
    ASSERT_EQ(server.Accepted(), 1);
    // Released between cycles, no cycle is on the stack, so the polling timer and the link go at
    // once and no deferred timer stays behind.
    engine.Release();
    EXPECT_FALSE(engine);
    EXPECT_EQ(timers.LiveTimers(), 0u);
    EXPECT_TRUE(server.WaitForNoConnection());
}

TEST_F(EngineTest, ReleaseFromOnErrorWaitsForTheNextCyclePoint) {
    Make();
    // Only the first request meets an exception reply, which is enough to raise OnError in the
    // first cycle.
    server.Then([](const TBytes& request) { return Reply(ExceptionReply(request, 2)); });
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    Run(100);
    bool closingInHandler = false;
    // The handler releases from inside the failing cycle, so the engine cannot free itself yet and
    // must keep running until the cycle unwinds.
    engine->OnError = [&](TMBUConnection& sender) {
        events.push_back("error");
        engine.Release();
        // The engine that called us is still there, and knows it is ending.
        closingInHandler = sender.Closing() && !sender.Idle();
    };
    events.clear();

    // Tick 1 runs the first cycle: the read is answered with the exception, OnError fires and the
    // release happens inside it.
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
    EXPECT_TRUE(closingInHandler);
    EXPECT_FALSE(engine);
    timers.Step(3);
    // With period 100 the next turn falls on tick 5 (see the test below), so during ticks 2 to 4
    // one timer, the released engine's own, still lives.
    EXPECT_EQ(timers.LiveTimers(), 1u);
    timers.Step(); // where the next cycle would have run
    EXPECT_EQ(timers.LiveTimers(), 0u);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(server.WaitForNoConnection());
}

TEST_F(EngineTest, ReleaseDuringConnectIsDeferredToTheFirstTick) {
    Make();
    TMBUConnection* running = engine.get();
    // The client's wait hook runs while Connect is still on the stack, so the release lands in the
    // middle of connecting.
    running->Client().OnTimeOutWait = [this](TModBusClient&) { engine.Release(); };
    // The result is not checked; by the time Connect returns the handle is already empty.
    running->Connect("127.0.0.1", server.Port(), 1000);
    EXPECT_FALSE(engine);
    EXPECT_EQ(timers.LiveTimers(), 1u); // made by Release, no polling timer
    timers.Step();
    // The first tick after Connect frees the engine and its deferred timer.
    EXPECT_EQ(timers.LiveTimers(), 0u);
    EXPECT_TRUE(server.WaitForNoConnection());
}

TEST_F(EngineTest, HandlerOfAnIdleEventMayReleaseTheEngine) {
    Make();
    // OnWindowsChange fires from inside AddWindow while the engine is idle, so the release is
    // immediate and AddWindow must return without using the freed engine.
    engine->OnWindowsChange = [this](TMBUConnection&) { engine.Release(); };
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    EXPECT_FALSE(engine);
}

// The program pumps its messages while the client waits, so timer ticks
// arrive in the middle of a cycle.
TEST_F(EngineTest, TicksDuringACycleAreTurnedAwayAndTheirTurnIsLost) {
    // An update interval of 0 makes the window due on every cycle, so a lost turn would show as a
    // missing read.
    StartPolling(0, 4, /*periodMs=*/100, /*updateMs=*/0);
    bool pumped = false;
    engine->Client().OnTimeOutWait = [&](TModBusClient&) {
        // std::exchange makes only the first wait pump ticks; the cycle on tick 9 waits
        // undisturbed.
        if (!std::exchange(pumped, true))
            timers.Step(4); // ticks 2..5; tick 5 is the next cycle's turn
    };
    // Tick 1 starts the cycle; the ticks pumped during its wait, tick 5 included, are turned away.
    timers.Step();
    EXPECT_TRUE(pumped);
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "read 0..3"}));
    // One request only: the refused tick 5 did not start a second cycle after the first one ended.
    EXPECT_EQ(server.Requests().size(), 1u);
    timers.Step(3); // ticks 6..8: the lost turn is not made up
    EXPECT_TRUE(TakeEvents().empty());
    timers.Step(); // tick 9
    // Turns fall on ticks 1, 5, 9, so the schedule keeps its rhythm after the lost turn.
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "read 0..3"}));
}

TEST_F(EngineTest, ReleasedEngineOutlivesTheTicksOfItsOwnCycle) {
    StartPolling(0, 4, /*periodMs=*/100, /*updateMs=*/0);
    bool alive = false;
    engine->OnReadRequest = [&](TMBUConnection& sender, TModBusFunction, std::uint16_t, std::uint16_t) {
        engine.Release();
        timers.Step(8); // two turns pass, tick 9 included
        // The sender must still be a live object here: although ticks 5 and 9 passed after the
        // release, the engine stays allocated while its own cycle is on the stack.
        alive = sender.Closing() && !sender.Idle();
    };
    timers.Step();
    EXPECT_TRUE(alive);
    EXPECT_FALSE(engine);
    // The link went with the release, so the read was never sent.
    EXPECT_TRUE(server.WaitForNoConnection());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(TakeEvents().empty());
    // Ticks 10 to 12 keep the single deferred timer alive.
    timers.Step(3);
    EXPECT_EQ(timers.LiveTimers(), 1u);
    timers.Step(); // tick 13, the next turn
    EXPECT_EQ(timers.LiveTimers(), 0u);
    EXPECT_TRUE(server.WaitForNoConnection());
}

TEST_F(EngineTest, SetTimingAndConnectAreRefusedDuringACycle) {
    StartPolling(0, 4, /*periodMs=*/100);
    bool timingAccepted = true;
    bool connectResult = false;
    engine->OnReadRequest = [&](TMBUConnection& sender, TModBusFunction, std::uint16_t, std::uint16_t) {
        // A cycle is running, so the new timing must be turned down and the record keeps period
        // 100 and time-out 1000.
        timingAccepted = sender.SetTiming(500, 10);
        // Port 1 is not the fake server's; Accepted staying at 1 shows no new link was tried.
        connectResult = sender.Connect("127.0.0.1", 1, 1000);
    };
    timers.Step();
    EXPECT_FALSE(timingAccepted);
    EXPECT_TRUE(connectResult); // refused: still the old link
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(engine->Record().RequestPeriod, 100);
    EXPECT_EQ(engine->Record().TimeOut, 1000);
    // The refused calls leave the engine polling and the running read's success intact.
    EXPECT_FALSE(engine->Paused());
    EXPECT_TRUE(engine->Operation().Success);
    // A negative time-out is accepted once idle and recorded as 0: -5 gives 0.
    EXPECT_TRUE(engine->SetTiming(500, -5)); // idle again
    EXPECT_EQ(engine->Record().TimeOut, 0);
}

TEST_F(EngineTest, PeerClosingDuringAReadIsTransportError2) {
    Make();
    // The server drops the link on the first request, so the first cycle's read fails on the wire.
    server.Then(TFakeActions{CloseConnection()});
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    // Run defaults to period 25 and time-out 1000.
    Run();
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
    ExpectTransportError(engine->Operation(), 2);

    // Without a link a cycle only records that, and says nothing.
    timers.Step(2);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(engine->Operation().NotConnected);
    // Each cycle starts a fresh record, so the earlier transport error is not carried into the one
    // that only found no link.
    EXPECT_FALSE(engine->Operation().TransportError);
}

TEST_F(EngineTest, TransportFailureKeepsItsNumberAndItsTextUnlessTheNumberIs0) {
    struct Case {
        TTcpErrorNumber number;
        const char* message;
        const char* text;
    };
    const Case cases[] = {
        {TTcpErrorNumber::Other, "Not connected", ""},
        {TTcpErrorNumber::ConnClosedGracefully, "Connection closed gracefully",
         "Connection closed gracefully"},
        {TTcpErrorNumber::SocketError, "Connection reset by peer", "Connection reset by peer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Make();
        engine->AddWindow(0, 4, "", MsToDateTime(1000));
        Run();
        // Throwing from the wait hook makes the client fail mid-read with the chosen number; c is
        // captured by reference and lives for the whole iteration.
        engine->Client().OnTimeOutWait = [&](TModBusClient&) { throw ETcpError(c.number, c.message); };
        timers.Step();
        EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
        const TMBUOperation& op = engine->Operation();
        EXPECT_TRUE(op.TransportError);
        EXPECT_EQ(op.TransportErrorCode, static_cast<int>(c.number));
        EXPECT_EQ(op.TransportErrorText, c.text);
        EXPECT_FALSE(op.Success);
        // A transport failure is recorded as that alone, never as a time-out.
        EXPECT_FALSE(op.TimedOut);
        EXPECT_NE(op.EndTime, 0.0);
        EXPECT_TRUE(engine->Idle());
        // A read time of 0 shows nothing was stored for register 0.
        EXPECT_EQ(engine->Windows(0)->ReadTime(0), 0.0);
        // Each case frees its engine before the next Make builds a new one.
        engine.Release();
    }
}

TEST_F(EngineTest, TransportFailureOfAReleasedEngineIsNotAnnounced) {
    Make();
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    Run();
    engine->Client().OnTimeOutWait = [this](TModBusClient&) {
        // Release first, then fail: the failure arrives for an engine whose handle is already
        // empty.
        engine.Release();
        throw ETcpError(TTcpErrorNumber::SocketError, "Connection reset by peer");
    };
    timers.Step();
    EXPECT_FALSE(engine);
    // Only the read request is announced; the failure of a released engine raises no OnError.
    EXPECT_EQ(TakeEvents(), Events{"read? 3 0 4"});
    timers.Step();
    // One more tick frees the engine, leaving no timer.
    EXPECT_EQ(timers.LiveTimers(), 0u);
}

TEST_F(EngineTest, WriteWithoutLinkKeepsTheMark) {
    StartPolling(0, 4);
    // Register 2 is marked and the write is flagged pending, then the link is cut before the cycle
    // runs.
    engine->Windows(0)->SetState(2, stMarkedForWriting);
    engine->SetWritePending(true);
    engine->Client().Disconnect();
    timers.Step();
    EXPECT_TRUE(TakeEvents().empty());
    // The cycle records that it had no link, naming the write it would have sent.
    EXPECT_TRUE(engine->Operation().NotConnected);
    EXPECT_EQ(engine->Operation().FunctionCode, TModBusFunction::WriteSingleRegister);
    // Without a link nothing was tried, so the mark and the pending flag both stay for a later
    // cycle; compare the silent device below, where a failed try drops the mark.
    EXPECT_EQ(engine->Windows(0)->State(2), stMarkedForWriting);
    EXPECT_TRUE(engine->WritePending());
}

TEST_F(EngineTest, ReplyLaterThanTimeOutIsTimedOutAndNotStored) {
    Make();
    AnswerLikeADevice();
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    // Period 25, time-out 100 ms on the engine's clock.
    Run(25, 100);
    // The engine's clock jumps while the client waits; the client, on the
    // wall clock, still accepts the reply.
    engine->Client().OnTimeOutWait = [this](TModBusClient&) { clock.AdvanceMs(150); };
    events.clear();
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
    const TMBUOperation& op = engine->Operation();
    EXPECT_TRUE(op.TimedOut);
    EXPECT_FALSE(op.Success);
    // The engine judges by its own clock: start to end spans at least the 150 ms jump, over the
    // 100 ms time-out.
    EXPECT_GT(op.EndTime - op.StartTime, MsToDateTime(100));
    // The device's answer (1000 for register 0) is discarded, so the value stays 0.
    EXPECT_EQ(engine->Windows(0)->CurrentValue(0), 0);
    EXPECT_EQ(engine->Windows(0)->ReadTime(0), 0.0);
}

TEST_F(EngineTest, SilentDeviceGivesOneErrorPerTransaction) {
    Make();
    server.Then(Silence());
    // Two silences: one for the write and one for the read that follows.
    server.Then(Silence());
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    engine->Windows(0)->SetState(1, stMarkedForWriting);
    engine->SetWritePending(true);
    // A 50 ms time-out keeps each unanswered wait short.
    Run(25, 50);
    timers.Step();
    // The pending write goes first; its value is 0 as none was set.
    EXPECT_EQ(TakeEvents(), (Events{"write? 6 1=0", "error"}));
    EXPECT_TRUE(engine->Operation().TimedOut);
    EXPECT_EQ(engine->Windows(0)->State(1), 0); // the mark went with the try
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
    EXPECT_TRUE(engine->Operation().TimedOut);
    // Silence is a time-out on a link that still counts as connected.
    EXPECT_FALSE(engine->Operation().NotConnected);
}

TEST_F(EngineTest, RejectedRepliesAreRecordedByKind) {
    struct Case {
        const char* name;
        TFakeStep reply;
        Events events;
        std::uint8_t modbusError;
        bool funcMismatch;
        bool tidMismatch;
        bool success;
    };
    const Case cases[] = {
        {"exception",
         [](const TBytes& r) { return Reply(ExceptionReply(r, 2)); },
         {"read? 3 0 4", "error"},
         2,
         false,
         false,
         false},
        {"other function",
         [](const TBytes& r) {
             return Reply(ReplyTo(r, {4, 0}));
         },
         {"read? 3 0 4", "error"},
         0,
         true,
         false,
         false},
        {"stale transaction id, then the reply",
         [](const TBytes& r) {
             // Two replies to one request: the first is built to mismatch, the second is a correct
             // answer to the same request.
             return TFakeActions{Send(ReadReply(r, {1, 2, 3, 4}, -1)), Send(ReadReply(r, {1, 2, 3, 4}))};
         },
         {"read? 3 0 4", "error", "read 0..3"},
         0,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        server.Then(c.reply);
        engine->AddWindow(0, 4, "", MsToDateTime(1000));
        Run();
        timers.Step();
        EXPECT_EQ(TakeEvents(), c.events);
        const TMBUOperation& op = engine->Operation();
        EXPECT_EQ(op.FunctionCode, TModBusFunction::ReadHoldingRegisters);
        EXPECT_EQ(op.ModbusError, c.modbusError);
        EXPECT_EQ(op.FuncMismatch, c.funcMismatch);
        EXPECT_EQ(op.TIDMismatch, c.tidMismatch);
        EXPECT_EQ(op.Success, c.success);
        EXPECT_FALSE(op.NotConnected);
        // On success register 3 holds 4, the last of the replied values; otherwise nothing was
        // stored.
        EXPECT_EQ(engine->Windows(0)->CurrentValue(3), c.success ? 4 : 0);
        engine.Release();
    }
}

TEST_F(EngineTest, RefusedConnectIsTransportError28) {
    Make();
    int closedPort = 0;
    {
        // The server is destroyed at the end of the block, so its port is left with no listener.
        TFakeModbusServer gone;
        closedPort = gone.Port();
    }
    EXPECT_FALSE(engine->Connect("127.0.0.1", closedPort, 1000));
    // A refused connect is announced with OnError, unlike the timed-out connect further down.
    EXPECT_EQ(TakeEvents(), Events{"error"});
    ExpectTransportError(engine->Operation(), 28);
}

TEST_F(EngineTest, ForeignExceptionsAreFailuresNotCrashes) {
    Make();
    AnswerLikeADevice();
    engine->Client().OnTimeOutWait = [](TModBusClient&) {
        throw std::runtime_error("not a network failure");
    };
    EXPECT_FALSE(engine->Connect("127.0.0.1", server.Port(), 1000));
    EXPECT_EQ(TakeEvents(), Events{"error"});
    EXPECT_TRUE(engine->Operation().OtherError);
    EXPECT_FALSE(engine->Operation().TransportError);

    // In a cycle such a failure counts as a time-out, reported once.
    engine->Client().OnTimeOutWait = nullptr;
    engine->AddWindow(0, 4, "", MsToDateTime(1000));
    Run();
    EXPECT_FALSE(engine->Operation().OtherError); // not carried over
    engine->Client().OnTimeOutWait = [](TModBusClient&) {
        throw std::runtime_error("not a network failure");
    };
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 0 4", "error"}));
    // Inside a cycle a foreign exception is recorded as a time-out and the engine returns to idle.
    EXPECT_TRUE(engine->Operation().TimedOut);
    EXPECT_TRUE(engine->Idle());
}

TEST_F(EngineTest, ConnectOverTheTimeOutFailsWithoutAnEvent) {
    Make();
    // Each wait of the client moves the engine's clock by 600 ms, and the connect is judged by
    // that clock.
    engine->Client().OnTimeOutWait = [this](TModBusClient&) { clock.AdvanceMs(600); };
    EXPECT_FALSE(engine->Connect("127.0.0.1", server.Port(), 1000));
    // The link itself was made even though Connect reports failure.
    EXPECT_TRUE(engine->Connected());
    EXPECT_TRUE(engine->Operation().TimedOut);
    EXPECT_FALSE(engine->Operation().Success);
    // A connect that failed only by time raises no event.
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(EngineTest, ConnectWithTheSystemsTimeOutIsNotJudgedByTime) {
    Make();
    engine->Client().OnTimeOutWait = [this](TModBusClient&) { clock.AdvanceMs(600); };
    // With -1 no time-out applies, so the jumps of the clock are not judged.
    EXPECT_TRUE(engine->Connect("127.0.0.1", server.Port(), -1));
    EXPECT_FALSE(engine->Operation().TimedOut);
}

TEST_F(EngineTest, ConnectRecordsASuccess) {
    Make();
    EXPECT_TRUE(engine->Connect("127.0.0.1", server.Port(), 1000));
    const TMBUOperation& op = engine->Operation();
    EXPECT_TRUE(op.Success);
    EXPECT_EQ(op.FunctionCode, TModBusFunction::ReadHoldingRegisters);
    // The fake clock did not move, so start and end both equal Now.
    EXPECT_EQ(op.StartTime, clock.Now());
    EXPECT_EQ(op.EndTime, clock.Now());
    EXPECT_EQ(engine->Client().Host, "127.0.0.1");
    EXPECT_FALSE(engine->Client().AutoConnect);
}

TEST_F(EngineTest, OverlappingGroupsAreRefused) {
    Make(/*offset=*/100);
    engine->AddWindow(0, 10, "A", MsToDateTime(1000));
    engine->AddWindow(100, 10, "B", MsToDateTime(1000));
    // A window's first register is the given address plus the offset: 100 + 100 = 200.
    EXPECT_EQ(engine->Windows(1)->First(), 200);
    try {
        // C covers 105 to 114, inside A's 100 to 109.
        engine->AddWindow(5, 10, "C", MsToDateTime(1000));
        ADD_FAILURE() << "no exception";
    } catch (const EMBUWindowsOverlap& error) {
        EXPECT_STREQ(error.what(), "Группы регистров пресекаются");
    }
    // Sharing only the last register is still sharing.
    EXPECT_THROW(engine->AddWindow(109, 1, "D", 0), EMBUWindowsOverlap);
    // Both refused adds left the list as it was.
    EXPECT_EQ(engine->WindowCount(), 2);
    // Only the two accepted windows were announced.
    EXPECT_EQ(TakeEvents(), (Events{"windows", "windows"}));
    // An index outside 0 to WindowCount minus one yields nullptr instead of throwing.
    EXPECT_EQ(engine->Windows(2), nullptr);
    EXPECT_EQ(engine->Windows(-1), nullptr);
}

TEST_F(EngineTest, GroupMayEndAtRegister65535) {
    Make(/*offset=*/40001);
    // 25530 + 40001 = 65531, and six registers would end at 65536, past the 16-bit range.
    EXPECT_THROW(engine->AddWindow(25530, 6, "", 0), std::out_of_range);
    engine->AddWindow(25530, 5, "Top", MsToDateTime(1000));
    // Five registers end exactly at 65531 + 4 = 65535.
    EXPECT_EQ(engine->Windows(0)->Last(), 65535u);
    AnswerLikeADevice();
    Run();
    timers.Step();
    EXPECT_EQ(TakeEvents(), (Events{"read? 3 65531 5", "read 65531..65535"}));
    // The device answers by wire address 25530, so the fifth register, 65535, reads 1000 + 25534.
    EXPECT_EQ(engine->Windows(0)->CurrentValue(65535), 1000 + 25534);
}

// A converter that serves one client at a time refuses a reconnect while the
// released engine's link is still open. A handler that releases the engine
// from inside its cycle and connects a new one at once (as a reconnect does)
// must find the old link already closed, wherever in the cycle it runs.
enum class TReleasePoint { ReadRequest, WaitForReply, Read, Error };

struct TReleaseCase {
    const char* Name;
    TReleasePoint Point;
    friend void PrintTo(const TReleaseCase& c, std::ostream* out) { *out << c.Name; }
};

class ReleaseInCycleTest : public EngineTest, public ::testing::WithParamInterface<TReleaseCase> {
protected:
    // Releases the running engine, checks that its link is gone before the
    // cycle has unwound, and starts the next engine on the same server.
    void ReleaseAndReconnect() {
        // Only the first call acts, so the replacement engine is made once.
        if (reconnected)
            return;
        reconnected = true;
        engine.Release();
        // Still inside the old cycle, wait up to 500 ms for the server to see the old link closed.
        closedAtOnce = server.WaitForNoConnection(std::chrono::milliseconds(500));
        Make();
        // An update interval of 0 makes the new window due on every cycle.
        engine->AddWindow(0, 4, "", MsToDateTime(0));
        ConnectEngine();
        // ASSERT here only leaves this function on failure; the test checks reconnected
        // afterwards.
        ASSERT_TRUE(engine->SetTiming(100, 1000));
        engine->SetPaused(false);
    }

    bool reconnected = false;
    bool closedAtOnce = false;
};

TEST_P(ReleaseInCycleTest, ReleasedEngineClosesItsLinkBeforeItsCycleEnds) {
    // The server turns away a second client while the first link is open, which Refused counts.
    server.SetRefuseWhileOpen(true);
    Make();
    if (GetParam().Point == TReleasePoint::Error)
        server.Then([](const TBytes& request) { return Reply(ExceptionReply(request, 2)); });
    else if (GetParam().Point == TReleasePoint::WaitForReply)
        server.Then(Silence());
    // The queued exception or silence meets the old engine's first request; these answers serve
    // every request after it.
    AnswerLikeADevice();
    engine->AddWindow(0, 4, "", MsToDateTime(0));
    Run(100);

    switch (GetParam().Point) {
    case TReleasePoint::ReadRequest:
        engine->OnReadRequest = [this](TMBUConnection&, TModBusFunction, std::uint16_t, std::uint16_t) {
            ReleaseAndReconnect();
        };
        break;
    case TReleasePoint::WaitForReply:
        engine->Client().OnTimeOutWait = [this](TModBusClient&) { ReleaseAndReconnect(); };
        break;
    case TReleasePoint::Read:
        engine->OnRead = [this](TMBUConnection&, std::uint16_t, std::uint16_t,
                                std::span<const std::uint16_t>) { ReleaseAndReconnect(); };
        break;
    case TReleasePoint::Error:
        engine->OnError = [this](TMBUConnection&) { ReleaseAndReconnect(); };
        break;
    }

    // Wait up to 500 ms until the server has counted the first accept before the cycle runs.
    for (int i = 0; i < 500 && server.Accepted() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timers.Step(); // the old engine's cycle, which releases it
    ASSERT_TRUE(reconnected);
    EXPECT_TRUE(closedAtOnce);
    events.clear();
    timers.Step(8); // the new engine's first turns; the old one is freed meanwhile
    // No refusal means the old link was closed before the new engine connected.
    EXPECT_EQ(server.Refused(), 0);
    EXPECT_EQ(server.Accepted(), 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "read? 3 0 4");
    EXPECT_NE(std::find(events.begin(), events.end(), "read 0..3"), events.end());
    // The new engine's reads all succeed; only the old engine met the exception or silence.
    EXPECT_EQ(std::find(events.begin(), events.end(), "error"), events.end());
}

INSTANTIATE_TEST_SUITE_P(Points, ReleaseInCycleTest,
                         ::testing::Values(TReleaseCase{"InReadRequest", TReleasePoint::ReadRequest},
                                           TReleaseCase{"WhileWaitingForTheReply",
                                                        TReleasePoint::WaitForReply},
                                           TReleaseCase{"InRead", TReleasePoint::Read},
                                           TReleaseCase{"InError", TReleasePoint::Error}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace zq::engine::test
