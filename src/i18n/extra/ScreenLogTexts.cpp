/*
 * Holds the SCREENLOG text that heads a saved on-screen log.
 */
#include "ScreenLogTexts.h"

namespace zq::i18n {

namespace {

// Each translation has to keep both placeholders, %1 and %2.
constexpr TLocExtraText kTexts[] = {
    {"DROPPED", "--- %1 более ранних строк в этом файле нет: журнал на экране хранит %2 последних строк ---",
     "--- %1 older lines are not in this file: the on-screen log keeps the newest %2 lines ---"},
};

} // namespace

const TLocExtraGroupData kLocGroupScreenLog{"SCREENLOG", kTexts};

} // namespace zq::i18n
