/*
 * Converts between register words and text for each TValueFormat. JoinRegisters and SplitRegisters
 * map 1, 2 or 4 registers to one number and back under a TWordOrder. RegistersToText joins the
 * registers and then prints them by format, while TextToRegisters trims the text, parses it by
 * format in a helper and splits the result back into registers. The parse helpers report through
 * TValueTextResult, which carries either the registers and their count or an error. The name
 * tables are indexed by enum value, so their order must match the enums.
 */
#include "ValueFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "Numbers.h"
#include "ValueKinds.h"

namespace zq {

namespace {

constexpr std::array<std::string_view, 9> kFormatNames = {"kind", "hex", "bin", "u32", "i32",
                                                          "f32",  "u64", "i64", "f64"};
constexpr std::array<std::string_view, 4> kOrderNames = {"abcd", "cdab", "badc", "dcba"};

// A word order splits into two independent choices: which end the words start from, and whether
// the bytes inside each word are swapped. DCBA takes both.
bool LowWordFirst(TWordOrder Order) {
    return Order == TWordOrder::CDAB || Order == TWordOrder::DCBA;
}
bool BytesSwapped(TWordOrder Order) {
    return Order == TWordOrder::BADC || Order == TWordOrder::DCBA;
}
std::uint16_t SwapBytes(std::uint16_t Word) {
    return static_cast<std::uint16_t>((Word << 8) | (Word >> 8));
}

template <std::size_t N>
std::optional<std::size_t> IndexByName(const std::array<std::string_view, N>& Names, std::string_view Name) {
    // Both sides are upper-cased, so "F32" and "f32" both find index 5.
    const std::string upper = UpperAscii(Name);
    for (std::size_t i = 0; i < N; ++i)
        if (UpperAscii(Names[i]) == upper)
            return i;
    return std::nullopt;
}

template <class Float> std::string FloatText(Float Value, std::string_view DecimalSeparator) {
    if (std::isnan(Value))
        return "NaN";
    if (std::isinf(Value))
        return Value < 0 ? "-Inf" : "Inf";
    std::array<char, 64> buffer{};
    // to_chars with no precision gives the shortest text that reads back to Value; only the point
    // is replaced, so an exponent form such as "1e+20" is kept.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value).ptr;
    std::string text;
    for (const char* p = buffer.data(); p != end; ++p) {
        if (*p == '.')
            text += DecimalSeparator;
        else
            text += *p;
    }
    return text;
}

// Count stays 0 and the registers stay zero, as a failed result should have.
TValueTextResult Failed(TValueTextError Error) {
    TValueTextResult result;
    result.Error = Error;
    return result;
}

// Count records the width, so View() exposes only the registers written.
TValueTextResult Split(std::uint64_t Bits, std::size_t Width, TWordOrder Order) {
    TValueTextResult result;
    result.Registers = SplitRegisters(Bits, Width, Order);
    result.Count = Width;
    return result;
}

bool AllDigits(std::string_view Text) {
    // Empty text is NotANumber, so a sign alone such as "-" fails.
    if (Text.empty())
        return false;
    for (char c : Text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A whole number with an optional sign, within Lo..Hi.
TValueTextResult IntegerText(std::string_view Text, bool Signed, std::size_t Width, TWordOrder Order) {
    bool negative = false;
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
        negative = Text.front() == '-';
        Text.remove_prefix(1);
    }
    // With only digits left, a from_chars failure can only mean a magnitude past 2^64 - 1, hence
    // OutOfRange below.
    if (!AllDigits(Text))
        return Failed(TValueTextError::NotANumber);
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), magnitude);
    if (ec != std::errc() || ptr != Text.data() + Text.size())
        return Failed(TValueTextError::OutOfRange);
    const unsigned bits = static_cast<unsigned>(16 * Width);
    // Shifting by 64 is undefined, so 64 bits take all ones directly; width 2 gives 0xFFFFFFFF.
    const std::uint64_t unsignedMax = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    if (!Signed) {
        // "-0" passes as 0; any other negative is refused for unsigned formats.
        if ((negative && magnitude != 0) || magnitude > unsignedMax)
            return Failed(TValueTextError::OutOfRange);
        return Split(magnitude, Width, Order);
    }
    const std::uint64_t positiveMax = unsignedMax >> 1;
    // One more value is allowed below zero: for width 2, -2147483648 passes and 2147483648 does
    // not.
    if (negative ? magnitude > positiveMax + 1 : magnitude > positiveMax)
        return Failed(TValueTextError::OutOfRange);
    // Two's complement cut to the width: "-1" at width 2 gives 0xFFFFFFFF.
    const std::uint64_t pattern = (negative ? ~magnitude + 1 : magnitude) & unsignedMax;
    return Split(pattern, Width, Order);
}

template <class Float> std::optional<Float> SpecialFloat(std::string_view Text) {
    const std::string upper = UpperAscii(Text);
    std::string_view word = upper;
    bool negative = false;
    if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    // A sign on "nan" is accepted but dropped.
    if (word == "NAN")
        return std::numeric_limits<Float>::quiet_NaN();
    if (word == "INF" || word == "INFINITY")
        return negative ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
    return std::nullopt;
}

template <class Float>
TValueTextResult FloatFromText(std::string_view Text, std::size_t Width, TWordOrder Order) {
    using Bits = std::conditional_t<sizeof(Float) == 4, std::uint32_t, std::uint64_t>;
    Float value{};
    if (const auto special = SpecialFloat<Float>(Text)) {
        value = *special;
    } else {
        std::string number(Text);
        // A comma becomes a point, so "1,5" and "1.5" read alike.
        for (char& c : number)
            if (c == ',')
                c = '.';
        std::string_view digits = number;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        // from_chars takes no leading '+' and would take "nan"/"inf" forms already handled.
        if (digits.empty() || (digits.front() != '-' && digits.front() != '.' &&
                               (digits.front() < '0' || digits.front() > '9')))
            return Failed(TValueTextError::NotANumber);
        const auto [ptr, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
        // Trailing text, as in "1.5x", is NotANumber; result_out_of_range, for example "1e40" as
        // f32, is OutOfRange.
        if (ptr != digits.data() + digits.size() || ec == std::errc::invalid_argument)
            return Failed(TValueTextError::NotANumber);
        if (ec == std::errc::result_out_of_range)
            return Failed(TValueTextError::OutOfRange);
    }
    // The registers carry the float's bit pattern, not its numeric value.
    return Split(std::bit_cast<Bits>(value), Width, Order);
}

TValueTextResult HexText(std::string_view Text) {
    // The prefix is optional; "0x" alone leaves nothing and is NotANumber.
    if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
        Text.remove_prefix(2);
    if (Text.empty())
        return Failed(TValueTextError::NotANumber);
    std::uint64_t value = 0;
    for (char c : Text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return Failed(TValueTextError::NotANumber);
        value = (value << 4) | static_cast<std::uint64_t>(digit);
        // Any value past 0xFFFF is pinned at 0x10000 so that more digits cannot overflow: "12345"
        // becomes 0x12345 at its fifth digit, then 0x10000, then OutOfRange.
        if (value > 0xFFFF)
            value = 0x10000; // stays too large whatever follows
    }
    if (value > 0xFFFF)
        return Failed(TValueTextError::OutOfRange);
    // Hex and binary are single registers; word order has no effect on them, so ABCD is passed.
    return Split(value, 1, TWordOrder::ABCD);
}

TValueTextResult BinText(std::string_view Text) {
    if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'b' || Text[1] == 'B'))
        Text.remove_prefix(2);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (char c : Text) {
        // Blanks and underscores are group marks, as in "0001 1010" or "0001_1010".
        if (c == ' ' || c == '_')
            continue;
        if (c != '0' && c != '1')
            return Failed(TValueTextError::NotANumber);
        value = (value << 1) | static_cast<std::uint32_t>(c - '0');
        // Masking to 17 bits keeps value from overflowing on long inputs; the digit count, not the
        // value, decides OutOfRange.
        value &= 0x1FFFF;
        ++digits;
    }
    if (digits == 0)
        return Failed(TValueTextError::NotANumber);
    if (digits > 16)
        return Failed(TValueTextError::OutOfRange);
    return Split(value, 1, TWordOrder::ABCD);
}

TValueTextResult KindText(const TRegisterFormat& Format, std::string_view Text,
                          std::optional<std::uint16_t> Min, std::optional<std::uint16_t> Max) {
    const TValKindFlags flags = ValKindFlags(Format.ValType);
    const auto fullMin = static_cast<std::uint16_t>(ValKindMin(Format.ValType));
    // Gives the kind's full span of 65536 values from its minimum; for a minimum of -32768, the
    // casts give 0x8000 and 0x7FFF.
    const auto fullMax = static_cast<std::uint16_t>(ValKindMin(Format.ValType) + 65535);
    std::uint16_t value = 0;
    if (TextToRegValue(Text, flags.Signed, flags.Decimal1, flags.Decimal2, Min.value_or(fullMin),
                       Max.value_or(fullMax), value))
        return Split(value, 1, TWordOrder::ABCD);
    // A number the kind could show is out of range; so is one too large for any register.
    if (TextToRegValue(Text, flags.Signed, flags.Decimal1, flags.Decimal2, fullMin, fullMax, value))
        return Failed(TValueTextError::OutOfRange);
    // When both reads fail, text made only of digits, signs, separators, apostrophes and blanks,
    // with at least one digit, is taken as a number too large rather than as no number.
    const bool numeric = !Text.empty() &&
                         Text.find_first_not_of("0123456789+-.,' ") == std::string_view::npos &&
                         Text.find_first_of("0123456789") != std::string_view::npos;
    return Failed(numeric ? TValueTextError::OutOfRange : TValueTextError::NotANumber);
}

} // namespace

std::string_view FormatName(TValueFormat Format) {
    return kFormatNames[static_cast<std::size_t>(Format)];
}

std::optional<TValueFormat> FormatByName(std::string_view Name) {
    const auto index = IndexByName(kFormatNames, Name);
    if (!index)
        return std::nullopt;
    return static_cast<TValueFormat>(*index);
}

std::string_view WordOrderName(TWordOrder Order) {
    return kOrderNames[static_cast<std::size_t>(Order)];
}

std::optional<TWordOrder> WordOrderByName(std::string_view Name) {
    const auto index = IndexByName(kOrderNames, Name);
    if (!index)
        return std::nullopt;
    return static_cast<TWordOrder>(*index);
}

std::uint64_t JoinRegisters(std::span<const std::uint16_t> Registers, TWordOrder Order) {
    std::uint64_t bits = 0;
    const std::size_t width = Registers.size();
    for (std::size_t i = 0; i < width; ++i) {
        // For example, with registers {0x1122, 0x3344}, ABCD gives 0x11223344, CDAB 0x33441122,
        // BADC 0x22114433 and DCBA 0x44332211.
        std::uint16_t word = Registers[LowWordFirst(Order) ? width - 1 - i : i];
        if (BytesSwapped(Order))
            word = SwapBytes(word);
        bits = (bits << 16) | word;
    }
    return bits;
}

std::array<std::uint16_t, kMaxFormatWidth> SplitRegisters(std::uint64_t Bits, std::size_t Width,
                                                          TWordOrder Order) {
    std::array<std::uint16_t, kMaxFormatWidth> registers{};
    for (std::size_t i = 0; i < Width; ++i) {
        // Word i from the most significant.
        auto word = static_cast<std::uint16_t>(Bits >> (16 * (Width - 1 - i)));
        if (BytesSwapped(Order))
            word = SwapBytes(word);
        // Each word goes into the slot JoinRegisters reads it from, so joining the result gives
        // back the low 16 * Width bits of Bits.
        registers[LowWordFirst(Order) ? Width - 1 - i : i] = word;
    }
    return registers;
}

std::optional<std::string> RegistersToText(const TRegisterFormat& Format,
                                           std::span<const std::uint16_t> Registers,
                                           std::string_view DecimalSeparator) {
    const std::size_t width = Format.Width();
    if (Registers.size() < width)
        return std::nullopt;
    // Registers may hold more than width words; only the first width of them are joined.
    const std::uint64_t bits = JoinRegisters(Registers.first(width), Format.Order);
    switch (Format.Format) {
    // Kind, Hex and Bin are one register wide and read Registers[0] directly, so Order has no
    // effect on them.
    case TValueFormat::Kind: {
        const TValKindFlags flags = ValKindFlags(Format.ValType);
        return RegValueToText(Registers[0], flags.Signed, flags.Decimal1, flags.Decimal2, flags.IsChar,
                              DecimalSeparator);
    }
    case TValueFormat::Hex: {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text = "0x";
        // The result always has four uppercase digits, such as 0x00AB.
        for (int shift = 12; shift >= 0; shift -= 4)
            text += kDigits[(Registers[0] >> shift) & 0xF];
        return text;
    }
    case TValueFormat::Bin: {
        std::string text;
        for (int bit = 15; bit >= 0; --bit) {
            text += ((Registers[0] >> bit) & 1) != 0 ? '1' : '0';
            // A blank follows each nibble except the last, so 0x1A2B shows as "0001 1010 0010
            // 1011".
            if (bit % 4 == 0 && bit != 0)
                text += ' ';
        }
        return text;
    }
    case TValueFormat::U32:
    case TValueFormat::U64:
        return std::to_string(bits);
    case TValueFormat::I32:
        // The low 32 bits are read as signed, so 0xFFFFFFFF shows "-1".
        return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    case TValueFormat::I64:
        return std::to_string(static_cast<std::int64_t>(bits));
    case TValueFormat::F32:
        return FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)), DecimalSeparator);
    case TValueFormat::F64:
        return FloatText(std::bit_cast<double>(bits), DecimalSeparator);
    }
    // Only a Format value outside the enum reaches this.
    return std::nullopt;
}

std::string CoveredRowText(std::uint16_t First) {
    return "\u2191 " + std::to_string(First);
}

TValueTextResult TextToRegisters(const TRegisterFormat& Format, std::string_view Text,
                                 std::optional<std::uint16_t> Min, std::optional<std::uint16_t> Max) {
    // Blanks are trimmed once here, so no helper sees them at the ends.
    const std::string_view text = TrimBlanks(Text);
    const std::size_t width = Format.Width();
    switch (Format.Format) {
    case TValueFormat::Kind:
        return KindText(Format, text, Min, Max);
    case TValueFormat::Hex:
        return HexText(text);
    case TValueFormat::Bin:
        return BinText(text);
    case TValueFormat::U32:
    case TValueFormat::U64:
        // Taking the width from the format lets one parser serve both 32 and 64 bits.
        return IntegerText(text, false, width, Format.Order);
    case TValueFormat::I32:
    case TValueFormat::I64:
        return IntegerText(text, true, width, Format.Order);
    case TValueFormat::F32:
        return FloatFromText<float>(text, width, Format.Order);
    case TValueFormat::F64:
        return FloatFromText<double>(text, width, Format.Order);
    }
    // Only a Format value outside the enum reaches this.
    return Failed(TValueTextError::NotANumber);
}

} // namespace zq
