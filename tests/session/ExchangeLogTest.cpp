// The exchange log's line format, header lines, log file rules and the
// auto-scroll rule.
#include "session/ExchangeLog.h"
#include "BuiltInTexts.h"
#include "TempDir.h"
#include "session/LogLines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace zq {
namespace {

using test::ReadBytes;
using test::TTempDir;

// Builds a time on one fixed day; log lines print only its clock part, while header lines also
// print the day.
TDateTime At(int hour, int minute, int second) {
    return EncodeDateTime({2026, 12, 16, hour, minute, second, 0});
}

// The options of the documented examples: long labels, every detail on, unit
// 111 titled Pump station.
TVelquaSettings ExampleOptions() {
    TVelquaSettings s;
    s.LogShort = false;
    s.LogSpeed = true;
    s.LogUID = true;
    s.LogUNM = true;
    s.LogReg = true;
    s.LogVal = true;
    s.MBUID = 111;
    s.MBUTitle = "Pump station";
    return s;
}

// One row of the table below. Its fields go to FormatLogLine in this order, with LastPing paired
// with the settings as the first argument. In these rows a Count of -1 goes with requests, which
// show no ping, and 0 goes with the connect line.
struct TLineCase {
    const char* Name;
    // Options on top of the example's.
    void (*Options)(TVelquaSettings&);
    int LastPing;
    const char* Text;
    const char* Values;
    std::uint16_t First;
    std::uint16_t Last;
    int Count;
    TDateTime Time;
    const char* Expected;
    // Google Test calls this to name a failing case by its Name rather than dumping the raw bytes
    // of the struct.
    friend void PrintTo(const TLineCase& c, std::ostream* out) { *out << c.Name; }
};

// Leaves the example options as they are, for the documented examples.
void Example(TVelquaSettings&) {}
// With short labels and every detail off, a line is only the time and the text; for example
// ShortResponse yields "10:15:02: Read ".
void ShortAndNoDetails(TVelquaSettings& s) {
    s.LogShort = true;
    s.LogSpeed = s.LogUID = s.LogUNM = s.LogReg = s.LogVal = false;
}
void ValuesWithoutRegisters(TVelquaSettings& s) {
    s.LogReg = false;
}
void RegistersWithoutValues(TVelquaSettings& s) {
    s.LogVal = false;
}
// LogVal stays on, but with LogReg off the values vanish as well, and with LogSpeed off there is
// no ping, so the bracket holds just "111".
void UnitIdOnly(TVelquaSettings& s) {
    s.LogSpeed = s.LogUNM = s.LogReg = false;
}
// As in UnitIdOnly, the values go with the registers, leaving only the title in the bracket.
void TitleOnly(TVelquaSettings& s) {
    s.LogSpeed = s.LogUID = s.LogReg = false;
}
// Only ping and values stay on. Applied to a request (Count -1), which shows no ping, nothing is
// left and no bracket is written at all.
void PingOnly(TVelquaSettings& s) {
    s.LogUID = s.LogUNM = s.LogReg = false;
}

class FormatLogLineTest : public ::testing::TestWithParam<TLineCase> {
protected:
    // Ping units and message texts follow the loaded language, so each case starts from the
    // built-in English texts.
    void SetUp() override { test::UseBuiltInTexts(i18n::kLocEnglish); }
};

TEST_P(FormatLogLineTest, ComposesTheLineExactly) {
    const TLineCase& c = GetParam();
    TVelquaSettings s = ExampleOptions();
    // Each case changes a fresh copy of the example options, so one row's changes never reach
    // another row.
    c.Options(s);
    EXPECT_EQ(FormatLogLine({s, c.LastPing}, c.Text, c.Values, c.First, c.Last, c.Count, c.Time), c.Expected);
}

// Worked pings: LastPing 0 prints " <1 ms" with a leading blank, 999 prints " >1 s" and 998 prints
// "998 ms". A text ending in a blank followed by " (" gives two blanks. Values of blanks only
// count as none, so ValuesOfBlanksOnly shows "4-5" with no colon part. The last argument names
// each instance after the case's Name.
INSTANTIATE_TEST_SUITE_P(
    Lines, FormatLogLineTest,
    ::testing::Values(
        // The five documented examples.
        TLineCase{"ReadRequest", Example, 15, "Registers read request", " ", 100, 103, -1, At(10, 15, 2),
                  "10:15:02: Registers read request (111: Pump station, 100-103)"},
        TLineCase{
            "ReadResponse", Example, 15, "Received register values data ", "0,25,300,65535", 100, 103, 1,
            At(10, 15, 2),
            "10:15:02: Received register values data  (15 ms, 111: Pump station, 100-103: 0,25,300,65535)"},
        TLineCase{"WriteResponseUnderAMillisecond", Example, 0, "Transmitted register value ", "1", 7, 7, 1,
                  At(10, 15, 3), "10:15:03: Transmitted register value  ( <1 ms, 111: Pump station, 7: 1)"},
        TLineCase{"LinkErrorOfASecondOrMore", Example, 999, "Error (link) \"timeout\"", "", 0, 0, 1,
                  At(10, 15, 9), "10:15:09: Error (link) \"timeout\" ( >1 s, 111: Pump station)"},
        TLineCase{"RefusedWrite", Example, 12, "Exception ModBus №2 \"illegal data address\"", "1", 7, 7, 1,
                  At(10, 15, 11),
                  "10:15:11: Exception ModBus №2 \"illegal data address\" (12 ms, 111: Pump station, 7: 1)"},
        // Short labels without details: the response's trailing blank stays.
        TLineCase{"ShortResponse", ShortAndNoDetails, 15, "Read ", "1,2", 1, 2, 1, At(10, 15, 2),
                  "10:15:02: Read "},
        TLineCase{"ShortRequest", ShortAndNoDetails, 15, "Reading", " ", 1, 2, -1, At(10, 15, 2),
                  "10:15:02: Reading"},
        // Values need register numbers.
        TLineCase{"ValuesWithoutRegisters", ValuesWithoutRegisters, 15, "Read ", "5,6", 1, 2, 1, At(0, 0, 0),
                  "00:00:00: Read  (15 ms, 111: Pump station)"},
        TLineCase{"RegistersWithoutValues", RegistersWithoutValues, 15, "Read ", "5,6", 1, 2, 1,
                  At(23, 59, 59), "23:59:59: Read  (15 ms, 111: Pump station, 1-2)"},
        // One register is one number, no dash.
        TLineCase{"OneRegister", Example, 1, "Read ", "65535", 65535, 65535, 1, At(10, 0, 0),
                  "10:00:00: Read  (1 ms, 111: Pump station, 65535: 65535)"},
        TLineCase{"ValuesOfBlanksOnly", Example, 998, "Read ", "   ", 4, 5, 1, At(10, 0, 0),
                  "10:00:00: Read  (998 ms, 111: Pump station, 4-5)"},
        // Connect lines and read errors carry no register part; requests no ping.
        TLineCase{"ConnectLine", Example, 15, "Connection to 127.0.0.1:502", "", 0, 0, 0, At(10, 0, 0),
                  "10:00:00: Connection to 127.0.0.1:502 (111: Pump station)"},
        TLineCase{"RequestWithPingOnly", PingOnly, 15, "Registers write request", "9", 3, 3, -1, At(10, 0, 0),
                  "10:00:00: Registers write request"},
        TLineCase{"UnitIdOnly", UnitIdOnly, 15, "Read ", "1", 1, 1, 1, At(10, 0, 0), "10:00:00: Read  (111)"},
        TLineCase{"TitleOnly", TitleOnly, 15, "Read ", "1", 1, 1, 1, At(10, 0, 0),
                  "10:00:00: Read  (Pump station)"},
        // Line breaks and tabs of transport texts vanish; other characters stay.
        TLineCase{"ControlCharactersRemoved", ShortAndNoDetails, 0, "Error Indy №28 \"a\r\nb\tc\x10\x11й\"",
                  "", 0, 0, 1, At(10, 0, 0), "10:00:00: Error Indy №28 \"abc\x11й\""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FormatLogLineLanguage, PingUnitsFollowTheLanguage) {
    // The texts are process-wide, so switching to Russian here also changes the ping units to "мс"
    // and "с".
    test::UseBuiltInTexts(i18n::kLocRussian);
    const TVelquaSettings s = ExampleOptions();
    EXPECT_EQ(FormatLogLine({s, 0}, "Прочитано ", "1", 1, 1, 1, At(8, 0, 0)),
              "08:00:00: Прочитано  ( <1 мс, 111: Pump station, 1: 1)");
    EXPECT_EQ(FormatLogLine({s, 999}, "Прочитано ", "1", 1, 1, 1, At(8, 0, 0)),
              "08:00:00: Прочитано  ( >1 с, 111: Pump station, 1: 1)");
    // English is restored because later tests in the same process expect English texts.
    test::UseBuiltInTexts(i18n::kLocEnglish);
}

// The log, the CLI, the device-value report and the traffic monitor word errors with these; the
// language is the registry's they are given, not the program's.
TEST(ErrorWording, NamesTheCodeAndTheTextOfTheGivenLanguage) {
    // The program language is Russian while a separate English registry is built, so each call
    // shows that the wording comes from the registry passed in, not from the global one.
    test::UseBuiltInTexts(i18n::kLocRussian);
    i18n::TLocApplication english;
    i18n::UseBuiltInTexts(english, i18n::kLocEnglish);
    EXPECT_EQ(ModbusErrorText(2, english), "illegal data address");
    EXPECT_EQ(ModbusErrorText(10, i18n::LocApplication), "шлюз: путь недоступен");
    // Code 9 has no text in the English registry and yields an empty string.
    EXPECT_EQ(ModbusErrorText(9, english), "");
    // The message puts the code after "ModBus №" and quotes the text.
    EXPECT_EQ(ModbusErrorMessage(2, ModbusErrorText(2, english)), "ModBus №2 \"illegal data address\"");
    EXPECT_EQ(LinkErrorMessage("timeout", english), "(link) \"timeout\"");
    // The Russian label for a link error differs from the English "(link)", which proves the label
    // comes from the registry.
    EXPECT_EQ(LinkErrorMessage("тайм-аут", i18n::LocApplication), "связи \"тайм-аут\"");
    // This call takes no registry; the code follows the "Indy №" label and the text is quoted.
    EXPECT_EQ(TransportErrorMessage(10061, "refused"), "Indy №10061 \"refused\"");
    test::UseBuiltInTexts(i18n::kLocEnglish);
}

// The centred title here has 41 characters. That leaves 39 dashes to reach 80, and the odd one
// goes at the end.
TEST(MakeHeaderLine, CentresTheTitleInDashesToEightyCharacters) {
    TVelquaSettings s = ExampleOptions();
    const std::string core = "- 2026-12-16 10:15:02 111: Pump station -";
    ASSERT_EQ(core.size(), 41u); // odd: one dash more at the end, then 19 at each side
    const std::string expected = std::string(19, '-') + core + "-" + std::string(19, '-');
    EXPECT_EQ(MakeHeaderLine("", s, At(10, 15, 2)), expected);
    // Given the header just made as its first argument, the call returns a dash line as long as
    // that header, here 80.
    EXPECT_EQ(MakeHeaderLine(expected, s, At(10, 15, 2)), std::string(80, '-'));

    s.MBUTitle = "Pumps";
    const std::string even = "- 2026-12-16 10:15:02 111: Pumps -";
    ASSERT_EQ(even.size() % 2, 0u);
    // "- 2026-12-16 10:15:02 111: Pumps -" is 34 characters long, so each side gets (80 - 34) / 2
    // = 23 dashes.
    const std::size_t side = (80 - even.size()) / 2;
    EXPECT_EQ(MakeHeaderLine("", s, At(10, 15, 2)), std::string(side, '-') + even + std::string(side, '-'));
}

// The core here is 27 + 90 + 2 = 119 characters, already over 80. No side padding is added; only
// one extra dash is appended, giving 120 characters, and the dash line matches that length.
TEST(MakeHeaderLine, LongTitlesAreNotPaddedAndDashesMatchTheirLength) {
    TVelquaSettings s = ExampleOptions();
    s.MBUTitle = std::string(90, 'x');
    const std::string title = MakeHeaderLine("", s, At(1, 2, 3));
    EXPECT_EQ(title, "- 2026-12-16 01:02:03 111: " + s.MBUTitle + " -" + "-");
    EXPECT_EQ(MakeHeaderLine(title, s, At(1, 2, 3)), std::string(title.size(), '-'));
}

TEST(MakeHeaderLine, CountsCharactersNotBytes) {
    TVelquaSettings s = ExampleOptions();
    s.MBUTitle = "Насос"; // 5 characters, 10 bytes
    const std::string title = MakeHeaderLine("", s, At(10, 15, 2));
    // "- 2026-12-16 10:15:02 111: Насос -" has 34 characters: 23 dashes at each side.
    EXPECT_EQ(title, std::string(23, '-') + "- 2026-12-16 10:15:02 111: Насос -" + std::string(23, '-'));
    // The dash line is also measured in characters, so it comes to 80 even though the title above
    // holds 85 bytes.
    EXPECT_EQ(MakeHeaderLine(title, s, At(10, 15, 2)), std::string(80, '-'));
}

// Each test gets its own empty temporary directory and default settings.
class LogFileTest : public ::testing::Test {
protected:
    TTempDir dir;
    TVelquaSettings settings;
};

// The third argument says whether this is the first instance. The name is empty when auto-save is
// off or when this is not the first instance. With default settings the file goes to the Logs
// subdirectory once that exists. When LogsDir names a directory that doesn't exist, the file falls
// back to the base directory.
TEST_F(LogFileTest, NameFollowsTheAutoSaveRule) {
    settings.LogAuto = false;
    EXPECT_EQ(LogFileName(settings, dir.Path(), true), "");
    settings.LogAuto = true;
    EXPECT_EQ(LogFileName(settings, dir.Path(), false), "") << "only the first instance writes";
    EXPECT_EQ(LogFileName(settings, dir.Path(), true), dir.Path() + "/Velqua.log") << "no Logs directory";
    std::filesystem::create_directory(dir.File("Logs"));
    EXPECT_EQ(LogFileName(settings, dir.Path(), true), dir.Path() + "/Logs/Velqua.log");
    settings.LogsDir = "Other";
    EXPECT_EQ(LogFileName(settings, dir.Path(), true), dir.Path() + "/Velqua.log");
}

// Appending keeps the existing content, ends every line with CR LF, turns an empty line into a
// bare CR LF, and passes UTF-8 bytes unchanged.
TEST_F(LogFileTest, AppendsEachLineWithCrLf) {
    const std::string file = dir.File("Velqua.log");
    test::WriteBytes(file, "old\r\n");
    ASSERT_TRUE(AppendLogFile(file, "first"));
    ASSERT_TRUE(AppendLogFile(file, ""));
    ASSERT_TRUE(AppendLogFile(file, "Отключение"));
    EXPECT_EQ(ReadBytes(file), "old\r\nfirst\r\n\r\nОтключение\r\n");
}

// Both writers report a missing parent directory, or a directory given as the file, by returning
// false rather than throwing.
TEST_F(LogFileTest, FailureIsReported) {
    EXPECT_FALSE(AppendLogFile(dir.File("missing/Velqua.log"), "line"));
    EXPECT_FALSE(AppendLogFile(dir.Path(), "line")) << "a directory is no log file";
    TLogLines lines;
    lines.Append("a");
    EXPECT_FALSE(WriteLogFile(dir.File("missing/saved.log"), lines));
}

// The old content is longer than the new one and must not survive, so the file is replaced, not
// overwritten in place. The 20,000-line store then checks that every line reaches the file.
TEST_F(LogFileTest, SavedLogReplacesTheFileWithEveryLine) {
    const std::string file = dir.File("saved.log");
    test::WriteBytes(file, "something much longer than the new content\r\n");
    TLogLines lines;
    for (const char* line : {"----", "- title -", "", "10:00:00: Read "})
        lines.Append(line);
    ASSERT_TRUE(WriteLogFile(file, lines));
    EXPECT_EQ(ReadBytes(file), "----\r\n- title -\r\n\r\n10:00:00: Read \r\n");

    TLogLines many;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i);
        many.Append(line);
        expected += line + "\r\n";
    }
    ASSERT_TRUE(WriteLogFile(file, many));
    EXPECT_EQ(ReadBytes(file), expected);
}

// The dialog start is empty until a Logs subdirectory exists, then it is that subdirectory's path.
TEST_F(LogFileTest, SaveDialogStartsInTheLogsDirectoryWhenItExists) {
    EXPECT_EQ(LogSaveInitialDir(settings, dir.Path()), "");
    std::filesystem::create_directory(dir.File("Logs"));
    EXPECT_EQ(LogSaveInitialDir(settings, dir.Path()), dir.Path() + "/Logs");
}

// Every row fits one rule: when at most 8 lines lie from Top to the end, the new top is Count
// minus 6, but not below 0; otherwise the result is nullopt and the view stays put. For example,
// {92, 100} and {95, 100} both go to 94, while {3, 12} has 9 lines below and stays.
TEST(LogAutoScroll, FollowsTheEndOnlyWhileTheUserLooksAtIt) {
    struct TCase {
        int Top;
        int Count;
        std::optional<int> Expected;
    };
    const TCase cases[] = {
        {0, 1, 0},
        {0, 6, 0},
        {0, 7, 1},
        {0, 8, 2},
        {2, 10, 4},
        {4, 12, 6},
        {3, 12, std::nullopt},
        {0, 100, std::nullopt},
        {92, 100, 94},
        {95, 100, 94},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LogAutoScrollTop(c.Top, c.Count), c.Expected) << "top " << c.Top << ", count " << c.Count;
}

} // namespace
} // namespace zq
