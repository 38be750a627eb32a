#pragma once
// Texts of the device backup and the comparison with a write set (group DEVBACKUP).

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

extern const TLocExtraGroupData kDeviceBackupTexts;

} // namespace zq::i18n
