/*
 * Stores samples in fixed blocks of kBlock, each with a base time, 32-bit offsets from it, the
 * values, and one summary per kSpan samples. Append keeps times non-decreasing and may pad a block
 * with gaps; Store alone allocates blocks and keeps summaries current. Reads go by index through
 * operator[], ValueOf and Summary. MinMax and HasGap visit single samples only at the unaligned
 * ends and whole summaries in between, so their cost is about the range divided by kSpan.
 */
#include "TrendSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zq::trend {

void TTrendSeries::AppendGap(TTrendTime time) {
    // A second break in a row adds nothing, so only one gap is stored.
    if (FSize > 0 && std::isnan(Back().Value)) {
        return;
    }
    Append(time, std::numeric_limits<double>::quiet_NaN());
}

void TTrendSeries::Append(TTrendTime time, double value) {
    if (FSize > 0) {
        // A time earlier than the last one is raised to it, keeping times sorted for LowerBound.
        time = std::max(time, Back().Time);
    }
    if (FSize % kBlock != 0 && time - FBlocks.back()->Base > TTrendTime{UINT32_MAX}) {
        // Weeks without a reading: the rest of the block becomes one gap, and a new block starts
        // at this time, so offsets stay 32-bit and indexing stays a division.
        const TTrendTime last = Back().Time;
        // The padding reuses the last time, so times stay in order; the new block then takes the
        // new time as its base.
        while (FSize % kBlock != 0) {
            Store(last, std::numeric_limits<double>::quiet_NaN());
        }
    }
    Store(time, value);
}

void TTrendSeries::Store(TTrendTime time, double value) {
    // A new block starts at each multiple of kBlock, and its first sample's time becomes the base,
    // so that sample's offset is 0.
    if (FSize % kBlock == 0) {
        FBlocks.push_back(std::make_unique<TBlock>());
        FBlocks.back()->Base = time;
    }
    TBlock& block = *FBlocks.back();
    const std::size_t at = FSize % kBlock;
    block.Offsets[at] = static_cast<std::uint32_t>(time - block.Base);
    block.Values[at] = value;
    TSummary& summary = block.Summaries[at / kSpan];
    const bool gap = std::isnan(value);
    // A span starts as an empty range (lo +inf, hi -inf); if every sample in it is a gap, lo stays
    // above hi.
    if (at % kSpan == 0) {
        summary =
            TSummary{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), gap};
    }
    if (gap) {
        summary.Gap = true;
    } else {
        summary.Lo = std::min(summary.Lo, value);
        summary.Hi = std::max(summary.Hi, value);
    }
    ++FSize;
}

std::size_t TTrendSeries::LowerBound(TTrendTime time) const {
    std::size_t lo = 0;
    std::size_t hi = FSize;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if ((*this)[mid].Time < time) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

std::optional<double> TTrendSeries::ValueAt(TTrendTime time) const {
    // The first sample after time is found, so after - 1 is the last at or before it: with samples
    // at 100 and 200, time 150 gives index 0.
    const std::size_t after = LowerBound(time + 1);
    if (after == 0) {
        return std::nullopt;
    }
    const double value = (*this)[after - 1].Value;
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return value;
}

bool TTrendSeries::MinMax(std::size_t first, std::size_t last, double& lo, double& hi) const {
    // An end past Size() is cut to it.
    last = std::min(last, FSize);
    lo = std::numeric_limits<double>::infinity();
    hi = -std::numeric_limits<double>::infinity();
    std::size_t i = first;
    auto take = [&](double v) {
        if (!std::isnan(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // Single samples up to a summary's edge, whole summaries, then single samples again.
    for (; i < last && i % kSpan != 0; ++i) {
        take(ValueOf(i));
    }
    // An all-gap summary has lo +inf and hi -inf, so it changes neither bound.
    for (; i + kSpan <= last; i += kSpan) {
        const TSummary& s = Summary(i / kSpan);
        lo = std::min(lo, s.Lo);
        hi = std::max(hi, s.Hi);
    }
    for (; i < last; ++i) {
        take(ValueOf(i));
    }
    // lo stays above hi only when no value was taken.
    return lo <= hi;
}

// Walks the range in the same three parts as MinMax and stops at the first gap; one summary's Gap
// flag stands for all kSpan of its samples.
bool TTrendSeries::HasGap(std::size_t first, std::size_t last) const {
    last = std::min(last, FSize);
    std::size_t i = first;
    for (; i < last && i % kSpan != 0; ++i) {
        if (std::isnan(ValueOf(i))) {
            return true;
        }
    }
    for (; i + kSpan <= last; i += kSpan) {
        if (Summary(i / kSpan).Gap) {
            return true;
        }
    }
    for (; i < last; ++i) {
        if (std::isnan(ValueOf(i))) {
            return true;
        }
    }
    return false;
}

std::size_t TTrendSeries::Bytes() const {
    // Counts every block whole, even the last, partly filled one, plus the pointer array's
    // capacity and the object itself.
    return FBlocks.size() * sizeof(TBlock) + FBlocks.capacity() * sizeof(FBlocks[0]) + sizeof(*this);
}

} // namespace zq::trend
