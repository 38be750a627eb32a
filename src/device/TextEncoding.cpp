#include "TextEncoding.h"

#include <cstdint>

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
        return BigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(Body.size());
    // A last odd byte is half a character and is dropped.
    const std::size_t units = Body.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t u = unit(2 * i);
        if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(2 * i + 2))) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(2 * i + 2) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            u = kReplacement;
        }
        AppendUtf8(out, u);
    }
    return out;
}

// Each line by itself: UTF-8 when valid, else Windows-1251. Line ends are
// ASCII in both, so splitting the bytes first is safe.
std::string DecodeLines(std::string_view Body) {
    std::string out;
    out.reserve(Body.size());
    std::size_t start = 0;
    while (start <= Body.size()) {
        auto end = Body.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Body.size();
        const std::string_view line = Body.substr(start, end - start);
        if (IsValidUtf8(line))
            out += line;
        else
            out += Cp1251ToUtf8(line);
        if (end < Body.size())
            out += Body[end];
        start = end + 1;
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
        put(0xD800 + (U >> 10));
        put(0xDC00 + (U & 0x3FF));
    } else {
        put(U);
    }
}

} // namespace

TDecodedText DecodeText(std::string_view Bytes) {
    if (Bytes.starts_with(kUtf16LEBom))
        return {TTextEncoding::Utf16LE, DecodeUtf16(Bytes.substr(2), false)};
    if (Bytes.starts_with(kUtf16BEBom))
        return {TTextEncoding::Utf16BE, DecodeUtf16(Bytes.substr(2), true)};
    if (Bytes.starts_with(kUtf8Bom))
        return {TTextEncoding::Utf8Bom, DecodeLines(Bytes.substr(kUtf8Bom.size()))};
    return {TTextEncoding::Utf8, DecodeLines(Bytes)};
}

std::string EncodeText(std::string_view Utf8Text, TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::Utf8:
        return std::string(Utf8Text);
    case TTextEncoding::Utf8Bom:
        return std::string(kUtf8Bom) + std::string(Utf8Text);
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
    std::string out(bigEndian ? kUtf16BEBom : kUtf16LEBom);
    out.reserve(2 + 2 * points->size());
    for (char32_t u : *points)
        AppendUtf16(out, u, bigEndian);
    return out;
}

} // namespace zq
