/*
 * Parses decimal integers strictly and reads range-checked values that fall back to a default;
 * also upper-cases and trims ASCII text. ParseInteger underlies every reader, and the canonical
 * variants also require the text to be exactly how std::to_string prints the number.
 */
#include "Numbers.h"

namespace zq {

std::optional<std::int32_t> ParseInteger(std::string_view Text) {
    std::string_view digits = Text;
    bool negative = false;
    // At most one sign is taken; blanks and any other non-digit make the whole text invalid.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping past 2147483648 keeps the int64 from overflowing and still lets "-2147483648"
        // through, while "2147483648" is refused by the check after the sign is applied.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int64_t IntInRangeDef(std::string_view Text, std::int64_t Lo, std::int64_t Hi, std::int64_t Default) {
    const auto v = ParseInteger(Text);
    if (!v || *v < Lo || *v > Hi)
        return Default;
    return *v;
}

std::optional<std::int32_t> ParseCanonical(std::string_view Text) {
    const auto v = ParseInteger(Text);
    // Refuses "+5", "007" and "-0", since std::to_string gives "5", "7" and "0".
    if (!v || !IsCanonical(Text, *v))
        return std::nullopt;
    return v;
}

std::int64_t CanonicalInRangeDef(std::string_view Text, std::int64_t Lo, std::int64_t Hi,
                                 std::int64_t Default) {
    const auto v = ParseCanonical(Text);
    if (!v || *v < Lo || *v > Hi)
        return Default;
    return *v;
}

bool IsCanonical(std::string_view Text, std::int64_t Value) {
    return Text == std::to_string(Value);
}

std::int64_t WordDef(std::string_view Text, std::int64_t Default) {
    return IntInRangeDef(Text, 0, 65535, Default);
}

std::int64_t RangeValueDef(std::string_view Text, std::int64_t Default) {
    return IntInRangeDef(Text, -32768, 65535, Default);
}

std::int64_t ValKindDef(std::string_view Text, std::int64_t Default) {
    const std::int64_t v = IntInRangeDef(Text, 0, 7, Default);
    // Value kinds are 0 to 7 with 5 excluded; a 5 in the text gives Default.
    return v == 5 ? Default : v;
}

bool YesNoText(std::string_view Text) {
    const std::string u = UpperAscii(Text);
    // Only these four words, in any letter case, mean no; anything else, the empty text included,
    // means yes.
    return !(u == "0" || u == "DISABLED" || u == "NO" || u == "FALSE");
}

std::string UpperAscii(std::string_view Text) {
    std::string out(Text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view TrimBlanks(std::string_view Text) {
    // Every byte up to 0x20 counts as blank, control characters included. The unsigned cast keeps
    // bytes from 0x80 upward from counting as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!Text.empty() && blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

} // namespace zq
