/*
 * Supplies the Russian and English texts of group DEVBACKUP: buttons and progress lines for
 * reading a device's registers into a backup file and for comparing them with a write set, and the
 * reports both end with.
 */
#include "DeviceBackupTexts.h"

namespace zq::i18n {

namespace {

// Each entry is a key, its Russian text, then its English text. Some texts are fragments meant to
// join with numbers: PROGRESSREAD, a count, PROGRESSOF and a total read as "Registers read 12 of
// 40". BTCLOSE, BTCANCEL and others also appear in other groups' tables as separate entries.
constexpr TLocExtraText kTexts[] = {
    {"BTBACKUP", "Сохранить значения устройства...", "Save device values..."},
    {"BTCOMPARE", "Сравнить с НЗР...", "Compare with write set..."},
    {"PROGRESSBACKUP", "Чтение значений устройства", "Reading the device's values"},
    {"PROGRESSCOMPARE", "Сравнение с набором записей", "Comparing with the write set"},
    {"PROGRESSREAD", "Прочитано регистров", "Registers read"},
    {"PROGRESSOF", "из", "of"},
    {"BTCANCEL", "Отмена", "Cancel"},
    {"BTCOPY", "Копировать список", "Copy the list"},
    {"BTCLOSE", "Закрыть", "Close"},
    {"BTHELP", "Справка", "Help"},
    {"REGISTER", "Регистр", "Register"},
    {"FILEVALUE", "в файле", "file"},
    {"DEVICEVALUE", "в устройстве", "device"},
    {"SHORTREPLY", "Ответ принёс меньше регистров, чем запрошено", "The reply carried fewer registers than asked"},
    {"CANCELLED", "Отменено", "Cancelled"},
    {"BACKUPCAPTION", "Сохранение значений устройства", "Device values saved"},
    {"BACKUPSAVED", "Сохранено регистров", "Registers saved"},
    {"BACKUPTO", "в файл", "to the file"},
    {"BACKUPMISSING", "Не прочитаны и не сохранены", "Not read and not saved"},
    {"BACKUPCANCELLED", "Чтение отменено, файл не записан.", "Reading was cancelled; no file was written."},
    {"COMPARECAPTION", "Сравнение с набором записей", "Comparison with the write set"},
    {"COMPAREDIFFER", "Различаются", "Differ"},
    {"COMPAREUNREAD", "Не прочитаны", "Not read"},
    {"COMPAREEQUAL", "Значения устройства совпадают с файлом", "The device holds the file's values"},
    {"COMPARECANCELLED", "Сравнение отменено.", "The comparison was cancelled."},
    {"COMPAREFILEHINT", "В файле", "In the file"},
    {"NOTHING", "В группах нет регистров.", "The groups hold no registers."},
};

} // namespace

// The group name is written out here instead of taken from a header constant, so any lookup of
// these texts has to spell it the same way.
const TLocExtraGroupData kDeviceBackupTexts{"DEVBACKUP", kTexts};

} // namespace zq::i18n
