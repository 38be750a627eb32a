#pragma once
// Value kinds of a register: the ValType byte, in which bit 2 means signed
// (16-bit two's complement) and bits 1..0 give the form (0 integer,
// 1 character, 2 one decimal place, 3 two decimal places). Code 5, a signed
// character, is not a kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

enum class TValKind : std::uint8_t {
    vkUnsigned = 0,
    vkChar = 1,
    vkUnsigned1 = 2,
    vkUnsigned2 = 3,
    vkSigned = 4,
    vkSigned1 = 6,
    vkSigned2 = 7,
};

// Bit 2 of the ValType: the value is 16-bit two's complement.
[[nodiscard]] constexpr bool IsSignedKind(std::uint8_t ValType) {
    return (ValType & 4) != 0;
}

// The four flags every consumer of a kind works with.
struct TValKindFlags {
    bool Signed = false;
    bool Decimal1 = false;
    bool Decimal2 = false;
    bool IsChar = false;
};

[[nodiscard]] constexpr TValKindFlags ValKindFlags(std::uint8_t ValType) {
    return TValKindFlags{IsSignedKind(ValType), (ValType & 2) != 0, (ValType & 3) == 3,
                         (ValType & 1) != 0 && (ValType & 2) == 0};
}
[[nodiscard]] constexpr TValKindFlags ValKindFlags(TValKind Kind) {
    return ValKindFlags(static_cast<std::uint8_t>(Kind));
}

// Number of decimal places: Decimal1 + Decimal2.
[[nodiscard]] constexpr int DecimalPlaces(TValKindFlags Flags) {
    return (Flags.Decimal1 ? 1 : 0) + (Flags.Decimal2 ? 1 : 0);
}

// True for the codes 0, 1, 2, 3, 4, 6 and 7.
[[nodiscard]] constexpr bool IsValKind(int Code) {
    return Code >= 0 && Code <= 7 && Code != 5;
}

// Lowest raw value of the kind's full range, read as the kind reads it
// (-32768 for the signed kinds, else 0); the highest is this + 65535.
[[nodiscard]] constexpr std::int32_t ValKindMin(std::uint8_t ValType) {
    return IsSignedKind(ValType) ? -32768 : 0;
}

// A stored 16-bit range pattern read as signed or unsigned by the kind.
[[nodiscard]] constexpr std::int32_t RangeValue(std::uint16_t Pattern, std::uint8_t ValType) {
    return IsSignedKind(ValType) ? static_cast<std::int32_t>(static_cast<std::int16_t>(Pattern))
                                 : static_cast<std::int32_t>(Pattern);
}

// Position of a kind in the device editor's list (0..6), or nothing for a
// code that is no kind; and the code at a list position.
[[nodiscard]] std::optional<int> ValKindListPosition(std::uint8_t ValType);
[[nodiscard]] std::optional<std::uint8_t> ValKindAtListPosition(int Position);

// A raw register value shown in its kind. A character value 32..126 or
// 192..255 shows as the Windows-1251 character of that byte between
// apostrophes (UTF-8); everything else as a number with DecimalSeparator
// (the user's locale) before the decimal places and a sign for signed kinds.
[[nodiscard]] std::string RegValueToText(std::uint16_t Value, bool Signed, bool Decimal1, bool Decimal2,
                                         bool IsChar, std::string_view DecimalSeparator);

// A typed value read back into a raw register value. "," and "." are both
// decimal separators; a quoted character gives its Windows-1251 code (32..255,
// no range test); a number must fit the kind's decimal places exactly and lie
// in Min..Max (read as the kind reads them). False leaves Value untouched.
[[nodiscard]] bool TextToRegValue(std::string_view Text, bool Signed, bool Decimal1, bool Decimal2,
                                  std::uint16_t Min, std::uint16_t Max, std::uint16_t& Value);

} // namespace zq
