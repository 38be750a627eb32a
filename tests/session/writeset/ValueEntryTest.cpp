// The check the value entry dialog runs on every keystroke.
#include "ValueEntry.h"

#include "BuiltInTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq {
namespace {

using test::UseBuiltInTexts;

// Each case gives an entry, its kind flags, the Min..Max range, the decimal separator and the
// expected result. With kSigned1 an entry is read with one decimal and stored as tenths: "12,5"
// and "12.5" both become 125 whatever the separator, and the text shown back uses the given
// separator with a leading sign. "12,50" is still 125, but "12,55" needs a second decimal and is
// refused.
TEST(CheckValueEntry, ReadsTheEntryInTheRegistersKindAndRange) {
    constexpr TValKindFlags kSigned1{true, true, false, false};
    constexpr TValKindFlags kUnsigned{false, false, false, false};
    constexpr TValKindFlags kUnsigned2{false, true, true, false};
    constexpr TValKindFlags kChar{false, false, false, true};
    // Value is checked only for valid cases; Text is the expected ValueText and is empty for every
    // refused case.
    struct Case {
        std::string Entry;
        TValKindFlags Flags;
        std::uint16_t Min, Max;
        std::string Separator;
        bool Valid;
        std::uint16_t Value;
        std::string Text;
    };
    // "-3276,8" gives -32768 in tenths, stored as 0x8000, which is exactly the signed Min. "21"
    // and "9" fall outside 10..20 and are refused. "  7 " is trimmed. With kUnsigned2, "0,01" is
    // one hundredth and becomes 1. A quoted character is taken as its code, so "'A'" gives 65 and
    // is shown back as a plain number when the kind is not a character one.
    const Case cases[] = {
        {"12,5", kSigned1, 0x8000, 0x7FFF, ",", true, 125, "+12,5"},
        {"12.5", kSigned1, 0x8000, 0x7FFF, ",", true, 125, "+12,5"},
        {"12,5", kSigned1, 0x8000, 0x7FFF, ".", true, 125, "+12.5"},
        {"12,50", kSigned1, 0x8000, 0x7FFF, ",", true, 125, "+12,5"},
        {"12,55", kSigned1, 0x8000, 0x7FFF, ",", false, 0, ""},
        {"-3276,8", kSigned1, 0x8000, 0x7FFF, ",", true, 0x8000, "-3276,8"},
        {"", kSigned1, 0x8000, 0x7FFF, ",", false, 0, ""},
        {"  7 ", kUnsigned, 0, 0xFFFF, ",", true, 7, "7"},
        {"65536", kUnsigned, 0, 0xFFFF, ",", false, 0, ""},
        {"21", kUnsigned, 10, 20, ",", false, 0, ""},
        {"9", kUnsigned, 10, 20, ",", false, 0, ""},
        {"0,01", kUnsigned2, 0, 0xFFFF, ",", true, 1, "0,01"},
        {"'A'", kUnsigned, 0, 0xFFFF, ",", true, 65, "65"},
        {"\"Ж\"", kChar, 0, 0xFFFF, ",", true, 198, "'Ж'"},
        {"abc", kUnsigned, 0, 0xFFFF, ",", false, 0, ""},
    };
    for (const Case& c : cases) {
        // The same entry appears with different separators, so both go into the trace to tell
        // failures apart.
        SCOPED_TRACE(c.Entry + " with " + c.Separator);
        const TValueCheck check = CheckValueEntry(c.Entry, c.Flags, c.Min, c.Max, c.Separator);
        EXPECT_EQ(check.Valid, c.Valid);
        // A refused check's Value is left unpinned; only an accepted one must carry the expected
        // raw word.
        if (c.Valid) {
            EXPECT_EQ(check.Value, c.Value);
        }
        // ValueText is compared in every case, so a refused entry must leave it empty.
        EXPECT_EQ(check.ValueText, c.Text);
    }
}

TEST(CheckFormatEntry, ReadsTheEntryInTheFormatAndSaysWhyNotInBothLanguages) {
    const TRegisterFormat f32{TValueFormat::F32, TWordOrder::ABCD, 0};
    const TRegisterFormat i32{TValueFormat::I32, TWordOrder::CDAB, 0};
    const TRegisterFormat u64{TValueFormat::U64, TWordOrder::ABCD, 0};
    const TRegisterFormat hex{TValueFormat::Hex, TWordOrder::ABCD, 0};
    struct Case {
        std::string Entry;
        TRegisterFormat Format;
        std::vector<std::uint16_t> Registers; // empty: refused
        std::string Text;                     // shown back, or the refusal
        i18n::TLocCode Language = i18n::kLocEnglish;
    };
    const Case cases[] = {
        {"1.5", f32, {0x3FC0, 0x0000}, "1,5"},
        {" -2,5 ", f32, {0xC020, 0x0000}, "-2,5"},
        {"nan", f32, {0x7FC0, 0x0000}, "NaN"},
        {"-inf", f32, {0xFF80, 0x0000}, "-Inf"},
        {"1e39", f32, {}, "The number is outside the register's format"},
        {"1e39", f32, {}, "Число вне диапазона формата регистра", i18n::kLocRussian},
        {"-1", i32, {0xFFFF, 0xFFFF}, "-1"},
        {"65536", i32, {0x0000, 0x0001}, "65536"},
        {"2147483648", i32, {}, "The number is outside the register's format"},
        {"18446744073709551615", u64, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "18446744073709551615"},
        {"-1", u64, {}, "The number is outside the register's format"},
        {"0x1a2B", hex, {0x1A2B}, "0x1A2B"},
        {"0x10000", hex, {}, "The number is outside the register's format"},
        {"12g", hex, {}, "Not a number of the register's format"},
        {"abc", f32, {}, "Это не число формата регистра", i18n::kLocRussian},
        {"", f32, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry + " as " + std::string(FormatName(c.Format.Format)));
        UseBuiltInTexts(c.Language);
        const TValueCheck check = CheckFormatEntry(c.Entry, c.Format, ",");
        EXPECT_EQ(check.Valid, !c.Registers.empty());
        EXPECT_EQ(std::vector<std::uint16_t>(check.Registers.begin(), check.Registers.begin() + check.Count),
                  c.Registers);
        EXPECT_EQ(check.Valid ? check.ValueText : check.Refusal, c.Text);
        if (check.Valid) {
            EXPECT_EQ(check.Value, c.Registers[0]);
        }
    }
}

} // namespace
} // namespace zq
