#pragma once
// Texts of Modbus RTU over TCP: the CRC error and the protocol's name in the log (text group
// RTUTCP), and the settings dialog's choice of protocol (form group WSETPROTOCOL).

#include "i18n/LocExtraGroups.h"

#include <string_view>

namespace zq::i18n {

inline constexpr std::string_view kRtuTextGroup = "RTUTCP";
extern const TLocExtraGroupData kRtuTexts;

// Bound to fmSettings: the label lbMBBProtocol and the two items of cbMBBProtocol, in the order
// of TModbusProtocol.
extern const TLocExtraGroupData kRtuSettingsForm;

} // namespace zq::i18n
