/*
 * Holds the FILEPLACES texts in Russian and English about files that could not be read, written,
 * created or opened, and about where settings and help are kept.
 */
#include "FilePlaceTexts.h"

namespace zq::i18n {

namespace {

// Several entries are halves of one message. READONLY1 and READONLY2 read as the words before and
// after a folder name, and UPDATE1 and UPDATE2 read as the words that follow a file name.
constexpr TLocExtraText kTexts[] = {
    {"READ", "Не удалось прочитать файл", "Unable to read"},
    {"WRITE", "Не удалось записать файл", "Unable to write to"},
    {"RWSCREATE", "Не удалось создать файл", "Cannot create file"},
    {"RWSOPEN", "Не удалось открыть файл", "Cannot open file"},
    {"RWSLINE", "строка", "line"},
    {"RWSNOTINT", "не целое число. Строки до неё загружены.",
     "is not a valid integer value. The lines before it have been loaded."},
    {"READONLY1", "Настройки и устройства читаются из папки", "Settings and devices are read from"},
    {"READONLY2", "в которую нельзя записать: изменения там не сохранятся.",
     "which cannot be written: changes will not be kept there."},
    {"HELPFILE", "Не найдена программа, чтобы открыть справку. Файл справки:",
     "No program to open the help was found. The help file is:"},
    {"UPDATE1", "уже существует.", "already exists."},
    {"UPDATE2", "Описание устройства в нём будет обновлено, остальное содержимое файла останется. Обновить файл?",
     "Its device description will be updated; the rest of the file stays as it is. Update the file?"},
};

} // namespace

// Registered under the header's kLocGroupFilePlaces name.
const TLocExtraGroupData kFilePlaceTexts{kLocGroupFilePlaces, kTexts};

} // namespace zq::i18n
