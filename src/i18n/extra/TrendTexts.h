#pragma once

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

// The trend window and the CSV recording: group TREND.
extern const TLocExtraGroupData kLocGroupTrend;

} // namespace zq::i18n
