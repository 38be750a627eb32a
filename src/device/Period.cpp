/*
 * Converts period texts between a count of a unit and milliseconds: NormalizePeriod checks and
 * scales an entered count, and SplitPeriod turns milliseconds back into the largest unit that
 * divides them exactly.
 */
#include "Period.h"

#include "Numbers.h"

namespace zq {

namespace {

// Multiplying by 1000 or 60 is guarded so an enormous count saturates above
// the 24 h limit instead of overflowing.
std::int64_t ScaleGuarded(std::int64_t v, std::int64_t Factor, std::int64_t Limit) {
    return v > Limit ? 1000000000 : v * Factor;
}

} // namespace

bool NormalizePeriod(std::string& Text, int Unit, std::int32_t Default) {
    bool ok = false;
    std::int64_t v = Default;
    if (const auto parsed = ParseInteger(Text)) {
        v = *parsed;
        // The 24 h bound is applied to the count before scaling and again to the milliseconds
        // afterwards: for example 25 in unit 3 passes here, becomes 25000, 1500000, then 90000000
        // ms, and is replaced by Default below.
        if (v < 0 || v > kPeriodMaxMs) {
            v = Default;
        } else {
            if (Unit >= 1 && Unit <= 3)
                v = ScaleGuarded(v, 1000, 1000000);
            if (Unit >= 2 && Unit <= 3)
                v = ScaleGuarded(v, 60, 31250000);
            if (Unit == 3)
                v = ScaleGuarded(v, 60, 31250000);
            ok = true;
        }
        if (v > kPeriodMaxMs) {
            v = Default;
            ok = false;
        }
        if (v < kPeriodMinMs) {
            v = kPeriodMinMs;
            ok = false;
        }
    }
    Text = std::to_string(v);
    return ok;
}

int SplitPeriod(std::int32_t& Ms) {
    if (Ms % 1000 != 0)
        return 0;
    if ((Ms / 1000) % 60 != 0) {
        Ms /= 1000;
        return 1;
    }
    if ((Ms / 60000) % 60 != 0) {
        Ms /= 60000;
        return 2;
    }
    // Zero milliseconds passes every test and comes out as 0 in unit 3; 7200000 ms gives 2 in unit
    // 3.
    Ms /= 3600000;
    return 3;
}

} // namespace zq
