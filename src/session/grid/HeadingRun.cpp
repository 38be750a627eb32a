/*
 * Finds the run of equal neighbouring heading texts around one column and sums the widths left of
 * the column and across the run, which RunTextLeft uses to centre the text. For texts A, B, B, B
 * with widths 10, 20, 30, 40 and col 2, the run is columns 1..3, Offset 20 and Width 90, and the
 * cell neither begins nor ends the run.
 */
#include "session/grid/HeadingRun.h"

#include <algorithm>

namespace zq::grid {

THeadingRun HeadingRunOf(std::span<const std::string> texts, std::span<const int> widths, int col) {
    // Only columns present in both spans count; a col outside them gets the default run with width
    // 0.
    const int count = static_cast<int>(std::min(texts.size(), widths.size()));
    THeadingRun run;
    if (col < 0 || col >= count)
        return run;
    const auto at = [](auto list, int i) { return list[static_cast<std::size_t>(i)]; };
    int left = col;
    while (left > 0 && at(texts, left - 1) == at(texts, col))
        --left;
    int right = col;
    while (right + 1 < count && at(texts, right + 1) == at(texts, col))
        ++right;
    for (int i = left; i <= right; ++i) {
        if (i < col)
            run.Offset += at(widths, i);
        run.Width += at(widths, i);
    }
    run.Leftmost = left == col;
    run.Rightmost = right == col;
    return run;
}

} // namespace zq::grid
