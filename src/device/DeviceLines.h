#pragma once
// The lines that describe a device to the user: the settings dialog's device
// summary and the device editor's group and register lines. Texts are the
// localizer's in its current language; register numbers include the offset.

#include <array>
#include <string>

#include "VelquaSettings.h"

namespace zq {

// The unit texts of the four period units (ms, s, min, h).
[[nodiscard]] std::string PeriodUnitText(int Unit);

// Title, offset, request size limit, group count and register range, without
// leading blanks: "Modbus Unit", "Registers offset: 0", ...
[[nodiscard]] std::array<std::string, 5> MBUnitSummaryLines(const TVelquaSettings& S);
// The same as the settings dialog shows it: each line after a line break and
// two blanks, and an empty line after the title.
[[nodiscard]] std::string MBUnitSummaryText(const TVelquaSettings& S);

// "1 - 10  Boiler, update period 5 s"; a group of another table than holding
// registers names it at the end: "..., update period 5 s, Coils".
[[nodiscard]] std::string MBURHGroupLine(const TVelquaSettings& S, const TMBURHGroup& G);
// "6 - Temperature"; a register shown in a format beyond its kind names it:
// "6 - Power, Float 32-bit, CDAB".
[[nodiscard]] std::string MBURHPropsLine(const TVelquaSettings& S, const TMBURHProps& P);

// The name of a table ("Input registers").
[[nodiscard]] std::string TableText(TModBusTable Table);
// A format's name ("Float 32-bit"; the kind: "Value kind").
[[nodiscard]] std::string FormatText(TValueFormat Format);
// "Float 32-bit, CDAB": a format's name and, for a value of several registers,
// its word order.
[[nodiscard]] std::string FormatLabel(const TRegisterFormat& Format);
// The word order's letters and what they mean: "CDAB (low word first)".
[[nodiscard]] std::string WordOrderText(TWordOrder Order);

// The device editor's list of value kinds, in list order: each kind's range
// ("0 / 65535", "от 0 до 65535") with the given decimal separator, and the
// character kind last.
[[nodiscard]] std::array<std::string, 7> ValKindListTexts(std::string_view DecimalSeparator);

} // namespace zq
