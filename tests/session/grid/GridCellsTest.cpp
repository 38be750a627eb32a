/*
 * Tests the grid's cell helpers against windows from the fixture. HasAssignments decides whether
 * any register of a window carries a title, which brings in the name column. GridCellText gives
 * the text of a row and column, and GridCellOld says whether a shown value is stale. Rows count
 * from the window's first register, and the text uses the decimal separator passed in.
 */
#include "session/grid/GridCells.h"
#include "WindowsFixture.h"

#include <gtest/gtest.h>

namespace zq::grid::test {
namespace {

TEST(GridCells, AssignmentsDecideTheNameColumn) {
    TWindows windows;
    auto& plain = windows.Add(10, 5, "", 0);
    EXPECT_FALSE(HasAssignments(plain));
    // A title outside the window does not count; one on its last register does.
    windows.Properties.Set(20, "Elsewhere", false, false, false, false, false, 0, 0xFFFF);
    EXPECT_FALSE(HasAssignments(plain));
    windows.Properties.Set(14, "Last", false, false, false, false, false, 0, 0xFFFF);
    EXPECT_TRUE(HasAssignments(plain));
}

TEST(GridCells, AssignmentsAreLookedUpByStoredAddress) {
    TWindows windows;
    // Offset 40001: register 40005 is stored address 4.
    auto& window = windows.Add(40001, 10, "", 40001);
    windows.Properties.Set(4, "Pressure", false, false, false, false, false, 0, 0xFFFF);
    EXPECT_TRUE(HasAssignments(window));
    const TGridColumns columns = GridColumns(true);
    EXPECT_EQ(GridCellText(&window, columns, 4, columns.ColName, "."), "Pressure");
    EXPECT_EQ(GridCellText(&window, columns, 4, columns.ColReg, "."), "40005");
}

TEST(GridCells, TextsOfEveryColumn) {
    TWindows windows;
    windows.Properties.Set(101, "Level", true, true, true, false, false, 0x8000, 0x7FFF); // read-only
    windows.Properties.Set(102, "Letter", false, false, false, false, true, 0, 255);
    auto& window = windows.Add(100, 3);
    // Row 1 (register 101) gets two reads: 5 becomes the previous value, and 0xFFFB shows as
    // "-0,5" next to "+0,5".
    window.StoreValue(101, 5, 1.0);
    window.StoreValue(101, 0xFFFB, 1.0);
    window.StoreValue(102, 65, 1.0);
    // Row 2 has a pending write of 66 marked for writing, so its "to write" cell shows 'B' beside
    // the current 'A'.
    window.SetWriteValue(102, 66);
    window.SetState(102, engine::stMarkedForWriting);
    const TGridColumns c = GridColumns(true);
    struct Case {
        int Row;
        int Col;
        std::string Text;
    };
    // Row 3 is past the window's three rows, row -1 is before it and column 5 is past the columns;
    // each gives empty text.
    const Case cases[] = {
        {0, c.ColReg, "100"},   {0, c.ColName, ""},    {0, c.ColNeed, " "}, // nothing waits
        {1, c.ColPrev, "+0,5"}, {1, c.ColCur, "-0,5"}, {1, c.ColNeed, "--------"},
        {2, c.ColCur, "'A'"},   {2, c.ColNeed, "'B'"}, {2, c.ColName, "Letter"},
        {3, c.ColReg, ""},      {-1, c.ColCur, ""},    {0, 5, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.Row << "," << test.Col);
        EXPECT_EQ(GridCellText(&window, c, test.Row, test.Col, ","), test.Text);
    }
    // A null window yields empty text for any cell.
    EXPECT_EQ(GridCellText(nullptr, c, 0, c.ColReg, ","), "");
}

// The window's zeros were never read: nothing shows until a read stored a value (and a second one
// the previous value); after a failed read the values stay, marked old.
TEST(GridCells, ValuesShowOnceReadAndTurnOldAfterAFailedRead) {
    TWindows windows;
    auto& window = windows.Add(0, 2);
    const TGridColumns c = GridColumns(false);
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColCur, "."), "");
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColPrev, "."), "");
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColNeed, "."), " ");
    // A failed read before any stored value leaves the empty cells not old.
    window.MarkReadFailed(0);
    EXPECT_FALSE(GridCellOld(&window, c, 0, c.ColCur)) << "nothing shown is nothing old";

    window.StoreValue(0, 7, 1.0);
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColCur, "."), "7");
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColPrev, "."), "");
    // The second read turns the first value, 7, into the previous value.
    window.StoreValue(0, 8, 2.0);
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColPrev, "."), "7");
    EXPECT_FALSE(GridCellOld(&window, c, 0, c.ColCur));

    // After a failed read the values keep their text but turn old. The "to write" cell and other
    // registers are not affected.
    window.MarkReadFailed(0);
    EXPECT_EQ(GridCellText(&window, c, 0, c.ColCur, "."), "8");
    EXPECT_TRUE(GridCellOld(&window, c, 0, c.ColCur));
    EXPECT_TRUE(GridCellOld(&window, c, 0, c.ColPrev));
    EXPECT_FALSE(GridCellOld(&window, c, 0, c.ColNeed));
    EXPECT_FALSE(GridCellOld(&window, c, 1, c.ColCur)) << "another register";
    // A new successful read clears the old mark.
    window.StoreValue(0, 9, 3.0);
    EXPECT_FALSE(GridCellOld(&window, c, 0, c.ColCur));
}

} // namespace
} // namespace zq::grid::test
