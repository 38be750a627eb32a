#pragma once
// What a chart draws of one series across a span of time split into pixel columns: per column
// the lowest and highest value (so no peak is ever lost, however many samples share a column)
// and the first and last value (to join the column to its neighbours), and whether a gap
// separates it from the previous column with a value.

#include "TrendSeries.h"

#include <optional>
#include <vector>

namespace zq::trend {

struct TTrendColumn {
    bool HasValue = false;
    double Lo = 0.0;
    double Hi = 0.0;
    double First = 0.0;
    double Last = 0.0;
    // A gap lies between this column's first value and the previous value (in an earlier
    // column, or before the span): draw no line into this column.
    bool BreakBefore = false;
};

struct TTrendDecimation {
    std::vector<TTrendColumn> Columns;
    // The value just before the span and just after it, when no gap intervenes, so that lines
    // run to the edges of the chart.
    std::optional<double> Before;
    std::optional<double> After;
};

// Splits [from, to) into `columns` equal slices (columns > 0, from < to).
[[nodiscard]] TTrendDecimation Decimate(const TTrendSeries& series, TTrendTime from, TTrendTime to,
                                        int columns);

// The lowest and highest value in [from, to); false when there is none.
bool RangeOf(const TTrendSeries& series, TTrendTime from, TTrendTime to, double& lo, double& hi);

} // namespace zq::trend
