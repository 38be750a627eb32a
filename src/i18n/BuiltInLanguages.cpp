/*
 * Registers the built-in text groups, then deals the Russian and English tables to them, Russian
 * first, and finally shows the requested language.
 */
#include "BuiltInTables.h"

#include "LocExtraGroups.h"
#include "LocGroupData.h"

namespace zq::i18n {

void LoadBuiltInLanguages(TLocApplication& app) {
    app.LoadLanguage(kLocRussian, kLocRussianTable, true);
    app.LoadLanguage(kLocEnglish, kLocEnglishTable, true);
}

void UseBuiltInTexts(TLocApplication& app, TLocCode language) {
    RegisterTextGroups(app);
    RegisterExtraTextGroups(app);
    LoadBuiltInLanguages(app);
    app.SetLanguage(language);
}

} // namespace zq::i18n
