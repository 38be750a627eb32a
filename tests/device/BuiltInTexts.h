#pragma once
// Fills the global localizer with the built-in text groups and tables, as the
// program has them once its main window is shown, in the given language.

#include "i18n/builtin_tables.h"
#include "i18n/loc_group_data.h"

namespace zq::test {

inline void UseBuiltInTexts(i18n::TLocCode Language) {
    i18n::RegisterTextGroups(i18n::LocApplication);
    i18n::LoadBuiltInLanguages(i18n::LocApplication);
    i18n::LocApplication.SetLanguage(Language);
}

} // namespace zq::test
