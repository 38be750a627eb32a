/*
 * Builds the texts that describe a device to the user: the settings dialog's summary, the editor's
 * group and register lines, the names of tables, formats and word orders, and the list of
 * value-kind ranges. Every text comes from the localizer by group and key. Shown adds the device
 * offset to a stored register number. MBUnitSummaryText formats MBUnitSummaryLines, and the group
 * and register lines call TableText and FormatLabel.
 */
#include "DeviceLines.h"

#include <algorithm>

#include "Numbers.h"
#include "Period.h"
#include "ValueKinds.h"
#include "i18n/LocApplication.h"
#include "i18n/extra/DataFormatTexts.h"

namespace zq {

namespace {

std::string Text(std::string_view Group, std::string_view Key) {
    return i18n::LocText(Group, Key);
}

// The number the user sees is the stored one plus MBURHOffset, e.g. stored 5 with offset 1 shows
// as 6.
std::string Shown(const TVelquaSettings& S, std::uint16_t Stored) {
    return std::to_string(Stored + S.MBURHOffset);
}

} // namespace

std::string PeriodUnitText(int Unit) {
    static constexpr std::array<std::string_view, 4> kKeys = {"TUMS", "TUSEC", "TUMIN", "TUHOUR"};
    // Units 0 to 3 map to ms, s, min and h in kKeys order; any other value gives "".
    if (Unit < 0 || Unit > 3)
        return {};
    return Text("SETMBU", kKeys[static_cast<std::size_t>(Unit)]);
}

std::array<std::string, 5> MBUnitSummaryLines(const TVelquaSettings& S) {
    // Stays "-" when the device has no groups.
    std::string range = "-";
    if (!S.MBURHGroups.empty()) {
        // lo starts at the highest and hi at the lowest 16-bit value, so the range ends up as the
        // smallest Lo and the largest Hi over all groups, e.g. groups 10-20 and 3-5 give "3-20".
        std::uint16_t lo = 65535;
        std::uint16_t hi = 0;
        for (const auto& g : S.MBURHGroups) {
            lo = std::min(lo, g.Lo);
            hi = std::max(hi, g.Hi);
        }
        range = std::to_string(lo) + "-" + std::to_string(hi);
    }
    // A limit of exactly 1 is shown bare; any other limit is preceded by the CMUPTO text and a
    // blank.
    const std::string upTo = S.MBURHReadSizeMax == 1 ? "" : Text("SETTINGS", "CMUPTO") + " ";
    return {
        S.MBUTitle,
        Text("SETTINGS", "CMOFFSET") + ": " + std::to_string(S.MBURHOffset),
        Text("SETTINGS", "CMRSMX") + ": " + upTo + std::to_string(S.MBURHReadSizeMax),
        Text("SETTINGS", "CMGROUPS") + ": " + std::to_string(S.MBURHGroups.size()),
        Text("SETTINGS", "CMRANGE") + ": " + range,
    };
}

std::string MBUnitSummaryText(const TVelquaSettings& S) {
    const auto lines = MBUnitSummaryLines(S);
    // The title follows CR LF and two blanks, and CR LF LF leaves an empty line after it. The
    // offset line then takes only two blanks, and each later line gets CR LF and two blanks.
    std::string text = "\r\n  " + lines[0] + "\r\n\n";
    for (std::size_t i = 1; i < lines.size(); ++i)
        text += (i == 1 ? "  " : "\r\n  ") + lines[i];
    return text;
}

std::string MBURHGroupLine(const TVelquaSettings& S, const TMBURHGroup& G) {
    std::string line = Shown(S, G.Lo);
    // A group with Hi not above Lo shows a single number.
    if (G.Hi > G.Lo)
        line += " - " + Shown(S, G.Hi);
    // A name that is empty after trimming adds nothing, not even the two blanks.
    if (const std::string_view name = TrimBlanks(G.Name); !name.empty()) {
        line += "  ";
        line += name;
    }
    // SplitPeriod is given the period in count and returns the unit index; count is printed as it
    // stands after the call, followed by that unit's text.
    std::int32_t count = G.UpdatePer;
    const int unit = SplitPeriod(count);
    line += ", " + Text("SETMBU", "CMUPDPER") + " " + std::to_string(count) + " " + PeriodUnitText(unit);
    // Holding registers are left unnamed; any other table is appended at the end.
    if (G.Table != TModBusTable::HoldingRegisters)
        line += ", " + TableText(G.Table);
    return line;
}

std::string MBURHPropsLine(const TVelquaSettings& S, const TMBURHProps& P) {
    std::string line = Shown(S, P.Addr) + " - " + P.Name;
    // The Kind format adds nothing; only a register in another format has its label appended.
    if (P.Format != TValueFormat::Kind)
        line += ", " + FormatLabel(P.RegisterFormat());
    return line;
}

std::string TableText(TModBusTable Table) {
    static constexpr std::array<std::string_view, 4> kKeys = {"TBHOLDING", "TBINPUT", "TBCOILS",
                                                              "TBDISCRETE"};
    // The enum's value indexes kKeys directly, so the tables must keep the order holding, input,
    // coils, discrete.
    return i18n::DataFormatText(kKeys[static_cast<std::size_t>(Table)]);
}

std::string FormatText(TValueFormat Format) {
    return i18n::DataFormatText("FM" + UpperAscii(FormatName(Format)));
}

std::string FormatLabel(const TRegisterFormat& Format) {
    std::string label = FormatText(Format.Format);
    // The word order is only named for a format that spans more than one register.
    if (Format.Width() > 1)
        label += ", " + UpperAscii(WordOrderName(Format.Order));
    return label;
}

std::string WordOrderText(TWordOrder Order) {
    return UpperAscii(WordOrderName(Order)) + " (" +
           i18n::DataFormatText("WO" + UpperAscii(WordOrderName(Order))) + ")";
}

std::array<std::string, 7> ValKindListTexts(std::string_view DecimalSeparator) {
    std::array<std::string, 7> texts;
    const std::string before = Text("SETMBU", "CPRVRANGE1");
    const std::string between = Text("SETMBU", "CPRVRANGE2");
    // Positions 0 to 5 are the numeric kinds; slot 6 is filled with the character kind after the
    // loop.
    for (int position = 0; position < 6; ++position) {
        const std::uint8_t kind = *ValKindAtListPosition(position);
        const TValKindFlags f = ValKindFlags(kind);
        const auto bound = [&](std::int32_t value) {
            return RegValueToText(static_cast<std::uint16_t>(value), f.Signed, f.Decimal1, f.Decimal2, false,
                                  DecimalSeparator);
        };
        const std::int32_t lo = ValKindMin(kind);
        std::string& text = texts[static_cast<std::size_t>(position)];
        // With an empty lead text, neither it nor its blank is written, e.g. "0 / 65535" rather
        // than " 0 / 65535".
        if (!before.empty())
            text = before + " ";
        // Each kind covers 65536 raw values starting at its minimum, cast to 16 bits and shown
        // with the kind's sign and decimals. A minimum of -32768 gives raw 32768 and 32767, shown
        // signed as -32768 and 32767; a minimum of 0 gives 0 and 65535.
        text += bound(lo) + " " + between + " " + bound(lo + 65535);
    }
    texts[6] = Text("SETMBU", "CPRVCHAR");
    return texts;
}

} // namespace zq
