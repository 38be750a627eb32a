#pragma once
// Merged heading cells: in a heading row, neighbouring cells with equal texts are drawn as one
// cell whose text is centred over the whole run, each cell painting its own slice.

#include <span>
#include <string>

namespace zq::grid {

struct THeadingRun {
    int Offset = 0;        // width of the run's cells left of this one
    int Width = 0;         // width of the whole run
    bool Leftmost = true;  // the cell begins the run
    bool Rightmost = true; // the cell ends the run
};

// The run of cell col among texts (one per column) of widths.
[[nodiscard]] THeadingRun HeadingRunOf(std::span<const std::string> texts, std::span<const int> widths,
                                       int col);

// Left edge of a text of textWidth centred over the run, for the cell whose text area begins at
// textLeft: the cell then paints the part of the text that falls into it.
[[nodiscard]] constexpr int RunTextLeft(int textLeft, const THeadingRun& run, int textWidth) {
    return textLeft + (run.Width - textWidth) / 2 - run.Offset;
}

} // namespace zq::grid
