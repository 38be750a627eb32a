/*
 * Writes the marked registers of an engine as write set file text and reads such text back line by
 * line. WriteSetFileText emits one "register;value" line per marked register. WriteSetFileLines
 * splits file text into views of its lines, and ParseWriteSetLine sorts each line into an entry or
 * a kind of fault, reading both parts with FileInteger.
 */
#include "WriteSetFile.h"

#include "Numbers.h"

#include <optional>

namespace zq {

namespace {

// The integer of a text between blanks; one too long for 32 bits still is an
// integer, only far outside 0..65535.
std::optional<std::int64_t> FileInteger(std::string_view Text) {
    const std::string_view text = TrimBlanks(Text);
    if (const auto value = ParseInteger(text))
        return *value;
    // When ParseInteger gives nothing, a sign followed only by digits still counts as an integer:
    // "+123456789012345678901" returns 2^40, so the line is judged out of range, while "+", "" and
    // "12a" give nothing.
    const bool signed_ = !text.empty() && (text.front() == '-' || text.front() == '+');
    const std::string_view digits = text.substr(signed_ ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    return text.front() == '-' ? -kFar : kFar;
}

} // namespace

std::string WriteSetFileText(const engine::TMBUConnection& Engine) {
    std::string text;
    for (int w = 0; w < Engine.WindowCount(); ++w) {
        const engine::TMBUTransferWindow& window = *Engine.Windows(w);
        if (window.MarkedCount() == 0)
            continue;
        for (std::uint32_t i = 0; i < window.Count(); ++i) {
            if (!window.MarkedAt(i))
                continue;
            // The register is the window's first register plus the mark's index, cut to 16 bits;
            // register 12 with write value 300 gives the line "12;300\r\n".
            const auto reg = static_cast<std::uint16_t>(window.First() + i);
            text += std::to_string(reg);
            text += ';';
            text += std::to_string(window.WriteValue(reg));
            text += "\r\n";
        }
    }
    return text;
}

std::vector<std::string_view> WriteSetFileLines(std::string_view Text) {
    // Editors on Windows start a UTF-8 file with a byte-order mark.
    if (Text.starts_with("\xEF\xBB\xBF"))
        Text.remove_prefix(3);
    // The lines are views into Text, which must outlive them. "a\r\n\r\nb" gives "a", "" and "b",
    // and a text ending in LF adds no empty last line.
    std::vector<std::string_view> lines;
    while (!Text.empty()) {
        const auto end = Text.find('\n');
        std::string_view line = Text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        Text.remove_prefix(end + 1);
    }
    return lines;
}

TWriteSetLine ParseWriteSetLine(std::string_view Line) {
    using TKind = TWriteSetLine::TKind;
    TWriteSetLine result;
    const auto semicolon = Line.find(';');
    // Only the first semicolon splits the line, so "1;2;3" has the value text "2;3" and comes out
    // NotInteger.
    if (semicolon == std::string_view::npos || semicolon == 0 || semicolon + 1 == Line.size())
        return result;
    const std::string_view regText = Line.substr(0, semicolon);
    const std::string_view valueText = Line.substr(semicolon + 1);
    const auto reg = FileInteger(regText);
    // The value is read only when the register was an integer, so BadText names the first part
    // that fails.
    const auto value = reg ? FileInteger(valueText) : std::nullopt;
    if (!reg || !value) {
        result.Kind = TKind::NotInteger;
        result.BadText = TrimBlanks(reg ? valueText : regText);
        return result;
    }
    if (*reg < 0 || *reg > 65535 || *value < 0 || *value > 65535) {
        result.Kind = TKind::OutOfRange;
        return result;
    }
    result.Kind = TKind::Entry;
    result.Reg = static_cast<std::uint16_t>(*reg);
    result.Value = static_cast<std::uint16_t>(*value);
    return result;
}

} // namespace zq
