#pragma once
// Qt's own texts (file dialogs, standard buttons, the entry fields' context
// menu, "File not found") in the language of the program's texts.

#include "i18n/LocTypes.h"

namespace zq::app {

// Installs Qt's translation for Language in place of the previous one; the
// open windows receive a LanguageChange event. English, and a language Qt has
// no translation for, leave Qt's built-in English.
void UseQtTranslations(i18n::TLocCode Language);

} // namespace zq::app
