#pragma once
// The validating operations through which every register group, register
// property and the register offset enter a settings record. Each takes its
// values as texts (from a dialog or a file), refuses anything malformed by
// returning false and then leaves the record unchanged, and keeps both lists
// sorted and free of overlaps.

#include <string_view>

#include "VelquaSettings.h"

namespace zq {

// Which rule refused an entry, for a dialog to name it.
enum class TEntryRefusal {
    None,      // stored
    Value,     // a field is no canonical number, or a value is outside its kind
    Period,    // the update period is outside 25 ms to 24 h, or no unit is chosen
    Range,     // first above last, or with the offset past 65535
    Overlap,   // the group's registers overlap another group's
    Duplicate, // another register has the address
    Kind,      // no value kind
};

// Stores one group. Index -1 (or any index outside 0..count) adds; an
// existing index replaces that group, which moves to its sorted place.
// UnitText is a period unit index "0".."3"; EnText a yes/no text.
[[nodiscard]] bool SetMBURHGroup(TVelquaSettings& S, int Index, std::string_view LoText,
                                 std::string_view HiText, std::string_view PerText, std::string_view UnitText,
                                 std::string_view EnText, std::string_view NameText,
                                 TEntryRefusal* Why = nullptr);

// Stores one register's properties, as SetMBURHGroup does for groups. MinText
// and MaxText are the kind's full range as decimal text.
[[nodiscard]] bool SetMBURHProps(TVelquaSettings& S, int Index, std::string_view AddrText,
                                 std::string_view NameText, std::string_view ReadOnlyText,
                                 std::string_view TypeText, std::string_view MinText,
                                 std::string_view MaxText, TEntryRefusal* Why = nullptr);

// Removes the entry at Index (0..count-1); any other index is refused.
[[nodiscard]] bool DeleteMBURHGroup(TVelquaSettings& S, int Index);
[[nodiscard]] bool DeleteMBURHProps(TVelquaSettings& S, int Index);

// Sets the register offset unless it would push a group or a register past
// 65535. A non-canonical text that still reads as a number (or a non-number,
// read as 0) is applied but reported false.
[[nodiscard]] bool SetMBURHOffset(TVelquaSettings& S, std::string_view Text);

} // namespace zq
