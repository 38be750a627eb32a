#pragma once
// The six address bytes a device of this family keeps in registers 126 to 131, copied as
// "00-1A-B2-01-02-FF" when register 1 identifies such a device and all seven values are fresh.

#include "DateTime.h"
#include "session/grid/GroupCaption.h"

#include <optional>
#include <string>

namespace zq::grid {

// Reads older than this do not count.
inline constexpr double kAddressBytesMaxAgeMs = 5 * 60 * 1000;

// The text to copy, or nothing when register 1 is not read recently or lies outside 8..15, or
// when registers 126 to 131 are not all read recently in one window and at most 255 each.
// Register numbers as the grid shows them.
[[nodiscard]] std::optional<std::string> AddressBytesText(TWindowList windows, TDateTime now);

} // namespace zq::grid
