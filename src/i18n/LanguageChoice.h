#pragma once

#include "LocApplication.h"
#include "LocTypes.h"

#include <string>
#include <vector>

namespace zq::i18n {

// The language dialog's list: every loaded language by its own name, sorted alphabetically,
// and the selected row (-1 for none). The dialog window shows it; the logic lives here.
struct TLanguageList {
    std::vector<std::string> Items;
    int ItemIndex = -1;
};

// Rebuilds the list from the SELFNAME captions of group LANGUAGE and selects the language whose
// CODE caption reads as code ("045" matches 45), running cbLanguageChange for it. For a code no
// table supplies nothing is selected and the dialog group keeps its language.
TLanguageList cbLanguageFillItems(TLocApplication& app, TLocCode code);

// The code of the selected language, Russian when nothing (or an unknown name) is selected. The
// dialog group WLANGUAGE takes it at once, before the user confirms; the settings dialog later
// reads the choice back as that group's Code.
TLocCode cbLanguageChange(TLocApplication& app, const TLanguageList& list);

} // namespace zq::i18n
