#pragma once
// Texts of finding a device: "Find devices..." beside the unit id in the settings dialog and
// "Propose groups..." in the device editor, with the windows they open (group FINDDEVICE).

#include "i18n/LocExtraGroups.h"

#include <string_view>

namespace zq::i18n {

inline constexpr std::string_view kFindDeviceTextGroup = "FINDDEVICE";
extern const TLocExtraGroupData kFindDeviceTexts;

} // namespace zq::i18n
