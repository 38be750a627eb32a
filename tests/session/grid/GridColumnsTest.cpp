#include "session/grid/GridColumns.h"

#include <gtest/gtest.h>

#include <vector>

namespace zq::grid {
namespace {

using Slots = std::array<std::int32_t, kGridRoles>;

TEST(GridColumns, AssignmentColumnOnlyWithNames) {
    const TGridColumns five = GridColumns(true);
    EXPECT_EQ(five, (TGridColumns{0, 1, 2, 3, 4, 5}));
    const TGridColumns four = GridColumns(false);
    EXPECT_EQ(four, (TGridColumns{0, -1, 1, 2, 3, 4}));
    EXPECT_EQ(RoleOf(four, 1), TGridRole::Prev);
    EXPECT_EQ(RoleOf(four, 4), std::nullopt);
    EXPECT_EQ(RoleOf(four, -1), std::nullopt);
    EXPECT_EQ(RoleOf(five, 1), TGridRole::Name);
}

TEST(GridColumns, WidthsComeFromTheSlotsOfTheRoles) {
    const Slots slots = {60, 250, 81, 82, 83};
    EXPECT_EQ(ColumnWidths(GridColumns(true), slots), (std::array<int, 5>{60, 250, 81, 82, 83}));
    // Four columns at the first show: slots 1, 3, 4, 5.
    const auto four = ColumnWidths(GridColumns(false), slots);
    EXPECT_EQ((std::vector<int>(four.begin(), four.begin() + 4)), (std::vector<int>{60, 81, 82, 83}));
}

TEST(GridColumns, SizingPreviousInFourColumnsThenShowingAssignments) {
    Slots slots = {60, 250, 80, 80, 80};
    // The user widens "Previous" (column 1 of four).
    const std::vector<int> sized = {60, 140, 80, 80};
    EXPECT_TRUE(StoreColumnWidths(GridColumns(false), sized, slots));
    EXPECT_EQ(slots, (Slots{60, 250, 140, 80, 80}));
    // A group with assignments: the assignment column keeps its own width.
    EXPECT_EQ(ColumnWidths(GridColumns(true), slots), (std::array<int, 5>{60, 250, 140, 80, 80}));
    // Storing what is shown changes nothing.
    const std::vector<int> shown = {60, 250, 140, 80, 80};
    EXPECT_FALSE(StoreColumnWidths(GridColumns(true), shown, slots));
    // Sizing "To write" in five columns lands in slot 5.
    const std::vector<int> needSized = {60, 250, 140, 80, 33};
    EXPECT_TRUE(StoreColumnWidths(GridColumns(true), needSized, slots));
    EXPECT_EQ(slots, (Slots{60, 250, 140, 80, 33}));
}

TEST(GridColumns, HeadingKeysMergeRegisterAndValue) {
    EXPECT_EQ(HeadingKeys(TGridRole::Reg).Row0, HeadingKeys(TGridRole::Name).Row0);
    EXPECT_EQ(HeadingKeys(TGridRole::Prev).Row0, "CPGCVAL");
    EXPECT_EQ(HeadingKeys(TGridRole::Need).Row0, "CPGCVAL");
    EXPECT_EQ(HeadingKeys(TGridRole::Reg).Row1, "CPGCADDR");
    EXPECT_EQ(HeadingKeys(TGridRole::Need).Row1, "CPGCNEED");
}

} // namespace
} // namespace zq::grid
