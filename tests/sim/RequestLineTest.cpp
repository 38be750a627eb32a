/*
 * Checks FormatRequestLine, which turns a RequestRecord into one log line. The line gives the
 * client, unit and function, then the register range when the result has one, then the outcome.
 * Each case sets only the function, range, outcome, exception code, delay and piece count, on a
 * record with a fixed client and unit 7.
 */
#include <gtest/gtest.h>

#include <string>

#include "RequestLine.h"

namespace zq::sim {
namespace {

struct LineCase {
    std::string name;
    std::uint8_t function;
    bool hasRange;
    std::uint16_t first;
    std::uint16_t count;
    Outcome outcome;
    std::uint8_t exception;
    int delayMs;
    int pieces;
    std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RequestLineTest, NamesClientUnitFunctionRegistersOutcome) {
    const LineCase& c = GetParam();
    RequestRecord record;
    record.client = "127.0.0.1:50412";
    record.request.unit = 7;
    record.request.hasFunction = true;
    record.request.function = c.function;
    record.result.hasRange = c.hasRange;
    record.result.first = c.first;
    record.result.count = c.count;
    record.result.exception = c.exception;
    record.outcome = c.outcome;
    record.delayMs = c.delayMs;
    record.pieces = c.pieces;
    EXPECT_EQ(FormatRequestLine(record), c.expected);
}

// Ranges print as first..first+count-1, so 9 and 3 give 9..11. Delay and pieces appear for the
// served slow write but not for the dropped one, and a record without a range prints no regs part.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestLineTest,
    ::testing::Values(LineCase{"Read", 3, true, 0, 8, Outcome::Served, 0, 0, 1,
                               "127.0.0.1:50412 unit 7 fc 3 regs 0..7 ok"},
                      LineCase{"SlowSplitWrite", 6, true, 100, 1, Outcome::Served, 0, 250, 3,
                               "127.0.0.1:50412 unit 7 fc 6 regs 100..100 ok, delay 250 ms, 3 pieces"},
                      LineCase{"Refused", 4, false, 0, 0, Outcome::DeviceException, 1, 0, 1,
                               "127.0.0.1:50412 unit 7 fc 4 exception 1"},
                      LineCase{"Injected", 3, true, 5, 2, Outcome::InjectedException, 11, 0, 1,
                               "127.0.0.1:50412 unit 7 fc 3 regs 5..6 exception 11 (injected)"},
                      LineCase{"OtherUnit", 3, true, 5, 2, Outcome::OtherUnit, 11, 0, 1,
                               "127.0.0.1:50412 unit 7 fc 3 regs 5..6 exception 11 (no such unit)"},
                      LineCase{"Dropped", 16, true, 9, 3, Outcome::Dropped, 0, 40, 2,
                               "127.0.0.1:50412 unit 7 fc 16 regs 9..11 dropped"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace zq::sim
