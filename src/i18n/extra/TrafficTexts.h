#pragma once
// Texts of the traffic monitor: TRAFFIC (what the session composes: events, verdicts, the decoded
// frame) and WTRAFFIC (the traffic window's controls).

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

extern const TLocExtraGroupData kLocGroupTraffic;
extern const TLocExtraGroupData kLocGroupWTraffic;

} // namespace zq::i18n
