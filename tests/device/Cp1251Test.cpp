/*
 * Checks the Windows-1251 conversions and the UTF-8 validator. Every code page byte except one
 * must map to a code point and back to the same byte. Characters the page lacks must find no byte.
 * A known Windows-1251 text must convert to the expected UTF-8.
 */
#include "Cp1251.h"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

TEST(Cp1251, EveryByteRoundTripsThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // unassigned in the code page
        const char32_t cp = Cp1251ToUnicode(static_cast<std::uint8_t>(b));
        EXPECT_EQ(UnicodeToCp1251(cp), b) << b;
    }
    EXPECT_EQ(Cp1251ToUnicode(0xC0), U'А');
    EXPECT_EQ(Cp1251ToUnicode(0xFF), U'я');
    EXPECT_EQ(Cp1251ToUnicode(0xA8), U'Ё');
    EXPECT_EQ(Cp1251ToUnicode(0xB9), U'№');
    // A character missing from the page gives a result that tests false, whether it is a CJK
    // character or an accented Latin letter.
    EXPECT_FALSE(UnicodeToCp1251(U'中'));
    EXPECT_FALSE(UnicodeToCp1251(U'é'));
}

TEST(Cp1251, Utf8Validation) {
    struct Case {
        std::string Bytes;
        bool Valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"Ж€中😀", true},
        {"\xC6", false},
        {"\xC0\x80", false},
        {"\xE0\x80\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\x80", false},
        {"\xE2\x82", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
    EXPECT_EQ(Cp1251ToUtf8("\xCD\xE0\xF1\xEE\xF1 \xB9"
                           "1"),
              "Насос №1");
}

} // namespace
} // namespace zq
