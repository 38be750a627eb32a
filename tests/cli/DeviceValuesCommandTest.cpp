// zq485cl-cli backup and compare against simulators serving the demo device: a group the device
// serves only in part and read-only registers left out of the backup, a changed value found by
// the comparison, and a backup written to a second device that then compares equal.
#include "CliRun.h"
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
using test::TCliRun;
using test::TTempDir;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class DeviceValuesTest : public ::testing::Test {
protected:
    // A settings file aimed at port; the device is the demo's, its setpoint group (100..105 on the
    // simulator) widened by hi more registers that the simulator does not have.
    std::string Station(int port, const std::string& name, int extra = 0) {
        const std::string settings = dir.File(name + ".ini");
        test::WriteBytes(settings, "[MBTCP]\nIP=127.0.0.1\nPORT=" + std::to_string(port) +
                                       "\nTRIES=0\n[MBTCPEXCHANGE]\nUPDATEPERIOD=25\nTIMEOUT=1000\n");
        device = dir.File(name + ".dmu");
        test::WriteBytes(device, Replaced(ReadBytes(ZQ_DEMO_FILE), "RHGROUPH2=105",
                                          "RHGROUPH2=" + std::to_string(105 + extra)));
        return settings;
    }
    std::unique_ptr<SimProcess> StartSim(int& port) {
        auto sim = std::make_unique<SimProcess>(
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--device", ZQ_DEMO_FILE, "--quiet"});
        port = sim->ListeningPort();
        return sim;
    }
    TCliRun Run(const std::string& command, const std::string& file, const std::string& settings,
                std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{command, file, "--settings", settings, "--device", device, "--lang", "en"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunCommand(arguments);
    }
    static std::string Write(int port, int reg, int value) {
        return RunCommand({"write", "127.0.0.1:" + std::to_string(port), std::to_string(reg), std::to_string(value)})
            .Err;
    }

    TTempDir dir;
    std::string device;
};

TEST_F(DeviceValuesTest, BackupLeavesOutRefusedAndReadOnlyRegistersAndSaysWhichFailed) {
    int port = 0;
    const auto sim = StartSim(port);
    ASSERT_NE(port, 0);
    const std::string settings = Station(port, "station", 3);
    const std::string file = dir.File("backup.rws");
    test::WriteBytes(file, "old contents\r\n");
    ASSERT_EQ(Write(port, 101, 2345), "");

    const TCliRun run = Run("backup", file, settings);
    EXPECT_EQ(run.Code, 3) << run.Out << run.Err;
    // The whole group is refused for its last three registers; the others are read all the same.
    EXPECT_EQ(run.Err, "Register 106: Exception ModBus №2 \"illegal data address\"\n"
                       "Register 107: Exception ModBus №2 \"illegal data address\"\n"
                       "Register 108: Exception ModBus №2 \"illegal data address\"\n");
    const std::string saved = ReadBytes(file);
    // 0..5 and 16..23 are read-only; 6 and 7 have no assignment and may be written.
    EXPECT_THAT(saved, ::testing::StartsWith("6;"));
    EXPECT_THAT(saved, HasSubstr("\r\n7;"));
    EXPECT_THAT(saved, HasSubstr("\r\n101;2345\r\n"));
    EXPECT_THAT(saved, HasSubstr("\r\n105;"));
    EXPECT_THAT(saved, Not(HasSubstr("16;")));
    EXPECT_THAT(saved, Not(HasSubstr("106;")));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 8) << saved;
    EXPECT_THAT(run.Out, HasSubstr("Saved 8 of 11 registers to " + file));

    // A record keeps the read-only registers too.
    const TCliRun all = Run("backup", file, settings, {"--all"});
    EXPECT_EQ(all.Code, 3);
    const std::string record = ReadBytes(file);
    EXPECT_THAT(record, ::testing::StartsWith("0;"));
    EXPECT_THAT(record, HasSubstr("\r\n16;"));
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 8 + 6 + 8) << record;
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST_F(DeviceValuesTest, CompareNamesTheChangedValueAndARegisterItCannotRead) {
    int port = 0;
    const auto sim = StartSim(port);
    ASSERT_NE(port, 0);
    const std::string settings = Station(port, "station");
    const std::string file = dir.File("backup.rws");
    const TCliRun backup = Run("backup", file, settings);
    ASSERT_EQ(backup.Code, 0) << backup.Out << backup.Err;
    EXPECT_EQ(Run("compare", file, settings).Code, 0);

    ASSERT_EQ(Write(port, 104, 4321), "");
    const TCliRun changed = Run("compare", file, settings);
    EXPECT_EQ(changed.Code, 2) << changed.Out << changed.Err;
    const std::string before = ReadBytes(file).substr(ReadBytes(file).find("104;") + 4);
    EXPECT_THAT(changed.Out, HasSubstr("\nRegister 104: file " + before.substr(0, before.find('\r')) +
                                       ", device 4321\n"));
    EXPECT_EQ(changed.Err, "");

    // A register the device does not have cannot be compared: status 3.
    test::WriteBytes(file, ReadBytes(file) + "300;1\r\n");
    const TCliRun unread = Run("compare", file, settings);
    EXPECT_EQ(unread.Code, 3) << unread.Out << unread.Err;
    EXPECT_EQ(unread.Err, "Register 300: Exception ModBus №2 \"illegal data address\"\n");

    test::WriteBytes(file, "100;1\r\n5;abc\r\n");
    EXPECT_EQ(Run("compare", file, settings).Code, 1);
    EXPECT_EQ(Run("compare", dir.File("none.rws"), settings).Code, 1);
    EXPECT_EQ(RunCommand({"compare"}).Code, 1);
}

TEST_F(DeviceValuesTest, ABackupWrittenToASecondDeviceMakesItEqual) {
    int first = 0;
    int second = 0;
    const auto one = StartSim(first);
    const auto two = StartSim(second);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    for (const auto& [reg, value] : {std::pair{100, 1234}, {101, 2500}, {104, 65000}, {7, 9}})
        ASSERT_EQ(Write(first, reg, value), "");

    const std::string file = dir.File("pump1.rws");
    ASSERT_EQ(Run("backup", file, Station(first, "one")).Code, 0);
    const std::string target = Station(second, "two");
    EXPECT_EQ(Run("compare", file, target).Code, 2);
    const TCliRun apply = Run("apply", file, target, {"--verify"});
    ASSERT_EQ(apply.Code, 0) << apply.Out << apply.Err;
    const TCliRun equal = Run("compare", file, target);
    EXPECT_EQ(equal.Code, 0) << equal.Out << equal.Err;
}

TEST_F(DeviceValuesTest, AConverterOutOfReachGivesStatus4AndLeavesTheFileAlone) {
    test::TRefusedPort refused;
    const std::string settings = Station(refused.Port(), "station");
    const std::string file = dir.File("backup.rws");
    test::WriteBytes(file, "100;1\r\n");
    EXPECT_EQ(Run("backup", file, settings).Code, 4);
    EXPECT_EQ(ReadBytes(file), "100;1\r\n");
    EXPECT_EQ(Run("compare", file, settings).Code, 4);
    // A file that cannot be written is found before anything is dialled.
    const TCliRun nowhere = Run("backup", dir.File("no/such/dir.rws"), settings);
    EXPECT_EQ(nowhere.Code, 1);
    EXPECT_EQ(nowhere.Out, "");
}

} // namespace
} // namespace zq::cli
