// Ping and speed averaging, and the numbers of the status panels.
#include "session/ExchangeStatistics.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

constexpr TDateTime kStart = 46000.5;

// Converts milliseconds into TDateTime units so that durations can be added to kStart.
TDateTime Ms(double ms) {
    return MsToDateTime(ms);
}

// Seven reads make 1.4 s, which is under the 1.5 s window. The eighth read reaches 1.6 s and
// closes the window: 80 registers in 1.6 s is 50 per second, and Speed is stored in hundredths,
// giving 5000. Closing the window clears the ping and register sums and moves SpeedStart to now.
TEST(AccountExchange, BackToBackReadsGiveSpeedAndPingAfterOneAndAHalfSeconds) {
    TExchangeStatistics stats;
    TDateTime now = kStart;
    int completed = 0;
    // Reads of 10 registers taking 0.2 s each.
    for (int i = 1; i <= 7; ++i) {
        now += Ms(200);
        completed += stats.AccountExchange(10, Ms(200), now) ? 1 : 0;
    }
    EXPECT_EQ(completed, 0) << "1.4 s is still inside the first window";
    EXPECT_EQ(stats.Speed, 0);
    EXPECT_EQ(stats.LastPing, 200);
    now += Ms(200);
    EXPECT_TRUE(stats.AccountExchange(10, Ms(200), now));
    EXPECT_EQ(stats.Speed, 5000); // 50.00 registers per second
    EXPECT_EQ(stats.AvgPing, 200);
    EXPECT_EQ(stats.PingCount, 0);
    EXPECT_EQ(stats.RegTotal, 0);
    EXPECT_DOUBLE_EQ(stats.SpeedStart, now);
}

// The first window is dated back by that exchange's duration. For example, 5 + 5 registers over
// 0.3 + 1.25 = 1.55 s is 6.45 per second, stored as 645, and the average ping is (300 + 100) / 2 =
// 200.
TEST(AccountExchange, FirstWindowStartsWhenTheFirstExchangeBegan) {
    TExchangeStatistics stats;
    EXPECT_FALSE(stats.AccountExchange(5, Ms(300), kStart));
    EXPECT_DOUBLE_EQ(stats.SpeedStart, kStart - Ms(300));
    // 1.25 s later the window (1.55 s from the first start) is complete.
    EXPECT_TRUE(stats.AccountExchange(5, Ms(100), kStart + Ms(1250)));
    EXPECT_EQ(stats.AvgPing, 200);
    EXPECT_EQ(stats.Speed, 645); // 10 registers in 1.55 s
}

// Durations are rounded to the nearest millisecond and capped at 999, so 0.4 ms gives 0, 0.6 ms
// gives 1 and 1200 ms gives 999.
TEST(AccountExchange, PingIsWholeMillisecondsUpTo999) {
    struct TCase {
        double DurationMs;
        int Ping;
    };
    for (const TCase c : {TCase{0, 0},
                          {0.4, 0},
                          {0.6, 1},
                          {15, 15},
                          {998.4, 998},
                          {999.7, 999},
                          {1000, 999},
                          {1200, 999},
                          {86'400'000, 999}}) {
        TExchangeStatistics stats;
        stats.AccountExchange(0, Ms(c.DurationMs), kStart);
        EXPECT_EQ(stats.LastPing, c.Ping) << c.DurationMs << " ms";
    }
}

// Failed exchanges pass 0 registers. The capped 999 and the 500 still average to 749, yet the
// speed stays 0. Reset clears every field, SpeedStart included.
TEST(AccountExchange, ErrorsCountForPingButNotForSpeed) {
    TExchangeStatistics stats;
    stats.AccountExchange(0, Ms(1000), kStart);
    EXPECT_TRUE(stats.AccountExchange(0, Ms(500), kStart + Ms(500)));
    EXPECT_EQ(stats.Speed, 0);
    EXPECT_EQ(stats.AvgPing, (999 + 500) / 2);
    stats.Reset();
    EXPECT_EQ(stats.AvgPing, 0);
    EXPECT_EQ(stats.SpeedStart, 0);
}

struct TNumberCase {
    double Value;
    const char* Suffix;
    const char* Separator;
    const char* Expected;
};

// The suffix only picks the format and is not part of the result. Whole numbers without the speed
// suffix get one blank before their last three digits; the speed suffix or a fractional value
// gives two decimals with the given separator and no blank.
TEST(PanelNumberText, FormatsLikeTheStatusBar) {
    const TNumberCase cases[] = {
        {0, "", ".", "0"},
        {999, "", ".", "999"},
        {1000, "", ".", "1 000"},
        {12345, "", ",", "12 345"},
        {1234567, "", ".", "1234 567"}, // only the one blank
        {15, " ms", ".", "15"},
        {0, " reg/sec", ",", "0,00"},
        {50, " reg/sec", ".", "50.00"},
        {12.34, " рег./сек", ",", "12,34"},
        {0.5, "", ".", "0.50"},
        {1234.5, "", ".", "1234.50"}, // two decimals get no blank
    };
    for (const TNumberCase& c : cases)
        EXPECT_EQ(PanelNumberText(c.Value, c.Suffix, c.Separator), c.Expected) << c.Value << c.Suffix;
}

// The label is kept up to its first colon plus one blank, and the number and suffix follow. A
// label with no colon, as in the empty one, leaves the number alone.
TEST(PanelTextWithValue, KeepsTheLabelUpToTheFirstColon) {
    EXPECT_EQ(PanelTextWithValue("Requests: 12", 13, "", "."), "Requests: 13");
    EXPECT_EQ(PanelTextWithValue("Requests: ", 1000, "", "."), "Requests: 1 000");
    EXPECT_EQ(PanelTextWithValue("Speed: 1.00 reg/sec", 2.5, " reg/sec", "."), "Speed: 2.50 reg/sec");
    EXPECT_EQ(PanelTextWithValue("Пинг: ", 15, " мс", ","), "Пинг: 15 мс");
    EXPECT_EQ(PanelTextWithValue("a: b: c", 1, "", "."), "a: 1");
    EXPECT_EQ(PanelTextWithValue("", 7, "", "."), "7");
}

} // namespace
} // namespace zq
