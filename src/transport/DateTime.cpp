/*
 * Converts date-time values to and from the wall clock and calendar fields, working through whole
 * days since 1970-01-01 and milliseconds within a day. SystemClock hands out one shared clock that
 * reads Now.
 */
#include "DateTime.h"

#include <cmath>
#include <ctime>

namespace zq {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. For 1970-03-01 this gives era 4, yoe 370, doy 0, doe 135139 and day 59.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

} // namespace

TDateTime Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    // The local offset from UTC that localtime_r reports is added, so the value is the local wall
    // clock rather than UTC.
    localtime_r(&ts.tv_sec, &local);
    const double localMs = (static_cast<double>(ts.tv_sec) + static_cast<double>(local.tm_gmtoff)) * 1000.0 +
                           static_cast<double>(ts.tv_nsec) / 1e6;
    return kUnixEpochDateTime + MsToDateTime(localMs);
}

TDateTimeParts DecodeDateTime(TDateTime value) {
    auto totalMs = static_cast<std::int64_t>(std::llround(DateTimeToMs(value - kUnixEpochDateTime)));
    constexpr std::int64_t msPerDay = 86'400'000;
    std::int64_t days = totalMs / msPerDay;
    std::int64_t msOfDay = totalMs % msPerDay;
    // Division truncates towards zero. One millisecond before 1970 gives days 0 and msOfDay -1,
    // which is moved to day -1 at 86399999 ms, that is 1969-12-31 23:59:59.999.
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --days;
    }
    TDateTimeParts parts;
    CivilFromDays(days, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(msOfDay / 3'600'000);
    parts.Minute = static_cast<int>(msOfDay / 60'000 % 60);
    parts.Second = static_cast<int>(msOfDay / 1000 % 60);
    parts.Millisecond = static_cast<int>(msOfDay % 1000);
    return parts;
}

TDateTime EncodeDateTime(const TDateTimeParts& parts) {
    const std::int64_t days =
        DaysFromCivil(parts.Year, static_cast<unsigned>(parts.Month), static_cast<unsigned>(parts.Day));
    // Time fields are not range-checked and add up as plain milliseconds, so Hour 25 decodes as
    // 01:00 on the next day.
    const double ms = ((parts.Hour * 60.0 + parts.Minute) * 60.0 + parts.Second) * 1000.0 + parts.Millisecond;
    return kUnixEpochDateTime + static_cast<double>(days) + MsToDateTime(ms);
}

TDateTime TSystemClock::Now() const {
    return zq::Now();
}

const IClock& SystemClock() {
    // Built on the first call and kept for the rest of the program's run, so the returned
    // reference stays valid.
    static const TSystemClock clock;
    return clock;
}

} // namespace zq
