// The device and settings subcommands, run in-process as main() runs them.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AppDirs.h"
#include "SettingsFile.h"
#include "TempDir.h"

namespace zq::cli {
namespace {

using test::RunCommand;
using test::WriteBytes;

// VERSION=3.0 is read without a warning. Other tests pass other headers to Device.
const std::string kHeader = "[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=3.0\r\n";
// Title "Насос" in Windows-1251, as the original program wrote it.
const std::string kDevice = "[MBUNIT]\r\nTITLE=\xCD\xE0\xF1\xEE\xF1\r\nID=5\r\nRHOFFSET=1\r\n"
                            "RHGROUPL0=0\r\nRHGROUPH0=9\r\nRHGROUPU0=5000\r\nRHGROUPE0=1\r\n"
                            "RHGROUPN0=Boiler\r\nRHGROUPL1=10\r\nRHGROUPH1=10\r\nRHGROUPE1=0\r\n"
                            "RHPROPSA0=3\r\nRHPROPSD0=Temp\r\nRHPROPSR0=1\r\nRHPROPST0=6\r\n"
                            "RHPROPSA1=4\r\nRHPROPSD1=Mode\r\nRHPROPSR1=0\r\nRHPROPST1=1\r\n";

class FileCommandsTest : public ::testing::Test {
protected:
    // Writes the chosen header ahead of the fixed unit section, so each test varies only the
    // [FILE] part.
    std::string Device(const std::string& Header) {
        const std::string file = dir.File("pump.dmu");
        WriteBytes(file, Header + kDevice);
        return file;
    }
    test::TTempDir dir;
};

TEST_F(FileCommandsTest, DeviceAsTextLines) {
    const auto run = RunCommand({"device", Device(kHeader)});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "");
    // Text output applies RHOFFSET=1 to group and property addresses (0-9 becomes 1 - 10, and 3
    // becomes 4), but not to the registers range. Group 1 has no update key and shows the 25 ms
    // default, and the disabled group shows [ ] without a name.
    EXPECT_EQ(run.Out, "Насос\n"
                       "Registers offset: 1\n"
                       "Registers in a request: up to 125\n"
                       "Register groups: 2\n"
                       "Registers range: 0-10\n"
                       "[x] 1 - 10  Boiler, update period 5 s\n"
                       "[ ] 11, update period 25 ms\n"
                       "4 - Temp\n"
                       "5 - Mode\n");
}

TEST_F(FileCommandsTest, DeviceInRussian) {
    const auto run = RunCommand({"device", Device(kHeader), "--lang", "ru"});
    EXPECT_EQ(run.Code, 0);
    EXPECT_NE(run.Out.find("Смещение регистров: 1\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("[x] 1 - 10  Boiler, период обновления 5 с\n"), std::string::npos) << run.Out;
}

TEST_F(FileCommandsTest, DeviceAsJson) {
    const auto run = RunCommand({"device", Device(kHeader), "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // JSON keeps the raw addresses, with read size 125 and WriteFN false as defaults. Value type 6
    // gives -32768..32767, and type 1 gives 0..65535.
    const auto j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["MBUTitle"], "Насос");
    EXPECT_EQ(j["MBUID"], 5);
    EXPECT_EQ(j["MBURHOffset"], 1);
    EXPECT_EQ(j["MBURHReadSizeMax"], 125);
    EXPECT_EQ(j["MBURHWriteFN"], false);
    EXPECT_EQ(j["MBURHGroups"], nlohmann::json::parse(R"([
        {"Lo": 0, "Hi": 9, "UpdatePer": 5000, "En": true, "Name": "Boiler"},
        {"Lo": 10, "Hi": 10, "UpdatePer": 25, "En": false, "Name": ""}])"));
    EXPECT_EQ(j["MBURHProps"], nlohmann::json::parse(R"([
        {"Addr": 3, "Name": "Temp", "ReadOnly": true, "ValType": 6, "ValMin": -32768, "ValMax": 32767},
        {"Addr": 4, "Name": "Mode", "ReadOnly": false, "ValType": 1, "ValMin": 0, "ValMax": 65535}])"));
}

TEST_F(FileCommandsTest, ForeignVersionIsReadAfterAWarning) {
    // A different VERSION only warns on standard error, and the unit is still read and printed.
    const auto run =
        RunCommand({"device", Device("[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=2.0\r\n")});
    EXPECT_EQ(run.Code, 0);
    EXPECT_NE(run.Err.find("File version differs from application version\n"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out.rfind("Насос\n", 0), 0u) << run.Out;
}

TEST_F(FileCommandsTest, RefusedOrUnreadableDeviceFileExitsOne) {
    // The TYPE check is case-sensitive, so the lower-case name is refused with exit 1 and nothing
    // on standard output.
    const auto other = RunCommand({"device", Device("[FILE]\r\nTYPE=description of modbus unit\r\n")});
    EXPECT_EQ(other.Code, 1);
    EXPECT_EQ(other.Out, "");
    EXPECT_EQ(other.Err, "WARNING: No unit configration data found in the file.\n");

    // A missing file and a directory both exit 1 with the path named. An unsupported --lang also
    // exits 1.
    const auto missing = RunCommand({"device", dir.File("none.dmu")});
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find(dir.File("none.dmu")), std::string::npos) << missing.Err;

    const auto directory = RunCommand({"device", dir.Path()});
    EXPECT_EQ(directory.Code, 1);
    EXPECT_NE(directory.Err.find(dir.Path()), std::string::npos) << directory.Err;

    EXPECT_EQ(RunCommand({"device", Device(kHeader), "--lang", "de"}).Code, 1);
}

TEST_F(FileCommandsTest, SettingsAsLinesInFieldOrder) {
    const std::string file = dir.File("Velqua.ini");
    // PORT=70000 does not fit a port, so the default 502 is shown. COLWIDTH2 sets the second
    // column width, unset window fields show 2147483647, and the [MBUNIT] section in the same file
    // fills the unit fields.
    WriteBytes(file, "[MBTCP]\nPORT=70000\nIP=10.0.0.1\n[MWINDOW]\nCOLWIDTH2=99\n" + kDevice);
    const auto run = RunCommand({"settings", file});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const std::string named = "File=" + file + "\n";
    ASSERT_EQ(run.Out.substr(0, named.size()), named);
    const std::string entries = run.Out.substr(named.size());
    // Fields come one per line in record order, with arrays flattened as Name[i].Field.
    EXPECT_EQ(entries, "MWLeft=2147483647\nMWTop=2147483647\nMWWidth=2147483647\nMWHeight="
                       "2147483647\n"
                       "MWState=2147483647\nMWColWidth=60,99,80,80,80\nMBBIP=10.0.0.1\nMBBPort="
                       "502\n"
                       "MBBTries=3\nMBBProtocol=TCP\nLogErr=true\nLogReq=false\nLogRep=true\nLogSpeed=true\n"
                       "LogUID=false\nLogUNM=false\nLogReg=true\nLogVal=false\nLogShort=false\n"
                       "LogAuto=false\nLogClearOnCon=true\nLogScreenLines=1000000\nMBTUpdatePer=100\nMBTOut=3000\n"
                       "MBUTitle=Насос\nMBUID=5\nMBURHOffset=1\nMBURHReadSizeMax=125\n"
                       "MBURHWriteFN=false\n"
                       "MBURHGroups[0].Lo=0\nMBURHGroups[0].Hi=9\nMBURHGroups[0].UpdatePer="
                       "5000\n"
                       "MBURHGroups[0].En=true\nMBURHGroups[0].Name=Boiler\n"
                       "MBURHGroups[1].Lo=10\nMBURHGroups[1].Hi=10\nMBURHGroups[1].UpdatePer="
                       "25\n"
                       "MBURHGroups[1].En=false\nMBURHGroups[1].Name=\n"
                       "MBURHProps[0].Addr=3\nMBURHProps[0].Name=Temp\nMBURHProps[0].ReadOnly="
                       "true\n"
                       "MBURHProps[0].ValType=6\nMBURHProps[0].ValMin=-32768\nMBURHProps[0]."
                       "ValMax=32767\n"
                       "MBURHProps[1].Addr=4\nMBURHProps[1].Name=Mode\nMBURHProps[1].ReadOnly="
                       "false\n"
                       "MBURHProps[1].ValType=1\nMBURHProps[1].ValMin=0\nMBURHProps[1].ValMax="
                       "65535\n"
                       "MBUnitsDir=Devices\nLogsDir=Logs\nLanguage=45\n");
}

TEST_F(FileCommandsTest, SettingsShowTheProtocol) {
    const std::string file = dir.File("Velqua.ini");
    // Only the protocol key is given, and every other field falls back to its default.
    WriteBytes(file, "[MBTCP]\nPROTOCOL=RTU\n");
    const auto run = RunCommand({"settings", file, "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(nlohmann::json::parse(run.Out)["MBBProtocol"], "RTU");
}

TEST_F(FileCommandsTest, SettingsWithoutAFileNameTheFileOfTheDataDirectory) {
    // This test program lies in a writable build directory: a portable one.
    const auto run = RunCommand({"settings"});
    // With no file named, the path is the settings file of AppDir, which here equals ProgramDir.
    // ordered_json keeps key order, so File must come first.
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "File=" + SettingsFilePath(AppDir()));
    EXPECT_EQ(AppDir(), ProgramDir());

    const auto json = nlohmann::ordered_json::parse(RunCommand({"settings", "--json"}).Out);
    EXPECT_EQ(json.begin().key(), "File");
    EXPECT_EQ(json["File"], SettingsFilePath(AppDir()));
}

TEST_F(FileCommandsTest, SettingsAsJsonCreatesNothing) {
    const std::string file = dir.File("Velqua.ini");
    // The file does not exist, so the defaults are shown: 35 keys counting File and an empty group
    // list. The directory stays empty.
    const auto run = RunCommand({"settings", file, "--json"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    const auto j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["MWColWidth"], nlohmann::json::parse("[60, 250, 80, 80, 80]"));
    EXPECT_EQ(j["MBBPort"], 502);
    EXPECT_EQ(j["MBBProtocol"], "TCP");
    EXPECT_EQ(j["LogErr"], true);
    EXPECT_EQ(j["MBURHGroups"], nlohmann::json::array());
    EXPECT_EQ(j["Language"], 45);
    EXPECT_EQ(j["File"], file);
    EXPECT_EQ(j["LogScreenLines"], 1000000);
    EXPECT_EQ(j.size(), 35u); // the file and every field of the record
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(FileCommandsTest, UnreadableSettingsFileShowsTheDefaultsAfterOneWarning) {
    // A directory in the settings file's place: the program would start with
    // the defaults, so that is what the command shows.
    const auto run = RunCommand({"settings", dir.Path(), "--json"});
    // One warning, exit 0 and the defaults, including the default title.
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "Unable to read " + dir.Path() + "\n");
    const auto j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["MBBPort"], 502);
    EXPECT_EQ(j["MBUTitle"], "Modbus Unit");
}

} // namespace
} // namespace zq::cli
