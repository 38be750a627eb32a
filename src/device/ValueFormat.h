#pragma once
// Value formats beyond the 16-bit value kinds: hexadecimal and binary forms of one register,
// and 32- and 64-bit integers and IEEE floats spread over 2 or 4 registers in one of four
// word orders. Devices disagree on the order, so it belongs to the register, not the device.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zq {

enum class TValueFormat : std::uint8_t {
    Kind, // the register's 16-bit value kind (ValueKinds.h)
    Hex,  // 0x1A2B
    Bin,  // 0001 1010 0010 1011
    U32,
    I32,
    F32,
    U64,
    I64,
    F64,
};

// Bytes of a value from the most significant: A B (C D (E F G H)).
enum class TWordOrder : std::uint8_t {
    ABCD, // high word first, bytes as on the wire
    CDAB, // low word first
    BADC, // high word first, bytes swapped in each word
    DCBA, // low word first, bytes swapped in each word
};

inline constexpr std::size_t kMaxFormatWidth = 4;

// Registers one value takes: 1, 2 or 4.
[[nodiscard]] constexpr std::size_t FormatWidth(TValueFormat Format) {
    switch (Format) {
    case TValueFormat::Kind:
    case TValueFormat::Hex:
    case TValueFormat::Bin:
        return 1;
    case TValueFormat::U32:
    case TValueFormat::I32:
    case TValueFormat::F32:
        return 2;
    case TValueFormat::U64:
    case TValueFormat::I64:
    case TValueFormat::F64:
        return 4;
    }
    return 1;
}

// The names files and the command line use: "kind", "hex", "bin", "u32", "i32", "f32", "u64",
// "i64", "f64"; "abcd", "cdab", "badc", "dcba". Parsing ignores letter case.
[[nodiscard]] std::string_view FormatName(TValueFormat Format);
[[nodiscard]] std::optional<TValueFormat> FormatByName(std::string_view Name);
[[nodiscard]] std::string_view WordOrderName(TWordOrder Order);
[[nodiscard]] std::optional<TWordOrder> WordOrderByName(std::string_view Name);

// How one register's value is shown: the format, its word order, and for Kind the ValType.
struct TRegisterFormat {
    TValueFormat Format = TValueFormat::Kind;
    TWordOrder Order = TWordOrder::ABCD;
    std::uint8_t ValType = 0;

    [[nodiscard]] std::size_t Width() const { return FormatWidth(Format); }
    friend bool operator==(const TRegisterFormat&, const TRegisterFormat&) = default;
};

// The registers of a value (Registers[0] the first register) as one number, most significant
// byte first, whatever the word order.
[[nodiscard]] std::uint64_t JoinRegisters(std::span<const std::uint16_t> Registers, TWordOrder Order);
// The inverse: Width registers of Bits in the word order.
[[nodiscard]] std::array<std::uint16_t, kMaxFormatWidth> SplitRegisters(std::uint64_t Bits, std::size_t Width,
                                                                        TWordOrder Order);

// The value that starts at Registers[0]. Nothing when fewer registers than the width are given:
// a value cut by the end of a group is not available rather than a wrong number. Floats show
// the shortest text that reads back to the same value, "NaN", "Inf" and "-Inf"; DecimalSeparator
// (the user's locale) stands for the point, as with the value kinds.
[[nodiscard]] std::optional<std::string> RegistersToText(const TRegisterFormat& Format,
                                                         std::span<const std::uint16_t> Registers,
                                                         std::string_view DecimalSeparator);

// What a row inside a value of several registers shows: "↑ 100", the value's first register.
[[nodiscard]] std::string CoveredRowText(std::uint16_t First);

enum class TValueTextError : std::uint8_t {
    NotANumber, // no number of the format
    OutOfRange, // a number the format cannot hold (or outside the register's range)
};

struct TValueTextResult {
    std::array<std::uint16_t, kMaxFormatWidth> Registers{};
    std::size_t Count = 0; // 0 on failure
    std::optional<TValueTextError> Error;

    [[nodiscard]] bool Ok() const { return !Error.has_value(); }
    [[nodiscard]] std::span<const std::uint16_t> View() const { return {Registers.data(), Count}; }
};

// A typed value read back into its registers. "," and "." are both decimal separators; blanks
// around the text are ignored; integers take an optional sign; hex takes an optional "0x" and 1
// to 4 digits, binary 1 to 16 digits with blanks between them; floats also take an exponent,
// "nan" and "inf" with an optional sign (any letter case). Min and Max bound a Kind value only
// (raw 16-bit patterns read as its kind reads them; without them the kind's full range).
[[nodiscard]] TValueTextResult TextToRegisters(const TRegisterFormat& Format, std::string_view Text,
                                               std::optional<std::uint16_t> Min = std::nullopt,
                                               std::optional<std::uint16_t> Max = std::nullopt);

} // namespace zq
