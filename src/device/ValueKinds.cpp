/*
 * Converts between raw 16-bit register values and the text a user reads or types, according to the
 * value kind, and maps kind codes to and from their positions in the device editor's kind list.
 * RegValueToText and TextToRegValue work in opposite directions on the same rules: decimal places
 * are Decimal1 plus Decimal2, and signed kinds use two's complement patterns.
 */
#include "ValueKinds.h"

#include <array>

#include "Cp1251.h"
#include "Numbers.h"

namespace zq {

namespace {

// Kind codes in list order, with the character kind (1) last. Code 5 is absent, so it has no
// position.
constexpr std::array<std::uint8_t, 7> kListOrder = {0, 2, 3, 4, 6, 7, 1};

bool IsShownAsChar(std::uint16_t Value) {
    return (Value >= 32 && Value <= 126) || (Value >= 192 && Value <= 255);
}

// The code of a quoted single character ('A' or "A"), when the text has that
// form; a character outside Windows-1251 or below 32 gives false.
std::optional<bool> QuotedCharValue(std::string_view Text, std::uint16_t& Value) {
    // Nullopt means the text is not a quoted character, so the caller parses it as a number
    // instead. False means it is quoted but unusable. Value is written only on true. Example: 'A'
    // decodes to three code points, both ends are the apostrophe, and the middle one maps to 65.
    const auto chars = DecodeUtf8(Text);
    if (!chars || chars->size() < 3)
        return std::nullopt;
    const char32_t quote = chars->front();
    if (quote != U'"' && quote != U'\'')
        return std::nullopt;
    if (chars->back() != quote)
        return std::nullopt;
    const auto code = UnicodeToCp1251((*chars)[1]);
    if (!code || *code < 32)
        return false;
    Value = *code;
    return true;
}

} // namespace

// Linear search: code 6 gives position 4, while code 5 or any code above 7 gives nothing.
std::optional<int> ValKindListPosition(std::uint8_t ValType) {
    for (std::size_t i = 0; i < kListOrder.size(); ++i)
        if (kListOrder[i] == ValType)
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::uint8_t> ValKindAtListPosition(int Position) {
    if (Position < 0 || Position >= static_cast<int>(kListOrder.size()))
        return std::nullopt;
    return kListOrder[static_cast<std::size_t>(Position)];
}

std::string RegValueToText(std::uint16_t Value, bool Signed, bool Decimal1, bool Decimal2, bool IsChar,
                           std::string_view DecimalSeparator) {
    if (IsChar && IsShownAsChar(Value)) {
        std::string text = "'";
        AppendUtf8(text, Cp1251ToUnicode(static_cast<std::uint8_t>(Value)));
        text += '\'';
        return text;
    }
    std::int32_t v = Value;
    const bool negative = Signed && v >= 32768;
    if (negative)
        v = 65536 - v;
    std::string text = std::to_string(v);
    const int places = (Decimal1 ? 1 : 0) + (Decimal2 ? 1 : 0);
    if (places > 0) {
        // Pad so at least one digit stands before the separator.
        while (static_cast<int>(text.size()) <= places)
            text.insert(0, "0");
        text.insert(text.size() - static_cast<std::size_t>(places), DecimalSeparator);
    }
    // Every signed value carries a sign, so zero with no places shows as "+0".
    if (Signed)
        text.insert(0, negative ? "-" : "+");
    return text;
}

bool TextToRegValue(std::string_view Text, bool Signed, bool Decimal1, bool Decimal2, std::uint16_t Min,
                    std::uint16_t Max, std::uint16_t& Value) {
    const std::string_view trimmed = TrimBlanks(Text);
    // A quoted character is accepted or refused here without the Min..Max test.
    if (const auto quoted = QuotedCharValue(trimmed, Value))
        return *quoted;

    // Sign, digits and at most one separator; spaces anywhere are ignored.
    std::string sign;
    std::string intDigits;
    std::string fracDigits;
    bool haveSeparator = false;
    bool first = true;
    bool any = false;
    for (char c : trimmed) {
        if (c == ' ')
            continue;
        any = true;
        // A sign counts only as the first non-blank character. A later one falls to the last
        // branch and refuses the text.
        if ((c == '-' || c == '+') && first) {
            sign = c;
        } else if (c == ',' || c == '.') {
            if (haveSeparator)
                return false;
            haveSeparator = true;
        } else if (c >= '0' && c <= '9') {
            (haveSeparator ? fracDigits : intDigits) += c;
        } else {
            return false;
        }
        first = false;
    }
    if (!any)
        return false;

    const std::size_t places = (Decimal1 ? 1 : 0) + (Decimal2 ? 1 : 0);
    // Extra places must be zeros: a value is never rounded.
    while (fracDigits.size() > places) {
        if (fracDigits.back() != '0')
            return false;
        fracDigits.pop_back();
    }
    while (fracDigits.size() < places)
        fracDigits += '0';
    std::string digits = intDigits + fracDigits;
    if (digits.empty())
        digits = "0";

    const auto parsed = ParseInteger(sign + digits);
    if (!parsed)
        return false;
    const std::int32_t v = *parsed;
    // For a signed kind, Max 65535 reads as -1.
    const std::int32_t lo = Signed ? static_cast<std::int16_t>(Min) : static_cast<std::int32_t>(Min);
    const std::int32_t hi = Signed ? static_cast<std::int16_t>(Max) : static_cast<std::int32_t>(Max);
    if (v < lo || v > hi)
        return false;
    if (Signed ? (v < -32768 || v > 32767) : (v < 0 || v > 65535))
        return false;
    // Negative values are stored as two's complement: -15 becomes 65521.
    Value = static_cast<std::uint16_t>(v);
    return true;
}

} // namespace zq
