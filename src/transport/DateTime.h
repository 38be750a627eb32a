#pragma once
// Date-time values as the program keeps them: days (and fractions of a day) since
// 1899-12-30 00:00 local time, so that one millisecond is 1 / 86 400 000. Deadlines, read times
// and log stamps are such values, compared against the wall clock.

#include <cstdint>

namespace zq {

using TDateTime = double;

constexpr double kMsPerDay = 86'400'000.0;
// 1970-01-01 as a date-time value.
constexpr TDateTime kUnixEpochDateTime = 25569.0;

constexpr TDateTime MsToDateTime(double ms) {
    return ms / kMsPerDay;
}
constexpr double DateTimeToMs(TDateTime value) {
    return value * kMsPerDay;
}

// The wall clock in local time.
TDateTime Now();

// Calendar fields of a date-time value (months and days from 1, milliseconds rounded).
struct TDateTimeParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

TDateTimeParts DecodeDateTime(TDateTime value);
TDateTime EncodeDateTime(const TDateTimeParts& parts);

// The time source of code that keeps deadlines or stamps; tests substitute their own.
class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() const = 0;
};

// The wall clock (zq::Now()).
class TSystemClock final : public IClock {
public:
    TDateTime Now() const override;
};

// One shared wall clock for code that is not given another.
const IClock& SystemClock();

} // namespace zq
