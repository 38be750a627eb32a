/*
 * Reduces one series over [from, to) to per-column summaries for drawing. Decimate walks the
 * column edges once and uses LowerBound to find each column's samples. FirstValue and LastValue
 * trim gaps off each column's ends, and the series' MinMax and HasGap fill in the column. The
 * index of the last drawn value is carried from column to column, so a gap anywhere between two
 * drawn values sets BreakBefore, even across empty columns.
 */
#include "TrendDecimation.h"

#include <cmath>

namespace zq::trend {

namespace {

// Index of the first value (not a gap) in [first, last), or last.
std::size_t FirstValue(const TTrendSeries& series, std::size_t first, std::size_t last) {
    while (first < last && std::isnan(series[first].Value)) {
        ++first;
    }
    return first;
}

// Index of the last value in [first, last), or last when there is none.
std::size_t LastValue(const TTrendSeries& series, std::size_t first, std::size_t last) {
    // Counts down from last, so an empty range returns at once and no index goes below first.
    for (std::size_t i = last; i > first; --i) {
        if (!std::isnan(series[i - 1].Value)) {
            return i - 1;
        }
    }
    return last;
}

} // namespace

TTrendDecimation Decimate(const TTrendSeries& series, TTrendTime from, TTrendTime to, int columns) {
    TTrendDecimation result;
    if (columns <= 0 || from >= to) {
        return result;
    }
    result.Columns.resize(static_cast<std::size_t>(columns));
    const double width = static_cast<double>(to - from) / columns;
    std::size_t begin = series.LowerBound(from);
    // The previous value's index (for the gap test) and whether there is one.
    std::optional<std::size_t> previous;
    // When the sample just before from is a gap, neither Before nor previous is set, and the first
    // drawn column tests no break.
    if (begin > 0 && !std::isnan(series[begin - 1].Value)) {
        previous = begin - 1;
        result.Before = series[begin - 1].Value;
    }
    for (int c = 0; c < columns; ++c) {
        const TTrendTime edge =
            c + 1 == columns ? to : from + static_cast<TTrendTime>(std::ceil(width * (c + 1)));
        const std::size_t end = series.LowerBound(edge);
        const std::size_t first = FirstValue(series, begin, end);
        if (first < end) {
            TTrendColumn& column = result.Columns[static_cast<std::size_t>(c)];
            const std::size_t last = LastValue(series, first, end);
            column.HasValue = true;
            // Takes the range from the first to the last value inclusive, so gaps inside the
            // column drop out but every extreme value is kept.
            series.MinMax(first, last + 1, column.Lo, column.Hi);
            column.First = series[first].Value;
            column.Last = series[last].Value;
            // Checks only the samples strictly between the previous drawn value and this first
            // one: with previous 10 and first 14, samples 11 to 13 are checked.
            column.BreakBefore = previous && series.HasGap(*previous + 1, first);
            previous = last;
        }
        begin = end;
    }
    if (begin < series.Size()) {
        const std::size_t next = FirstValue(series, begin, series.Size());
        // After is set only when the first sample at or after to is itself a value (next == begin)
        // and no gap lies between it and the last drawn value.
        if (next == begin && !(previous && series.HasGap(*previous + 1, next))) {
            result.After = series[next].Value;
        }
    }
    return result;
}

bool RangeOf(const TTrendSeries& series, TTrendTime from, TTrendTime to, double& lo, double& hi) {
    return series.MinMax(series.LowerBound(from), series.LowerBound(to), lo, hi);
}

} // namespace zq::trend
