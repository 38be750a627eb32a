// zq485cl-cli run in-process against scripted peers on loopback.
#include "CliRun.h"

#include "FakeModbusServer.h"
#include "LibModbusServer.h"
#include "RefusedPort.h"
#include "StalledPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zq::cli {
namespace {

using namespace zq::test;
using testing::HasSubstr;
using testing::IsEmpty;

using zq::test::RunCommand;
using TRun = zq::test::TCliRun;

// Host argument in the HOST:PORT form the read and write subcommands take, always on loopback.
std::string At(std::uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

TEST(CliTest, HelpListsTheSubcommands) {
    const TRun run = RunCommand({"--help"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, HasSubstr("read"));
    EXPECT_THAT(run.Out, HasSubstr("write"));
}

// --offset is subtracted from the register given: 40010 - 40001 = 9, so server registers 9 and 10
// are printed as 40010 and 40011.
TEST(CliTest, ReadPrintsOneLinePerRegisterWithTheOffsetApplied) {
    TLibModbusServer server(100);
    server.SetRegister(9, 65535);
    server.SetRegister(10, 7);
    const TRun run = RunCommand({"read", At(server.Port()), "40010", "2", "--offset", "40001"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "40010: 65535\n40011: 7\n");
    EXPECT_THAT(run.Err, IsEmpty());
}

// Without --fc16 the write goes out as function 6, with --fc16 as function 16. Either way the
// printed line is the register and the value the server acknowledged.
TEST(CliTest, WriteWithFunction6And16PrintsTheAcknowledgedValue) {
    TLibModbusServer server(100);
    TRun run = RunCommand({"write", At(server.Port()), "5", "1234"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "5: 1234\n");
    EXPECT_EQ(server.Register(5), 1234);
    run = RunCommand({"write", At(server.Port()), "6", "65535", "--fc16"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "6: 65535\n");
    EXPECT_EQ(server.Register(6), 65535);
}

TEST(CliTest, SendsTheUnitAndDefaultsOnTheWire) {
    // Replies are scripted in order, one per request. Each write reply is built from the request
    // it answers.
    TFakeModbusServer server;
    server.Then([](const TBytes& request) { return Reply(WriteReply(request)); });
    server.Then([](const TBytes& request) { return Reply(WriteReply(request)); });
    EXPECT_EQ(RunCommand({"write", At(server.Port()), "3", "9"}).Code, 0);
    EXPECT_EQ(RunCommand({"write", At(server.Port()), "3", "9", "--unit", "17", "--fc16"}).Code, 0);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Byte 6 of a Modbus TCP frame is the unit identifier: 1 when --unit is not given, 17 when it
    // is.
    EXPECT_EQ(requests[0][6], 1);
    EXPECT_EQ(FunctionOf(requests[0]), 6);
    EXPECT_EQ(AddressOf(requests[0]), 3);
    EXPECT_EQ(requests[1][6], 17);
    EXPECT_EQ(FunctionOf(requests[1]), 16);
}

// Names is text the error message must contain. An empty one checks only the status, the silent
// output and that nothing was dialled.
struct TUsageCase {
    std::vector<std::string> Arguments; // after read/write HOST
    std::string Names;
    // The command line as typed ("@" stands for the test server's address).
    friend void PrintTo(const TUsageCase& c, std::ostream* os) {
        for (std::size_t i = 0; i < c.Arguments.size(); ++i)
            *os << (i == 0 ? "" : " ") << c.Arguments[i];
    }
};

class CliUsageTest : public testing::TestWithParam<TUsageCase> {};

TEST_P(CliUsageTest, RefusesTheArgumentAndSendsNothing) {
    TFakeModbusServer server;
    // "@" is swapped for the live fake server, so a refusal shows the argument itself was checked.
    // Zero accepted connections shows validation comes before dialling.
    std::vector<std::string> arguments = GetParam().Arguments;
    for (auto& argument : arguments)
        if (argument == "@")
            argument = At(server.Port());
    const TRun run = RunCommand(arguments);
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr(GetParam().Names));
    EXPECT_THAT(run.Out, IsEmpty());
    EXPECT_EQ(server.Accepted(), 0);
}

// Cases cover a leading zero, values past 16 bits, a sign, counts of 0 and 126, an exponent, a
// leading space and a zero time-out. They also cover a host with port 0, a port with trailing
// text, an empty host, a hexadecimal value, and an unknown or missing subcommand.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, CliUsageTest,
    testing::Values(TUsageCase{{"read", "@", "01", "1"}, "REG"},
                    TUsageCase{{"read", "@", "65536", "1"}, "REG"}, TUsageCase{{"read", "@", "-1", "1"}, ""},
                    TUsageCase{{"read", "@", "1", "0"}, "COUNT"},
                    TUsageCase{{"read", "@", "1", "126"}, "COUNT"}, TUsageCase{{"read", "@", "1"}, "COUNT"},
                    TUsageCase{{"read", "@", "1", "+5"}, "COUNT"},
                    TUsageCase{{"read", "@", "1", "1", "--unit", "256"}, "--unit"},
                    TUsageCase{{"read", "@", "1", "1", "--offset", "1e3"}, "--offset"},
                    TUsageCase{{"read", "@", "1", "1", "--timeout", "0"}, "--timeout"},
                    TUsageCase{{"read", "@", "1", "1", "--connect-timeout", " 5"}, "--connect-timeout"},
                    TUsageCase{{"read", "127.0.0.1:0", "1", "1"}, "HOST"},
                    TUsageCase{{"read", "127.0.0.1:502x", "1", "1"}, "HOST"},
                    TUsageCase{{"read", ":502", "1", "1"}, "HOST"},
                    TUsageCase{{"write", "@", "1", "65536"}, "VALUE"},
                    TUsageCase{{"write", "@", "1", "0x10"}, "VALUE"},
                    TUsageCase{{"frobnicate"}, "subcommand"}, TUsageCase{{}, "subcommand"}));

// Read asks for two registers from 1 with a 300 ms time-out, so a server with nothing scripted
// fails the call quickly.
class CliFailureTest : public testing::Test {
protected:
    TRun Read() { return RunCommand({"read", At(Server.Port()), "1", "2", "--timeout", "300"}); }
    TFakeModbusServer Server;
};

TEST_F(CliFailureTest, ExceptionRepliesExit2WithTheLogWording) {
    struct TCase {
        TBytes Pdu;
        std::string Line;
    };
    // 0x83 is function 3 with the exception bit set. Codes 10 and 11 are worded as errors rather
    // than exceptions, and code 7 carries an empty description. Each reply is scripted just before
    // the run that consumes it.
    const TCase cases[] = {
        {{0x83, 2}, "Exception ModBus №2 \"illegal data address\"\n"},
        {{0x83, 11}, "Error ModBus №11 \"gateway: no response from target\"\n"},
        {{0x83, 10}, "Error ModBus №10 \"gateway: path not available\"\n"},
        {{0x83, 7}, "Exception ModBus №7 \"\"\n"},
        {{}, "Exception ModBus №5 \"acknowledge\"\n"}, // a 7-byte reply
    };
    for (const TCase& c : cases) {
        Server.Then([pdu = c.Pdu](const TBytes& request) { return Reply(ReplyTo(request, pdu)); });
        const TRun run = Read();
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, c.Line);
        EXPECT_THAT(run.Out, IsEmpty());
    }
}

TEST_F(CliFailureTest, TimeOutAndFunctionMismatchExit3) {
    // No reply is scripted yet, so the server stays silent and the read times out. The next reply
    // then answers function 3 with function 4.
    TRun run = Read();
    EXPECT_EQ(run.Code, 3);
    EXPECT_EQ(run.Err, "Error (link) \"timeout\"\n");
    Server.Then([](const TBytes& request) { return Reply(ReplyTo(request, {4, 2, 0, 1})); });
    run = Read();
    EXPECT_EQ(run.Code, 3);
    EXPECT_EQ(run.Err, "Error (link) \"request and response code functions mismatch\"\n");
}

// The trace's lines with their times checked and taken off.
std::vector<std::string> TraceLines(const std::string& err) {
    // The stamp is HH:MM:SS.mmm plus a space, 13 characters, so substr(13) keeps the tag and the
    // text. Lines without a stamp get the "untimed: " prefix so the test can tell them apart.
    static const std::regex stamp("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3} (TX|RX|--) ");
    std::vector<std::string> lines;
    std::istringstream stream(err);
    for (std::string line; std::getline(stream, line);) {
        std::smatch match;
        if (std::regex_search(line, match, stamp))
            lines.push_back(line.substr(13));
        else
            lines.push_back("untimed: " + line);
    }
    return lines;
}

TEST_F(CliFailureTest, TraceShowsTheWireOnStderrAndLeavesTheOutputAlone) {
    // Register 1 with offset 1 goes out as address 0 ("00 00"). The reply words 0x0102 and 7 print
    // as 258 and 7, while the trace stays on standard error.
    Server.Then([](const TBytes& request) { return Reply(ReadReply(request, {0x0102, 7})); });
    TRun run = RunCommand({"read", At(Server.Port()), "1", "2", "--offset", "1", "--trace"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out, "1: 258\n2: 7\n");
    std::vector<std::string> lines = TraceLines(run.Err);
    ASSERT_EQ(lines.size(), 6u) << run.Err;
    EXPECT_EQ(lines[0], "-- Connecting to " + At(Server.Port()));
    EXPECT_EQ(lines[1], "-- Connected");
    EXPECT_EQ(lines[2], "TX 00 01 00 00 00 06 01 03 00 00 00 02");
    EXPECT_EQ(lines[3], "RX 00 01 00 00 00 07 01 03 04 01 02 00 07");
    EXPECT_THAT(lines[4], testing::MatchesRegex("-- Reply to transaction 1, [0-9]+\\.[0-9]{3} ms"));
    EXPECT_EQ(lines[5], "-- Disconnected");

    // Without the offset the address is 1 ("00 01"), and the final error line is the only one
    // without a time stamp.
    run = RunCommand({"read", At(Server.Port()), "1", "2", "--timeout", "300", "--trace"});
    EXPECT_EQ(run.Code, 3);
    EXPECT_THAT(run.Out, IsEmpty());
    lines = TraceLines(run.Err);
    EXPECT_THAT(lines, testing::ElementsAre("-- Connecting to " + At(Server.Port()), "-- Connected",
                                            "TX 00 01 00 00 00 06 01 03 00 01 00 02", "-- Time-out, transaction 1",
                                            "untimed: Error (link) \"timeout\"", "-- Disconnected"));
}

TEST_F(CliFailureTest, AStaleReplyIsReportedAndTheReadStillSucceeds) {
    // Two frames arrive in one reply. The first, whose transaction ID does not match, is reported
    // on standard error and passed over for the matching one, so the read still exits 0.
    Server.Then([](const TBytes& request) {
        TBytes both = ReadReply(request, {9, 9}, 3);
        const TBytes right = ReadReply(request, {1, 2});
        both.insert(both.end(), right.begin(), right.end());
        return Reply(both);
    });
    const TRun run = Read();
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out, "1: 1\n2: 2\n");
    EXPECT_EQ(run.Err, "Error (link) \"request and response transaction IDs mismatch\"\n");
}

TEST_F(CliFailureTest, AShortReadPrintsWhatCameAndExits3) {
    struct TCase {
        const char* Name;
        TBytes Pdu; // the reply to a read of 4 registers from 1
        int Code;
        std::string Out;
        std::string Err;
    };
    // The byte count and the bytes behind it are checked apart. An odd count of 5 still yields 2
    // whole registers, and a count of 8 over 6 data bytes yields 3. Whatever registers came are
    // printed before exit 3.
    const TCase cases[] = {
        {"AllFour", {3, 8, 0, 1, 0, 2, 0, 3, 0, 4}, 0, "1: 1\n2: 2\n3: 3\n4: 4\n", ""},
        {"TwoOfFour",
         {3, 4, 0, 1, 0, 2},
         3,
         "1: 1\n2: 2\n",
         "Error (short reply) \"The reply carried 2 of 4 registers\"\n"},
        {"OddByteCount",
         {3, 5, 0, 1, 0, 2, 0},
         3,
         "1: 1\n2: 2\n",
         "Error (short reply) \"The reply carried 2 of 4 registers\"\n"},
        {"ByteCountPromisesMore",
         {3, 8, 0, 1, 0, 2, 0, 3},
         3,
         "1: 1\n2: 2\n3: 3\n",
         "Error (short reply) \"The reply carried 3 of 4 registers\"\n"},
        {"NoRegisters", {3, 0}, 3, "", "Error (short reply) \"The reply carried 0 of 4 registers\"\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Server.Then([pdu = c.Pdu](const TBytes& request) { return Reply(ReplyTo(request, pdu)); });
        const TRun run = RunCommand({"read", At(Server.Port()), "1", "4", "--timeout", "1000"});
        EXPECT_EQ(run.Code, c.Code);
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, c.Err);
    }
}

TEST_F(CliFailureTest, NetworkFailuresExit4WithTheNumberAndSystemMessage) {
    // Each network failure prints its number and system text and exits 4. The failures are a
    // server closing the link, a refused port, and a port that never completes the connection
    // within the 200 ms --connect-timeout.
    Server.Then(TFakeActions{CloseConnection()});
    TRun run = Read();
    EXPECT_EQ(run.Code, 4);
    EXPECT_EQ(run.Err, "Error Indy №2 \"Connection closed gracefully\"\n");

    const TRefusedPort refused;
    run = RunCommand({"read", At(refused.Port()), "1", "1"});
    EXPECT_EQ(run.Code, 4);
    EXPECT_EQ(run.Err, "Error Indy №28 \"Connection refused\"\n");

    const TStalledPort stalled;
    run = RunCommand({"read", At(stalled.Port()), "1", "1", "--connect-timeout", "200"});
    EXPECT_EQ(run.Code, 4);
    EXPECT_EQ(run.Err, "Error Indy №23 \"Connect timed out\"\n");
    EXPECT_THAT(run.Out, IsEmpty());
}

} // namespace
} // namespace zq::cli

namespace zq::cli {
namespace {

using testing::ElementsAre;

// Run puts the server address right after the subcommand and appends --rtu with a 300 ms time-out.
class CliRtuTest : public testing::Test {
protected:
    TRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, At(Server.Port()));
        arguments.insert(arguments.end(), {"--rtu", "--timeout", "300"});
        return RunCommand(arguments);
    }
    test::TFakeModbusServer Server{TFakeFraming::Rtu};
};

TEST_F(CliRtuTest, ReadsAndWritesOverRtu) {
    Server.Then([](const TBytes& r) { return Reply(RtuReadReply(r, {5, 6})); });
    Server.Then([](const TBytes& r) { return Reply(RtuWriteReply(r)); });
    Server.Then([](const TBytes& r) { return Reply(RtuWriteReply(r)); });
    TRun run = Run({"read", "10", "2", "--unit", "7"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, "10: 5\n11: 6\n");
    run = Run({"write", "3", "513"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    run = Run({"write", "4", "1", "--fc16"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // An RTU request is unit, function, address and count, then two CRC bytes left unchecked here.
    // 513 is 0x0201, sent as 2, 1, and the unit defaults to 1.
    EXPECT_THAT(requests[0], ElementsAre(7, 3, 0, 10, 0, 2, testing::_, testing::_));
    EXPECT_THAT(requests[1], ElementsAre(1, 6, 0, 3, 2, 1, testing::_, testing::_));
    // A function 16 write of one register is 11 bytes: unit, function, address, count, byte count,
    // value and CRC.
    EXPECT_EQ(requests[2].size(), 11u);
}

TEST_F(CliRtuTest, ACrcErrorExits3NamingTheCrc) {
    Server.Then([](const TBytes& r) {
        TBytes garbled = RtuReadReply(r, {5, 6});
        // Flipping every bit of the first CRC byte leaves the data intact but fails the check.
        garbled[garbled.size() - 2] ^= 0xFF;
        return Reply(garbled);
    });
    const TRun run = Run({"read", "10", "2"});
    EXPECT_EQ(run.Code, 3);
    EXPECT_EQ(run.Err, "Error (link) \"CRC error\"\n");
    EXPECT_THAT(run.Out, IsEmpty());
}

TEST_F(CliRtuTest, ExceptionAndSilenceExitAsOverTcp) {
    Server.Then([](const TBytes& r) { return Reply(RtuExceptionReply(r, 2)); });
    TRun run = Run({"read", "10", "2"});
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Err, "Exception ModBus №2 \"illegal data address\"\n");
    // No second reply is scripted, so this read meets silence and times out as over TCP.
    run = Run({"read", "10", "2"});
    EXPECT_EQ(run.Code, 3);
    EXPECT_EQ(run.Err, "Error (link) \"timeout\"\n");
}

} // namespace
} // namespace zq::cli
