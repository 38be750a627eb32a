#include "FaultPlan.h"

#include <cmath>

namespace zq::sim {

FaultPlan::FaultPlan(const SimOptions& options, std::uint32_t seed)
    : dropRate_(options.dropRate), exceptionRate_(options.exceptionRate),
      exceptionCode_(options.exceptionCode), delayMs_(options.delayMs), jitterMs_(options.jitterMs),
      pieces_(options.splitPieces), crcErrorRate_(options.crcErrorRate), random_(seed),
      crcRandom_(seed ^ 0x5A5A5A5Au) {}

// The standard distributions may differ between library versions; the raw
// Mersenne Twister output does not, so a seed stays good across builds.
namespace {

double Uniform(std::mt19937& random) {
    return static_cast<double>(random()) / 4294967296.0;
}

} // namespace

double FaultPlan::Uniform() {
    return zq::sim::Uniform(random_);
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
    decision.corruptCrc = zq::sim::Uniform(crcRandom_) < crcErrorRate_;
    return decision;
}

} // namespace zq::sim
