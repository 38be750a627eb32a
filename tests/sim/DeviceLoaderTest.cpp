/*
 * Checks how Modbus unit descriptions become simulated devices. The demo file, read through
 * OpenMBUnitFile, must show every kind of entry. LoadDevice turns a file path into a device plus a
 * summary, or into an error. BuildDevice turns an in-memory TVelquaSettings into a SimDevice whose
 * registers are read at a given time in seconds. Described and Props assemble small descriptions,
 * and the LoadDeviceFile fixture writes files into a fresh temporary folder that it removes
 * afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DeviceFile.h"
#include "DeviceLoader.h"

namespace zq::sim {
namespace {

using ::testing::HasSubstr;

// Reads count consecutive registers starting at first, as the device shows them at the given time
// in seconds.
std::vector<std::uint16_t> Read(const SimDevice& device, std::uint16_t first, std::size_t count,
                                double seconds) {
    std::vector<std::uint16_t> values(count);
    device.Read(first, values, seconds);
    return values;
}

// The demo is what a newcomer sees first; it must keep showing every part of
// a device description when read the way the program reads it.
TEST(DemoDevice, DescribesEveryKindOfThingADeviceHas) {
    TVelquaSettings demo;
    // Any warning ends the test, and a version question is recorded as a failure and answered no,
    // so the demo must open with neither.
    class NoQuestions : public IMBUFilePrompt {
        void ShowWarning(const std::string&, const std::string&) override { FAIL() << "refused"; }
        bool AskYesNo(const std::string&, const std::string&) override {
            ADD_FAILURE() << "foreign version";
            return false;
        }
    } prompt;
    ASSERT_TRUE(OpenMBUnitFile(ZQ_DEMO_FILE, demo, prompt));

    ASSERT_GE(demo.MBURHGroups.size(), 3u);
    std::set<std::int32_t> periods;
    std::set<std::string> titles;
    bool disabledGroup = false;
    for (const auto& group : demo.MBURHGroups) {
        periods.insert(group.UpdatePer);
        titles.insert(group.Name);
        disabledGroup |= !group.En;
    }
    // One update period and one name per group: duplicates would shrink the sets below the group
    // count.
    EXPECT_EQ(periods.size(), demo.MBURHGroups.size());
    EXPECT_EQ(titles.size(), demo.MBURHGroups.size());
    EXPECT_TRUE(disabledGroup);

    std::set<int> kinds;
    bool readOnly = false, writable = false, russian = false, english = false;
    // previousChar starts at -2 so that no address, not even 0, counts as following it, and the
    // first character entry always starts a run of 1.
    int longestCharRun = 0, run = 0, previousChar = -2;
    for (const auto& props : demo.MBURHProps) {
        kinds.insert(props.ValType);
        readOnly |= props.ReadOnly;
        writable |= !props.ReadOnly;
        russian |= props.Name.find("\xD0") != std::string::npos; // a Cyrillic letter in UTF-8
        // In the default C locale a UTF-8 Cyrillic lead byte is not alphabetic, so only a name
        // opening with an ASCII letter sets english.
        english |= !props.Name.empty() && std::isalpha(static_cast<unsigned char>(props.Name[0]));
        if (props.ValType == 1) {
            // A run counts kind-1 entries whose addresses follow one another in listing order:
            // addresses 16, 17, 18, 19 give runs 1, 2, 3, 4. Entries of other kinds between them
            // don't break a run.
            run = props.Addr == previousChar + 1 ? run + 1 : 1;
            previousChar = props.Addr;
            longestCharRun = std::max(longestCharRun, run);
        }
    }
    // Exactly this set of kinds: a kind missing from the demo or an extra one fails.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 6, 7}));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(writable);
    EXPECT_TRUE(russian);
    EXPECT_TRUE(english);
    EXPECT_GE(longestCharRun, 4);
}

TEST(DemoDevice, LoadsServingItsGroupsOnly) {
    const DeviceLoad load = LoadDevice(ZQ_DEMO_FILE);
    ASSERT_TRUE(load.device) << load.error;
    EXPECT_THAT(load.summary, HasSubstr("\"Насос-1\": 4 groups"));
    // Registers 0..7 and 200..209 are served, but register 8 and register 24 are not.
    EXPECT_TRUE(load.device->Serves(0, 8));
    EXPECT_TRUE(load.device->Serves(200, 10)); // a group not in use is still there
    EXPECT_FALSE(load.device->Serves(0, 9));
    EXPECT_FALSE(load.device->Serves(24, 1));
}

// One group, named "all", wide enough for every address the BuildDevice tests use.
TVelquaSettings Described(const std::string& title) {
    TVelquaSettings description;
    description.MBUTitle = title;
    description.MBURHGroups = {{0, 20, 1000, true, "all"}};
    return description;
}

TMBURHProps Props(std::uint16_t addr, std::uint8_t kind, bool readOnly) {
    TMBURHProps props;
    props.Addr = addr;
    props.ValType = kind;
    props.ReadOnly = readOnly;
    return props;
}

TEST(BuildDevice, MeasurementsMoveAndSettingsHoldUntilWritten) {
    TVelquaSettings description = Described("X");
    description.MBURHProps = {Props(0, 6, true), Props(1, 6, false), Props(2, 0, true), Props(3, 0, false)};
    SimDevice device = *BuildDevice(description).device;

    std::set<std::uint16_t> measured, setting;
    // Twelve samples 5 s apart: the measurement must take more than five distinct values, while
    // the writable setting keeps one.
    for (double t = 0; t < 60; t += 5) {
        measured.insert(Read(device, 0, 1, t)[0]);
        setting.insert(Read(device, 1, 1, t)[0]);
    }
    EXPECT_GT(measured.size(), 5u);
    EXPECT_EQ(setting.size(), 1u);
    // At 30.5 s the read-only kind-0 register shows 30 and the writable kind-0 register shows 0.
    EXPECT_EQ(Read(device, 2, 2, 30.5), (std::vector<std::uint16_t>{30, 0}));

    const std::uint16_t written = 500;
    // Written at 61 s and still read as 500 at 90 s, so a write replaces the setting's value for
    // later times.
    device.Write(1, std::span(&written, 1), 61);
    EXPECT_EQ(Read(device, 1, 1, 90)[0], 500);
}

TEST(BuildDevice, EachCharacterRunSpellsTheTitleInWindows1251) {
    // Two runs, the first longer than the title; a letter Windows-1251 lacks shows as '?'.
    TVelquaSettings description = Described("Ж1中");
    // Addresses 10..14 form a run of five and 16..17 a run of two; address 15 is left out to split
    // them.
    for (std::uint16_t addr : {10, 11, 12, 13, 14, 16, 17})
        description.MBURHProps.push_back(Props(addr, 1, true));
    const SimDevice device = *BuildDevice(description).device;
    // The five-register run holds 198 for Ж, then '1', then '?' for 中, then spaces padding it to
    // its length; the two-register run is cut to the title's first two letters.
    EXPECT_EQ(Read(device, 10, 5, 0), (std::vector<std::uint16_t>{198, '1', '?', ' ', ' '}));
    EXPECT_EQ(Read(device, 16, 2, 0), (std::vector<std::uint16_t>{198, '1'}));
}

class LoadDeviceFile : public ::testing::Test {
protected:
    LoadDeviceFile() {
        char pattern[] = "/tmp/zq_sim_test.XXXXXX";
        // Each test gets its own folder under /tmp, which the destructor removes with everything
        // in it.
        dir_ = ::mkdtemp(pattern);
    }
    ~LoadDeviceFile() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(LoadDeviceFile, RefusesAFileOfAnotherType) {
    const DeviceLoad load = LoadDevice(Write("other.dmu", "[FILE]\nTYPE=Something else\n"));
    EXPECT_FALSE(load.device);
    EXPECT_THAT(load.error, HasSubstr("No unit configration data found in the file."));
}

TEST_F(LoadDeviceFile, NamesAMissingFileAsMissing) {
    // No file is written, so the message must name the missing file with the system's reason.
    const DeviceLoad load = LoadDevice(dir_ + "/Pump.dmu");
    EXPECT_FALSE(load.device);
    EXPECT_THAT(load.error, HasSubstr("Pump.dmu: No such file or directory"));
}

TEST_F(LoadDeviceFile, RefusesADeviceWithoutGroups) {
    // Right type and version, but an [MBUNIT] with only a title: the file reads, yet it yields no
    // device.
    const DeviceLoad load = LoadDevice(
        Write("empty.dmu", "[FILE]\nTYPE=Description of Modbus Unit\nVERSION=3.0\n[MBUNIT]\nTITLE=Empty\n"));
    EXPECT_FALSE(load.device);
    EXPECT_THAT(load.error, HasSubstr("no register groups"));
}

TEST_F(LoadDeviceFile, ReadsAForeignVersionAfterAWarning) {
    const DeviceLoad load =
        LoadDevice(Write("old.dmu", "[FILE]\nTYPE=Description of Modbus Unit\nVERSION=2.0\n[MBUNIT]\n"
                                    "RHGROUPL0=5\nRHGROUPH0=6\nRHGROUPU0=100\nRHGROUPE0=1\nRHGROUPN0=g\n"));
    // VERSION 2.0 is not refused. With no TITLE the summary names the unit after the file, and
    // group 5..6 counts as two registers.
    ASSERT_TRUE(load.device) << load.error;
    EXPECT_THAT(load.summary, HasSubstr("\"old\": 1 groups, 2 registers"));
}

} // namespace
} // namespace zq::sim
