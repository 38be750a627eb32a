/*
 * Tests NormalizePeriod and SplitPeriod, which convert between a period written in a unit and
 * milliseconds. In these cases unit 0 is milliseconds, 1 seconds, 2 minutes and 3 hours; "3" in
 * unit 1 gives 3000 and "1440" in unit 2 gives 86400000. Valid periods run from 25 ms to one day.
 */
#include "Period.h"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

// NormalizePeriod rewrites the text in place and returns whether it was valid. A period below 25
// ms becomes "25" whatever the default, as "10" with default 10 shows. Anything else invalid takes
// the default: past a day, not a number, negative, empty or too long.
TEST(NormalizePeriod, ConvertsAndLimits) {
    struct Case {
        const char* Text;
        int Unit;
        std::int32_t Default;
        bool Ok;
        const char* Result;
    };
    const Case cases[] = {
        {"3", 1, 100, true, "3000"},           {"0", 0, 100, false, "25"},
        {"24", 0, 100, false, "25"},           {"25", 0, 100, true, "25"},
        {"25", 3, 100, false, "100"}, // 25 h is past the day limit
        {"24", 3, 100, true, "86400000"},      {"2", 3, 100, true, "7200000"},
        {"1440", 2, 100, true, "86400000"},    {"1441", 2, 100, false, "100"},
        {"86400", 1, 100, true, "86400000"},   {"86400001", 0, 100, false, "100"},
        {"86400000", 3, 100, false, "100"}, // the guard keeps the product from overflowing
        {"31250001", 2, 100, false, "100"},    {"abc", 0, 100, false, "100"},
        {"", 0, 3000, false, "3000"},          {"-5", 0, 100, false, "100"},
        {"99999999999", 0, 100, false, "100"}, {"10", 0, 10, false, "25"},
    };
    for (const auto& c : cases) {
        std::string text = c.Text;
        EXPECT_EQ(NormalizePeriod(text, c.Unit, c.Default), c.Ok) << c.Text << " unit " << c.Unit;
        EXPECT_EQ(text, c.Result) << c.Text << " unit " << c.Unit;
    }
}

// SplitPeriod replaces ms with the count in the largest unit that divides it exactly, and returns
// that unit. 90000 ms is 90 s, not 1.5 minutes, and 5400000 ms is 90 minutes.
TEST(SplitPeriod, PicksLargestExactUnit) {
    struct Case {
        std::int32_t Ms;
        int Unit;
        std::int32_t Count;
    };
    const Case cases[] = {
        {100, 0, 100},  {1500, 0, 1500},  {5000, 1, 5},    {90000, 1, 90},    {60000, 2, 1},
        {120000, 2, 2}, {5400000, 2, 90}, {7200000, 3, 2}, {86400000, 3, 24}, {25, 0, 25},
    };
    for (const auto& c : cases) {
        std::int32_t ms = c.Ms;
        EXPECT_EQ(SplitPeriod(ms), c.Unit) << c.Ms;
        EXPECT_EQ(ms, c.Count) << c.Ms;
    }
}

} // namespace
} // namespace zq
