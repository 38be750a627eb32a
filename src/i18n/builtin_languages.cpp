/*
 * Loads the built-in Russian table, then the English one, into the application.
 */
#include "builtin_tables.h"

namespace zq::i18n {

void LoadBuiltInLanguages(TLocApplication& app) {
    app.LoadLanguage(kLocRussian, kLocRussianTable, true);
    app.LoadLanguage(kLocEnglish, kLocEnglishTable, true);
}

} // namespace zq::i18n
