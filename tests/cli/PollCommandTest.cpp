// zq485cl-cli poll: its refusals in-process, and the program itself against
// the simulator, stopped by time, by signals and by a link lost for good.
#include "ChildProcess.h"
#include "CliRun.h"
#include "FakeModbusServer.h"
#include "RefusedPort.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zq::cli {
namespace {

using sim::test::SimProcess;
using test::ReadBytes;
using test::RunCommand;
using test::TChildProcess;
using test::TTempDir;
using ::testing::HasSubstr;

// A logging station: a directory with a settings file aimed at port.
std::string WriteStation(const TTempDir& dir, int port, const std::string& extra = "") {
    // The settings file is always named Velqua.ini inside dir, so the logs a poll writes land
    // beside it in the same temporary directory. TRIES=3 sets the three reconnect tries that
    // LinkLostForGoodAfterTheTriesEndsWithStatus3 counts, and TIMEOUT=1000 is what the 2.5 s stall
    // in LateRepliesAfterAStallAreNotCountedTwice overruns. extra is appended after
    // [MBTCPEXCHANGE], so it must open its own section, as the [MBLOG] and [MBUNIT] texts do.
    const std::string file = dir.File("Velqua.ini");
    test::WriteBytes(file, "[MBTCP]\nIP=127.0.0.1\nPORT=" + std::to_string(port) +
                               "\nTRIES=3\n[MBTCPEXCHANGE]\nUPDATEPERIOD=25\nTIMEOUT=1000\n" + extra);
    return file;
}

// getline drops each '\n', so output ending in a newline gives no empty last line, while an empty
// line inside the text stays as "". ExpectStoppedForGood relies on that blank line before the
// panels.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Matches on a case-sensitive substring anywhere in the line, so ": Connection to" does not also
// count "Disconnection from" lines.
long Count(const std::vector<std::string>& lines, const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// ---- Refusals: nothing is dialled -------------------------------------------

struct TRefusalCase {
    // Used both as the generated test name and by PrintTo.
    const char* Name;
    std::vector<std::string> Arguments; // after "poll"; SETTINGS, DEVICE and FOREIGN are replaced
    // A substring that stderr must contain, usually the offending path or option.
    const char* Message;
    // Lets gtest show a failing case by its name instead of dumping the struct's bytes.
    friend void PrintTo(const TRefusalCase& c, std::ostream* out) { *out << c.Name; }
};

class PollRefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

// A fake server listens on the port the settings name, so any run that dialled before refusing
// would show up in Accepted().
TEST_P(PollRefusalTest, ExitsWith1WithoutConnecting) {
    test::TFakeModbusServer server;
    TTempDir dir;
    const std::string settings = WriteStation(dir, server.Port());
    const std::string foreign = dir.File("Other.dmu");
    // A file of another type, used to check that --device refuses it.
    test::WriteBytes(foreign, "[FILE]\nTYPE=Register write set\nVERSION=3.0\n");
    std::vector<std::string> arguments{"poll"};
    // Taken by value so the placeholder can be replaced without touching the shared parameter.
    // SETTINGS, FOREIGN and MISSING are replaced, and MISSING names a file that is never created.
    // Every other argument passes through unchanged.
    for (std::string argument : GetParam().Arguments) {
        if (argument == "SETTINGS")
            argument = settings;
        else if (argument == "FOREIGN")
            argument = foreign;
        else if (argument == "MISSING")
            argument = dir.File("missing.file");
        arguments.push_back(argument);
    }
    const test::TCliRun run = RunCommand(arguments);
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr(GetParam().Message));
    EXPECT_EQ(run.Out, "");
    // Zero accepted connections shows the refusal came before any connect.
    EXPECT_EQ(server.Accepted(), 0);
}

// NoSettingsBesideTheProgram passes no --settings, so the message names the default file.
// SecondsNotCanonical refuses "01" even though its value, 1, is allowed.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PollRefusalTest,
    ::testing::Values(
        TRefusalCase{"MissingSettingsFile", {"--settings", "MISSING", "--seconds", "1"}, "missing.file"},
        TRefusalCase{"NoSettingsBesideTheProgram", {"--seconds", "1"}, "Velqua.ini"},
        TRefusalCase{"MissingDevice", {"--settings", "SETTINGS", "--device", "MISSING"}, "missing.file"},
        TRefusalCase{
            "DeviceOfAnotherType", {"--settings", "SETTINGS", "--device", "FOREIGN"}, "No unit configration"},
        TRefusalCase{"ZeroSeconds", {"--settings", "SETTINGS", "--seconds", "0"}, "--seconds"},
        TRefusalCase{"SecondsNotCanonical", {"--settings", "SETTINGS", "--seconds", "01"}, "--seconds"},
        TRefusalCase{"UnknownLanguage", {"--settings", "SETTINGS", "--lang", "de"}, "--lang"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The program against the simulator ----------------------------------------

class TPollProcess : public TChildProcess {
public:
    // The "poll" subcommand has to be in the argument list before the base constructor runs, so a
    // static helper prepends it.
    explicit TPollProcess(const std::vector<std::string>& args) : TChildProcess(ZQ_CLI_PROGRAM, Poll(args)) {}

    // Reads lines until one holds part; false when none came within 10 s.
    bool WaitForLine(const std::string& part, std::vector<std::string>& seen) {
        // Each ReadLine waits at most 1 s, so the loop can run up to a second past the 10 s
        // deadline. Every line read, matching or not, is appended to seen, which keeps the
        // caller's record of the output complete and in order.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            seen.push_back(ReadLine(std::chrono::seconds(1)));
            if (seen.back().find(part) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static std::vector<std::string> Poll(std::vector<std::string> args) {
        args.insert(args.begin(), "poll");
        return args;
    }
};

class PollProgramTest : public ::testing::Test {
protected:
    // The caller's options come first. Listening on port 0 lets the system pick a free port, and
    // ListeningPort reports it. Tests treat 0 as failure. The process is kept in sim for the
    // fixture's lifetime, and a second call replaces it.
    int StartSim(std::vector<std::string> args = {}) {
        args.insert(args.end(), {"--listen", "127.0.0.1:0", "--device", ZQ_DEMO_FILE});
        sim = std::make_unique<SimProcess>(args);
        return sim->ListeningPort();
    }

    // The status panels 0..3 end the output.
    static void ExpectPanels(const std::vector<std::string>& lines, const std::string& errors = "Errors: 0") {
        // An ASSERT inside a void helper returns only from the helper, and the calling test goes
        // on. Speed, Requests and Executed vary from run to run, so only their prefixes are
        // checked. The errors line is compared whole.
        ASSERT_GE(lines.size(), 4u);
        const auto panels = lines.end() - 4;
        EXPECT_THAT(panels[0], ::testing::StartsWith("Speed: "));
        EXPECT_THAT(panels[1], ::testing::StartsWith("Requests: "));
        EXPECT_THAT(panels[2], ::testing::StartsWith("Executed: "));
        EXPECT_EQ(panels[3], errors);
    }

    // Disconnect line, footer, panels.
    static void ExpectStoppedForGood(const std::vector<std::string>& lines, int port) {
        // The last seven lines are the disconnect line, an 80-dash rule, an empty line and the
        // four panels. The panels themselves are left to ExpectPanels.
        ASSERT_GE(lines.size(), 7u);
        EXPECT_THAT(lines[lines.size() - 7],
                    ::testing::EndsWith(": Disconnection from 127.0.0.1:" + std::to_string(port)));
        EXPECT_EQ(lines[lines.size() - 6], std::string(80, '-'));
        EXPECT_EQ(lines[lines.size() - 5], "");
    }

    TTempDir dir;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(PollProgramTest, TimeLimitDisconnectsAndTheLogFileHoldsWhatWasPrinted) {
    const int port = StartSim();
    ASSERT_NE(port, 0);
    // With a Logs directory beside the settings, the log goes into it (Logs/Velqua.log). In
    // OnlyTheFirstPollOfAStationWritesItsLog there is none, and the log lies beside the settings.
    std::filesystem::create_directory(dir.File("Logs"));
    const std::string settings = WriteStation(dir, port, "[MBLOG]\nAUTO=1\nREQUESTS=1\n");
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "2", "--lang", "en"});
    EXPECT_EQ(poll.Wait(std::chrono::seconds(10)), 0) << poll.Stderr();
    const std::string out = poll.RestOfStdout();
    const auto lines = Lines(out);
    // Twelve lines is the least a stopped run prints: the three-line header, the connection, a
    // request and a reply, then the seven closing lines.
    ASSERT_GE(lines.size(), 12u) << out;
    // The header is a rule, the demo device's unit line and the same rule again.
    EXPECT_EQ(lines[0], std::string(80, '-'));
    EXPECT_THAT(lines[1], HasSubstr(" 1: Насос-1 -"));
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_THAT(lines[3], ::testing::EndsWith(": Connection to 127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(lines[4], ::testing::EndsWith(": Registers read request (0-7)"));
    // The ping depends on the machine's load: " <1 ms", "3 ms"...
    EXPECT_THAT(lines[5],
                ::testing::ContainsRegex(R"(: Received register values data  \( ?<?[0-9]+ ms, 0-7\)$)"));
    EXPECT_GE(Count(lines, "Received register values data"), 3);
    ExpectStoppedForGood(lines, port);
    ExpectPanels(lines);
    // A run that is never cut off connects exactly once.
    EXPECT_EQ(Count(lines, "Connection to"), 1);

    // The log must hold every line except the four panels, each ending in CR LF. With 12 lines, i
    // runs 0..7 and 8 lines are expected. The test writes i + 4 < size rather than i < size - 4,
    // so a shorter output cannot wrap around.
    std::string expected;
    for (std::size_t i = 0; i + 4 < lines.size(); ++i)
        expected += lines[i] + "\r\n";
    EXPECT_EQ(ReadBytes(dir.File("Logs/Velqua.log")), expected);
    EXPECT_EQ(poll.Stderr(), "");
}

TEST_F(PollProgramTest, ClosedConnectionsAreReconnected) {
    // Each connection the simulator closes makes the poller connect again.
    const int port = StartSim({"--close-after", "4", "--quiet"});
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "3", "--lang", "en"});
    EXPECT_EQ(poll.Wait(std::chrono::seconds(10)), 0) << poll.Stderr();
    const auto lines = Lines(poll.RestOfStdout());
    EXPECT_GE(Count(lines, ": Connection to 127.0.0.1:"), 2);
    // Only the final stop prints a Disconnection line, because reconnects after the simulator
    // closes a connection print none.
    EXPECT_EQ(Count(lines, ": Disconnection from"), 1);
    EXPECT_GE(Count(lines, "Received register values data"), 5);
    ExpectStoppedForGood(lines, port);
}

// A device that stalls (stopped for 2.5 s, well over the time-out) and then answers everything it
// owed: the late replies are logged, but the closing counters still add up.
TEST_F(PollProgramTest, LateRepliesAfterAStallAreNotCountedTwice) {
    const int port = StartSim({"--quiet"});
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "6", "--lang", "en"});
    std::vector<std::string> lines;
    // Wait for the first reply, so that the stall hits an established connection.
    ASSERT_TRUE(poll.WaitForLine("Received register values data", lines)) << poll.Stderr();
    ::kill(sim->Pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ::kill(sim->Pid(), SIGCONT);
    EXPECT_EQ(poll.Wait(std::chrono::seconds(15)), 0) << poll.Stderr();
    for (const auto& line : Lines(poll.RestOfStdout()))
        lines.push_back(line);
    EXPECT_GE(Count(lines, "Error (link) \"timeout\""), 2);
    // The replies owed from the stall arrive late and no longer match the requests then
    // outstanding.
    EXPECT_GE(Count(lines, "transaction IDs mismatch"), 1);
    ASSERT_GE(lines.size(), 4u);
    // Keeps only the digits after the first ": ", so a number split by separators joins up. For
    // example, "Requests: 1 234" gives 1234. stoi throws if no digit is found.
    const auto number = [&](std::size_t fromEnd) {
        const std::string& panel = lines[lines.size() - fromEnd];
        std::string digits;
        for (char c : panel.substr(panel.find(": ") + 2))
            if (c >= '0' && c <= '9')
                digits += c;
        return std::stoi(digits);
    };
    // Counting from the end, the panels are Speed (4), Requests (3), Executed (2) and Errors (1).
    const int requests = number(3);
    const int executed = number(2);
    const int errors = number(1);
    // A request still waiting when the time was up has no result.
    EXPECT_GE(requests - executed - errors, 0) << lines[lines.size() - 3];
    EXPECT_LE(requests - executed - errors, 1) << lines[lines.size() - 3];
}

struct TSignalCase {
    const char* Name;
    int Signal;
    friend void PrintTo(const TSignalCase& c, std::ostream* out) { *out << c.Name; }
};

// Reuses the simulator and temporary directory of PollProgramTest, with the signal as the
// parameter.
class PollSignalTest : public PollProgramTest, public ::testing::WithParamInterface<TSignalCase> {};

TEST_P(PollSignalTest, SignalIsTheUsersDisconnect) {
    const int port = StartSim({"--quiet"});
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    // There is no --seconds, so only the signal can end this run.
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--lang", "en"});
    std::vector<std::string> lines;
    ASSERT_TRUE(poll.WaitForLine("Received register values data", lines)) << poll.Stderr();
    // Both signals must end the run with status 0 and the same closing lines as a timed stop.
    EXPECT_EQ(poll.Stop(GetParam().Signal), 0);
    for (const auto& line : Lines(poll.RestOfStdout()))
        lines.push_back(line);
    ExpectStoppedForGood(lines, port);
    ExpectPanels(lines);
}

INSTANTIATE_TEST_SUITE_P(Signals, PollSignalTest,
                         ::testing::Values(TSignalCase{"Interrupt", SIGINT},
                                           TSignalCase{"Terminate", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PollProgramTest, ClosedPortEndsForGoodWithStatus3) {
    test::TRefusedPort refused;
    const std::string settings = WriteStation(dir, refused.Port());
    // There is no --device, yet the header lines are still printed.
    TPollProcess poll({"--settings", settings, "--lang", "en"});
    EXPECT_EQ(poll.Wait(std::chrono::seconds(10)), 3);
    const auto lines = Lines(poll.RestOfStdout());
    // Exactly 12 lines: 3 header lines, the connection, the error, then the 7 closing lines. The
    // failed first connect makes no reconnect tries, even though TRIES=3.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_THAT(lines[3], ::testing::EndsWith(": Connection to 127.0.0.1:" + std::to_string(refused.Port())));
    EXPECT_THAT(lines[4], HasSubstr(": Error Indy №28 \""));
    ExpectStoppedForGood(lines, refused.Port());
    ExpectPanels(lines, "Errors: 1");
}

TEST_F(PollProgramTest, LinkLostForGoodAfterTheTriesEndsWithStatus3) {
    const int port = StartSim({"--quiet"});
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--lang", "en"});
    std::vector<std::string> lines;
    ASSERT_TRUE(poll.WaitForLine("Received register values data", lines));
    sim->Stop(); // the converter goes away: every reconnect is refused
    EXPECT_EQ(poll.Wait(std::chrono::seconds(15)), 3);
    for (const auto& line : Lines(poll.RestOfStdout()))
        lines.push_back(line);
    // The first connect plus three tries makes 4, so exit status 3 comes only after the tries run
    // out.
    EXPECT_EQ(Count(lines, ": Connection to 127.0.0.1:"), 4) << "the first connect and three tries";
    // Each try waits its pause first (the demo's shortest update period, 1 s, caps it).
    EXPECT_EQ(Count(lines, ": Link lost: try 1 of 3 in 0.5 s"), 1);
    EXPECT_EQ(Count(lines, ": Link lost: try 3 of 3 in 1 s"), 1);
    ExpectStoppedForGood(lines, port);
    // Under the sanitizers a leak would be reported here, and change the exit status.
    EXPECT_EQ(poll.Stderr(), "");
}

TEST_F(PollProgramTest, TheClosingSpeedIsTheSpeedBeforeTheStop) {
    const int port = StartSim({"--quiet"});
    ASSERT_NE(port, 0);
    // The unit is defined in the settings ([MBUNIT], group 0 over registers 0-7), so no --device
    // is passed.
    const std::string settings =
        WriteStation(dir, port, "[MBUNIT]\nID=1\nRHGROUPL0=0\nRHGROUPH0=7\nRHGROUPU0=100\nRHGROUPE0=1\n");
    TPollProcess poll({"--settings", settings, "--seconds", "3", "--lang", "en"});
    EXPECT_EQ(poll.Wait(std::chrono::seconds(10)), 0) << poll.Stderr();
    const auto lines = Lines(poll.RestOfStdout());
    ExpectStoppedForGood(lines, port);
    ExpectPanels(lines);
    // Eight registers every 100 ms: about 80 a second, never the 0 the stop leaves behind.
    EXPECT_THAT(lines[lines.size() - 4], ::testing::MatchesRegex(R"(Speed: [1-9][0-9]*\.[0-9][0-9] reg/sec)"));
}

TEST_F(PollProgramTest, ForeverStartsOverUntilTheDeviceAnswersAndGoesOnUntilTime) {
    // Held in a unique_ptr so it can be released at the right moment, freeing the port for the
    // simulator.
    auto refused = std::make_unique<test::TRefusedPort>();
    const int port = refused->Port();
    const std::string settings = WriteStation(dir, port);
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "10", "--forever",
                       "--lang", "en"});
    std::vector<std::string> lines;
    // Three starts refused over 3.5 s (no device yet), then the device comes.
    for (const char* pause : {"0.5 s", "1 s", "2 s"})
        ASSERT_TRUE(poll.WaitForLine(std::string(": The connection ended: connecting again in ") + pause, lines))
            << poll.Stderr();
    refused.reset();
    // The simulator takes over the very port the poller keeps dialling.
    sim = std::make_unique<SimProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1:" + std::to_string(port), "--device", ZQ_DEMO_FILE, "--quiet"});
    ASSERT_EQ(sim->ListeningPort(), port);
    EXPECT_EQ(poll.Wait(std::chrono::seconds(20)), 0) << poll.Stderr();
    for (const auto& line : Lines(poll.RestOfStdout()))
        lines.push_back(line);
    EXPECT_GE(Count(lines, "Received register values data"), 3);
    EXPECT_GE(Count(lines, ": Connection to 127.0.0.1:"), 3);
    // Every connection, whether refused or the final one at time, is matched by a disconnection.
    EXPECT_EQ(Count(lines, ": Disconnection from"), Count(lines, ": Connection to 127.0.0.1:"))
        << "every start that did not read ended for good, and so did the last at time";
    ExpectStoppedForGood(lines, port);
    ExpectPanels(lines);
    EXPECT_EQ(poll.Stderr(), "");
}

TEST_F(PollProgramTest, OnlyTheFirstPollOfAStationWritesItsLog) {
    const int port = StartSim({"--quiet"});
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port, "[MBLOG]\nAUTO=1\n");
    // This poll has no time limit and keeps running while the second one starts.
    TPollProcess first({"--settings", settings, "--device", ZQ_DEMO_FILE, "--lang", "en"});
    std::vector<std::string> firstLines;
    ASSERT_TRUE(first.WaitForLine("Received register values data", firstLines));

    // The second poll of the same settings, in Russian, writes only to its screen.
    TPollProcess second({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "1", "--lang", "ru"});
    EXPECT_EQ(second.Wait(std::chrono::seconds(10)), 0);
    const auto secondLines = Lines(second.RestOfStdout());
    EXPECT_GE(Count(secondLines, ": Подключение к 127.0.0.1:"), 1) << "its screen log in its own language";
    // The Errors panel, which ends the output, in Russian.
    EXPECT_EQ(secondLines.back(), "Ошибки: 0");

    // Stopped before the log is read, so its closing lines are in the file. No Logs directory
    // exists here, so the log is Velqua.log beside the settings.
    EXPECT_EQ(first.Stop(SIGINT), 0);
    const std::string log = ReadBytes(dir.File("Velqua.log"));
    EXPECT_THAT(log, HasSubstr("Connection to"));
    EXPECT_EQ(log.find("Подключение"), std::string::npos);
}

// ---- Recording to CSV ------------------------------------------------------------

// The registers a "Received register values data" line names: "(12 ms, 0-7)" gives 8.
long RegistersReceived(const std::vector<std::string>& lines) {
    long registers = 0;
    // The greedy ".*" makes the captures the last "a-b" pair before the closing parenthesis. Lines
    // that do not match add nothing, and the ranges of all reads are summed.
    const std::regex range(R"(Received register values data .*, ([0-9]+)-([0-9]+)\)$)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, range))
            registers += std::stol(m[2]) - std::stol(m[1]) + 1;
    }
    return registers;
}

// Complete CSV lines of the recording (each ends with CR LF), heading first.
std::vector<std::string> CsvLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits only at CR LF. Text after the last CR LF is a partial line: it fails the expectation
    // and is dropped. Empty input gives no lines and passes.
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    EXPECT_EQ(at, bytes.size()) << "a line cut short";
    return lines;
}

TEST_F(PollProgramTest, CsvHoldsARowForEveryValueRead) {
    const int port = StartSim();
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    const std::string csv = dir.File("values.csv");
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--seconds", "2", "--lang", "en",
                       "--csv", csv});
    EXPECT_EQ(poll.Wait(std::chrono::seconds(10)), 0) << poll.Stderr();
    const auto lines = Lines(poll.RestOfStdout());
    const auto rows = CsvLines(ReadBytes(csv));
    // The heading plus the 8 registers (0-7) of at least one read.
    ASSERT_GE(rows.size(), 9u);
    EXPECT_EQ(rows[0], "time,group,register,name,raw,value");
    // One row per register read: the rows after the heading match the registers named in the log.
    EXPECT_EQ(static_cast<long>(rows.size()) - 1, RegistersReceived(lines));
    // time, group, register, name, raw, value as shown; the name may be quoted.
    EXPECT_THAT(rows[1], ::testing::MatchesRegex(
                             R"(20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\.[0-9]{3},.*,0,.*,[0-9]+,.+)"));
    EXPECT_EQ(poll.Stderr(), "");
}

TEST_F(PollProgramTest, CsvKeepsEveryReportedReadWhenThePollerIsKilled) {
    const int port = StartSim();
    ASSERT_NE(port, 0);
    const std::string settings = WriteStation(dir, port);
    const std::string csv = dir.File("values.csv");
    TPollProcess poll({"--settings", settings, "--device", ZQ_DEMO_FILE, "--lang", "en", "--csv", csv});
    std::vector<std::string> seen;
    for (int read = 0; read < 3; ++read)
        ASSERT_TRUE(poll.WaitForLine("Received register values data", seen));
    // SIGKILL allows no cleanup at exit. GE, because a read whose rows were written may not have
    // printed its line before the kill.
    poll.Stop(SIGKILL);
    // A read's rows reach the file before its log line is printed.
    const auto rows = CsvLines(ReadBytes(csv));
    EXPECT_GE(static_cast<long>(rows.size()) - 1, RegistersReceived(seen));
}

TEST_F(PollProgramTest, CsvThatCannotBeWrittenIsRefusedBeforeDialling) {
    test::TFakeModbusServer server;
    const std::string settings = WriteStation(dir, server.Port());
    // The directory does not exist, so the file cannot be created. The run must fail with status 1
    // and never connect.
    const test::TCliRun run =
        RunCommand({"poll", "--settings", settings, "--csv", dir.File("no/such/dir.csv"), "--seconds", "1"});
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr("no/such/dir.csv"));
    EXPECT_EQ(server.Accepted(), 0);
}

} // namespace
} // namespace zq::cli
