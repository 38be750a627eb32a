/*
 * Holds the TREND texts in Russian and English for the trend window, its register list, exports to
 * CSV and PNG, and recording to a CSV file.
 */
#include "TrendTexts.h"

namespace zq::i18n {

namespace {

// FULL quotes a limit of 16 registers and EMPTY quotes the Ctrl+G shortcut. Both are only words,
// so a change to the limit or the key has to be repeated here. RECORDING, RECSTOPPED and WRITEERR
// read as lead-ins to a file name.
constexpr TLocExtraText kTexts[] = {
    {"BTTREND", "Тренд", "Trend"},
    {"BTRECORD", "Запись в CSV...", "Record to CSV..."},
    {"BTSTOPREC", "Остановить запись", "Stop recording"},
    {"WCAPTION", "Тренд", "Trend"},
    {"FOLLOW", "Следить", "Follow"},
    {"AUTOSCALE", "Автомасштаб", "Auto scale"},
    {"MIN", "Мин.", "Min"},
    {"MAX", "Макс.", "Max"},
    {"REMOVE", "Убрать", "Remove"},
    {"EXPCSV", "Экспорт CSV...", "Export CSV..."},
    {"EXPPNG", "Экспорт PNG...", "Export PNG..."},
    {"HELP", "Справка", "Help"},
    {"COLREG", "Регистр", "Register"},
    {"COLNAME", "Назначение", "Assignment"},
    {"COLLAST", "Последнее", "Latest"},
    {"COLCURSOR", "У курсора", "At cursor"},
    {"EMPTY", "Выберите регистр в таблице и нажмите Ctrl+G, чтобы добавить его в тренд.",
     "Select a register in the grid and press Ctrl+G to add it to the trend."},
    {"NOREGISTER", "Выберите регистр в таблице.", "Select a register in the grid."},
    {"RECORDING", "Запись в", "Recording to"},
    {"RECSTOPPED", "Запись остановлена:", "Recording stopped:"},
    {"WRITEERR", "Невозможно записать в", "Unable to write to"},
    {"CSVFILTER", "Файлы CSV (*.csv)", "CSV files (*.csv)"},
    {"PNGFILTER", "Изображения PNG (*.png)", "PNG images (*.png)"},
    {"FULL", "В тренде уже 16 регистров: уберите один, чтобы добавить другой.",
     "The trend already shows 16 registers: remove one to add another."},
    {"BADRANGE", "Минимум должен быть меньше максимума.", "The minimum must be below the maximum."},
};

} // namespace

// The group name is written out here, so lookups must use the same spelling.
const TLocExtraGroupData kLocGroupTrend{"TREND", kTexts};

} // namespace zq::i18n
