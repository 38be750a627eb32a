/*
 * Answers per-cell questions for the register grid from one transfer window: whether any register
 * has an assignment title, what a data cell shows, and whether a value cell shows an old value.
 * Row r is register First() + r. The column's role comes from RoleOf on the TGridColumns layout,
 * so callers must pass the same layout the grid was built with.
 */
#include "session/grid/GridCells.h"

namespace zq::grid {

bool HasAssignments(const engine::TMBUTransferWindow& window) {
    const auto& record = window.Record();
    if (record.Properties == nullptr || record.Properties->Count() == 0)
        return false;
    // Walks the rows from last to first and stops at the first title found.
    for (std::uint32_t i = window.Count(); i-- > 0;) {
        // Properties are keyed by First + i - Offset rather than by the register: with First 100,
        // Offset 100 and i 3, address 3 is looked up.
        const auto address = static_cast<std::uint16_t>(window.First() + i - window.Offset());
        if (const auto* entry = record.Properties->Find(address); entry != nullptr && !entry->Title.empty())
            return true;
    }
    return false;
}

std::string GridCellText(const engine::TMBUTransferWindow* window, const TGridColumns& columns, int row,
                         int col, std::string_view decimalSeparator) {
    // No window, a negative row or a row past the end gives an empty cell.
    if (window == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= window->Count())
        return {};
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    const auto role = RoleOf(columns, col);
    if (!role)
        return {};
    switch (*role) {
    case TGridRole::Reg:
        return std::to_string(reg);
    case TGridRole::Name:
        return window->ColumnText(engine::colRegisterName, reg, decimalSeparator);
    case TGridRole::Prev:
        if (!window->HasPrevValue(reg))
            return {};
        return window->ColumnText(engine::colPrevValue, reg, decimalSeparator);
    case TGridRole::Cur:
        if (!window->HasValue(reg))
            return {};
        return window->ColumnText(engine::colValue, reg, decimalSeparator);
    case TGridRole::Need:
        // The write column is never blanked here; its text comes straight from the window.
        return window->ColumnText(engine::colWriteValue, reg, decimalSeparator);
    }
    return {};
}

bool GridCellOld(const engine::TMBUTransferWindow* window, const TGridColumns& columns, int row, int col) {
    if (window == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= window->Count())
        return false;
    const auto role = RoleOf(columns, col);
    // Register, name and write columns, and indices with no role, are never marked old.
    if (role != TGridRole::Prev && role != TGridRole::Cur)
        return false;
    const auto reg = static_cast<std::uint16_t>(window->First() + static_cast<std::uint32_t>(row));
    return window->ValueOld(reg) && window->HasValue(reg);
}

} // namespace zq::grid
