/*
 * Holds the FILETYPES texts: names of file types for file dialog filters.
 */
#include "FileTypeTexts.h"

namespace zq::i18n {

namespace {

constexpr TLocExtraText kTexts[] = {
    {"RWS", "Файлы набора записей в регистры Modbus", "Modbus register write set files"},
};

} // namespace

const TLocExtraGroupData kFileTypeTexts{kLocGroupFileTypes, kTexts};

} // namespace zq::i18n
