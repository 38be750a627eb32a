#include "ValueStateTexts.h"

namespace zq::i18n {

namespace {

constexpr TLocExtraText kTexts[] = {
    // The tooltip of a grey value, followed by a blank and the time.
    {"LASTREAD", "Последнее успешное чтение:", "Last good read:"},
    // The value entry closed on a link that was lost meanwhile.
    {"NOTTAKEN", "Значение не принято: связь с устройством потеряна.",
     "The value was not taken: the connection to the device was lost."},
    // Before pending values are dropped: the caption, the count line (followed by a blank and the
    // count) and the question of each occasion.
    {"CPDROP", "Подтверждение", "Confirmation"},
    {"DROPCOUNT", "Значений, ожидающих записи:", "Values awaiting writing:"},
    {"DROPDISC", "Отключиться и отбросить их?", "Disconnect and drop them?"},
    {"DROPCLOSE", "Закрыть программу и отбросить их?", "Close the program and drop them?"},
    {"DROPDEVICE", "Загрузить другое устройство и отбросить их?", "Load another device and drop them?"},
};

} // namespace

const TLocExtraGroupData kValueStateTexts{kLocGroupValueState, kTexts};

} // namespace zq::i18n
