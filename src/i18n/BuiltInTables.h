#pragma once

#include "LocApplication.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zq::i18n {

// Every table has one entry per registered key of the 13 groups, in registration order.
inline constexpr std::size_t kLocTableSize = 202;

// Help files, one per language, beside the program. The forms' help keys hold the name without
// the extension (their kind adds ".chm"); the About box's key holds it with the extension.
inline constexpr std::string_view kLocHelpFileRussian = "zq485cl_ru";
inline constexpr std::string_view kLocHelpFileEnglish = "zq485cl_en";
inline constexpr std::string_view kLocCopyright = "Copyright (c) 2026 zq485cl developers";

extern const std::array<std::string_view, kLocTableSize> kLocRussianTable;
extern const std::array<std::string_view, kLocTableSize> kLocEnglishTable;

// Loads Russian (570), then English (45), both registered as languages, so every key holds its
// Russian caption first and its English one second. Call it after the last form group is
// registered: groups registered later get no texts.
void LoadBuiltInLanguages(TLocApplication& app);

// For programs and tests without forms: registers LANGUAGE and the text groups, loads both
// tables and shows the language, so that LocText answers as in the running program.
void UseBuiltInTexts(TLocApplication& app, TLocCode language);

} // namespace zq::i18n
