#include "FaultPlan.h"

#include <cmath>

namespace zq::sim {

FaultPlan::FaultPlan(const SimOptions& options, std::uint32_t seed)
    : dropRate_(options.dropRate), exceptionRate_(options.exceptionRate),
      exceptionCode_(options.exceptionCode), delayMs_(options.delayMs), jitterMs_(options.jitterMs),
      pieces_(options.splitPieces), random_(seed) {}

// The standard distributions may differ between library versions; the raw
// Mersenne Twister output does not, so a seed stays good across builds.
double FaultPlan::Uniform() {
    return static_cast<double>(random_()) / 4294967296.0;
}

FaultDecision FaultPlan::Next() {
    const double dropDraw = Uniform();
    const double exceptionDraw = Uniform();
    const double jitterDraw = Uniform();

    FaultDecision decision;
    // A rate of 1 must hit every request and a rate of 0 none: u < rate does both.
    decision.drop = dropDraw < dropRate_;
    if (!decision.drop && exceptionDraw < exceptionRate_)
        decision.exception = exceptionCode_;
    decision.delayMs = delayMs_ + static_cast<int>(std::floor(jitterDraw * (jitterMs_ + 1)));
    decision.pieces = pieces_;
    return decision;
}

} // namespace zq::sim
