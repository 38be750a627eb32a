/*
 * Tests how equal neighbouring headings merge. HeadingRunOf finds the run of adjacent columns with
 * the same text around a column, giving that column's offset into the run, the run's total width
 * and whether it is the run's first or last column. RunTextLeft places a text centred over the
 * run, so every cell of the run computes the same start and paints its own slice.
 */
#include "session/grid/HeadingRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq::grid {
namespace {

TEST(HeadingRun, EqualNeighboursMerge) {
    const std::vector<std::string> texts = {"Register", "Register", "Value", "Value", "Value"};
    const std::vector<int> widths = {60, 250, 80, 70, 90};
    struct Case {
        int Col;
        THeadingRun Run;
    };
    // Column 3 lies 80 into the "Value" run, whose width is 80 + 70 + 90 = 240; the "Register" run
    // is 60 + 250 = 310 wide.
    const Case cases[] = {
        {0, {0, 310, true, false}},   {1, {60, 310, false, true}},  {2, {0, 240, true, false}},
        {3, {80, 240, false, false}}, {4, {150, 240, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Col);
        const THeadingRun run = HeadingRunOf(texts, widths, c.Col);
        EXPECT_EQ(run.Offset, c.Run.Offset);
        EXPECT_EQ(run.Width, c.Run.Width);
        EXPECT_EQ(run.Leftmost, c.Run.Leftmost);
        EXPECT_EQ(run.Rightmost, c.Run.Rightmost);
    }
}

TEST(HeadingRun, DifferentTextsStandAlone) {
    const std::vector<std::string> texts = {"Address", "Previous", "Current"};
    const std::vector<int> widths = {60, 80, 80};
    // A column whose neighbours differ is a run of its own: offset 0, its own width, and both
    // ends.
    const THeadingRun run = HeadingRunOf(texts, widths, 1);
    EXPECT_EQ(run.Offset, 0);
    EXPECT_EQ(run.Width, 80);
    EXPECT_TRUE(run.Leftmost && run.Rightmost);
}

TEST(HeadingRun, TextCentredOverTheRunEachCellPaintingItsSlice) {
    const std::vector<std::string> texts = {"Value", "Value", "Value"};
    const std::vector<int> widths = {80, 80, 80};
    // A text 40 wide over 240 starts 100 from the run's left: inside the second cell.
    EXPECT_EQ(RunTextLeft(0, HeadingRunOf(texts, widths, 0), 40), 100);
    EXPECT_EQ(RunTextLeft(80, HeadingRunOf(texts, widths, 1), 40), 100);
    EXPECT_EQ(RunTextLeft(160, HeadingRunOf(texts, widths, 2), 40), 100);
}

} // namespace
} // namespace zq::grid
