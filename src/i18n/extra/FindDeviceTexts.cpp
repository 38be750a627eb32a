/*
 * Holds the FINDDEVICE texts in Russian and English for two windows. One polls a range of unit IDs
 * to find devices, and the other probes a register span of one device to propose groups. Comments
 * split the table into shared texts and the texts of each window. The table is reached only
 * through kFindDeviceTexts.
 */
#include "FindDeviceTexts.h"

namespace zq::i18n {

namespace {

// Each entry is a key, its Russian text, then its English text. Keys are distinct within this
// table, although LASTUNIT and TO share their words. The ranges quoted in the labels and in
// ERUNITS, ERREGISTER, ERTIMEOUT, ERUNIT, ERSPAN and ERSTEP (1-247, 0-65535, 10-60000 ms, 1-125)
// are only text. A changed limit in a check has to be repeated here by hand. ERREFUSED to
// ERCONNECTTIMEOUT are lower-case reasons, worded to follow another text such as UNREACHABLE.
constexpr TLocExtraText kTexts[] = {
    // The buttons that open the two windows.
    {"BTFIND", "Найти устройства...", "Find devices..."},
    // Short in Russian: the editor's button column is as wide as its widest button.
    {"BTPROPOSE", "Найти группы...", "Propose groups..."},
    // Both windows.
    {"CONVERTER", "Преобразователь", "Converter"},
    {"TIMEOUT", "Таймаут ответа, мс", "Reply timeout, ms"},
    {"BTSTART", "Начать", "Start"},
    {"BTSTOP", "Остановить", "Stop"},
    {"BTCLOSE", "Закрыть", "Close"},
    {"BUSY", "Сначала отключитесь: линия RS-485 ведёт один обмен за раз.",
     "Disconnect first: the RS-485 line carries one exchange at a time."},
    {"UNREACHABLE", "Преобразователь недоступен", "The converter cannot be reached"},
    {"ERREFUSED", "в соединении отказано", "the connection was refused"},
    {"ERCLOSED", "преобразователь закрыл соединение", "the converter closed the connection"},
    {"ERHOST", "адрес не найден", "the address was not found"},
    {"ERCONNECTTIMEOUT", "соединение не установлено за отведённое время", "the connection was not made in time"},
    {"CANCELLED", "Остановлено", "Stopped"},
    {"EXCEPTION", "исключение", "exception"},
    {"DATA", "данные", "data"},
    // Find devices.
    {"FINDCAPTION", "Поиск устройств", "Find devices"},
    {"FIRSTUNIT", "Адрес с (1-247)", "Unit IDs from (1-247)"},
    {"LASTUNIT", "по", "to"},
    {"REGISTER", "Читаемый регистр (0-65535)", "Register read (0-65535)"},
    {"IDENTIFY", "Запросить идентификацию (функция 43/14)", "Ask for identification (function 43/14)"},
    {"ERUNITS", "Адреса: числа от 1 до 247, первый не больше последнего.",
     "Unit IDs: numbers 1 to 247, the first not above the last."},
    {"ERREGISTER", "Регистр: число от 0 до 65535.", "Register: a number 0 to 65535."},
    {"ERTIMEOUT", "Таймаут: число от 10 до 60000 мс.", "Timeout: a number 10 to 60000 ms."},
    {"TRIED", "Опрошено адресов", "Unit IDs tried"},
    {"OF", "из", "of"},
    {"FOUND", "найдено", "found"},
    {"NONEFOUND", "Ни одно устройство не ответило.", "No device answered."},
    {"COLUNIT", "Адрес", "Unit ID"},
    {"COLREPLY", "Ответ", "Reply"},
    {"COLVENDOR", "Производитель", "Vendor"},
    {"COLPRODUCT", "Код изделия", "Product code"},
    {"COLREVISION", "Версия", "Revision"},
    {"NOIDENT", "не идентифицируется", "no identification"},
    {"BTUSE", "Взять адрес", "Use unit ID"},
    // Propose groups.
    {"PROPOSECAPTION", "Предложить группы", "Propose groups"},
    {"UNIT", "Адрес устройства (1-247)", "Unit ID (1-247)"},
    {"FROM", "Регистры с (0-65535)", "Registers from (0-65535)"},
    {"TO", "по", "to"},
    {"STEP", "Шаг (1-125)", "Step (1-125)"},
    {"ERUNIT", "Адрес устройства: число от 1 до 247.", "Unit ID: a number 1 to 247."},
    {"ERSPAN", "Регистры: числа от 0 до 65535, первый не больше последнего.",
     "Registers: numbers 0 to 65535, the first not above the last."},
    {"ERSTEP", "Шаг: число от 1 до 125.", "Step: a number 1 to 125."},
    {"SETTLED", "Проверено регистров", "Registers settled"},
    {"REQUESTS", "запросов", "requests"},
    {"NOTHING", "Устройство не ответило ни на один регистр.", "The device answered no register."},
    {"PROPOSED", "Отмеченные группы будут добавлены; их можно изменить до сохранения.",
     "The checked groups are added; they can be edited before saving."},
    {"REGISTERS", "рег.", "reg."},
    {"OVERLAPS", "пересекается с группой", "overlaps a group"},
    {"BTADD", "Добавить", "Add"},
    {"BTCANCEL", "Отмена", "Cancel"},
    {"GROUPNAME", "Найдена пробой", "Found by probe"},
    {"REFUSED", "Не добавлены группы", "Groups not added"},
};

} // namespace

// Registered under kFindDeviceTextGroup from the header, so lookups and registration share one
// spelling.
const TLocExtraGroupData kFindDeviceTexts{kFindDeviceTextGroup, kTexts};

} // namespace zq::i18n
