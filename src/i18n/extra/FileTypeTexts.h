#pragma once
// Names of file types in the file dialogs' filters that the built-in tables
// do not carry.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

inline constexpr std::string_view kLocGroupFileTypes = "FILETYPES";

extern const TLocExtraGroupData kFileTypeTexts;

} // namespace zq::i18n
