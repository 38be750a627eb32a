// zq485cl-cli scan and probe in-process against a scripted line on loopback.
#include "CliRun.h"

#include "RefusedPort.h"
#include "ScriptedBus.h"
#ifdef ZQ_SIM_PROGRAM
#include "SimProcess.h"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq::cli {
namespace {

using namespace zq::test;
using testing::HasSubstr;

// The loopback address with port, as the scan and probe commands take it.
std::string At(std::uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// Framing sets what the fake server speaks, and Flags makes the command line speak the same.
struct TFramingCase {
    const char* Name;
    TFakeFraming Framing;
    std::vector<std::string> Flags;
};

class ScanFramingTest : public testing::TestWithParam<TFramingCase> {};

// Without --units the scan covers 247 units, as the summary shows. Unit 17 answers with an
// exception and still counts as found. Each found unit gets a line for its identification, or for
// the exception refusing it.
TEST_P(ScanFramingTest, PrintsEachUnitFoundWithItsIdentificationAndASummary) {
    TFakeModbusServer server(GetParam().Framing);
    ThreeUnitLine(11).Serve(server, 300, GetParam().Framing);
    std::vector<std::string> arguments{"scan", At(server.Port()), "--identify"};
    arguments.insert(arguments.end(), GetParam().Flags.begin(), GetParam().Flags.end());
    const TCliRun run = RunCommand(arguments);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "unit 3: data\n"
                       "  vendor \"Velqua\", product code \"ZQ-3\", revision \"1.2\"\n"
                       "unit 17: exception 2 (illegal data address)\n"
                       "  vendor \"Other\", product code \"P17\", revision \"7\"\n"
                       "unit 200: data\n"
                       "  identification refused: exception 1 (illegal function code)\n"
                       "found 3 of 247 units\n");
    EXPECT_EQ(run.Err, ""); // no progress when stderr is no terminal
}

TEST_P(ScanFramingTest, ProbePrintsTheAnsweringRanges) {
    TFakeModbusServer server(GetParam().Framing);
    TScriptedBus bus;
    // Unit 9 answers only on these two ranges, and both lie inside the probed span 90-300.
    bus.Units[9].Answering = {{100, 109}, {250, 260}};
    bus.Serve(server, 2000, GetParam().Framing);
    std::vector<std::string> arguments{"probe", At(server.Port()), "90", "300", "--unit", "9"};
    arguments.insert(arguments.end(), GetParam().Flags.begin(), GetParam().Flags.end());
    const TCliRun run = RunCommand(arguments);
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "100-109\n250-260\n");
}

INSTANTIATE_TEST_SUITE_P(Framing, ScanFramingTest,
                         testing::Values(TFramingCase{"ModbusTcp", TFakeFraming::Mbap, {}},
                                         TFramingCase{"RtuOverTcp", TFakeFraming::Rtu, {"--rtu"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

#ifdef ZQ_SIM_PROGRAM
// The simulator as a transparent converter with one unit: the others stay silent, and function
// 43 is refused.
TEST(ScanCommandTest, FindsAndProbesTheSimulatorsUnitOverRtu) {
    // One simulated unit, 5, over RTU. The scan of units 1-8 must find only it.
    sim::test::SimProcess sim({"--listen", "127.0.0.1:0", "--rtu", "--unit", "5", "--quiet"});
    const int port = sim.ListeningPort();
    ASSERT_NE(port, 0);
    const auto at = At(static_cast<std::uint16_t>(port));
    const TCliRun scan =
        RunCommand({"scan", at, "--rtu", "--units", "1-8", "--timeout", "100", "--identify"});
    EXPECT_EQ(scan.Code, 0) << scan.Err;
    EXPECT_EQ(scan.Out, "unit 5: data\n"
                        "  identification refused: exception 1 (illegal function code)\n"
                        "found 1 of 8 units\n");
    const TCliRun probe = RunCommand({"probe", at, "10", "400", "--rtu", "--unit", "5"});
    EXPECT_EQ(probe.Code, 0) << probe.Err;
    // Every address from 10 to 400 answers, so one range is printed.
    EXPECT_EQ(probe.Out, "10-400\n");
    // Unit 6 is silent, but the connection succeeds, so the status is 3 (nothing answering) rather
    // than 4.
    EXPECT_EQ(RunCommand({"probe", at, "10", "13", "--rtu", "--unit", "6", "--timeout", "50"}).Code, 3);
}
#endif

TEST(ScanCommandTest, SilentUnitsCostOnlyTheirTimeOut) {
    TFakeModbusServer server;
    // Units 2-18 are 17 units, and the summary and request count both show that number.
    ThreeUnitLine(std::nullopt).Serve(server, 300);
    const TCliRun run = RunCommand({"scan", At(server.Port()), "--units", "2-18", "--timeout", "30",
                                    "--register", "7"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "unit 3: data\nunit 17: exception 2 (illegal data address)\nfound 2 of 17 units\n");
    const auto requests = server.Requests();
    // Exactly one request per unit, silent ones included, with no retries.
    ASSERT_EQ(requests.size(), 17u);
    // The --register option sets the address each request reads.
    EXPECT_EQ(AddressOf(requests.front()), 7);
}

TEST(ScanCommandTest, ExitStatusTellsNoneFoundFromUnreachable) {
    TFakeModbusServer server;
    ThreeUnitLine(10).Serve(server, 300);
    // Units 4-16 are 13 units and none answers, which gives status 3. A port that cannot be
    // reached gives 4.
    const TCliRun none = RunCommand({"scan", At(server.Port()), "--units", "4-16"});
    EXPECT_EQ(none.Code, 3);
    EXPECT_EQ(none.Out, "found 0 of 13 units\n");

    TRefusedPort refused;
    const TCliRun unreachable = RunCommand({"scan", At(refused.Port())});
    EXPECT_EQ(unreachable.Code, 4);
    EXPECT_THAT(unreachable.Err, HasSubstr("cannot be reached"));
}

TEST(ScanCommandTest, RefusesABadUnitRange) {
    // Refused: a single number, a reversed range, unit 0, 256, and a leading zero.
    for (const char* units : {"5", "9-3", "0-4", "1-256", "01-5"})
        EXPECT_EQ(RunCommand({"scan", "127.0.0.1", "--units", units}).Code, 1) << units;
}

TEST(ProbeCommandTest, PrintsTheAnsweringRangesAndTheRequestCount) {
    TFakeModbusServer server;
    TScriptedBus bus;
    // The third range lies outside 90-300 and must not be printed.
    bus.Units[9].Answering = {{100, 109}, {250, 260}, {65000, 65535}};
    bus.Serve(server, 2000);
    const TCliRun run = RunCommand({"probe", At(server.Port()), "90", "300", "--unit", "9", "--verbose"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "100-109\n250-260\n");
    // With --verbose, stderr holds the count of requests the server actually received.
    EXPECT_EQ(run.Err, "requests: " + std::to_string(server.Requests().size()) + "\n");
    // A span reaching the last address, 65535, prints its range whole.
    const TCliRun top = RunCommand({"probe", At(server.Port()), "64990", "65535", "--unit", "9", "--step", "125"});
    EXPECT_EQ(top.Out, "65000-65535\n");
}

TEST(ProbeCommandTest, ExitStatusTellsNothingAnsweringFromUnreachable) {
    TFakeModbusServer server;
    TScriptedBus bus;
    bus.Units[1].Answering = {{100, 109}};
    bus.Serve(server, 2000);
    // Unit 1 answers only at 100-109, outside 0-40, so nothing is printed and the status is 3.
    const TCliRun nothing = RunCommand({"probe", At(server.Port()), "0", "40"});
    EXPECT_EQ(nothing.Code, 3);
    EXPECT_EQ(nothing.Out, "");

    TRefusedPort refused;
    EXPECT_EQ(RunCommand({"probe", At(refused.Port()), "0", "40"}).Code, 4);
    // A reversed range gives status 1 even against the refused port, so arguments are checked
    // before connecting.
    EXPECT_EQ(RunCommand({"probe", At(refused.Port()), "40", "0"}).Code, 1);
}

} // namespace
} // namespace zq::cli
