#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "SimOptions.h"

namespace zq::sim {

// What the simulator does to one request instead of (or on top of) serving it.
struct FaultDecision {
    bool drop = false;
    std::optional<std::uint8_t> exception; // answer with this code, leave registers alone
    int delayMs = 0;
    int pieces = 1;
    bool corruptCrc = false; // RTU: the reply's CRC is made wrong
};

// Draws the faults of successive requests from one seeded generator. Every
// request consumes the same number of draws whatever the options, so one seed
// gives the same pattern of faults from run to run.
class FaultPlan {
public:
    FaultPlan(const SimOptions& options, std::uint32_t seed);

    [[nodiscard]] FaultDecision Next();

private:
    double Uniform(); // 0 <= u < 1

    double dropRate_;
    double exceptionRate_;
    std::uint8_t exceptionCode_;
    int delayMs_;
    int jitterMs_;
    int pieces_;
    double crcErrorRate_;
    std::mt19937 random_;
    // Apart from random_, so that a seed gives the same drops, exceptions and delays whether or
    // not CRC errors are asked for.
    std::mt19937 crcRandom_;
};

} // namespace zq::sim
