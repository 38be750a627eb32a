/*
 * Holds two groups in Russian and English. TRAFFIC holds the words the traffic monitor composes
 * into event lines, verdicts on replies and decoded frame fields. WTRAFFIC holds the traffic
 * window's captions, bound to its controls by name. TRAFFIC is a plain text table, while WTRAFFIC
 * adds a control name and a kind for each text, kept in three parallel arrays. Numbered
 * placeholders let each language put a number where its grammar wants it: in VDROPPED the Russian
 * ends with %1 while the English starts with it.
 */
#include "TrafficTexts.h"

#include <array>

namespace zq::i18n {

namespace {

// %1, %2, ... stand for the numbers and words the text is composed with.
constexpr TLocExtraText kTrafficTexts[] = {
    {"VREPLY", "Ответ на транзакцию %1, %2 мс", "Reply to transaction %1, %2 ms"},
    {"VSHORTREAD", "Неполный ответ на транзакцию %1: %2 из %3 регистров, %4 мс",
     "Short read, transaction %1: %2 of %3 registers, %4 ms"},
    {"VEXCEPTION", "Исключение %1 \"%2\", транзакция %3", "Exception %1 \"%2\", transaction %3"},
    {"VTOOSHORT", "Слишком короткий ответ (%1 байт) на транзакцию %2: ошибка %3",
     "Reply too short (%1 bytes), transaction %2: error %3"},
    {"VSTALE", "Транзакция %1 не ожидается, пропущена (ожидается %2)",
     "Stale transaction %1 skipped (awaiting %2)"},
    {"VFUNCTION", "Не та функция: запрос %1, ответ %2", "Function mismatch: asked %1, got %2"},
    {"VDROPPED", "Отброшено байт после ответа: %1", "%1 bytes dropped after the reply"},
    {"VRESYNC", "Пропущено байт при поиске начала кадра: %1", "%1 bytes skipped while resynchronising"},
    {"VCRC", "Ошибка CRC", "CRC error"},
    {"ECONNECTING", "Соединение с %1", "Connecting to %1"},
    {"ECONNECTED", "Соединение установлено", "Connected"},
    {"ECONNECTFAILED", "Соединение не установлено: %1", "Connect failed: %1"},
    {"EDISCONNECTED", "Соединение закрыто", "Disconnected"},
    {"ELOST", "Связь потеряна: %1", "Connection lost: %1"},
    {"ERECONNECT", "Повторное соединение, попытка %1", "Reconnect, try %1"},
    {"ETIMEOUT", "Нет ответа на транзакцию %1 (тайм-аут)", "Time-out, transaction %1"},
    {"DTIME", "Время", "Time"},
    {"DSINCE", "От начала соединения, мкс", "Since connect, µs"},
    {"DSENT", "Отправлено байт", "Bytes sent"},
    {"DRECEIVED", "Принято байт", "Bytes received"},
    {"DBYTES", "Байт", "Bytes"},
    {"DTRANSACTION", "Транзакция", "Transaction"},
    {"DPROTOCOL", "Протокол", "Protocol"},
    {"DLENGTH", "Длина", "Length"},
    {"DUNIT", "Устройство", "Unit"},
    {"DADDRESS", "Адрес устройства", "Device address"},
    {"DFUNCTION", "Функция", "Function"},
    {"DSTART", "Первый регистр", "Start register"},
    {"DCOUNT", "Количество", "Count"},
    {"DBYTECOUNT", "Байт данных", "Byte count"},
    {"DREGISTER", "Регистр", "Register"},
    {"DVALUE", "Значение", "Value"},
    {"DEXCEPTION", "Исключение", "Exception"},
    {"DCRC", "CRC", "CRC"},
    {"DCRCOK", "верна", "correct"},
    {"DCRCBAD", "неверна", "wrong"},
    {"DPROBE", "Проверка связи (только заголовок)", "Keep-alive probe (header only)"},
    {"DNOFRAME", "Не кадр Modbus", "Not a Modbus frame"},
    {"DINCOMPLETE", "Кадр неполон", "Frame incomplete"},
    {"DDATA", "Данные", "Data"},
    {"FN3", "чтение регистров", "Read Holding Registers"},
    {"FN6", "запись регистра", "Write Single Register"},
    {"FN16", "запись регистров", "Write Multiple Registers"},
    {"BTTRAFFIC", "Обмен...", "Traffic..."},
    {"CPSAVE", "Сохранить обмен", "Save traffic"},
    {"FTTXT", "Текстовые файлы", "Text files"},
    {"ERSAVE", "Не удалось сохранить обмен в файл", "Unable to save the traffic to the file"},
};

// Entry i belongs to control i of kWTrafficControls and kind i of kWTrafficKinds, so an entry
// added or moved here needs the same change in both arrays. WTCHMFILE holds a per-language file
// name, not a translation.
constexpr TLocExtraText kWTrafficTexts[] = {
    {"WTCHMFILE", "zq485cl_ru", "zq485cl_en"},
    {"WTCAPTION", "Обмен по сети", "Traffic monitor"},
    {"WTALL", "Все записи", "All entries"},
    {"WTPROBLEMS", "Только проблемы", "Problems only"},
    {"WTPAUSE", "Пауза", "Pause"},
    {"WTCOPY", "Копировать", "Copy"},
    {"WTSAVE", "Сохранить...", "Save..."},
    {"WTCLEAR", "Очистить", "Clear"},
    {"WTCLOSE", "Закрыть", "Close"},
    {"WTFILTER", "Показать:", "Show:"},
};
// "Self" appears twice, once for WTCHMFILE and once for WTCAPTION, and each has its own kind.
constexpr std::string_view kWTrafficControls[] = {
    "Self", "Self", "rbAll", "rbProblems", "cbPause", "btCopy", "btSave", "btClear", "btClose", "lbFilter",
};
// There is one kind per entry, in the same order. lbFilter gets 1, the kind that kRtuSettingsForm
// uses for its label caption.
constexpr std::uint8_t kWTrafficKinds[] = {13, 12, 8, 8, 4, 3, 3, 3, 3, 1};
// These checks fail the build if a control name or kind is missing or extra. Without them, later
// texts would pair with the wrong controls.
static_assert(std::size(kWTrafficControls) == std::size(kWTrafficTexts));
static_assert(std::size(kWTrafficKinds) == std::size(kWTrafficTexts));

} // namespace

const TLocExtraGroupData kLocGroupTraffic{"TRAFFIC", kTrafficTexts};
// TRAFFIC registers with no controls, while WTRAFFIC also passes the two parallel arrays.
const TLocExtraGroupData kLocGroupWTraffic{"WTRAFFIC", kWTrafficTexts, kWTrafficControls, kWTrafficKinds};

} // namespace zq::i18n
