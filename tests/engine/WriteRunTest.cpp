// Writes with function 16: the marked registers that follow the first marked one go in the same
// request, up to the device's request size and never past the window, when a handler hears runs.
#include "EngineFixture.h"

#include <gmock/gmock.h>

namespace zq::engine::test {
namespace {

using ::testing::ElementsAre;

class WriteRunTest : public EngineTest {
protected:
    // Registers below 20 belong to window A, index 0, the rest to B. ASSERT_TRUE in a void helper
    // returns only from the helper, so a refused write value stops that mark but not the test.
    void Mark(std::uint16_t reg, std::uint16_t value) {
        TMBUTransferWindow* window = engine->Windows(reg < 20 ? 0 : 1);
        ASSERT_TRUE(window->SetWriteValue(reg, value));
        window->SetState(reg, stMarkedForWriting);
    }
    void HookRuns() {
        // Each run is recorded as its first register followed by the values written, in the same
        // events list the other engine events go to.
        engine->OnWrittenRun = [this](TMBUConnection&, std::uint16_t first, std::span<const std::uint16_t> values) {
            std::string line = "written run " + std::to_string(first);
            for (const std::uint16_t value : values)
                line += " " + std::to_string(value);
            events.push_back(line);
        };
    }
};

TEST_F(WriteRunTest, NeighboursGoInOneRequestUpToTheRequestSize) {
    Make(0, 3);
    AnswerLikeADevice();
    engine->AddWindow(10, 10, "A", MsToDateTime(60000));
    engine->AddWindow(20, 5, "B", MsToDateTime(60000));
    engine->SetWriteMultiple(true);
    Run(25);
    HookRuns();
    // The poll's events are cleared so only write traffic is checked.
    timers.Step(); // the first poll
    events.clear();
    for (const auto& [reg, value] : {std::pair{11, 1}, {12, 2}, {13, 3}, {14, 4}, {16, 6}, {19, 9}, {20, 10}})
        Mark(static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(value));
    engine->SetWritePending(true);
    // Five steps for five requests: 11..13, then 14 alone since the three-register limit is full,
    // 16 alone since 15 is unmarked, and 19 and 20 apart because they lie in different windows.
    for (int cycle = 0; cycle < 5; ++cycle)
        timers.Step();
    // 11..13 fill a request of three; 19 and 20 lie in two windows.
    EXPECT_THAT(TakeEvents(), ElementsAre("write? 16 11=1", "written run 11 1 2 3", "write? 16 14=4", "written 14=4",
                                          "write? 16 16=6", "written 16=6", "write? 16 19=9", "written 19=9",
                                          "write? 16 20=10", "written 20=10"));
    EXPECT_EQ(engine->MarkedCount(), 0u);
    EXPECT_EQ(engine->Windows(0)->CurrentValue(13), 3);
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    // requests[0] is the first poll, so requests[1] is the first write.
    EXPECT_EQ(zq::test::QuantityOf(requests[1]), 3); // 11..13 in one function-16 request
}

TEST_F(WriteRunTest, WithoutARunHandlerOrWithFunction6EachRegisterIsOneRequest) {
    for (const bool multiple : {true, false}) {
        SCOPED_TRACE(multiple);
        Make();
        AnswerLikeADevice();
        engine->AddWindow(10, 10, "A", MsToDateTime(60000));
        engine->SetWriteMultiple(multiple);
        Run(25);
        // The two passes cover both ways runs are not used: function 16 with no handler, and
        // function 6 even with a handler.
        if (!multiple)
            HookRuns();
        timers.Step();
        events.clear();
        Mark(11, 1);
        Mark(12, 2);
        engine->SetWritePending(true);
        timers.Step();
        timers.Step();
        const std::string fn = multiple ? "16" : "6";
        EXPECT_THAT(TakeEvents(),
                    ElementsAre("write? " + fn + " 11=1", "written 11=1", "write? " + fn + " 12=2", "written 12=2"));
    }
}

} // namespace
} // namespace zq::engine::test
