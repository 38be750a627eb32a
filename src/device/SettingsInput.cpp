/*
 * Converts between a TVelquaSettings record and the dialog's form of texts and check marks.
 * SettingsInputOf fills the form, and ReadSettingsInput validates it field by field, writing each
 * passing field straight into the record. Log flags go through one table of member pointers in
 * both directions, and auto-save is forced off unless FirstInstance is set.
 */
#include "SettingsInput.h"

#include "Numbers.h"
#include "Period.h"

namespace zq {

// A flag's position here is its index in TSettingsInput::Log; both directions walk this table, so
// they agree on every flag.
const std::array<TLogFlagField, kLogFlagCount> kLogFlagFields = {{
    {&TVelquaSettings::LogErr, "cbLogErr"},
    {&TVelquaSettings::LogReq, "cbLogReq"},
    {&TVelquaSettings::LogRep, "cbLogRep"},
    {&TVelquaSettings::LogSpeed, "cbLogSpeed"},
    {&TVelquaSettings::LogUID, "cbLogUID"},
    {&TVelquaSettings::LogUNM, "cbLogUNM"},
    {&TVelquaSettings::LogReg, "cbLogReg"},
    {&TVelquaSettings::LogVal, "cbLogVal"},
    {&TVelquaSettings::LogShort, "cbLogShort"},
    {&TVelquaSettings::LogAuto, "cbLogAuto"},
    {&TVelquaSettings::LogClearOnCon, "cbLogClearOnCon"},
}};

std::size_t LogFlagIndex(bool TVelquaSettings::*Field) {
    std::size_t i = 0;
    while (i < kLogFlagCount && kLogFlagFields[i].Field != Field)
        ++i;
    return i;
}

namespace {

// This is dynamic initialization; kLogFlagFields is defined above in this file, so it is ready
// when this runs, and LogAuto is found at index 9.
const std::size_t kLogAutoIndex = LogFlagIndex(&TVelquaSettings::LogAuto);

// A canonical whole number in Lo..Hi; the default lies outside the range.
std::optional<std::int64_t> CanonicalInRange(std::string_view Text, std::int64_t Lo, std::int64_t Hi) {
    // Lo - 1 is never an accepted value, so it marks refusal: for the port range 1..65535 a
    // refused text gives 0 and then nullopt.
    const std::int64_t v = CanonicalInRangeDef(Text, Lo, Hi, Lo - 1);
    return v < Lo ? std::nullopt : std::optional<std::int64_t>(v);
}

} // namespace

TSettingsInput SettingsInputOf(const TVelquaSettings& S, bool FirstInstance) {
    TSettingsInput in;
    in.IP = S.MBBIP;
    in.Port = std::to_string(S.MBBPort);
    in.Tries = std::to_string(S.MBBTries);
    in.Protocol = S.MBBProtocol;
    for (std::size_t i = 0; i < kLogFlagCount; ++i)
        in.Log[i] = S.*kLogFlagFields[i].Field;
    // Overrides the loop's copy, so a later instance shows the box unchecked whatever the record
    // holds.
    in.Log[kLogAutoIndex] = S.LogAuto && FirstInstance;
    std::int32_t count = S.MBTUpdatePer;
    in.UpdatePerUnit = SplitPeriod(count);
    in.UpdatePer = std::to_string(count);
    in.Out = std::to_string(S.MBTOut);
    in.UnitID = std::to_string(S.MBUID);
    return in;
}

std::optional<std::string_view> ReadSettingsInput(TVelquaSettings& S, const TSettingsInput& In,
                                                  bool FirstInstance) {
    if (!IsDottedIPv4(In.IP))
        return "ERTCPIP";
    S.MBBIP = In.IP;

    const auto port = CanonicalInRange(In.Port, 1, 65535);
    if (!port)
        return "ERTCPPORT";
    S.MBBPort = static_cast<std::uint16_t>(*port);

    const auto tries = CanonicalInRange(In.Tries, 0, 99);
    if (!tries)
        return "ERTCPAC";
    S.MBBTries = static_cast<std::uint8_t>(*tries);
    S.MBBProtocol = In.Protocol;

    for (std::size_t i = 0; i < kLogFlagCount; ++i)
        S.*kLogFlagFields[i].Field = In.Log[i];
    // In the same way, a later instance stores LogAuto as false even when its box was checked.
    S.LogAuto = In.Log[kLogAutoIndex] && FirstInstance;

    std::string period = In.UpdatePer;
    // A unit outside 0..3, such as 7, is read as 0, milliseconds.
    const int unit = In.UpdatePerUnit < 0 || In.UpdatePerUnit > 3 ? 0 : In.UpdatePerUnit;
    if (!NormalizePeriod(period, unit, S.MBTUpdatePer))
        return "ERREQUP";
    S.MBTUpdatePer = *ParseInteger(period);

    std::string out = In.Out;
    if (!NormalizePeriod(out, 0, S.MBTOut))
        return "ERREQTO";
    S.MBTOut = *ParseInteger(out);

    if (!ReadUnitID(S, In.UnitID))
        return "ERMBUID";
    return std::nullopt;
}

bool ReadUnitID(TVelquaSettings& S, std::string_view Text) {
    const auto id = CanonicalInRange(Text, 1, 247);
    if (!id)
        return false;
    S.MBUID = static_cast<std::uint8_t>(*id);
    return true;
}

bool IsDottedIPv4(std::string_view Text) {
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const auto dot = Text.find('.', start);
        const std::string_view part =
            Text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty part, as in "1..2.3" or "1.2.3.4.", refuses the text.
        if (part.empty())
            return false;
        std::int64_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
            // Refusing as soon as a part passes 255 rejects "256" and keeps long runs of digits
            // from overflowing; leading zeros add nothing, so "010" counts as 10.
            if (value > 255)
                return false;
        }
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    // Exactly four parts are needed: "1.2.3" and "1.2.3.4.5" both fail.
    return parts == 4;
}

} // namespace zq
