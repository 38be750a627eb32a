// Reads ordered by a caller: sent after the pending writes and before any polling read, one per
// cycle, stored only in the window that holds them, and ended by OnOrderedRead with what came.
#include "EngineFixture.h"

#include <gmock/gmock.h>

namespace zq::engine::test {
namespace {

using ::testing::ElementsAre;

class OrderedReadTest : public EngineTest {
protected:
    void HookOrders() {
        engine->OnOrderedRead = [this](TMBUConnection&, std::uint16_t first, std::uint16_t count, bool success,
                                       std::span<const std::uint16_t> received) {
            events.push_back("ordered " + std::to_string(first) + "+" + std::to_string(count) +
                             (success ? " ok " : " failed ") + std::to_string(received.size()));
            orderedValues.assign(received.begin(), received.end());
        };
    }
    std::vector<std::uint16_t> orderedValues;
};

TEST_F(OrderedReadTest, ComeAfterWritesBeforePollingAndStoreOnlyInTheirWindow) {
    Make(0, 4);
    AnswerLikeADevice();
    engine->AddWindow(10, 5, "Group", MsToDateTime(60000));
    Run(25);
    HookOrders();
    timers.Step(); // the first poll: 10..13
    events.clear();
    engine->Windows(0)->SetWriteValue(11, 7);
    engine->Windows(0)->SetState(11, stMarkedForWriting);
    engine->SetWritePending(true);
    // Cut to the request size; runs past the window's end.
    engine->OrderRead(13, 9);
    engine->OrderRead(20, 2);
    EXPECT_EQ(engine->OrderedReads(), 2u);

    for (int cycle = 0; cycle < 3; ++cycle)
        timers.Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("write? 6 11=7", "written 11=7", "read? 3 13 4", "read 13..16",
                                          "ordered 13+4 ok 4", "read? 3 20 2", "read 20..21", "ordered 20+2 ok 2"));
    EXPECT_THAT(orderedValues, ElementsAre(1020, 1021));
    EXPECT_EQ(engine->Windows(0)->CurrentValue(14), 1014);
    EXPECT_EQ(engine->OrderedReads(), 0u);
    // The ordered read was the poll of 13 and 14: nothing else is due yet.
    timers.Step();
    EXPECT_THAT(TakeEvents(), ::testing::IsEmpty());
    clock.AdvanceMs(60001);
    timers.Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("read? 3 10 4", "read 10..13"));
}

TEST_F(OrderedReadTest, ARefusalEndsTheOrderAfterItsErrorAndCancelDropsTheRest) {
    Make();
    server.Then([](const TBytes& request) { return zq::test::Reply(zq::test::ExceptionReply(request, 2)); });
    AnswerLikeADevice();
    engine->AddWindow(10, 5, "Group", MsToDateTime(60000));
    Run(25);
    HookOrders();
    engine->OrderRead(100, 3);
    engine->OrderRead(200, 3);
    timers.Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("read? 3 100 3", "error", "ordered 100+3 failed 0"));
    EXPECT_EQ(engine->Operation().ModbusError, 2);
    engine->CancelOrderedReads();
    timers.Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("read? 3 10 5", "read 10..14"));
}

} // namespace
} // namespace zq::engine::test
