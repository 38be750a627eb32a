/*
 * Tests the device description file. SaveMBUnitFile writes a device's settings as numbered INI
 * keys, and ReadMBUnit rebuilds settings from a TIniFile, falling back to defaults and validating
 * each entry. Saving updates an existing file in place rather than recreating it, so each numbered
 * list is closed by an entry of empty values. Readers stop at the first invalid entry, and many
 * tests rely on that pairing. Later tests cover tables other than holding registers and value
 * formats, which are written as extra key families.
 */
#include "DeviceFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GroupRanges.h"
#include "RegisterLists.h"
#include "TempDir.h"

namespace zq {
namespace {

using test::GroupRanges;
using test::Ranges;
using test::ReadBytes;
using test::WriteBytes;

// Builds two holding groups and two registers at offset 40001. SetMBURHGroup takes an index (-1
// appends), first and last register, period count, period unit, enabled flag and name.
// SetMBURHProps takes address, name, read-only flag, value kind and two limits, as the written
// keys below show.
TVelquaSettings SampleDevice() {
    TVelquaSettings s;
    s.MBUTitle = "Котёл №2";
    s.MBUID = 17;
    s.MBURHReadSizeMax = 40;
    s.MBURHWriteFN = true;
    EXPECT_TRUE(SetMBURHGroup(s, -1, "0", "9", "5", "1", "1", "Boiler"));
    EXPECT_TRUE(SetMBURHGroup(s, -1, "100", "100", "2", "3", "0", ""));
    EXPECT_TRUE(SetMBURHProps(s, -1, "3", "Temp", "1", "6", "-32768", "32767"));
    EXPECT_TRUE(SetMBURHProps(s, -1, "4", "Mode", "0", "1", "0", "65535"));
    EXPECT_TRUE(SetMBURHOffset(s, "40001"));
    return s;
}

// The MBUNIT section of a version 3.0 device file from the given lines.
TIniFile DeviceText(const std::string& Lines, const std::string& Version = "3.0") {
    // Only the FILE header's version varies between callers; ReadMBUnit gets its own version
    // separately through Read.
    return TIniFile::FromBytes("[FILE]\nTYPE=Description of Modbus Unit\nVERSION=" + Version +
                               "\n[MBUNIT]\n" + Lines);
}

// The empty default title means a file without TITLE gets the built-in title, as the default-key
// cases show.
TVelquaSettings Read(const TIniFile& ini, const std::string& Version = "3.0") {
    TVelquaSettings s;
    ReadMBUnit(s, ini, "", Version);
    return s;
}

class DeviceFileTest : public ::testing::Test {
protected:
    test::TTempDir dir;
    std::string file = dir.File("pump.dmu");
};

// The result is compared with a CopyMBUnit copy, and MBUID is assigned after the copy, so the
// expectation carries the device's ID whatever CopyMBUnit does with it.
TEST_F(DeviceFileTest, RoundTripKeepsTheDevice) {
    const TVelquaSettings device = SampleDevice();
    SaveMBUnitFile(file, device);
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("FILE", "TYPE", ""), "Description of Modbus Unit");
    EXPECT_EQ(ini.ReadString("FILE", "VERSION", ""), "3.0");

    TVelquaSettings back;
    ReadMBUnit(back, ini, "", "3.0");
    TVelquaSettings expected;
    CopyMBUnit(expected, device);
    expected.MBUID = device.MBUID;
    EXPECT_EQ(back, expected);
}

// Pins the exact bytes: CRLF line ends, a blank line between sections, and each list closed by an
// all-empty entry. Periods are stored in milliseconds. Group 0 is 5 of unit 1, so 5 × 1000 = 5000;
// group 1 is 2 of unit 3, so 2 × 3600 × 1000 = 7200000. The register limits passed to
// SetMBURHProps produce no key.
TEST_F(DeviceFileTest, WritesNumberedKeysWithEmptyTerminatingEntry) {
    SaveMBUnitFile(file, SampleDevice());
    EXPECT_EQ(ReadBytes(file),
              "[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=3.0\r\n\r\n"
              "[MBUNIT]\r\nTITLE=Котёл №2\r\nID=17\r\nRHREADSIZEMAX=40\r\nRHWRITEFN=1\r\n"
              "RHOFFSET=40001\r\n"
              "RHGROUPL0=0\r\nRHGROUPH0=9\r\nRHGROUPU0=5000\r\nRHGROUPE0=1\r\nRHGROUPN0=Boiler\r\n"
              "RHGROUPL1=100\r\nRHGROUPH1=100\r\nRHGROUPU1=7200000\r\nRHGROUPE1=0\r\nRHGROUPN1=\r\n"
              "RHGROUPL2=\r\nRHGROUPH2=\r\nRHGROUPU2=\r\nRHGROUPE2=\r\nRHGROUPN2=\r\n"
              "RHPROPSA0=3\r\nRHPROPSD0=Temp\r\nRHPROPSR0=1\r\nRHPROPST0=6\r\n"
              "RHPROPSA1=4\r\nRHPROPSD1=Mode\r\nRHPROPSR1=0\r\nRHPROPST1=1\r\n"
              "RHPROPSA2=\r\nRHPROPSD2=\r\nRHPROPSR2=\r\nRHPROPST2=\r\n");
}

// The second save rewrites entries 0 and 1, with 1 now the empty terminator, but leaves entry 2
// from the first save in the file. The reader stops at the empty entry 1 and never reaches entry
// 2.
TEST_F(DeviceFileTest, ShrinkingListLeavesOldEntriesUnread) {
    TVelquaSettings device;
    ASSERT_TRUE(SetMBURHGroup(device, -1, "0", "9", "25", "0", "1", "a"));
    ASSERT_TRUE(SetMBURHGroup(device, -1, "10", "19", "25", "0", "1", "b"));
    ASSERT_TRUE(SetMBURHGroup(device, -1, "20", "29", "25", "0", "1", "c"));
    SaveMBUnitFile(file, device);
    ASSERT_TRUE(DeleteMBURHGroup(device, 2));
    ASSERT_TRUE(DeleteMBURHGroup(device, 1));
    SaveMBUnitFile(file, device);

    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHGROUPL2", ""), "20"); // still in the file
    EXPECT_EQ(GroupRanges(Read(ini)), (Ranges{{0, 9}}));
}

// A section and a key the writer does not know, NOTES and COMMENT, survive the save; only the
// writer's own keys change.
TEST_F(DeviceFileTest, SavingUpdatesAnExistingFileInPlace) {
    WriteBytes(file, "[NOTES]\nWHO=me\n[MBUNIT]\nCOMMENT=keep\nTITLE=old\n");
    SaveMBUnitFile(file, SampleDevice());
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("NOTES", "WHO", ""), "me");
    EXPECT_EQ(ini.ReadString("MBUNIT", "COMMENT", ""), "keep");
    EXPECT_EQ(ini.ReadString("MBUNIT", "TITLE", ""), "Котёл №2");
}

// Entries come back sorted by first register. An entry that overlaps one already read, a missing
// index, or a number not in canonical form is invalid, and it drops itself and everything after
// it. Key names match in any letter case.
TEST(ReadMBUnit, ListsComeBackSortedAndEndAtTheFirstInvalidEntry) {
    struct Case {
        const char* Name;
        std::string Lines;
        Ranges Groups;
    };
    const Case cases[] = {
        {"out of order",
         "RHGROUPL0=20\nRHGROUPH0=29\nRHGROUPL1=0\nRHGROUPH1=9\nRHGROUPL2=10\nRHGROUPH2=19\n",
         {{0, 9}, {10, 19}, {20, 29}}},
        {"overlap ends the list",
         "RHGROUPL0=0\nRHGROUPH0=9\nRHGROUPL1=5\nRHGROUPH1=15\nRHGROUPL2=20\nRHGROUPH2=29\n",
         {{0, 9}}},
        {"gap in numbering ends the list",
         "RHGROUPL0=0\nRHGROUPH0=9\nRHGROUPL2=20\nRHGROUPH2=29\n",
         {{0, 9}}},
        {"non-canonical first register", "RHGROUPL0=00\nRHGROUPH0=9\n", {}},
        {"keys in other letter cases", "rhgroupl0=3\nRhGroupH0=4\n", {{3, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupRanges(Read(DeviceText(c.Lines))), c.Groups) << c.Name;
}

// A "no" flag reads as disabled, and group names are trimmed. A missing or empty enabled flag
// means enabled. A period that is not a number, too large (90000000) or too small (10) falls back
// to 25 ms, while 60000 is kept.
TEST(ReadMBUnit, GroupFieldsAndPeriodFallback) {
    const auto s = Read(DeviceText("RHGROUPL0=0\nRHGROUPH0=9\nRHGROUPE0=no\nRHGROUPN0= Boiler \n"
                                   "RHGROUPL1=10\nRHGROUPH1=19\nRHGROUPU1=abc\n"
                                   "RHGROUPL2=20\nRHGROUPH2=29\nRHGROUPU2=90000000\n"
                                   "RHGROUPL3=30\nRHGROUPH3=39\nRHGROUPU3=10\n"
                                   "RHGROUPL4=40\nRHGROUPH4=49\nRHGROUPU4=60000\nRHGROUPE4=\n"));
    const std::vector<TMBURHGroup> expected = {
        {0, 9, 25, false, "Boiler"}, {10, 19, 25, true, ""},    {20, 29, 25, true, ""},
        {30, 39, 25, true, ""},      {40, 49, 60000, true, ""},
    };
    EXPECT_EQ(s.MBURHGroups, expected);
}

// A period counts only when written exactly as its digits would print. A plus sign, a leading zero
// or a negative zero all fall back to 25.
TEST(ReadMBUnit, GroupPeriodCountsOnlyInCanonicalForm) {
    struct Case {
        const char* Period;
        std::int32_t Ms;
    };
    for (const Case c : {Case{"100", 100}, Case{"+100", 25}, Case{"0100", 25}, Case{"-0", 25}}) {
        const auto s =
            Read(DeviceText(std::string("RHGROUPL0=0\nRHGROUPH0=9\nRHGROUPU0=") + c.Period + "\n"));
        ASSERT_EQ(s.MBURHGroups.size(), 1u) << c.Period;
        EXPECT_EQ(s.MBURHGroups[0].UpdatePer, c.Ms) << c.Period;
    }
}

// In 2.0 a missing kind means kind 0, and a missing read-only flag means not read-only. The limits
// come from the kind: kind 0 gives 0 to 65535, and kind 4 gives its own pair.
TEST(ReadMBUnit, RegisterFlagsDependOnTheFileVersion) {
    const std::string lines = "RHPROPSA0=1\nRHPROPSD0=old\nRHPROPSA1=2\nRHPROPSD1=x\nRHPROPST1=4\n";
    const auto v20 = Read(DeviceText(lines, "2.0"), "2.0");
    const std::vector<TMBURHProps> expected20 = {
        {1, false, 0, 0, 65535, "old"},
        {2, false, 4, 0x8000, 0x7FFF, "x"},
    };
    EXPECT_EQ(v20.MBURHProps, expected20);
    // In 3.0 an entry without a kind is invalid and ends the list at once.
    EXPECT_TRUE(Read(DeviceText(lines)).MBURHProps.empty());
    const auto v30 = Read(DeviceText("RHPROPSA0=2\nRHPROPST0=4\n"));
    ASSERT_EQ(v30.MBURHProps.size(), 1u);
    EXPECT_TRUE(v30.MBURHProps[0].ReadOnly); // an empty read-only text means yes
}

// The version is compared as text, not as a number. "" and "2" read like 2.0 and accept an entry
// without a kind, while "2.5" does not. "10.0" counts as older because '1' sorts before '2'.
TEST(ReadMBUnit, VersionsCompareCharacterByCharacter) {
    const std::string lines = "RHPROPSA0=1\n";
    EXPECT_EQ(Read(DeviceText(lines), "2").MBURHProps.size(), 1u);
    EXPECT_EQ(Read(DeviceText(lines), "").MBURHProps.size(), 1u);
    EXPECT_EQ(Read(DeviceText(lines), "2.5").MBURHProps.size(), 0u);
    EXPECT_EQ(Read(DeviceText(lines), "10.0").MBURHProps.size(), 1u); // "1" < "2"
}

// Each single key is validated alone and falls back when invalid. ID 0 and 248 are refused while 5
// and 247 are kept, and a request size of 0 or 126 falls back to 125. The write flag is true for
// "1" and "true" but not for "yes". The offset is also checked against the highest group register:
// 40001 + 30000 = 70001 is refused, while 40001 + 20000 = 60001 is kept.
TEST(ReadMBUnit, SingleKeysFallBackToDefaults) {
    struct Case {
        const char* Lines;
        const char* Default;
        std::string Title;
        int Id, SizeMax, Offset;
        bool WriteFN;
    };
    const Case cases[] = {
        {"", "", "Modbus Unit", 111, 125, 0, false},
        {"", "pump.old", "pump.old", 111, 125, 0, false},
        {"TITLE=T\nID=247\nRHREADSIZEMAX=1\nRHWRITEFN=true\nRHOFFSET=1\n", "x", "T", 247, 1, 1, true},
        {"ID=0\nRHREADSIZEMAX=126\nRHWRITEFN=yes\nRHOFFSET=abc\n", "", "Modbus Unit", 111, 125, 0, false},
        {"ID=248\nRHREADSIZEMAX=0\nRHWRITEFN=1\nRHOFFSET=70000\n", "", "Modbus Unit", 111, 125, 0, true},
        {"RHOFFSET=40001\nRHGROUPL0=0\nRHGROUPH0=30000\n", "", "Modbus Unit", 111, 125, 0, false},
        {"RHOFFSET=40001\nRHGROUPL0=0\nRHGROUPH0=20000\n", "", "Modbus Unit", 111, 125, 40001, false},
        // Numbers count only in canonical form.
        {"ID=+5\nRHREADSIZEMAX=+10\nRHOFFSET=+1\n", "", "Modbus Unit", 111, 125, 0, false},
        {"ID=05\nRHREADSIZEMAX=010\nRHOFFSET=01\n", "", "Modbus Unit", 111, 125, 0, false},
        {"ID=5\nRHREADSIZEMAX=10\nRHOFFSET=0\n", "", "Modbus Unit", 5, 10, 0, false},
        {"RHOFFSET=-0\n", "", "Modbus Unit", 111, 125, 0, false},
    };
    for (const auto& c : cases) {
        TVelquaSettings s;
        ReadMBUnit(s, DeviceText(c.Lines), c.Default, "3.0");
        EXPECT_EQ(s.MBUTitle, c.Title) << c.Lines;
        EXPECT_EQ(s.MBUID, c.Id) << c.Lines;
        EXPECT_EQ(s.MBURHReadSizeMax, c.SizeMax) << c.Lines;
        EXPECT_EQ(s.MBURHOffset, c.Offset) << c.Lines;
        EXPECT_EQ(s.MBURHWriteFN, c.WriteFN) << c.Lines;
    }
}

// Values that are not valid UTF-8 are read as Windows-1251, as the expected title and group name
// show.
TEST(ReadMBUnit, Windows1251FileReadsItsCyrillicTitle) {
    const auto ini =
        TIniFile::FromBytes("[FILE]\r\nTYPE=Description of Modbus Unit\r\nVERSION=3.0\r\n[MBUNIT]\r\n"
                            "TITLE=\xCD\xE0\xF1\xEE\xF1\r\nRHGROUPL0=0\r\nRHGROUPH0=1\r\nRHGROUPN0="
                            "\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5\r\n");
    const auto s = Read(ini);
    EXPECT_EQ(s.MBUTitle, "Насос");
    ASSERT_EQ(s.MBURHGroups.size(), 1u);
    EXPECT_EQ(s.MBURHGroups[0].Name, "Давление");
}

// The directory is dropped even when it holds dots, and only the last extension is removed. A name
// with no extension, or with nothing before its extension, yields an empty title.
TEST(DefaultTitleOfFile, NameWithoutDirectoryAndLastExtension) {
    EXPECT_EQ(DefaultTitleOfFile("/a/b.c/pump.old.dmu"), "pump.old");
    EXPECT_EQ(DefaultTitleOfFile("pump.dmu"), "pump");
    EXPECT_EQ(DefaultTitleOfFile("/a/b.c/pump"), "");
    EXPECT_EQ(DefaultTitleOfFile(".dmu"), "");
}

} // namespace
} // namespace zq

namespace zq {
namespace {

// Groups of every table, registers with formats beyond the value kinds.
TVelquaSettings ExtendedDevice() {
    // The input register group covers registers 0 to 19, overlapping holding group 0 to 9. This is
    // accepted because overlaps count only within one table.
    TVelquaSettings s = SampleDevice();
    EXPECT_TRUE(SetMBURHOffset(s, "0"));
    EXPECT_TRUE(
        SetMBURHGroup(s, -1, "0", "19", "1", "1", "1", "Meter", nullptr, TModBusTable::InputRegisters));
    EXPECT_TRUE(SetMBURHGroup(s, -1, "5", "40", "500", "0", "1", "Relays", nullptr, TModBusTable::Coils));
    EXPECT_TRUE(
        SetMBURHGroup(s, -1, "0", "7", "1", "1", "0", "Inputs", nullptr, TModBusTable::DiscreteInputs));
    EXPECT_TRUE(SetMBURHProps(s, -1, "6", "Energy", "1", "0", "0", "65535"));
    // Formats are set by register address, not by list index: 4 is Mode and 6 is Energy.
    EXPECT_TRUE(SetMBURHFormat(s, 4, TValueFormat::Hex, TWordOrder::ABCD));
    EXPECT_TRUE(SetMBURHFormat(s, 6, TValueFormat::F32, TWordOrder::CDAB));
    return s;
}

// A family counts only where it starts a line, so the same letters inside a value do not match.
bool HasKeyStartingWith(const std::string& bytes, const std::string& family) {
    return bytes.find("\n" + family) != std::string::npos || bytes.find("\r\n" + family) != std::string::npos;
}

// Saving the same device over its own output must reproduce every byte.
TEST_F(DeviceFileTest, AFileWithoutExtensionsHasNoKeysBeyondTheHoldingLists) {
    SaveMBUnitFile(file, SampleDevice());
    const std::string bytes = ReadBytes(file);
    for (const char* family : {"IRGROUP", "COGROUP", "DIGROUP", "RHFORMAT"})
        EXPECT_FALSE(HasKeyStartingWith(bytes, family)) << family;
    // Saved again over itself: not a byte changes.
    SaveMBUnitFile(file, SampleDevice());
    EXPECT_EQ(ReadBytes(file), bytes);
}

// Groups of other tables go to their own key families, so the holding list holds only groups 0 and
// 100 and ends at index 2. Mode keeps value kind 1 in RHPROPST1 beside its hex format. Energy's
// format entry sits at its list index 2 as address;format;word order.
TEST_F(DeviceFileTest, TablesAndFormatsComeBackAndTheHoldingListsHoldOnlyHoldingGroups) {
    const TVelquaSettings device = ExtendedDevice();
    SaveMBUnitFile(file, device);
    TVelquaSettings back;
    const TIniFile ini(file);
    ReadMBUnit(back, ini, "", "3.0");
    EXPECT_EQ(back.MBURHGroups, device.MBURHGroups);
    EXPECT_EQ(back.MBURHProps, device.MBURHProps);
    // A reader that knows only holding registers finds the two holding groups and value kinds.
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHGROUPL0", "?"), "0");
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHGROUPL1", "?"), "100");
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHGROUPL2", "?"), "");
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHPROPST1", "?"), "1");
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHFORMAT2", "?"), "6;f32;cdab");
    EXPECT_EQ(ini.ReadString("MBUNIT", "COGROUPN0", "?"), "Relays");
}

// The second save lands on a file that still holds the extension lists, yet reading finds none of
// them, so the save ends those lists too.
TEST_F(DeviceFileTest, ExtensionsOfAnEarlierSaveAreEndedWhenTheDeviceHasNone) {
    SaveMBUnitFile(file, ExtendedDevice());
    SaveMBUnitFile(file, SampleDevice());
    TVelquaSettings back;
    ReadMBUnit(back, TIniFile(file), "", "3.0");
    TVelquaSettings expected = SampleDevice();
    EXPECT_EQ(back.MBURHGroups, expected.MBURHGroups);
    EXPECT_EQ(back.MBURHProps, expected.MBURHProps);
}

// A writer that follows the file rules but knows no extensions rewrites the register list
// (register 3 deleted, so every entry moves up one) and leaves the format entries where they
// were: those no longer naming their entry's address are ignored.
TEST_F(DeviceFileTest, FormatEntriesAnotherWriterLeftBehindAreIgnoredWhenTheirAddressMoved) {
    // This TIniFile acts as the other writer: it rewrites only the RHPROPS keys and leaves every
    // RHFORMAT key as it was.
    SaveMBUnitFile(file, ExtendedDevice());
    {
        TIniFile ini = TIniFile::ForUpdate(file);
        const std::vector<std::pair<std::string, std::string>> kept = {{"4", "Mode"}, {"6", "Energy"}};
        // The pass one past the last kept entry writes the empty terminator at index 2.
        for (std::size_t n = 0; n <= kept.size(); ++n) {
            const bool end = n == kept.size();
            ini.WriteString("MBUNIT", "RHPROPSA" + std::to_string(n), end ? "" : kept[n].first);
            ini.WriteString("MBUNIT", "RHPROPSD" + std::to_string(n), end ? "" : kept[n].second);
            ini.WriteString("MBUNIT", "RHPROPSR" + std::to_string(n), end ? "" : "0");
            ini.WriteString("MBUNIT", "RHPROPST" + std::to_string(n), end ? "" : "0");
        }
        ini.UpdateFile();
    }
    TVelquaSettings back;
    ReadMBUnit(back, TIniFile(file), "", "3.0");
    ASSERT_EQ(back.MBURHProps.size(), 2u);
    // RHFORMAT0 names register 3, RHFORMAT1 register 4: entries 0 and 1 are now 4 and 6.
    EXPECT_EQ(back.MBURHProps[0].Format, TValueFormat::Kind);
    EXPECT_EQ(back.MBURHProps[1].Format, TValueFormat::Kind);
    // Our next save writes the formats as the list now stands.
    ASSERT_TRUE(SetMBURHFormat(back, 6, TValueFormat::U32, TWordOrder::DCBA));
    SaveMBUnitFile(file, back);
    const TIniFile ini(file);
    EXPECT_FALSE(ini.KeyExists("MBUNIT", "RHFORMAT0"));
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHFORMAT1", "?"), "6;u32;dcba");
    EXPECT_EQ(ini.ReadString("MBUNIT", "RHFORMAT2", "?"), "");
}

// A holding group and a coil group over the same registers both stay. The second coil group
// overlaps the first within its table and is dropped. An unknown format name makes its entry
// ignored, so the register keeps its kind, while the well-formed entry applies.
TEST(ReadMBUnit, MalformedFormatEntriesAndOverlapsWithinATableAreIgnored) {
    const TVelquaSettings s = Read(DeviceText("RHGROUPL0=0\nRHGROUPH0=9\nRHGROUPU0=100\nRHGROUPE0=1\n"
                                              "COGROUPL0=0\nCOGROUPH0=9\nCOGROUPU0=100\nCOGROUPE0=1\n"
                                              "COGROUPL1=5\nCOGROUPH1=20\nCOGROUPU1=100\nCOGROUPE1=1\n"
                                              "RHPROPSA0=1\nRHPROPSD0=A\nRHPROPSR0=0\nRHPROPST0=0\n"
                                              "RHPROPSA1=2\nRHPROPSD1=B\nRHPROPSR1=0\nRHPROPST1=0\n"
                                              "RHFORMAT0=1;f33;abcd\nRHFORMAT1=2;u64;cdab\n"));
    ASSERT_EQ(s.MBURHGroups.size(), 2u);
    EXPECT_EQ(s.MBURHGroups[0].Table, TModBusTable::HoldingRegisters);
    EXPECT_EQ(s.MBURHGroups[1].Table, TModBusTable::Coils);
    ASSERT_EQ(s.MBURHProps.size(), 2u);
    EXPECT_EQ(s.MBURHProps[0].Format, TValueFormat::Kind);
    EXPECT_EQ(s.MBURHProps[1].Format, TValueFormat::U64);
    EXPECT_EQ(s.MBURHProps[1].Order, TWordOrder::CDAB);
}

} // namespace
} // namespace zq

namespace zq {
namespace {

// Groups over the same registers may coexist in different tables. Replacing a group by index keeps
// its table when none is passed and changes it only when one is.
TEST(SetMBURHGroup, AReplacedGroupKeepsItsTableUnlessAnotherIsGiven) {
    TVelquaSettings s;
    ASSERT_TRUE(SetMBURHGroup(s, -1, "0", "9", "1", "1", "1", "Relays", nullptr, TModBusTable::Coils));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "0", "9", "1", "1", "1", "Setpoints"));
    // Same registers in the same table: refused.
    EXPECT_FALSE(SetMBURHGroup(s, -1, "5", "6", "1", "1", "1", "", nullptr, TModBusTable::Coils));
    // The coil group's index is found by its table, so the test does not depend on where the list
    // placed it.
    const int coils = s.MBURHGroups[0].Table == TModBusTable::Coils ? 0 : 1;
    ASSERT_TRUE(SetMBURHGroup(s, coils, "0", "19", "1", "1", "1", "Relays"));
    EXPECT_EQ(s.MBURHGroups[static_cast<std::size_t>(coils)].Table, TModBusTable::Coils);
    EXPECT_EQ(s.MBURHGroups[static_cast<std::size_t>(coils)].Hi, 19);
    ASSERT_TRUE(
        SetMBURHGroup(s, coils, "0", "19", "1", "1", "1", "Inputs", nullptr, TModBusTable::DiscreteInputs));
    EXPECT_EQ(s.MBURHGroups[static_cast<std::size_t>(coils)].Table, TModBusTable::DiscreteInputs);
}

} // namespace
} // namespace zq
