/*
 * Decodes file bytes into UTF-8 while remembering their encoding, and encodes UTF-8 back into that
 * encoding. DecodeText picks a path from the leading mark: UTF-16 goes through DecodeUtf16, and
 * everything else goes through DecodeLines, which may turn the Utf8 guess into Cp1251. EncodeText
 * takes the TTextEncoding that DecodeText returned, so a read, edit and write round keeps the
 * file's form.
 */
#include "TextEncoding.h"

#include <cstdint>
#include <optional>

#include "Cp1251.h"

namespace zq {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t U) {
    return U >= 0xD800 && U <= 0xDBFF;
}

bool IsLowSurrogate(char32_t U) {
    return U >= 0xDC00 && U <= 0xDFFF;
}

std::string DecodeUtf16(std::string_view Body, bool BigEndian) {
    auto unit = [&](std::size_t I) -> char32_t {
        const auto a = static_cast<std::uint8_t>(Body[I]);
        const auto b = static_cast<std::uint8_t>(Body[I + 1]);
        // Combines two bytes into one code unit; for example, bytes 3D D8 read little-endian give
        // 0xD83D.
        return BigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(Body.size());
    // A last odd byte is half a character and is dropped.
    const std::size_t units = Body.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = unit(2 * i);
        // The i + 1 < units test keeps the look-ahead inside Body.
        if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(2 * i + 2))) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(2 * i + 2) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // A surrogate without its partner becomes U+FFFD.
            u = kReplacement;
        }
        AppendUtf8(out, u);
    }
    return out;
}

bool IsAscii(std::string_view Text) {
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Each line by itself: UTF-8 when valid, else Windows-1251. Line ends are
// ASCII in both, so splitting the bytes first is safe. Encoding becomes
// Cp1251 when Windows-1251 lines were found and no UTF-8 one.
std::string DecodeLines(std::string_view Body, TTextEncoding& Encoding) {
    bool utf8Lines = false;
    bool cp1251Lines = false;
    std::string out;
    out.reserve(Body.size());
    std::size_t start = 0;
    // The <= lets the text after the last line end, possibly empty, be handled as a line; start
    // then reaches Body.size() + 1 and the loop stops. A CR LF pair is split into CR, an empty
    // line and LF, and each end byte is copied unchanged.
    while (start <= Body.size()) {
        auto end = Body.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Body.size();
        const std::string_view line = Body.substr(start, end - start);
        if (IsValidUtf8(line)) {
            out += line;
            // An all-ASCII line counts as neither encoding, so it never keeps a file from becoming
            // Cp1251.
            utf8Lines = utf8Lines || !IsAscii(line);
        } else {
            out += Cp1251ToUtf8(line);
            cp1251Lines = true;
        }
        if (end < Body.size())
            out += Body[end];
        start = end + 1;
    }
    // Only the plain Utf8 guess changes; a file with a UTF-8 mark stays Utf8Bom.
    if (Encoding == TTextEncoding::Utf8 && cp1251Lines && !utf8Lines)
        Encoding = TTextEncoding::Cp1251;
    return out;
}

// Nothing when a character has no Windows-1251 byte.
std::optional<std::string> Utf8ToCp1251(std::string_view Utf8Text) {
    const auto points = DecodeUtf8(Utf8Text);
    if (!points)
        return std::nullopt;
    std::string out;
    out.reserve(points->size());
    for (const char32_t u : *points) {
        const auto byte = UnicodeToCp1251(u);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
    }
    return out;
}

void AppendUtf16(std::string& Out, char32_t U, bool BigEndian) {
    auto put = [&](char32_t V) {
        const auto hi = static_cast<char>(V >> 8);
        const auto lo = static_cast<char>(V & 0xFF);
        Out += BigEndian ? hi : lo;
        Out += BigEndian ? lo : hi;
    };
    if (U >= 0x10000) {
        U -= 0x10000;
        // For example, U+1F600 leaves 0xF600, which gives a high unit of 0xD83D and a low unit of
        // 0xDE00.
        put(0xD800 + (U >> 10));
        put(0xDC00 + (U & 0x3FF));
    } else {
        put(U);
    }
}

} // namespace

TDecodedText DecodeText(std::string_view Bytes) {
    // Both UTF-16 marks are checked before the UTF-8 one; none of the three is a prefix of
    // another.
    if (Bytes.starts_with(kUtf16LEBom))
        return {TTextEncoding::Utf16LE, DecodeUtf16(Bytes.substr(2), false)};
    if (Bytes.starts_with(kUtf16BEBom))
        return {TTextEncoding::Utf16BE, DecodeUtf16(Bytes.substr(2), true)};
    TDecodedText decoded;
    if (Bytes.starts_with(kUtf8Bom)) {
        decoded.Encoding = TTextEncoding::Utf8Bom;
        decoded.Text = DecodeLines(Bytes.substr(kUtf8Bom.size()), decoded.Encoding);
    } else {
        decoded.Text = DecodeLines(Bytes, decoded.Encoding);
    }
    return decoded;
}

std::string EncodeText(std::string_view Utf8Text, TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::Utf8:
        return std::string(Utf8Text);
    case TTextEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + std::string(Utf8Text);
    case TTextEncoding::Cp1251:
        // When a character has no Windows-1251 byte, the text goes out as UTF-8 unchanged.
        return Utf8ToCp1251(Utf8Text).value_or(std::string(Utf8Text));
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        break;
    }
    const bool bigEndian = Encoding == TTextEncoding::Utf16BE;
    // Text that is not UTF-8 (a value the program never produces) goes out
    // as Windows-1251, as it would have been read.
    auto points = DecodeUtf8(Utf8Text);
    if (!points)
        points = DecodeUtf8(Cp1251ToUtf8(Utf8Text));
    // The mark comes first, and each code point adds 2 or 4 bytes after it.
    std::string out(bigEndian ? kUtf16BEBom : kUtf16LEBom);
    out.reserve(2 + 2 * points->size());
    for (char32_t u : *points)
        AppendUtf16(out, u, bigEndian);
    return out;
}

} // namespace zq
