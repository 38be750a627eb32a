#pragma once
// Fills the global localizer with the built-in text groups and tables, as the
// program has them once its main window is shown, in the given language.

#include "i18n/BuiltInTables.h"
#include "i18n/LocGroupData.h"

namespace zq::test {

inline void UseBuiltInTexts(i18n::TLocCode Language) {
    i18n::UseBuiltInTexts(i18n::LocApplication, Language);
}

} // namespace zq::test
