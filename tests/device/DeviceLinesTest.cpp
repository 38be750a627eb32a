/*
 * Checks the English and Russian texts that describe a device: a five-line summary and its joined
 * text, one line per group or register, and the list of value-kind ranges. Group and register
 * lines add the offset to register numbers; the summary range does not.
 */
#include "DeviceLines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "BuiltInTexts.h"
#include "RegisterLists.h"

namespace zq {
namespace {

class DeviceLinesTest : public ::testing::Test {
protected:
    // The localizer is global and some tests switch it to Russian, so every test first sets
    // English again.
    void SetUp() override { test::UseBuiltInTexts(i18n::kLocEnglish); }
    TVelquaSettings s;
};

TEST_F(DeviceLinesTest, SummaryOfTheDefaults) {
    const std::array<std::string, 5> expected = {"Modbus Unit", "Registers offset: 0",
                                                 "Registers in a request: up to 125", "Register groups: 0",
                                                 "Registers range: -"};
    EXPECT_EQ(MBUnitSummaryLines(s), expected);
    // The joined text puts CRLF and two spaces before each line, with an extra LF after the title
    // line.
    EXPECT_EQ(MBUnitSummaryText(s),
              "\r\n  Modbus Unit\r\n\n  Registers offset: 0\r\n  Registers in a request: up to 125"
              "\r\n  Register groups: 0\r\n  Registers range: -");
}

TEST_F(DeviceLinesTest, SummaryRangeIsStoredAndLimitOfOneHasNoUpTo) {
    ASSERT_TRUE(SetMBURHGroup(s, -1, "20", "29", "25", "0", "1", ""));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "5", "9", "25", "0", "1", ""));
    ASSERT_TRUE(SetMBURHOffset(s, "1"));
    s.MBURHReadSizeMax = 1;
    const auto lines = MBUnitSummaryLines(s);
    EXPECT_EQ(lines[1], "Registers offset: 1");
    EXPECT_EQ(lines[2], "Registers in a request: 1");
    EXPECT_EQ(lines[3], "Register groups: 2");
    // The range runs from the lowest to the highest stored register, without the offset: 5-29
    // here, although the offset is 1.
    EXPECT_EQ(lines[4], "Registers range: 5-29");
}

TEST_F(DeviceLinesTest, GroupAndRegisterLinesShowNumbersWithTheOffset) {
    ASSERT_TRUE(SetMBURHGroup(s, -1, "0", "9", "5", "1", "1", "  Boiler "));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "10", "10", "2", "3", "1", "   "));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "11", "12", "1500", "0", "1", ""));
    ASSERT_TRUE(SetMBURHProps(s, -1, "5", " Temp ", "0", "0", "0", "65535"));
    ASSERT_TRUE(SetMBURHOffset(s, "1"));
    // With offset 1, registers 0 to 9 show as 1 - 10, and a one-register group shows a single
    // number. A blank name is left out. Units 0 to 3 read as ms, s, min and h.
    EXPECT_EQ(MBURHGroupLine(s, s.MBURHGroups[0]), "1 - 10  Boiler, update period 5 s");
    EXPECT_EQ(MBURHGroupLine(s, s.MBURHGroups[1]), "11, update period 2 h");
    EXPECT_EQ(MBURHGroupLine(s, s.MBURHGroups[2]), "12 - 13, update period 1500 ms");
    // The register line keeps the spaces around the name.
    EXPECT_EQ(MBURHPropsLine(s, s.MBURHProps[0]), "6 -  Temp ");
}

TEST_F(DeviceLinesTest, RussianTexts) {
    i18n::LocApplication.SetLanguage(i18n::kLocRussian);
    ASSERT_TRUE(SetMBURHGroup(s, -1, "0", "9", "2", "2", "1", ""));
    EXPECT_EQ(MBUnitSummaryLines(s)[2], "Регистров в запросе: до 125");
    EXPECT_EQ(MBURHGroupLine(s, s.MBURHGroups[0]), "0 - 9, период обновления 2 мин");
}

TEST_F(DeviceLinesTest, ValueKindListShowsEachKindsRangeInListOrder) {
    const std::array<std::string, 7> english = {"0 / 65535",       "0,0 / 6553,5",      "0,00 / 655,35",
                                                "-32768 / +32767", "-3276,8 / +3276,7", "-327,68 / +327,67",
                                                "ASCII character"};
    // The argument is the decimal separator used in the scaled ranges.
    EXPECT_EQ(ValKindListTexts(","), english);
    i18n::LocApplication.SetLanguage(i18n::kLocRussian);
    const auto russian = ValKindListTexts(".");
    EXPECT_EQ(russian[0], "от 0 до 65535");
    EXPECT_EQ(russian[5], "от -327.68 до +327.67");
    EXPECT_EQ(russian[6], "ASCII символ");
}

} // namespace
} // namespace zq
