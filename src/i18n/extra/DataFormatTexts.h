#pragma once
// Texts of the Modbus tables and value formats: table and format names, the log's request
// lines of the other tables, the grid's marks and the value entry's refusals.

#include "i18n/LocExtraGroups.h"

namespace zq::i18n {

inline constexpr std::string_view kDataFormatGroup = "DATAFMT";

extern const TLocExtraGroupData kDataFormatTexts;

// A text of the group in the current language (English while the group is not registered).
inline std::string DataFormatText(std::string_view key) {
    return LocExtraText(kDataFormatTexts, key);
}

} // namespace zq::i18n
