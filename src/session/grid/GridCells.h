#pragma once
// Texts of the register grid's data cells, taken from the shown window one cell at a time.

#include "engine/TransferWindow.h"
#include "session/grid/GridColumns.h"

#include <string>
#include <string_view>

namespace zq::grid {

// True when some register of the window has an assignment text (the grid then shows the
// assignment column).
[[nodiscard]] bool HasAssignments(const engine::TMBUTransferWindow& window);

// The text of data row `row` (0 for the window's first register) in grid column col: the
// register number, its assignment, the previous and current value in the register's kind, and
// the value to write ("--------" when the register cannot be written, one blank when nothing
// waits). The values are empty until the register was read (and the previous one until it was read
// twice): the window's zeros before that were never read. Empty outside the window or without one.
[[nodiscard]] std::string GridCellText(const engine::TMBUTransferWindow* window, const TGridColumns& columns,
                                       int row, int col, std::string_view decimalSeparator);

// True for a value cell whose register's last read failed: the value shown is an old one.
[[nodiscard]] bool GridCellOld(const engine::TMBUTransferWindow* window, const TGridColumns& columns, int row,
                               int col);

} // namespace zq::grid
