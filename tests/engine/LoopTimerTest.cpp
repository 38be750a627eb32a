// Timers run by a program's own loop.
#include "engine/LoopTimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace zq::engine {
namespace {

using namespace std::chrono_literals;
using Clock = TLoopTimerSource::Clock;

TEST(LoopTimer, FiresWhenDueAndKeepsItsRhythm) {
    TLoopTimerSource source;
    auto timer = source.CreateTimer();
    int ticks = 0;
    EXPECT_EQ(source.NextDue(), std::nullopt);
    const auto before = Clock::now();
    timer->Start(25ms, [&] { ++ticks; });
    const auto due = *source.NextDue();
    EXPECT_GE(due, before + 25ms);
    EXPECT_LE(due, Clock::now() + 25ms);

    EXPECT_EQ(source.RunDue(due - 1ms), 0u);
    EXPECT_EQ(source.RunDue(due), 1u);
    EXPECT_EQ(*source.NextDue(), due + 25ms) << "no drift from a punctual loop";
    EXPECT_EQ(source.RunDue(due + 30ms), 1u);
    EXPECT_EQ(*source.NextDue(), due + 50ms);
    // A loop that comes very late fires once and does not make up the rest.
    EXPECT_EQ(source.RunDue(due + 1000ms), 1u);
    EXPECT_EQ(*source.NextDue(), due + 1025ms);
    EXPECT_EQ(ticks, 3);

    timer->Stop();
    EXPECT_FALSE(timer->Active());
    EXPECT_EQ(source.NextDue(), std::nullopt);
    EXPECT_EQ(source.RunDue(due + 5000ms), 0u);
}

TEST(LoopTimer, HandlersMayDestroyAndCreateTimers) {
    TLoopTimerSource source;
    std::unique_ptr<ITimer> first = source.CreateTimer();
    std::unique_ptr<ITimer> second = source.CreateTimer();
    std::unique_ptr<ITimer> made;
    int secondTicks = 0;
    first->Start(10ms, [&] {
        first.reset(); // the timer that is calling
        second.reset();
        made = source.CreateTimer();
        made->Start(10ms, [] {});
    });
    second->Start(10ms, [&] { ++secondTicks; });
    EXPECT_EQ(source.RunDue(Clock::now() + 20ms), 1u);
    EXPECT_FALSE(first);
    EXPECT_EQ(secondTicks, 0) << "a destroyed timer never fires";
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->Active());
}

// Without its source nobody fires the timer; it still answers, stops and is freed without
// touching the source's memory (the sanitizer build checks the last part).
TEST(LoopTimer, TimerOutlivingItsSourceIsHarmless) {
    std::unique_ptr<ITimer> timer;
    int ticks = 0;
    {
        TLoopTimerSource source;
        timer = source.CreateTimer();
        timer->Start(10ms, [&] { ++ticks; });
        EXPECT_EQ(source.RunDue(Clock::now() + 20ms), 1u);
    }
    EXPECT_TRUE(timer->Active());
    TLoopTimerSource later;
    EXPECT_EQ(later.RunDue(Clock::now() + 1000ms), 0u) << "another source does not adopt it";
    timer->Stop();
    EXPECT_FALSE(timer->Active());
    timer.reset();
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace zq::engine
