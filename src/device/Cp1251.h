#pragma once
// Windows-1251, the ANSI code page of the program's users: device and
// settings files written by the original Windows program are in it, and a
// character-kind register value is a byte of it. Text inside the program is
// UTF-8; these helpers translate at the edges.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// The Unicode code point of a Windows-1251 byte. The one unassigned byte
// (0x98) maps to U+0098, as Windows' own conversion does.
char32_t Cp1251ToUnicode(std::uint8_t Byte);

// The Windows-1251 byte of a code point, or nothing when the code page has no
// such character.
std::optional<std::uint8_t> UnicodeToCp1251(char32_t CodePoint);

// A whole Windows-1251 text as UTF-8.
std::string Cp1251ToUtf8(std::string_view Text);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& Out, char32_t CodePoint);

// The code points of a UTF-8 text, or nothing when it is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view Text);

bool IsValidUtf8(std::string_view Text);

} // namespace zq
