/*
 * Converts between Windows-1251 bytes, Unicode code points and UTF-8. One table of 128 code points
 * covers the bytes 0x80..0xFF, and decoding a byte indexes it directly. Encoding handles ASCII and
 * the Cyrillic letter run by arithmetic and searches the table's first half for the rest. The
 * UTF-8 side builds text byte by byte and decodes it strictly, refusing the whole text at the
 * first bad sequence.
 */
#include "Cp1251.h"

#include <array>

namespace zq {

namespace {

// Code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u20AC',
    u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F', u'\u0452', u'\u2018',
    u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u0098', u'\u2122', u'\u0459',
    u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F', u'\u00A0', u'\u040E', u'\u045E', u'\u0408',
    u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7', u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC',
    u'\u00AD', u'\u00AE', u'\u0407', u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5',
    u'\u00B6', u'\u00B7', u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455',
    u'\u0457', u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F', u'\u0420',
    u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427', u'\u0428', u'\u0429',
    u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F', u'\u0430', u'\u0431', u'\u0432',
    u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437', u'\u0438', u'\u0439', u'\u043A', u'\u043B',
    u'\u043C', u'\u043D', u'\u043E', u'\u043F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444',
    u'\u0445', u'\u0446', u'\u0447', u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D',
    u'\u044E', u'\u044F',
};

} // namespace

char32_t Cp1251ToUnicode(std::uint8_t Byte) {
    if (Byte < 0x80)
        return Byte;
    // Byte - 0x80 is 0..127, always inside the table.
    return kUpperHalf[Byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToCp1251(char32_t CodePoint) {
    if (CodePoint < 0x80)
        return static_cast<std::uint8_t>(CodePoint);
    // The Cyrillic capitals and small letters are one run (А..я at 0xC0..0xFF).
    if (CodePoint >= 0x0410 && CodePoint <= 0x044F)
        return static_cast<std::uint8_t>(0xC0 + (CodePoint - 0x0410));
    // Only the first 64 entries, bytes 0x80..0xBF, are searched; bytes 0xC0..0xFF are produced
    // only by the run check above.
    for (std::size_t i = 0; i < 0x40; ++i)
        if (kUpperHalf[i] == CodePoint)
            return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

void AppendUtf8(std::string& Out, char32_t CodePoint) {
    auto put = [&Out](unsigned v) { Out.push_back(static_cast<char>(v)); };
    if (CodePoint < 0x80) {
        // Each branch writes the shortest form. U+0416 is below 0x800, so it becomes 0xD0 (0xC0 |
        // 0x10) and then 0x96 (0x80 | 0x16).
        put(CodePoint);
    } else if (CodePoint < 0x800) {
        put(0xC0 | (CodePoint >> 6));
        put(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        put(0xE0 | (CodePoint >> 12));
        put(0x80 | ((CodePoint >> 6) & 0x3F));
        put(0x80 | (CodePoint & 0x3F));
    } else {
        put(0xF0 | (CodePoint >> 18));
        put(0x80 | ((CodePoint >> 12) & 0x3F));
        put(0x80 | ((CodePoint >> 6) & 0x3F));
        put(0x80 | (CodePoint & 0x3F));
    }
}

std::string Cp1251ToUtf8(std::string_view Text) {
    std::string out;
    // Only a size hint: a table entry needs up to three UTF-8 bytes, so the string can still grow.
    out.reserve(Text.size() * 2);
    for (char c : Text)
        AppendUtf8(out, Cp1251ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view Text) {
    std::vector<char32_t> out;
    out.reserve(Text.size());
    std::size_t i = 0;
    const std::size_t n = Text.size();
    while (i < n) {
        const auto b0 = static_cast<std::uint8_t>(Text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, least = 0x10000;
        } else {
            // Continuation bytes 0x80..0xBF and bytes from 0xF8 up cannot start a character.
            return std::nullopt;
        }
        // The lead byte needs extra bytes after it: with 2 bytes left and extra 2, n - i is 2, so
        // the text is refused.
        if (n - i <= static_cast<std::size_t>(extra))
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<std::uint8_t>(Text[i + k]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The lower bound refuses overlong forms, for example C0 80 decodes to 0, which is under
        // 0x80. Lead bytes F5..F7 pass the mask but give values past 0x10FFFF.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool IsValidUtf8(std::string_view Text) {
    return DecodeUtf8(Text).has_value();
}

} // namespace zq
