/*
 * Maps grid column indices to roles for the two layouts, with and without the assignment column.
 * It also copies column widths between the grid and per-role settings slots, which are indexed by
 * role. GridColumns fixes the layout, and RoleOf is the lookup every other function here goes
 * through.
 */
#include "session/grid/GridColumns.h"

#include <algorithm>

namespace zq::grid {

TGridColumns GridColumns(bool withNames) {
    TGridColumns columns;
    columns.ColReg = 0;
    // Without names the layout is Reg 0, Prev 1, Cur 2, Need 3, count 4; with names each column
    // after Reg shifts right by one and the count is 5.
    columns.ColName = withNames ? 1 : -1;
    columns.ColPrev = withNames ? 2 : 1;
    columns.ColCur = columns.ColPrev + 1;
    columns.ColNeed = columns.ColPrev + 2;
    columns.ColCount = columns.ColNeed + 1;
    return columns;
}

std::optional<TGridRole> RoleOf(const TGridColumns& columns, int col) {
    if (col == columns.ColReg)
        return TGridRole::Reg;
    // The col >= 0 test keeps an absent assignment column (-1) from matching a negative index
    // passed in.
    if (col == columns.ColName && col >= 0)
        return TGridRole::Name;
    if (col == columns.ColPrev)
        return TGridRole::Prev;
    if (col == columns.ColCur)
        return TGridRole::Cur;
    if (col == columns.ColNeed)
        return TGridRole::Need;
    return std::nullopt;
}

std::array<int, kGridRoles> ColumnWidths(const TGridColumns& columns,
                                         const std::array<std::int32_t, kGridRoles>& slots) {
    // The result is indexed by column, not by role. In the four-column layout, widths[1] takes the
    // Prev slot (2), and widths[4] stays 0.
    std::array<int, kGridRoles> widths{};
    for (int col = 0; col < columns.ColCount; ++col) {
        if (const auto role = RoleOf(columns, col))
            widths[static_cast<std::size_t>(col)] = slots[WidthSlot(*role)];
    }
    return widths;
}

bool StoreColumnWidths(const TGridColumns& columns, std::span<const int> widths,
                       std::array<std::int32_t, kGridRoles>& slots) {
    bool changed = false;
    // Only columns present in both the layout and widths are stored; extra widths are ignored, and
    // slots of columns not covered keep their values.
    const int count = std::min(columns.ColCount, static_cast<int>(widths.size()));
    for (int col = 0; col < count; ++col) {
        const auto role = RoleOf(columns, col);
        if (!role)
            continue;
        auto& slot = slots[WidthSlot(*role)];
        if (slot != widths[static_cast<std::size_t>(col)]) {
            slot = widths[static_cast<std::size_t>(col)];
            changed = true;
        }
    }
    return changed;
}

// Reg and Name share their first-row key, as do Prev, Cur and Need, so neighbouring first-row
// texts are equal and can be drawn as one merged cell.
THeadingKeys HeadingKeys(TGridRole role) {
    switch (role) {
    case TGridRole::Reg:
        return {"CPGCREG", "CPGCADDR"};
    case TGridRole::Name:
        return {"CPGCREG", "CPGCNAME"};
    case TGridRole::Prev:
        return {"CPGCVAL", "CPGCPREV"};
    case TGridRole::Cur:
        return {"CPGCVAL", "CPGCCUR"};
    case TGridRole::Need:
        return {"CPGCVAL", "CPGCNEED"};
    }
    return {};
}

} // namespace zq::grid
