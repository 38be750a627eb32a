// zq485cl-cli apply against the simulator serving the demo device: the set written and read
// back, a register the device refuses, a line that stops the loading before anything is dialled,
// and a converter that cannot be reached.
#include "CliRun.h"
#include "FakeModbusServer.h"
#include "RefusedPort.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zq::cli {
namespace {

using sim::test::SimProcess;
using test::ReadBytes;
using test::RunCommand;
using test::TTempDir;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Replaces only the first occurrence of from. When from is absent the text comes back unchanged,
// so a key the demo file lacks leaves the device without that setting.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each test gets its own temporary directory. Station fills settings and device, and Apply passes
// both to every apply run.
class ApplyTest : public ::testing::Test {
protected:
    // A station aimed at port, and the demo device with one more group, register 300, which the
    // simulator (serving the demo device) does not have.
    void Station(int port) {
        settings = dir.File("Velqua.ini");
        test::WriteBytes(settings, "[MBTCP]\nIP=127.0.0.1\nPORT=" + std::to_string(port) +
                                       "\nTRIES=1\n[MBTCPEXCHANGE]\nUPDATEPERIOD=25\nTIMEOUT=1000\n");
        std::string demo = ReadBytes(ZQ_DEMO_FILE);
        // Each key is matched with its trailing CRLF, so only a key left empty in the demo file
        // gets a value. The result is group 4 spanning register 300 alone, named Extra, enabled,
        // with a 60000 update period.
        for (const auto& [key, value] : {std::pair{"RHGROUPL4=", "300"}, std::pair{"RHGROUPH4=", "300"},
                                         std::pair{"RHGROUPU4=", "60000"}, std::pair{"RHGROUPE4=", "1"},
                                         std::pair{"RHGROUPN4=", "Extra"}})
            demo = Replaced(demo, std::string(key) + "\r\n", std::string(key) + value + "\r\n");
        device = dir.File("Extra.dmu");
        test::WriteBytes(device, demo);
    }
    int StartSim() {
        // Port 0 lets the system pick a free port, and ListeningPort reports the real one. The
        // simulator serves the unmodified demo file, so register 300 is in the station's device
        // file but not on the simulator.
        sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--device", ZQ_DEMO_FILE, "--quiet"});
        const int port = sim->ListeningPort();
        Station(port);
        return port;
    }
    // Every call overwrites set.rws, and --lang en fixes the wording the assertions match. Extra
    // options such as --verify go last.
    test::TCliRun Apply(const std::string& set, std::vector<std::string> extra = {}) {
        const std::string file = dir.File("set.rws");
        test::WriteBytes(file, set);
        std::vector<std::string> arguments{"apply",    file,   "--settings", settings,
                                           "--device", device, "--lang",     "en"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunCommand(arguments);
    }
    // Reads back through the separate read subcommand and keeps only its standard output, one
    // "reg: value" line per register.
    std::string Read(int port, int reg, int count) {
        return RunCommand(
                   {"read", "127.0.0.1:" + std::to_string(port), std::to_string(reg), std::to_string(count)})
            .Out;
    }

    TTempDir dir;
    std::string settings;
    std::string device;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(ApplyTest, SetIsWrittenReadBackAndTheConnectionClosed) {
    const int port = StartSim();
    ASSERT_NE(port, 0);
    // 103 is a character register: 'Ж' is 198. Line 4 is skipped, line 5 names no group.
    const test::TCliRun run = Apply("100;1500\r\n101;2200\n103;198\r\n5;\r\n50;1\r\n", {"--verify"});
    EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
    // 102 is not in the set, so the 189 expected there is what the simulator already held, showing
    // that only listed registers were written.
    EXPECT_EQ(Read(port, 100, 4), "100: 1500\n101: 2200\n102: 189\n103: 198\n");
    EXPECT_THAT(run.Out, HasSubstr(": Connection to 127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(run.Out, HasSubstr(": Transmitted register value "));
    EXPECT_THAT(run.Out, HasSubstr(": Received register values data  (")); // the read-back
    EXPECT_THAT(run.Out, HasSubstr(": Disconnection from 127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(run.Out, HasSubstr("\nRequests: "));
    EXPECT_THAT(run.Out, EndsWith("Errors: 0\n"));
    // No line with "Register " means no register failed.
    EXPECT_THAT(run.Out, Not(HasSubstr("Register ")));
    // Skipped lines go to standard error in file order, each naming the file and its line, and the
    // run still exits 0.
    EXPECT_EQ(run.Err, dir.File("set.rws") +
                           ", line 4: skipped (no register;value pair of numbers 0..65535)\n" +
                           dir.File("set.rws") + ", line 5: skipped (the register is in no group)\n");
}

TEST_F(ApplyTest, RegisterTheDeviceRefusesGivesStatus2AndTheOthersAreWritten) {
    const int port = StartSim();
    ASSERT_NE(port, 0);
    // 300 passes loading because the station's device file puts it in group 4, but the simulator
    // refuses it. The exception goes both to the log on standard output and to a Register line on
    // standard error, with status 2, while 104 is still written.
    const test::TCliRun run = Apply("300;5\r\n104;65535\r\n", {"--verify"});
    EXPECT_EQ(run.Code, 2) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(": Exception ModBus №2 \"illegal data address\""));
    EXPECT_THAT(run.Err, HasSubstr("Register 300: Exception ModBus №2 \"illegal data address\""));
    EXPECT_EQ(Read(port, 104, 1), "104: 65535\n");
}

TEST_F(ApplyTest, ALineThatStopsTheLoadingEndsBeforeAnythingIsDialled) {
    // 'abc' stops the loading, so the run exits 1 with nothing printed and the fake server never
    // accepts a connection. A missing set file and a bare apply also exit 1.
    test::TFakeModbusServer server;
    Station(server.Port());
    const test::TCliRun run = Apply("100;1\r\n5;abc\r\n");
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr("set.rws\", line 2: 'abc' is not a valid integer value"));
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(server.Accepted(), 0);

    const test::TCliRun missing = RunCommand({"apply", dir.File("none.rws"), "--settings", settings});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_THAT(missing.Err, HasSubstr("none.rws\". No such file or directory"));
    EXPECT_EQ(RunCommand({"apply"}).Code, 1);
}

TEST_F(ApplyTest, ConverterOutOfReachGivesStatus3) {
    // A refused connection ends the run with status 3 and counts as one error in the closing
    // summary.
    test::TRefusedPort refused;
    Station(refused.Port());
    const test::TCliRun run = Apply("100;1\r\n");
    EXPECT_EQ(run.Code, 3) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(": Error Indy №"));
    EXPECT_THAT(run.Out, EndsWith("Errors: 1\n"));
}

} // namespace
} // namespace zq::cli
