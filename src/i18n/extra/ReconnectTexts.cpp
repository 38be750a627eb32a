/*
 * Holds the RECONNECT texts for the reconnect pause, with numbered placeholders.
 */
#include "ReconnectTexts.h"

namespace zq::i18n {

namespace {

// The English PAUSE puts %2 and %3 before %1, because the numbers go by role and not by position.
constexpr TLocExtraText kTexts[] = {
    {"PAUSE", "Нет связи: попытка %2 из %3 через %1 с",
     "Link lost: try %2 of %3 in %1 s"},
    {"AGAIN", "Подключение закончилось: новое подключение через %1 с (--forever; Ctrl+C - остановка)",
     "The connection ended: connecting again in %1 s (--forever; Ctrl+C stops)"},
};

} // namespace

const TLocExtraGroupData kLocGroupReconnect{"RECONNECT", kTexts};

} // namespace zq::i18n
