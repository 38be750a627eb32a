/*
 * Checks the value-kind helpers: the flags and decimal places of each kind, the mapping between
 * kind codes and their rows in the editor's list, and the two conversions between a 16-bit
 * register word and its text. ValKindFlags is always called first, and its Signed, Decimal1,
 * Decimal2 and IsChar fields are passed as separate booleans to RegValueToText and TextToRegValue.
 * TextToRegValue also takes a min and max word; ValKindMin supplies the low one. The last test
 * ties the two conversions together by showing words from across the whole 16-bit range and
 * reading each one back.
 */
#include "ValueKinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zq {
namespace {

// Each row gives the flags expected of one kind code. In the table, Decimal2 is set only together
// with Decimal1, and DecimalPlaces gives 0, 1 or 2 from those two flags.
TEST(ValKindFlags, FlagsOfEveryKind) {
    struct Case {
        TValKind Kind;
        bool Signed, Decimal1, Decimal2, IsChar;
        int Places;
    };
    const Case cases[] = {
        {TValKind::vkUnsigned, false, false, false, false, 0},
        {TValKind::vkChar, false, false, false, true, 0},
        {TValKind::vkUnsigned1, false, true, false, false, 1},
        {TValKind::vkUnsigned2, false, true, true, false, 2},
        {TValKind::vkSigned, true, false, false, false, 0},
        {TValKind::vkSigned1, true, true, false, false, 1},
        {TValKind::vkSigned2, true, true, true, false, 2},
    };
    for (const auto& c : cases) {
        const auto f = ValKindFlags(c.Kind);
        // The loop has no row names, so the kind's numeric code tags any failure from the checks
        // below.
        SCOPED_TRACE(static_cast<int>(c.Kind));
        EXPECT_EQ(f.Signed, c.Signed);
        EXPECT_EQ(f.Decimal1, c.Decimal1);
        EXPECT_EQ(f.Decimal2, c.Decimal2);
        EXPECT_EQ(f.IsChar, c.IsChar);
        EXPECT_EQ(DecimalPlaces(f), c.Places);
    }
    // 5 is the only code below 8 that the list-position table in the next test leaves out, and 8
    // lies past all seven kinds.
    EXPECT_FALSE(IsValKind(5));
    EXPECT_FALSE(IsValKind(8));
}

TEST(ValKindFlags, EditorListOrderRoundTrips) {
    // byPosition[pos] is the kind code shown at row pos of the editor's list. The character kind,
    // code 1, sits last, so list order is not code order, and the check runs in both directions.
    const std::uint8_t byPosition[] = {0, 2, 3, 4, 6, 7, 1};
    for (int pos = 0; pos < 7; ++pos) {
        EXPECT_EQ(ValKindAtListPosition(pos), byPosition[pos]);
        EXPECT_EQ(ValKindListPosition(byPosition[pos]), pos);
    }
    // Row 7 is past the seven rows, and code 5 is not a kind, so both lookups must give a false
    // result.
    EXPECT_FALSE(ValKindAtListPosition(7));
    EXPECT_FALSE(ValKindListPosition(5));
}

struct ToTextCase {
    std::uint16_t Value;
    TValKind Kind;
    const char* Separator;
    const char* Expected;
};

// Signed kinds read the word as two's complement and put an explicit '+' on non-negative values;
// unsigned kinds never add a sign. For example, 32768 as a signed word is -32768, and with two
// places it reads -327.68. Likewise 65531 is -5, shown with one place and a comma as -0,5. The
// character kind quotes only codes 32-126 and 192-255; any other code, including codes above 255,
// is shown as a plain number.
TEST(RegValueToText, ShowsEachKind) {
    const ToTextCase cases[] = {
        {65535, TValKind::vkSigned, ".", "-1"},
        {0, TValKind::vkSigned, ".", "+0"},
        {32767, TValKind::vkSigned, ".", "+32767"},
        {32768, TValKind::vkSigned2, ".", "-327.68"},
        {32768, TValKind::vkSigned2, ",", "-327,68"},
        {65531, TValKind::vkSigned1, ",", "-0,5"},
        {5, TValKind::vkUnsigned1, ".", "0.5"},
        {5, TValKind::vkUnsigned2, ".", "0.05"},
        {0, TValKind::vkUnsigned2, ",", "0,00"},
        {123, TValKind::vkUnsigned2, ".", "1.23"},
        {65535, TValKind::vkUnsigned1, ".", "6553.5"},
        {65535, TValKind::vkUnsigned, ".", "65535"},
        {65, TValKind::vkChar, ".", "'A'"},
        {32, TValKind::vkChar, ".", "' '"},
        {126, TValKind::vkChar, ".", "'~'"},
        {10, TValKind::vkChar, ".", "10"},
        {127, TValKind::vkChar, ".", "127"},
        {168, TValKind::vkChar, ".", "168"}, // Ё, but outside the shown ranges
        {191, TValKind::vkChar, ".", "191"},
        {192, TValKind::vkChar, ".", "'А'"},
        {198, TValKind::vkChar, ".", "'Ж'"},
        {255, TValKind::vkChar, ".", "'я'"},
        {256, TValKind::vkChar, ".", "256"},
        {65, TValKind::vkUnsigned, ".", "65"},
    };
    for (const auto& c : cases) {
        const auto f = ValKindFlags(c.Kind);
        // The separator is passed per call, so the same word is checked with '.' and ','.
        EXPECT_EQ(RegValueToText(c.Value, f.Signed, f.Decimal1, f.Decimal2, f.IsChar, c.Separator),
                  c.Expected)
            << c.Value << " kind " << static_cast<int>(c.Kind);
    }
}

struct FromTextCase {
    const char* Text;
    TValKind Kind;
    bool Ok;
    std::uint16_t Value;
};

// Rows show that extra fractional digits are accepted only when they are zeros (12.50 but not
// 12.55), that missing places are padded (12 with two places is 1200), that spaces anywhere are
// dropped, and that a lone '+' reads as 0. A quoted character reads as its code for any kind, even
// a scaled one, but both quotes must match.
TEST(TextToRegValue, ReadsEachKindAtFullRange) {
    const FromTextCase cases[] = {
        {"-0.5", TValKind::vkSigned1, true, 65531},
        {"-0,5", TValKind::vkSigned1, true, 65531},
        {"12,5", TValKind::vkUnsigned1, true, 125},
        {"12.5", TValKind::vkUnsigned1, true, 125},
        {"12.50", TValKind::vkUnsigned1, true, 125},
        {"12.55", TValKind::vkUnsigned1, false, 0},
        {"12", TValKind::vkUnsigned2, true, 1200},
        {".5", TValKind::vkUnsigned1, true, 5},
        {"-.5", TValKind::vkSigned1, true, 65531},
        {"  1 2 3  ", TValKind::vkUnsigned, true, 123},
        {"+", TValKind::vkUnsigned, true, 0},
        {"+7", TValKind::vkSigned, true, 7},
        {"-1", TValKind::vkSigned, true, 65535},
        {"-1", TValKind::vkUnsigned, false, 0},
        {"65535", TValKind::vkUnsigned, true, 65535},
        {"65536", TValKind::vkUnsigned, false, 0},
        {"32768", TValKind::vkSigned, false, 0},
        {"-32768", TValKind::vkSigned, true, 32768},
        {"99999999999999999999", TValKind::vkUnsigned, false, 0},
        {"1e3", TValKind::vkUnsigned, false, 0},
        {"1.2.3", TValKind::vkUnsigned2, false, 0},
        {"5-", TValKind::vkSigned, false, 0},
        {"--5", TValKind::vkSigned, false, 0},
        {"", TValKind::vkUnsigned, false, 0},
        {"   ", TValKind::vkUnsigned, false, 0},
        {"'Z'", TValKind::vkUnsigned, true, 90},
        {"\"Z\"", TValKind::vkSigned2, true, 90},
        {" 'Z' ", TValKind::vkChar, true, 90},
        {"'Ж'", TValKind::vkChar, true, 198},
        {"\"я\"", TValKind::vkUnsigned, true, 255},
        {"'Ё'", TValKind::vkChar, true, 168},
        {"'€'", TValKind::vkChar, true, 136},
        {"'中'", TValKind::vkChar, false, 0}, // no Windows-1251 code
        {"'\x01'", TValKind::vkChar, false, 0},
        {"'Z\"", TValKind::vkChar, false, 0},
        {"''", TValKind::vkChar, false, 0},
    };
    for (const auto& c : cases) {
        const auto f = ValKindFlags(c.Kind);
        // ValKindMin gives the lowest word of the kind, for example 0x8000 for signed kinds.
        const std::uint16_t min = static_cast<std::uint16_t>(ValKindMin(static_cast<std::uint8_t>(c.Kind)));
        // The 16-bit wrap makes max one word below min, so the range spans all 65536 words: 0x8000
        // gives 0x7FFF, and 0 gives 0xFFFF.
        const std::uint16_t max = static_cast<std::uint16_t>(min + 65535);
        // 4242 is preset so a failed read can be seen to leave the output untouched.
        std::uint16_t value = 4242;
        const bool ok = TextToRegValue(c.Text, f.Signed, f.Decimal1, f.Decimal2, min, max, value);
        EXPECT_EQ(ok, c.Ok) << "'" << c.Text << "' kind " << static_cast<int>(c.Kind);
        EXPECT_EQ(value, c.Ok ? c.Value : 4242) << "'" << c.Text << "'";
    }
}

// A narrow range limits numbers, but a quoted character bypasses it: 'A' gives 65 although the
// range is 10 to 20.
TEST(TextToRegValue, HonoursNarrowRangeButNotForQuotedCharacters) {
    std::uint16_t value = 0;
    EXPECT_TRUE(TextToRegValue("10", false, false, false, 10, 20, value));
    EXPECT_FALSE(TextToRegValue("21", false, false, false, 10, 20, value));
    EXPECT_FALSE(TextToRegValue("9", false, false, false, 10, 20, value));
    // Signed bounds are 16-bit patterns: 0xFFF6 is -10.
    EXPECT_TRUE(TextToRegValue("-10", true, false, false, 0xFFF6, 5, value));
    EXPECT_EQ(value, 0xFFF6);
    EXPECT_FALSE(TextToRegValue("-11", true, false, false, 0xFFF6, 5, value));
    EXPECT_TRUE(TextToRegValue("'A'", false, false, false, 10, 20, value));
    EXPECT_EQ(value, 65);
}

// Each kind is shown and read back with both separators, and each read must give back the exact
// word it started from.
TEST(TextToRegValue, ShownTextReadsBackToTheSameValue) {
    const TValKind kinds[] = {TValKind::vkUnsigned, TValKind::vkUnsigned1, TValKind::vkUnsigned2,
                              TValKind::vkSigned,   TValKind::vkSigned1,   TValKind::vkSigned2,
                              TValKind::vkChar};
    for (const auto kind : kinds) {
        const auto f = ValKindFlags(kind);
        const auto min = static_cast<std::uint16_t>(ValKindMin(static_cast<std::uint8_t>(kind)));
        // v is 32-bit, so the loop can pass 65535 and stop instead of wrapping. A step of 97
        // covers 676 words per kind, from 0 up to 65475.
        for (std::uint32_t v = 0; v <= 65535; v += 97) {
            for (const char* sep : {".", ","}) {
                const std::string text = RegValueToText(static_cast<std::uint16_t>(v), f.Signed, f.Decimal1,
                                                        f.Decimal2, f.IsChar, sep);
                std::uint16_t back = 0;
                ASSERT_TRUE(TextToRegValue(text, f.Signed, f.Decimal1, f.Decimal2, min,
                                           static_cast<std::uint16_t>(min + 65535), back))
                    << text;
                ASSERT_EQ(back, v) << text;
            }
        }
    }
}

} // namespace
} // namespace zq
