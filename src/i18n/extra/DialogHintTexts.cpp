/*
 * Holds the DIALOGHINTS texts in Russian and English: a reason line for each kind of refused
 * dialog entry, a note on register offsets, and the notice shown while Autosave is off.
 */
#include "DialogHintTexts.h"

namespace zq::i18n {

namespace {

// The limits quoted in WHYPERIOD and WHYRANGE (25 ms to 24 h, registers up to 65535) are plain
// words. If a dialog's check changes, these texts have to be changed by hand.
constexpr TLocExtraText kTexts[] = {
    {"WHYVALUE", "Причина: в поле нет допустимого числа.", "Reason: a field does not hold a valid number."},
    {"WHYPERIOD", "Причина: период обновления должен быть от 25 мс до 24 ч.",
     "Reason: the update period must lie between 25 ms and 24 h."},
    {"WHYRANGE", "Причина: первый регистр больше последнего или со смещением выходит за 65535.",
     "Reason: the first register is above the last, or with the offset lies past 65535."},
    {"WHYOVERLAP", "Причина: регистры пересекаются с другой группой.",
     "Reason: the registers overlap another group."},
    {"WHYDUPLICATE", "Причина: этот адрес уже есть у другого регистра.",
     "Reason: another register already has this address."},
    {"WHYKIND", "Причина: не выбран тип значения.", "Reason: no value type is chosen."},
    {"OFFSETNOTE", "Адреса без смещения; в списках к ним прибавлено смещение",
     "Addresses without the offset; the lists add the offset"},
    {"AUTOSAVEOFF",
     "Из этой папки уже запущена другая копия программы. Настройки и журнал сохраняет только она, "
     "поэтому автосохранение недоступно, а изменения здесь действуют до закрытия этой копии.",
     "Another copy of the program runs from this folder. Only that copy saves the settings and the "
     "log, so Autosave is unavailable and changes made here last until this copy closes."},
};

} // namespace

// Registered under kLocGroupDialogHints from the header, the same constant a lookup can pass.
const TLocExtraGroupData kDialogHintTexts{kLocGroupDialogHints, kTexts};

} // namespace zq::i18n
