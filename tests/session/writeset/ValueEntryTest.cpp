// The check the value entry dialog runs on every keystroke.
#include "ValueEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

TEST(CheckValueEntry, ReadsTheEntryInTheRegistersKindAndRange) {
    constexpr TValKindFlags kSigned1{true, true, false, false};
    constexpr TValKindFlags kUnsigned{false, false, false, false};
    constexpr TValKindFlags kUnsigned2{false, true, true, false};
    constexpr TValKindFlags kChar{false, false, false, true};
    struct Case {
        std::string Entry;
        TValKindFlags Flags;
        std::uint16_t Min, Max;
        std::string Separator;
        bool Valid;
        std::uint16_t Value;
        std::string Text;
    };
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
        SCOPED_TRACE(c.Entry + " with " + c.Separator);
        const TValueCheck check = CheckValueEntry(c.Entry, c.Flags, c.Min, c.Max, c.Separator);
        EXPECT_EQ(check.Valid, c.Valid);
        if (c.Valid) {
            EXPECT_EQ(check.Value, c.Value);
        }
        EXPECT_EQ(check.ValueText, c.Text);
    }
}

} // namespace
} // namespace zq
