#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "IniFile.h"
#include "RegisterLists.h"
#include "TempDir.h"

namespace zq {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class SettingsFileTest : public ::testing::Test {
protected:
    TVelquaSettings ReadWith(const std::string& Text) {
        WriteBytes(file, Text);
        TVelquaSettings s;
        s.MBURHGroups = {TMBURHGroup{1, 2, 25, true, "stale"}};
        ReadSettingsFile(s, file);
        return s;
    }

    test::TTempDir dir;
    std::string file = SettingsFilePath(dir.Path());
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndCreatesTheDirectories) {
    TVelquaSettings s;
    s.MBBPort = 1;
    LoadSettings(s, dir.Path());
    EXPECT_EQ(s, DefaultSettings);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Devices")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Logs")));
    EXPECT_FALSE(std::filesystem::exists(file));
    LoadSettings(s, dir.Path()); // existing directories are fine
}

TEST_F(SettingsFileTest, ReadRulesFallBackToDefaults) {
    using Check = std::function<void(const TVelquaSettings&)>;
    struct Case {
        const char* Lines;
        Check Expect;
    };
    const Case cases[] = {
        {"[MBTCP]\nPORT=0", [](auto& s) { EXPECT_EQ(s.MBBPort, 502); }},
        {"[MBTCP]\nPORT=70000", [](auto& s) { EXPECT_EQ(s.MBBPort, 502); }},
        {"[MBTCP]\nPORT=1502", [](auto& s) { EXPECT_EQ(s.MBBPort, 1502); }},
        {"[MBTCP]\nTRIES=100", [](auto& s) { EXPECT_EQ(s.MBBTries, 3); }},
        {"[MBTCP]\nTRIES=0", [](auto& s) { EXPECT_EQ(s.MBBTries, 0); }},
        {"[VIEW]\nLANGUAGE=0", [](auto& s) { EXPECT_EQ(s.Language, 45); }},
        {"[VIEW]\nLANGUAGE=65535", [](auto& s) { EXPECT_EQ(s.Language, 45); }},
        {"[view]\nlanguage=570", [](auto& s) { EXPECT_EQ(s.Language, 570); }},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=10", [](auto& s) { EXPECT_EQ(s.MBTUpdatePer, 25); }},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=90000000", [](auto& s) { EXPECT_EQ(s.MBTUpdatePer, 100); }},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=250", [](auto& s) { EXPECT_EQ(s.MBTUpdatePer, 250); }},
        {"[MBTCPEXCHANGE]\nTIMEOUT=", [](auto& s) { EXPECT_EQ(s.MBTOut, 3000); }},
        {"[MBLOG]\nERRORS=tRUe", [](auto& s) { EXPECT_TRUE(s.LogErr); }},
        {"[MBLOG]\nERRORS=yes", [](auto& s) { EXPECT_FALSE(s.LogErr); }},
        {"[MBLOG]\nERRORS=", [](auto& s) { EXPECT_TRUE(s.LogErr); }},
        {"[MBLOG]\nREQUESTS=1\nCLEARONCONNECTION=0",
         [](auto& s) {
             EXPECT_TRUE(s.LogReq);
             EXPECT_FALSE(s.LogClearOnCon);
         }},
        {"[MWINDOW]\nWIDTH=-5\nHEIGHT=abc\nCOLWIDTH3=7\nCOLWIDTH6=9",
         [](auto& s) {
             EXPECT_EQ(s.MWWidth, -5);
             EXPECT_EQ(s.MWHeight, kMWNotSet);
             EXPECT_EQ(s.MWColWidth, (std::array<std::int32_t, 5>{60, 250, 7, 80, 80}));
         }},
        {"[FILES]\nMBUNITSDIR=\n",
         [](auto& s) {
             EXPECT_EQ(s.MBUnitsDir, "");
             EXPECT_EQ(s.LogsDir, "Logs");
         }},
        {"[MBUNIT]\nTITLE=\nID=5",
         [](auto& s) {
             EXPECT_EQ(s.MBUTitle, "Modbus Unit");
             EXPECT_EQ(s.MBUID, 5);
             EXPECT_TRUE(s.MBURHGroups.empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        c.Expect(ReadWith(c.Lines));
    }
}

TEST_F(SettingsFileTest, AddressFormsAreKeptOrReplaced) {
    struct Case {
        const char* Text;
        bool Kept;
    };
    const Case cases[] = {
        {"10.0.0.1", true},        {"1.2.3.4", true},     {"010.000.000.001", true},
        {"255.255.255.255", true}, {"10.0.0.256", false}, {"10.0.0", false},
        {"10.0.0.1.", false},      {"10.0.0.1.5", false}, {"10..0.1", false},
        {"10.0.0.a", false},       {"", false},           {".10.0.0", false},
        {"10.0.0.-1", false},
    };
    for (const auto& c : cases) {
        const auto s = ReadWith(std::string("[MBTCP]\nIP=") + c.Text + "\n");
        EXPECT_EQ(s.MBBIP, c.Kept ? std::string(c.Text) : DefaultSettings.MBBIP) << c.Text;
    }
}

TEST_F(SettingsFileTest, EmptyDeviceDirectoryNameMeansTheProgramDirectory) {
    WriteBytes(file, "[FILES]\nMBUNITSDIR=\nLOGSDIR=My Logs\n");
    TVelquaSettings s;
    LoadSettings(s, dir.Path());
    EXPECT_EQ(MBUnitsPath(dir.Path(), s), dir.Path() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("My Logs")));
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTrip) {
    TVelquaSettings s;
    s.MWLeft = 10, s.MWTop = 20, s.MWWidth = 800, s.MWHeight = 600, s.MWState = 3;
    s.MWColWidth = {1, 2, 3, 4, 5};
    s.MBBIP = "10.1.1.1", s.MBBPort = 1502, s.MBBTries = 0;
    s.LogErr = false, s.LogReq = true, s.LogAuto = true, s.LogShort = true;
    s.MBTUpdatePer = 7200000, s.MBTOut = 25;
    s.MBUnitsDir = "D", s.LogsDir = "L", s.Language = 570;
    s.MBUTitle = "Pump", s.MBUID = 9;
    ASSERT_TRUE(SetMBURHGroup(s, -1, "0", "9", "1", "1", "1", "g"));
    ASSERT_TRUE(SetMBURHProps(s, -1, "5", "p", "0", "7", "-32768", "32767"));
    ASSERT_TRUE(SetMBURHOffset(s, "1"));
    SaveSettings(s, file);
    SaveWindowSettings(s, file);

    TVelquaSettings back;
    ReadSettingsFile(back, file);
    EXPECT_EQ(back, s);
}

TEST_F(SettingsFileTest, EachSaveTouchesOnlyItsOwnKeys) {
    WriteBytes(file, "[MWINDOW]\nWIDTH=640\nMINE=1\n[MBTCP]\nPORT=1\nEXTRA=keep\n[MBUNIT]\nNOTE=n\n"
                     "RHGROUPL5=1\n[CUSTOM]\nA=b\n");
    TVelquaSettings s;
    s.MWWidth = 1000;
    s.MBBPort = 2000;
    SaveSettings(s, file);
    {
        const TIniFile ini(file);
        EXPECT_EQ(ini.ReadString("MWINDOW", "WIDTH", ""), "640"); // the window section is not written
        EXPECT_EQ(ini.ReadString("MWINDOW", "MINE", ""), "1");
        EXPECT_EQ(ini.ReadString("MBTCP", "PORT", ""), "2000");
        EXPECT_EQ(ini.ReadString("MBTCP", "EXTRA", ""), "keep");
        EXPECT_EQ(ini.ReadString("MBUNIT", "NOTE", ""), "n");
        EXPECT_EQ(ini.ReadString("MBUNIT", "RHGROUPL5", ""), "1");
        EXPECT_EQ(ini.ReadString("CUSTOM", "A", ""), "b");
        EXPECT_FALSE(ini.KeyExists("MWINDOW", "LEFT"));
    }
    s.MBBPort = 3000;
    SaveWindowSettings(s, file);
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("MWINDOW", "WIDTH", ""), "1000");
    EXPECT_EQ(ini.ReadString("MWINDOW", "COLWIDTH5", ""), "80");
    EXPECT_EQ(ini.ReadString("MBTCP", "PORT", ""), "2000");
}

TEST_F(SettingsFileTest, FailedSaveRaisesWithTheFileName) {
    const std::string missing = dir.File("gone/Velqua.ini");
    try {
        SaveSettings(DefaultSettings, missing);
        ADD_FAILURE() << "no error";
    } catch (const TIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + missing);
    }
}

TEST(AppDir, IsTheDirectoryOfThisProgram) {
    EXPECT_TRUE(std::filesystem::exists(AppDir() + "/zq_device_tests"));
    EXPECT_NE(AppDir().back(), '/');
}

} // namespace
} // namespace zq
