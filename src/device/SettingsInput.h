#pragma once
// The settings dialog's fields as texts and check marks, and the reading of
// them into a settings record with the dialog's seven checks, so that what
// the dialog accepts is decided without a window.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "VelquaSettings.h"

namespace zq {

inline constexpr std::size_t kLogFlagCount = 11;

// A log flag and the object name of its check box in the settings dialog.
struct TLogFlagField {
    bool TVelquaSettings::*Field;
    const char* Box;
};

// The log flags in the order of their check boxes: errors, requests,
// responses, speed, unit id, unit title, registers, values, short form,
// auto-save, clear on connection.
extern const std::array<TLogFlagField, kLogFlagCount> kLogFlagFields;

// The place of a flag in kLogFlagFields (kLogFlagCount for a field that is
// no log flag).
[[nodiscard]] std::size_t LogFlagIndex(bool TVelquaSettings::*Field);

struct TSettingsInput {
    std::string IP;
    std::string Port;
    std::string Tries;
    TModbusProtocol Protocol = TModbusProtocol::Tcp; // a choice: never refused
    std::array<bool, kLogFlagCount> Log{};
    std::string UpdatePer;
    int UpdatePerUnit = 0; // 0 ms, 1 s, 2 min, 3 h
    std::string Out;       // ms
    std::string UnitID;
};

// The fields as the dialog shows S. Only the first running copy of the
// program offers auto-save, so a later copy shows it off.
[[nodiscard]] TSettingsInput SettingsInputOf(const TVelquaSettings& S, bool FirstInstance);

// Reads the fields into S, check by check: address, port, reconnects, the
// log flags, request period, time-out, unit id. Stops at the first failing
// check and returns its message key of group SETTINGS (ERTCPIP, ERTCPPORT,
// ERTCPAC, ERREQUP, ERREQTO, ERMBUID); fields read before it keep their new
// values. Nothing when every check passed.
[[nodiscard]] std::optional<std::string_view> ReadSettingsInput(TVelquaSettings& S, const TSettingsInput& In,
                                                                bool FirstInstance);

// The unit id check alone: a canonical number 1..247.
[[nodiscard]] bool ReadUnitID(TVelquaSettings& S, std::string_view Text);

// Four dot-separated parts, each a decimal number 0..255 (any number of
// digits, leading zeros included).
[[nodiscard]] bool IsDottedIPv4(std::string_view Text);

} // namespace zq
