#pragma once
// The columns of the register grid by role. The grid has five columns when the shown group has a
// register with an assignment text, else four (the assignment column is dropped). Each role has
// a width slot in the settings (MWColWidth) that follows it from grid to grid.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zq::grid {

enum class TGridRole : std::uint8_t { Reg = 0, Name = 1, Prev = 2, Cur = 3, Need = 4 };

inline constexpr int kGridRoles = 5;
inline constexpr int kHeadingRows = 2;

// Column index of each role in the grid as last filled; ColName is -1 when the assignment column
// is absent.
struct TGridColumns {
    int ColReg = 0;
    int ColName = -1;
    int ColPrev = 1;
    int ColCur = 2;
    int ColNeed = 3;
    int ColCount = 4;

    friend bool operator==(const TGridColumns&, const TGridColumns&) = default;
};

[[nodiscard]] TGridColumns GridColumns(bool withNames);

// The role of a column, or none for an index outside the grid.
[[nodiscard]] std::optional<TGridRole> RoleOf(const TGridColumns& columns, int col);

// Index into MWColWidth of the role (its slot).
[[nodiscard]] constexpr std::size_t WidthSlot(TGridRole role) {
    return static_cast<std::size_t>(role);
}

// The width each column of the grid takes from the slots of its role.
[[nodiscard]] std::array<int, kGridRoles> ColumnWidths(const TGridColumns& columns,
                                                       const std::array<std::int32_t, kGridRoles>& slots);

// Stores each column's width in the slot of its role where it differs; true when a slot changed.
bool StoreColumnWidths(const TGridColumns& columns, std::span<const int> widths,
                       std::array<std::int32_t, kGridRoles>& slots);

// Localizer keys (group MAIN) of a role's two heading rows.
struct THeadingKeys {
    std::string_view Row0;
    std::string_view Row1;
};
[[nodiscard]] THeadingKeys HeadingKeys(TGridRole role);

} // namespace zq::grid
