/*
 * Checks that a date-time is a day count from 1899-12-30 with the time of day as the fraction,
 * that decoding undoes encoding down to the millisecond, and that the system clock reports local
 * wall time.
 */
#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace zq {
namespace {

TEST(DateTimeTest, CountsDaysFrom18991230) {
    EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime({1970, 1, 1, 0, 0, 0, 0}), kUnixEpochDateTime);
    // 2000-01-01 is 36526 days after the zero date, and noon adds half a day, giving 36526.5.
    EXPECT_DOUBLE_EQ(EncodeDateTime({2000, 1, 1, 12, 0, 0, 0}), 36526.5);
    // 86,400,000 ms is one full day, so it encodes as exactly 1.0.
    EXPECT_DOUBLE_EQ(MsToDateTime(86'400'000), 1.0);
    EXPECT_DOUBLE_EQ(DateTimeToMs(MsToDateTime(1500)), 1500.0);
}

TEST(DateTimeTest, DecodesWhatItEncodes) {
    for (const TDateTimeParts parts :
         {TDateTimeParts{2026, 12, 16, 11, 39, 4, 250}, TDateTimeParts{2024, 2, 29, 23, 59, 59, 999},
          TDateTimeParts{1900, 3, 1, 0, 0, 0, 1}}) {
        // Each case is encoded and then decoded; the cases cover a leap day, the last millisecond
        // of a day and a single millisecond.
        const TDateTimeParts back = DecodeDateTime(EncodeDateTime(parts));
        EXPECT_EQ(back.Year, parts.Year);
        EXPECT_EQ(back.Month, parts.Month);
        EXPECT_EQ(back.Day, parts.Day);
        EXPECT_EQ(back.Hour, parts.Hour);
        EXPECT_EQ(back.Minute, parts.Minute);
        EXPECT_EQ(back.Second, parts.Second);
        EXPECT_EQ(back.Millisecond, parts.Millisecond);
    }
}

TEST(DateTimeTest, NowIsTheLocalWallClock) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Built from localtime, so a UTC reading would miss by the zone offset. Milliseconds are
    // dropped here, which is why the tolerance is two seconds.
    const TDateTime expected = EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                               local.tm_hour, local.tm_min, local.tm_sec, 0});
    EXPECT_NEAR(SystemClock().Now(), expected, MsToDateTime(2000));
}

} // namespace
} // namespace zq
