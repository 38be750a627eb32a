/*
 * Checks FitText, which shortens a string in place so that its measured width fits a pixel limit,
 * ending a cut text with "...", and returns a count that in every case here equals the characters
 * left shown. A fake width function stands in for the font. A table of cases pins exact results,
 * and a second test compares every width against a brute-force reference.
 */
#include "session/grid/FitText.h"

#include <gtest/gtest.h>

namespace zq::grid {
namespace {

// Every character 7 pixels wide, "." 3 pixels: "..." is 9.
int Width(std::string_view text) {
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so each two-byte Cyrillic letter
        // adds 7 once, not twice.
        if ((byte & 0xC0) == 0x80)
            continue;
        width += text[i] == '.' ? 3 : 7;
    }
    return width;
}

// Worked numbers: "Pump" is 28 wide; at 27, "Pu..." is 14+9=23 and "Pum..." would be 30. At 16,
// "P..." is exactly 16; at 15 not even that fits. "Assig..." is 35+9=44, and one more letter makes
// 51 > 50. "Назн..." is 28+9=37; a fifth letter makes 44 > 40.
TEST(FitText, Cases) {
    struct Case {
        const char* Name;
        std::string Text;
        int MaxWidth;
        std::string Shown;
        int Kept;
    };
    const Case cases[] = {
        {"fits", "Pump", 28, "Pump", 4},
        {"one pixel short", "Pump", 27, "Pu...", 5},
        {"room for one character and dots", "Pump", 16, "P...", 4},
        {"too narrow for one character and dots", "Pump", 15, "", 0},
        {"single character that does not fit", "W", 6, "", 0},
        {"zero width", "Pump", 0, "", 0},
        {"negative width", "Pump", -3, "", 0},
        {"empty text", "", 10, "", 0},
        {"heading wider than its run", "Assignment", 50, "Assig...", 8},
        {"Cyrillic loses whole letters", "Назначение", 40, "Назн...", 7},
    };
    const TTextWidth width = Width;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string text = c.Text;
        EXPECT_EQ(FitText(width, c.MaxWidth, text), c.Kept);
        EXPECT_EQ(text, c.Shown);
        // Negative limits are clamped to zero, so nothing at all may be shown for them.
        EXPECT_LE(Width(text), std::max(c.MaxWidth, 0));
    }
}

TEST(FitText, KeepsTheLongestRestThatFitsWithTheDots) {
    // Against dropping one character at a time from the end, for every width.
    const std::string text = "Temperature of the return water";
    // Running from -1 to one past the full width covers a negative, zero, exact-fit and roomy
    // limit.
    for (int maxWidth = -1; maxWidth <= Width(text) + 1; ++maxWidth) {
        SCOPED_TRACE(maxWidth);
        std::string expected = text;
        if (maxWidth <= 0) {
            expected.clear();
        } else if (Width(text) > maxWidth) {
            std::string rest = text;
            // The full text is already known to be too wide, so do-while drops at least one
            // character. Popping single bytes works only because this text is ASCII.
            do
                rest.pop_back();
            while (!rest.empty() && Width(rest + "...") > maxWidth);
            expected = rest.empty() ? "" : rest + "...";
        }
        std::string shown = text;
        FitText(Width, maxWidth, shown);
        EXPECT_EQ(shown, expected);
    }
}

} // namespace
} // namespace zq::grid
