/*
 * Checks that a seeded FaultPlan yields a repeatable stream of FaultDecision values whose drops,
 * exceptions, delays and split counts follow SimOptions. Draw takes count decisions from a fresh
 * plan, so equal options and an equal seed must replay the same sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FaultPlan.h"

namespace zq::sim {
namespace {

std::vector<FaultDecision> Draw(const SimOptions& options, std::uint32_t seed, int count) {
    FaultPlan plan(options, seed);
    std::vector<FaultDecision> decisions;
    for (int i = 0; i < count; ++i)
        decisions.push_back(plan.Next());
    return decisions;
}

// Drops and exceptions at 30% each, a 20 ms delay plus up to 15 ms of jitter, replies in two
// pieces, and exception code 10.
SimOptions Faulty() {
    SimOptions options;
    options.dropRate = 0.3;
    options.exceptionRate = 0.3;
    options.exceptionCode = 10;
    options.delayMs = 20;
    options.jitterMs = 15;
    options.splitPieces = 2;
    return options;
}

TEST(FaultPlan, SameSeedGivesTheSameFaults) {
    const auto first = Draw(Faulty(), 42, 200);
    const auto again = Draw(Faulty(), 42, 200);
    const auto other = Draw(Faulty(), 43, 200);
    int drops = 0, exceptions = 0, differences = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].drop, again[i].drop);
        EXPECT_EQ(first[i].exception, again[i].exception);
        EXPECT_EQ(first[i].delayMs, again[i].delayMs);
        drops += first[i].drop;
        exceptions += first[i].exception.has_value();
        // Counts the places where seed 43 differs from seed 42 in drop or delay, so a plan that
        // ignores its seed fails.
        differences += first[i].drop != other[i].drop || first[i].delayMs != other[i].delayMs;
    }
    // 30% of 200 each, loosely: the plan must actually mix faults in.
    EXPECT_GT(drops, 30);
    EXPECT_LT(drops, 90);
    EXPECT_GT(exceptions, 20);
    EXPECT_GT(differences, 0);
}

TEST(FaultPlan, DelayStaysWithinDelayPlusJitterAndSplitIsKept) {
    int shortest = 1 << 30, longest = 0;
    for (const auto& decision : Draw(Faulty(), 7, 500)) {
        shortest = std::min(shortest, decision.delayMs);
        longest = std::max(longest, decision.delayMs);
        EXPECT_EQ(decision.pieces, 2);
        if (decision.exception) {
            EXPECT_EQ(*decision.exception, 10);
            // A decision that carries an exception never also drops.
            EXPECT_FALSE(decision.drop);
        }
    }
    // Over 500 draws both ends are reached: the delay runs from delayMs to delayMs + jitterMs
    // inclusive, here 20..35.
    EXPECT_EQ(shortest, 20);
    EXPECT_EQ(longest, 35);
}

TEST(FaultPlan, RatesZeroAndOneAreNeverAndAlways) {
    SimOptions never;
    for (const auto& decision : Draw(never, 1, 300)) {
        EXPECT_FALSE(decision.drop);
        EXPECT_FALSE(decision.exception);
        EXPECT_EQ(decision.delayMs, 0);
    }
    SimOptions always;
    always.exceptionRate = 1.0;
    always.exceptionCode = 11;
    for (const auto& decision : Draw(always, 1, 300))
        EXPECT_EQ(decision.exception, 11);
    always.dropRate = 1.0;
    // With both rates at 1, every request drops and none carries an exception, so a drop takes the
    // place of an exception.
    for (const auto& decision : Draw(always, 1, 300)) {
        EXPECT_TRUE(decision.drop);
        EXPECT_FALSE(decision.exception);
    }
}

} // namespace
} // namespace zq::sim
