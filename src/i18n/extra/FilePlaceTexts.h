#pragma once
// Texts about files: why one could not be read or written, where the program
// keeps its files, and where the help document is.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

inline constexpr std::string_view kLocGroupFilePlaces = "FILEPLACES";

extern const TLocExtraGroupData kFilePlaceTexts;

} // namespace zq::i18n
