/*
 * Checks ParseSimOptions, which turns the simulator's command line into SimOptions or, when it
 * can't, into a message and an exit code. Parse supplies the program name as argv[0], so tests
 * list only the options. Accepted lines are checked field by field. Refused ones must give exit
 * status 1, the usage text and the offending option in the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "SimOptions.h"

namespace zq::sim {
namespace {

using ::testing::HasSubstr;

SimOptionsResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zq485cl-sim");
    std::vector<const char*> argv;
    // argv points into args, which stays alive until ParseSimOptions returns.
    for (const auto& arg : args)
        argv.push_back(arg.c_str());
    return ParseSimOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(SimOptions, DefaultsListenOnLoopback1502ForEveryUnit) {
    const auto parsed = Parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->listenAddress, "127.0.0.1");
    EXPECT_EQ(parsed.options->listenPort, 1502);
    // Unit and seed are empty by default; an empty unit answers every unit, as the "any" test
    // shows.
    EXPECT_FALSE(parsed.options->unit);
    EXPECT_EQ(parsed.options->splitPieces, 1);
    EXPECT_EQ(parsed.options->closeAfter, 0);
    EXPECT_FALSE(parsed.options->seed);
    EXPECT_FALSE(parsed.options->quiet);
}

TEST(SimOptions, ReadsEveryOption) {
    const auto parsed =
        Parse({"--listen", "0.0.0.0:0",  "--unit",           "17",     "--device",      "pump.dmu",
               "--delay",  "40",         "--jitter",         "10",     "--split",       "3",
               "--drop",   "0.25",       "--exception-rate", "0.5:11", "--close-after", "2",
               "--seed",   "4294967295", "--quiet"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const SimOptions& o = *parsed.options;
    EXPECT_EQ(o.listenAddress, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 0);
    EXPECT_EQ(o.unit, 17);
    EXPECT_EQ(o.deviceFile, "pump.dmu");
    EXPECT_EQ(o.delayMs, 40);
    EXPECT_EQ(o.jitterMs, 10);
    EXPECT_EQ(o.splitPieces, 3);
    EXPECT_DOUBLE_EQ(o.dropRate, 0.25);
    EXPECT_DOUBLE_EQ(o.exceptionRate, 0.5);
    EXPECT_EQ(o.exceptionCode, 11);
    EXPECT_EQ(o.closeAfter, 2);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.quiet);
}

TEST(SimOptions, RtuWithItsCrcErrorRate) {
    // RTU framing stays off unless --rtu is given.
    EXPECT_FALSE(Parse({}).options->rtu);
    const auto parsed = Parse({"--rtu", "--crc-error-rate", "0.125"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_TRUE(parsed.options->rtu);
    EXPECT_DOUBLE_EQ(parsed.options->crcErrorRate, 0.125);
}

TEST(SimOptions, UnitAnyAnswersEveryUnit) {
    const auto parsed = Parse({"--unit", "any"});
    ASSERT_TRUE(parsed.options);
    EXPECT_FALSE(parsed.options->unit);
}

TEST(SimOptions, HelpExitsWithZeroAndTheUsage) {
    const auto parsed = Parse({"--help"});
    // Help gives no options but exit code 0, unlike refused arguments, which exit with 1.
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_THAT(parsed.message, HasSubstr("--exception-rate"));
}

struct BadArguments {
    std::vector<std::string> args;
    std::string named; // the message must point at this option
};

void PrintTo(const BadArguments& c, std::ostream* os) {
    for (const auto& arg : c.args)
        *os << arg << ' ';
}

class SimOptionsRefused : public ::testing::TestWithParam<BadArguments> {};

TEST_P(SimOptionsRefused, WithUsageAndExitStatus1) {
    const auto parsed = Parse(GetParam().args);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 1);
    EXPECT_THAT(parsed.message, HasSubstr(GetParam().named));
    EXPECT_THAT(parsed.message, HasSubstr("Usage:"));
}

// These cases are refused. A listen value without an address, with a host name, with a port above
// 65535 or with a leading zero. Unit 256 or a signed unit. Negative or suffixed delays, and split
// 0. Rates outside 0..1 or not numbers. An exception code that is missing, 0 or 256, and seed
// 2^32. A CRC rate without --rtu or above 1. Unknown options, options missing their value, and
// stray words.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimOptionsRefused,
    ::testing::Values(BadArguments{{"--listen", "1502"}, "--listen"},
                      BadArguments{{"--listen", "localhost:1502"}, "--listen"},
                      BadArguments{{"--listen", "127.0.0.1:65536"}, "--listen"},
                      BadArguments{{"--listen", "127.0.0.1:01502"}, "--listen"},
                      BadArguments{{"--unit", "256"}, "--unit"}, BadArguments{{"--unit", "+1"}, "--unit"},
                      BadArguments{{"--delay", "-5"}, "--delay"}, BadArguments{{"--delay", "5ms"}, "--delay"},
                      BadArguments{{"--split", "0"}, "--split"}, BadArguments{{"--drop", "1.5"}, "--drop"},
                      BadArguments{{"--drop", "half"}, "--drop"},
                      BadArguments{{"--exception-rate", "0.5"}, "--exception-rate"},
                      BadArguments{{"--exception-rate", "0.5:0"}, "--exception-rate"},
                      BadArguments{{"--exception-rate", "0.5:256"}, "--exception-rate"},
                      BadArguments{{"--seed", "4294967296"}, "--seed"},
                      BadArguments{{"--crc-error-rate", "0.1"}, "--crc-error-rate needs --rtu"},
                      BadArguments{{"--rtu", "--crc-error-rate", "1.5"}, "--crc-error-rate"},
                      BadArguments{{"--unknown"}, "--unknown"}, BadArguments{{"--delay"}, "--delay"},
                      BadArguments{{"stray"}, "stray"}),
    [](const auto& info) {
        // Test names keep only the letters and digits of named and add the case index, because
        // several cases name the same option: the first "--listen" case becomes listen0.
        std::string name;
        for (char c : info.param.named) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        }
        return name + std::to_string(info.index);
    });

} // namespace
} // namespace zq::sim
