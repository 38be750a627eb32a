#pragma once
// Numbers and yes/no words arriving as text from files and dialogs.
//
// A number is accepted from a dialog or a device list only in canonical
// decimal form: the parsed value printed back must equal the text, so "+5",
// "05" and " 5" are refused. The "...Def" readers return the default for a
// text that is not a whole number or lies outside the range; the canonical
// test then refuses the text because the default prints differently.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

// A whole decimal number in the 32-bit signed range: an optional sign and
// digits, nothing else.
[[nodiscard]] std::optional<std::int32_t> ParseInteger(std::string_view Text);

// The number, when it lies in Lo..Hi, else Default.
[[nodiscard]] std::int64_t IntInRangeDef(std::string_view Text, std::int64_t Lo, std::int64_t Hi,
                                         std::int64_t Default);

// A number read from a file counts only in canonical form: "5" and "-5", not
// "+5", "05" or "-0". Nothing for any other text.
[[nodiscard]] std::optional<std::int32_t> ParseCanonical(std::string_view Text);
// The canonical number, when it lies in Lo..Hi, else Default.
[[nodiscard]] std::int64_t CanonicalInRangeDef(std::string_view Text, std::int64_t Lo, std::int64_t Hi,
                                               std::int64_t Default);

// True when Text is exactly the decimal rendering of Value.
[[nodiscard]] bool IsCanonical(std::string_view Text, std::int64_t Value);

// Word 0..65535.
[[nodiscard]] std::int64_t WordDef(std::string_view Text, std::int64_t Default);
// Register range value -32768..65535 (signed and unsigned kinds alike).
[[nodiscard]] std::int64_t RangeValueDef(std::string_view Text, std::int64_t Default);
// Value kind code 0..7 except 5.
[[nodiscard]] std::int64_t ValKindDef(std::string_view Text, std::int64_t Default);

// Yes/no of a group's in-use or a register's read-only text: "0", "DISABLED",
// "NO" and "FALSE" in any letter case are no; everything else, the empty text
// included, is yes.
[[nodiscard]] bool YesNoText(std::string_view Text);

// ASCII upper case; other bytes (UTF-8 sequences) are left as they are.
[[nodiscard]] std::string UpperAscii(std::string_view Text);

// Text without leading and trailing blanks and control characters.
[[nodiscard]] std::string_view TrimBlanks(std::string_view Text);

} // namespace zq
