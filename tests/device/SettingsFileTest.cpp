/*
 * Tests the settings file: where it lives, how LoadSettings starts the program from it, how
 * ReadSettingsFile checks each key, and what SaveSettings and SaveWindowSettings write back.
 * LoadSettings creates the Devices and Logs directories and resets to DefaultSettings when the
 * file is missing or unreadable. It returns the read error as a warning instead of throwing. Saves
 * throw TIniFileError and leave the old file as it was. Some cases run as another user, so that
 * permissions apply even when the tests run as root.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "AsUser.h"
#include "DeviceFile.h"
#include "IniFile.h"
#include "RegisterLists.h"
#include "TempDir.h"

namespace zq {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class SettingsFileTest : public ::testing::Test {
protected:
    // The record starts with a stale group, so a read that finds no groups must still clear it.
    TVelquaSettings ReadWith(const std::string& Text) {
        WriteBytes(file, Text);
        TVelquaSettings s;
        s.MBURHGroups = {TMBURHGroup{1, 2, 25, true, "stale"}};
        ReadSettingsFile(s, file);
        return s;
    }

    test::TTempDir dir;
    // The file path is the one SettingsFilePath gives for the temporary directory, which is also
    // where LoadSettings looks.
    std::string file = SettingsFilePath(dir.Path());
};

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndCreatesTheDirectories) {
    // Starting with MBBPort 1 shows that every field is reset when there is no file. The
    // directories are created, but the file is not. A second run with the directories already
    // present still gives no warning.
    TVelquaSettings s;
    s.MBBPort = 1;
    EXPECT_EQ(LoadSettings(s, dir.Path()), std::nullopt);
    EXPECT_EQ(s, DefaultSettings);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Devices")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Logs")));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(LoadSettings(s, dir.Path()), std::nullopt); // existing directories are fine
}

TEST(SettingsStart, NeverStopsOnTheSettingsFile) {
    struct Case {
        const char* Name;
        std::function<void(const std::string& File)> Make;
        bool AsUser; // read by an unprivileged user (root reads any file)
        bool Warned;
        int Port;
    };
    // Each case loads the file and returns one string: the port, a note if anything besides the
    // port differs from the defaults, and any warning. The expected result is the port from a
    // readable file, or else 502 with an "Unable to read" warning. The directories are made in
    // every case, and cases needing another user are skipped where switching user is not possible.
    const Case cases[] = {
        {"no file", [](auto&) {}, false, false, 502},
        {"a readable file", [](auto& f) { WriteBytes(f, "[MBTCP]\nPORT=1502\n"); }, true, false, 1502},
        {"a directory in its place", [](auto& f) { std::filesystem::create_directory(f); }, false, true, 502},
        {"a file the user may not read",
         [](auto& f) {
             // Mode 0600 leaves the file readable only by its owner, so the other user cannot read
             // it.
             WriteBytes(f, "[MBTCP]\nPORT=1502\n");
             ::chmod(f.c_str(), 0600);
         },
         true, true, 502},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AsUser && !test::CanActAsAnotherUser())
            continue;
        // The directory is made under /tmp and opened with 0777, so the other user can reach it
        // and create Devices and Logs.
        test::TTempDir dir("/tmp");
        ::chmod(dir.Path().c_str(), 0777);
        const std::string file = SettingsFilePath(dir.Path());
        c.Make(file);
        // The port read, whether anything else differs from the defaults, and
        // the warning, if any.
        auto load = [&] {
            TVelquaSettings s;
            s.MBBPort = 1;
            s.MBURHGroups = {TMBURHGroup{1, 2, 25, true, "stale"}};
            const auto warning = LoadSettings(s, dir.Path());
            // The port is reset in a copy before comparing, so only the other fields decide.
            const bool defaultsButPort = [&] {
                TVelquaSettings d = s;
                d.MBBPort = DefaultSettings.MBBPort;
                return d == DefaultSettings;
            }();
            return std::to_string(s.MBBPort) + (defaultsButPort ? "" : " other fields changed") +
                   (warning ? "\n" + *warning : "");
        };
        const std::string got = c.AsUser ? test::RunAsUser(load).Output : load();
        EXPECT_EQ(got, std::to_string(c.Port) + (c.Warned ? "\nUnable to read " + file : ""));
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("Devices")));
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("Logs")));
    }
}

// This test works on the global AppSettings through the one-argument LoadSettings.
// TakeSettingsWarning hands the read warning out once, with the file name and the Read action. A
// save to the same path, still a directory, then throws its own write error. Once the directory is
// removed, loading again leaves no warning. AppSettings is restored at the end for the tests that
// follow.
TEST(SettingsStart, WarningIsHandedOutOnceAndALaterSaveReportsItsOwnError) {
    test::TTempDir dir;
    const std::string file = SettingsFilePath(dir.Path());
    std::filesystem::create_directory(file);
    AppSettings.MBBPort = 1;
    LoadSettings(dir.Path());
    EXPECT_EQ(AppSettings, DefaultSettings);
    const std::optional<TIniFileError> warning = TakeSettingsWarning();
    ASSERT_TRUE(warning);
    EXPECT_EQ(std::string(warning->what()), "Unable to read " + file);
    EXPECT_EQ(warning->FileName(), file);
    EXPECT_TRUE(warning->Action() == TIniFileError::TAction::Read);
    EXPECT_FALSE(TakeSettingsWarning());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Logs")));
    try {
        SaveSettings(AppSettings, file);
        ADD_FAILURE() << "no error";
    } catch (const TIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }

    std::filesystem::remove(file);
    LoadSettings(dir.Path());
    EXPECT_FALSE(TakeSettingsWarning());
    AppSettings = DefaultSettings;
}

TEST_F(SettingsFileTest, ReadRulesFallBackToDefaults) {
    using Check = std::function<void(const TVelquaSettings&)>;
    struct Case {
        const char* Lines;
        Check Expect;
    };
    // Out-of-range values fall back to the default: PORT 0 or 70000 gives 502, TRIES 100 gives 3
    // and LANGUAGE 0 gives 45. A valid edge such as TRIES=0 is kept. PROTOCOL matches "RTU" in any
    // letter case, and any other value gives TCP. ERRORS reads "tRUe" as true and "yes" as false.
    // UPDATEPERIOD below 25 becomes 25, but one past a day takes the default of 100.
    const Case cases[] = {
        {"[MBTCP]\nPORT=0", [](auto& s) { EXPECT_EQ(s.MBBPort, 502); }},
        {"[MBTCP]\nPORT=70000", [](auto& s) { EXPECT_EQ(s.MBBPort, 502); }},
        {"[MBTCP]\nPORT=1502", [](auto& s) { EXPECT_EQ(s.MBBPort, 1502); }},
        {"[MBTCP]\nTRIES=100", [](auto& s) { EXPECT_EQ(s.MBBTries, 3); }},
        {"[MBTCP]\nTRIES=0", [](auto& s) { EXPECT_EQ(s.MBBTries, 0); }},
        {"[MBTCP]\nPROTOCOL=RTU", [](auto& s) { EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Rtu); }},
        {"[mbtcp]\nprotocol=rtu", [](auto& s) { EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Rtu); }},
        {"[MBTCP]\nPROTOCOL=ASCII", [](auto& s) { EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Tcp); }},
        {"[MBTCP]\nPROTOCOL=", [](auto& s) { EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Tcp); }},
        {"[MBTCP]\nPORT=1502", [](auto& s) { EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Tcp); }},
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
             // A negative width is kept. Column keys count from COLWIDTH1, so COLWIDTH3 sets the
             // third width, and COLWIDTH6, past the five columns, is ignored.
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
             // An empty title becomes "Modbus Unit", and the stale group is dropped although the
             // file lists none.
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
    // An address is kept only if it has exactly four dot-separated parts, each made of digits and
    // at most 255. Here leading zeros are allowed, unlike the numeric keys. Anything else takes
    // the default address.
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
    // An empty MBUNITSDIR makes MBUnitsPath the directory given to LoadSettings, with a trailing
    // slash. LOGSDIR is created there under the name given.
    WriteBytes(file, "[FILES]\nMBUNITSDIR=\nLOGSDIR=My Logs\n");
    TVelquaSettings s;
    EXPECT_EQ(LoadSettings(s, dir.Path()), std::nullopt);
    EXPECT_EQ(MBUnitsPath(dir.Path(), s), dir.Path() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("My Logs")));
}

TEST_F(SettingsFileTest, SaveAndLoadRoundTrip) {
    // Every field is set away from its default. Both saves are needed, because SaveSettings leaves
    // the window section alone.
    TVelquaSettings s;
    s.MWLeft = 10, s.MWTop = 20, s.MWWidth = 800, s.MWHeight = 600, s.MWState = 3;
    s.MWColWidth = {1, 2, 3, 4, 5};
    s.MBBIP = "10.1.1.1", s.MBBPort = 1502, s.MBBTries = 0, s.MBBProtocol = TModbusProtocol::Rtu;
    s.LogErr = false, s.LogReq = true, s.LogAuto = true, s.LogShort = true, s.LogScreenLines = 2500;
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

// A file from before the protocol choice is written as it always was while the protocol stays
// Modbus TCP; once the key is there it follows the choice.
TEST_F(SettingsFileTest, ProtocolKeyIsWrittenForRtuOrWhereTheFileHasIt) {
    // With TCP, the first save writes no PROTOCOL key, and saving again keeps the bytes identical.
    // Once RTU has put the key in the file, going back to TCP writes "TCP" instead of removing it.
    TVelquaSettings s;
    SaveSettings(s, file);
    const std::string tcpFile = ReadBytes(file);
    EXPECT_EQ(tcpFile.find("PROTOCOL"), std::string::npos);
    SaveSettings(s, file);
    EXPECT_EQ(ReadBytes(file), tcpFile) << "saving again changes nothing";

    s.MBBProtocol = TModbusProtocol::Rtu;
    SaveSettings(s, file);
    EXPECT_EQ(TIniFile(file).ReadString("MBTCP", "PROTOCOL", ""), "RTU");
    TVelquaSettings back;
    ReadSettingsFile(back, file);
    EXPECT_EQ(back.MBBProtocol, TModbusProtocol::Rtu);

    s.MBBProtocol = TModbusProtocol::Tcp;
    SaveSettings(s, file);
    EXPECT_EQ(TIniFile(file).ReadString("MBTCP", "PROTOCOL", ""), "TCP");
    ReadSettingsFile(back, file);
    EXPECT_EQ(back.MBBProtocol, TModbusProtocol::Tcp);
}

TEST_F(SettingsFileTest, EachSaveTouchesOnlyItsOwnKeys) {
    // SaveSettings rewrites its own keys, such as PORT. It leaves the window section, unknown keys
    // and sections, and the stray group key alone. SaveWindowSettings then writes the window
    // section, including default column widths, and does not touch PORT.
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

TEST_F(SettingsFileTest, TrafficEntriesAreReadButNeverWritten) {
    // ENTRIES of 5000 is kept. 999 and 2000001 fall outside the accepted range, and a leading
    // zero, text or an empty value all give 100000. Saves never write the key, but a file that
    // already has ENTRIES=20000 keeps it through a save.
    EXPECT_EQ(ReadWith("[TRAFFIC]\nENTRIES=5000\n").TrafficEntries, 5000u);
    for (const char* bad : {"999", "2000001", "05000", "many", ""})
        EXPECT_EQ(ReadWith(std::string("[TRAFFIC]\nENTRIES=") + bad + "\n").TrafficEntries, 100000u) << bad;

    // A file without the key is written as before the key existed; one with it keeps it.
    std::filesystem::remove(file);
    TVelquaSettings s;
    s.TrafficEntries = 5000;
    SaveSettings(s, file);
    SaveWindowSettings(s, file);
    EXPECT_EQ(ReadBytes(file).find("TRAFFIC"), std::string::npos);
    WriteBytes(file, ReadBytes(file) + "[TRAFFIC]\nENTRIES=20000\n");
    s.MBBPort = 1503;
    SaveSettings(s, file);
    TVelquaSettings back;
    ReadSettingsFile(back, file);
    EXPECT_EQ(back.TrafficEntries, 20000u);
    EXPECT_EQ(back.MBBPort, 1503);
}

TEST_F(SettingsFileTest, ScreenLinesKeyIsReadByItsRangeAndWrittenOnlyWhenItSaysSomething) {
    struct TCase {
        std::string Value;
        std::int32_t Lines;
    };
    // SCREENLINES accepts 100 through 100000000 in canonical form. A value just outside, a leading
    // zero, text or a missing key gives 1000000.
    for (const TCase& c : {TCase{"", 1000000}, TCase{"5000", 5000}, TCase{"100", 100}, TCase{"99", 1000000},
                           TCase{"100000000", 100000000}, TCase{"100000001", 1000000}, TCase{"05000", 1000000},
                           TCase{"many", 1000000}}) {
        const std::string text = c.Value.empty() ? "[MBLOG]\nAUTO=1\n" : "[MBLOG]\nSCREENLINES=" + c.Value + "\n";
        EXPECT_EQ(ReadWith(text).LogScreenLines, c.Lines) << c.Value;
    }

    // A malformed value is written back corrected.
    TVelquaSettings s;
    // The file still holds "SCREENLINES=many" from the last read case, which this save replaces.
    SaveSettings(s, file);
    EXPECT_EQ(TIniFile(file).ReadString("MBLOG", "SCREENLINES", ""), "1000000");

    // A file without the key keeps its bytes through a save of the default.
    WriteBytes(file, "[MBLOG]\nAUTO=1\n");
    SaveSettings(s, file);
    const std::string saved = ReadBytes(file);
    EXPECT_EQ(saved.find("SCREENLINES"), std::string::npos);
    SaveSettings(s, file);
    EXPECT_EQ(ReadBytes(file), saved);

    s.LogScreenLines = 20000;
    SaveSettings(s, file);
    EXPECT_EQ(TIniFile(file).ReadString("MBLOG", "SCREENLINES", ""), "20000");
    TVelquaSettings back;
    ReadSettingsFile(back, file);
    EXPECT_EQ(back.LogScreenLines, 20000);
    // Back to the default: a key the file holds says so.
    s.LogScreenLines = DefaultSettings.LogScreenLines;
    SaveSettings(s, file);
    EXPECT_EQ(TIniFile(file).ReadString("MBLOG", "SCREENLINES", ""), "1000000");
}

TEST_F(SettingsFileTest, FailedSaveRaisesWithTheFileName) {
    // The parent "gone" does not exist, and the error names the full path.
    const std::string missing = dir.File("gone/Velqua.ini");
    try {
        SaveSettings(DefaultSettings, missing);
        ADD_FAILURE() << "no error";
    } catch (const TIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + missing);
    }
}

TEST(SettingsSave, EveryFailedSaveReportsTheWriteError) {
    using Save = std::function<void(const std::string&)>;
    struct Saver {
        const char* Name;
        Save Run;
    };
    // Each of the three savers is run against each target. The error must name the target, and
    // where a regular file stands, its old bytes must remain. The last target, mode 0622, can be
    // written but not read by others. It runs as another user and must still fail without changing
    // the file.
    const Saver savers[] = {
        {"settings", [](auto& f) { SaveSettings(DefaultSettings, f); }},
        {"window", [](auto& f) { SaveWindowSettings(DefaultSettings, f); }},
        {"device file", [](auto& f) { SaveMBUnitFile(f, DefaultSettings); }},
    };
    struct Target {
        const char* Name;
        const char* Path; // in the test's directory
        std::function<void(const std::string& File)> Make;
        bool AsUser;
    };
    const std::string old = "[MBTCP]\r\nPORT=1502\r\n";
    const Target targets[] = {
        {"a directory", "Velqua.ini", [](auto& f) { std::filesystem::create_directory(f); }, false},
        {"a file in a missing directory", "gone/Velqua.ini", [](auto&) {}, false},
        {"a read-only file", "Velqua.ini",
         [&](auto& f) {
             WriteBytes(f, old);
             ::chmod(f.c_str(), 0444);
         },
         false},
        {"a file the user may not read", "Velqua.ini",
         [&](auto& f) {
             WriteBytes(f, old);
             ::chmod(f.c_str(), 0622);
         },
         true},
    };
    for (const auto& t : targets) {
        if (t.AsUser && !test::CanActAsAnotherUser())
            continue;
        for (const auto& saver : savers) {
            SCOPED_TRACE(std::string(saver.Name) + " into " + t.Name);
            // Each saver and target pair gets a fresh directory, so one attempt cannot affect the
            // next.
            test::TTempDir dir("/tmp");
            ::chmod(dir.Path().c_str(), 0777);
            const std::string target = dir.File(t.Path);
            t.Make(target);
            auto save = [&]() -> std::string {
                try {
                    saver.Run(target);
                    return "saved";
                } catch (const TIniFileError& e) {
                    return e.what();
                }
            };
            EXPECT_EQ(t.AsUser ? test::RunAsUser(save).Output : save(), "Unable to write to " + target);
            if (std::filesystem::is_regular_file(target)) {
                EXPECT_EQ(ReadBytes(target), old);
            }
        }
    }
}

TEST_F(SettingsFileTest, NumbersCountOnlyInCanonicalForm) {
    struct Case {
        const char* Lines;
        std::function<std::int64_t(const TVelquaSettings&)> Field;
        std::int64_t Expect;
    };
    // Numeric keys count only in canonical decimal: a plus sign, a leading zero or "-0" makes the
    // value invalid, and the key's fallback applies. That fallback is the default for most keys
    // and kMWNotSet for window position and state. UPDATEPERIOD "010" gives 100, not 25, so text
    // in the wrong form is refused before the minimum is applied.
    auto port = [](const TVelquaSettings& s) { return s.MBBPort; };
    auto tries = [](const TVelquaSettings& s) { return s.MBBTries; };
    auto language = [](const TVelquaSettings& s) { return s.Language; };
    auto left = [](const TVelquaSettings& s) { return s.MWLeft; };
    auto state = [](const TVelquaSettings& s) { return s.MWState; };
    auto column2 = [](const TVelquaSettings& s) { return s.MWColWidth[1]; };
    auto period = [](const TVelquaSettings& s) { return s.MBTUpdatePer; };
    auto timeout = [](const TVelquaSettings& s) { return s.MBTOut; };
    auto id = [](const TVelquaSettings& s) { return s.MBUID; };
    auto sizeMax = [](const TVelquaSettings& s) { return s.MBURHReadSizeMax; };
    const Case cases[] = {
        {"[MBTCP]\nPORT=1502", port, 1502},
        {"[MBTCP]\nPORT=+1502", port, 502},
        {"[MBTCP]\nPORT=01502", port, 502},
        {"[MBTCP]\nTRIES=0", tries, 0},
        {"[MBTCP]\nTRIES=00", tries, 3},
        {"[MBTCP]\nTRIES=+1", tries, 3},
        {"[VIEW]\nLANGUAGE=0570", language, 45},
        {"[VIEW]\nLANGUAGE=+570", language, 45},
        {"[MWINDOW]\nLEFT=-5", left, -5},
        {"[MWINDOW]\nLEFT=-05", left, kMWNotSet},
        {"[MWINDOW]\nLEFT=-0", left, kMWNotSet},
        {"[MWINDOW]\nLEFT=+10", left, kMWNotSet},
        {"[MWINDOW]\nSTATE=03", state, kMWNotSet},
        {"[MWINDOW]\nCOLWIDTH2=0300", column2, 250},
        {"[MWINDOW]\nCOLWIDTH2=300", column2, 300},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=+250", period, 100},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=0250", period, 100},
        {"[MBTCPEXCHANGE]\nUPDATEPERIOD=010", period, 100},
        {"[MBTCPEXCHANGE]\nTIMEOUT=-0", timeout, 3000},
        {"[MBTCPEXCHANGE]\nTIMEOUT=05000", timeout, 3000},
        {"[MBTCPEXCHANGE]\nTIMEOUT=5000", timeout, 5000},
        {"[MBUNIT]\nID=+5", id, 111},
        {"[MBUNIT]\nID=05", id, 111},
        {"[MBUNIT]\nRHREADSIZEMAX=010", sizeMax, 125},
        {"[MBUNIT]\nRHREADSIZEMAX=10", sizeMax, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Field(ReadWith(c.Lines)), c.Expect) << c.Lines;
}

TEST(AppDir, IsTheDirectoryOfThisProgram) {
    // The directory must hold the running test program, zq_device_tests, and have no trailing
    // slash.
    EXPECT_TRUE(std::filesystem::exists(AppDir() + "/zq_device_tests"));
    EXPECT_NE(AppDir().back(), '/');
}

} // namespace
} // namespace zq
