#pragma once
// Texts that explain a dialog's refusals and limits: which rule refused an
// entry, which register offset the address fields go without, why Autosave
// is off.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

inline constexpr std::string_view kLocGroupDialogHints = "DIALOGHINTS";

extern const TLocExtraGroupData kDialogHintTexts;

} // namespace zq::i18n
