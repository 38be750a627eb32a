#pragma once
// Periods are stored in milliseconds and entered as a whole number of one of
// four units: 0 ms, 1 s, 2 min, 3 h. Accepted periods run from 25 ms to 24 h.

#include <cstdint>
#include <string>

namespace zq {

inline constexpr std::int32_t kPeriodMinMs = 25;
inline constexpr std::int32_t kPeriodMaxMs = 86400000;

// Converts Text (a count of Unit) to milliseconds. On return Text holds the
// resulting millisecond count as decimal text, whether accepted or not: below
// 25 ms it is 25, not a number or above 24 h it is Default.
[[nodiscard]] bool NormalizePeriod(std::string& Text, int Unit, std::int32_t Default);

// Expresses Ms in the largest unit that divides it exactly; Ms becomes the
// count in that unit and the unit index is returned.
int SplitPeriod(std::int32_t& Ms);

} // namespace zq
