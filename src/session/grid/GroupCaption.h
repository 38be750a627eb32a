#pragma once
// Tab captions of the register groups and the search back from a caption to its group.

#include "engine/Connection.h"
#include "engine/TransferWindow.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zq::grid {

using TWindowList = std::span<const std::unique_ptr<engine::TMBUTransferWindow>>;

// "7" for a one-register group, "100 - 119" for more; followed by two blanks and the group's
// title when it has one. A group of another table than holding registers starts with the
// table's short name and a colon: "Coils: 0 - 15  Relays".
[[nodiscard]] std::string GroupCaption(const engine::TMBUTransferWindow& window);
// The short name of a table in a caption; empty for holding registers.
[[nodiscard]] std::string GroupTableTag(TModBusTable table);

// Index of the window whose caption this is (the title after two blanks is ignored), or -1 when
// the caption does not parse or no window has that first register and count. Searches from the
// last window.
[[nodiscard]] int FindGroupIndex(TWindowList windows, std::string_view caption);
// -1 without an engine.
[[nodiscard]] int FindGroupIndex(const engine::TMBUConnection* engine, std::string_view caption);

} // namespace zq::grid
