/*
 * Tests the check that turns the settings dialog's typed form into settings. ReadSettingsInput
 * takes a target TVelquaSettings, a TSettingsInput and a flag, and returns nullopt or the message
 * key of the first check that fails. A table-driven suite starts each case from one valid form,
 * edits some fields and compares the returned key. The other tests show that accepted values reach
 * each settings field, that a field checked before a refusal is written while later ones are not,
 * that a false flag keeps auto save off both ways, and how SettingsInputOf shows the update
 * period.
 */
#include "SettingsInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zq {
namespace {

// One field of the dialog typed differently from a valid form.
struct TInputCase {
    // Used as the generated test name and printed by PrintTo, so each must be unique and a valid
    // identifier.
    const char* Name;
    // Changes the valid form in place; a lambda that does nothing leaves it as accepted.
    void (*Edit)(TSettingsInput&);
    // nullopt means the form must be accepted; otherwise the message key ReadSettingsInput must
    // return.
    std::optional<std::string_view> Refusal;
    // Lets gtest print a failing case by its name instead of its raw bytes.
    friend void PrintTo(const TInputCase& c, std::ostream* os) { *os << c.Name; }
};

// Every parameterized case starts from this form, and the AddressAccepted case shows it passes
// every check unchanged.
TSettingsInput ValidInput() {
    TSettingsInput in = SettingsInputOf(DefaultSettings, true);
    in.IP = "10.0.0.1";
    return in;
}

class SettingsInputTest : public ::testing::TestWithParam<TInputCase> {};

// Only one key comes back, so the order in which ReadSettingsInput runs its checks decides which
// refusal a form with several bad fields reports.
TEST_P(SettingsInputTest, FirstFailingCheckGivesItsMessage) {
    TSettingsInput in = ValidInput();
    GetParam().Edit(in);
    TVelquaSettings s;
    EXPECT_EQ(ReadSettingsInput(s, in, true), GetParam().Refusal);
}

const TInputCase kInputCases[] = {
    {"AddressAccepted", [](TSettingsInput&) {}, std::nullopt},
    {"AddressWithLeadingZerosStaysAsTyped", [](TSettingsInput& in) { in.IP = "010.000.0.01"; }, std::nullopt},
    {"AddressPartAbove255", [](TSettingsInput& in) { in.IP = "10.0.0.256"; }, "ERTCPIP"},
    {"AddressOfThreeParts", [](TSettingsInput& in) { in.IP = "10.0.0"; }, "ERTCPIP"},
    {"AddressWithTrailingDot", [](TSettingsInput& in) { in.IP = "10.0.0.1."; }, "ERTCPIP"},
    {"AddressWithLetters", [](TSettingsInput& in) { in.IP = "10.0.a.1"; }, "ERTCPIP"},
    {"AddressWithBlank", [](TSettingsInput& in) { in.IP = "10.0.0.1 "; }, "ERTCPIP"},
    {"PortWithLeadingZero", [](TSettingsInput& in) { in.Port = "0502"; }, "ERTCPPORT"},
    {"PortWithPlus", [](TSettingsInput& in) { in.Port = "+502"; }, "ERTCPPORT"},
    {"PortZero", [](TSettingsInput& in) { in.Port = "0"; }, "ERTCPPORT"},
    {"PortAbove65535", [](TSettingsInput& in) { in.Port = "65536"; }, "ERTCPPORT"},
    {"PortHighest", [](TSettingsInput& in) { in.Port = "65535"; }, std::nullopt},
    {"TriesAbove99", [](TSettingsInput& in) { in.Tries = "100"; }, "ERTCPAC"},
    {"TriesEmpty", [](TSettingsInput& in) { in.Tries = ""; }, "ERTCPAC"},
    {"TriesZero", [](TSettingsInput& in) { in.Tries = "0"; }, std::nullopt},
    {"PeriodTwoHours",
     [](TSettingsInput& in) {
         // With unit 3 a value of 2 is stored as 7200000 in the test further down, that is 2 ×
         // 3600000 ms, so 3 is hours here.
         in.UpdatePer = "2";
         in.UpdatePerUnit = 3;
     },
     std::nullopt},
    {"PeriodOver24Hours",
     [](TSettingsInput& in) {
         // 25 hours is over the 24-hour upper limit that PeriodTwoHours stays under.
         in.UpdatePer = "25";
         in.UpdatePerUnit = 3;
     },
     "ERREQUP"},
    {"PeriodBelow25ms",
     [](TSettingsInput& in) {
         // With unit 0, which the case name treats as milliseconds, 10 is under the 25 ms floor.
         in.UpdatePer = "10";
         in.UpdatePerUnit = 0;
     },
     "ERREQUP"},
    {"TimeoutBelow25ms", [](TSettingsInput& in) { in.Out = "20"; }, "ERREQTO"},
    {"TimeoutNotANumber", [](TSettingsInput& in) { in.Out = "3s"; }, "ERREQTO"},
    {"UnitIdZero", [](TSettingsInput& in) { in.UnitID = "0"; }, "ERMBUID"},
    {"UnitId248", [](TSettingsInput& in) { in.UnitID = "248"; }, "ERMBUID"},
    {"UnitIdWithLeadingZero", [](TSettingsInput& in) { in.UnitID = "01"; }, "ERMBUID"},
    {"UnitId247", [](TSettingsInput& in) { in.UnitID = "247"; }, std::nullopt},
    {"OnlyTheFirstOfSeveralRefusals",
     [](TSettingsInput& in) {
         // Port, timeout and unit ID are each invalid on their own; only the port's key comes
         // back, so the port is checked before the other two.
         in.Port = "0";
         in.Out = "1";
         in.UnitID = "0";
     },
     "ERTCPPORT"},
};

INSTANTIATE_TEST_SUITE_P(Fields, SettingsInputTest, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SettingsInputRead, AcceptedFormReachesEveryField) {
    TSettingsInput in = ValidInput();
    in.Port = "1502";
    in.Tries = "7";
    in.Protocol = TModbusProtocol::Rtu;
    // Going by the expectations below, index 0 is LogErr, 1 LogReq, 4 LogUID, 6 LogReg, 7 LogVal,
    // 9 LogAuto and 10 LogClearOnCon.
    in.Log = {false, true, false, false, true, true, false, true, true, true, false};
    in.UpdatePer = "2";
    in.UpdatePerUnit = 3;
    in.Out = "250";
    in.UnitID = "17";
    TVelquaSettings s;
    ASSERT_EQ(ReadSettingsInput(s, in, true), std::nullopt);
    EXPECT_EQ(s.MBBIP, "10.0.0.1");
    EXPECT_EQ(s.MBBPort, 1502);
    EXPECT_EQ(s.MBBTries, 7);
    EXPECT_EQ(s.MBBProtocol, TModbusProtocol::Rtu);
    // 2 at unit 3 becomes 2 × 3600000 = 7200000 ms.
    EXPECT_EQ(s.MBTUpdatePer, 7200000);
    EXPECT_EQ(s.MBTOut, 250);
    EXPECT_EQ(s.MBUID, 17);
    EXPECT_FALSE(s.LogErr);
    EXPECT_TRUE(s.LogReq);
    EXPECT_TRUE(s.LogUID);
    EXPECT_FALSE(s.LogReg);
    EXPECT_TRUE(s.LogVal); // kept although its box is disabled while LogReg is off
    EXPECT_TRUE(s.LogAuto);
    EXPECT_FALSE(s.LogClearOnCon);
}

// A port checked earlier is written even though the timeout of 20 is refused later, and the unit
// ID after it keeps the value a fresh TVelquaSettings holds.
TEST(SettingsInputRead, FieldsBeforeTheRefusalAreTakenTheRestKept) {
    TSettingsInput in = ValidInput();
    in.Port = "1502";
    in.Out = "20";
    in.UnitID = "5";
    TVelquaSettings s;
    ASSERT_EQ(ReadSettingsInput(s, in, true), "ERREQTO");
    EXPECT_EQ(s.MBBPort, 1502);
    EXPECT_EQ(s.MBTOut, DefaultSettings.MBTOut);
    EXPECT_EQ(s.MBUID, DefaultSettings.MBUID);
}

TEST(SettingsInputRead, LaterCopyNeverTurnsAutoSaveOn) {
    TVelquaSettings s;
    s.LogAuto = true;
    // With false, the form shows the auto-save box cleared even though the settings have it on.
    EXPECT_FALSE(SettingsInputOf(s, false).Log[9]);
    EXPECT_TRUE(SettingsInputOf(s, true).Log[9]);
    TSettingsInput in = ValidInput();
    in.Log[9] = true;
    // A ticked auto-save box read with false still leaves LogAuto off.
    ASSERT_EQ(ReadSettingsInput(s, in, false), std::nullopt);
    EXPECT_FALSE(s.LogAuto);
}

TEST(SettingsInputRead, PeriodShownInTheLargestExactUnit) {
    TVelquaSettings s;
    // 120000 ms is exactly 2 minutes, so the form shows 2 at unit 2; Out and UnitID come from a
    // freshly constructed TVelquaSettings.
    s.MBTUpdatePer = 120000;
    const TSettingsInput in = SettingsInputOf(s, true);
    EXPECT_EQ(in.UpdatePer, "2");
    EXPECT_EQ(in.UpdatePerUnit, 2);
    EXPECT_EQ(in.Out, "3000");
    EXPECT_EQ(in.UnitID, "111");
}

} // namespace
} // namespace zq
