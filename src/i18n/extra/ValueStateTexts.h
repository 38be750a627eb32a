#pragma once
// Texts about the state of register values: old values in the grid, a typed value that was not
// taken, and pending values that would be dropped.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

inline constexpr std::string_view kLocGroupValueState = "VALUESTATE";

extern const TLocExtraGroupData kValueStateTexts;

} // namespace zq::i18n
