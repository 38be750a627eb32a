#pragma once
// The readings of one register over a session: time-stamped values in blocks that never move
// once written, with each run of kSpan samples summarised by its lowest and highest value, so
// that a chart of millions of samples reads a few thousand summaries per redraw.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zq::trend {

// Milliseconds of the program's date-time scale (local time).
using TTrendTime = std::int64_t;

// One reading. A gap (a failed exchange, a lost link) is a sample whose value is NaN: lines are
// never drawn across it. Stored in 12 bytes (a 32-bit offset from its block's start and the
// value) plus its share of the summaries.
struct TTrendSample {
    TTrendTime Time = 0;
    double Value = 0.0;
};

class TTrendSeries {
public:
    // Samples per block (the unit of memory) and per summary (the unit of a fast minimum/maximum).
    static constexpr std::size_t kBlock = 8192;
    static constexpr std::size_t kSpan = 64;

    // Times must not go backwards; a sample older than the last is stamped with the last time.
    void Append(TTrendTime time, double value);
    // A break in the readings at this time; a gap right after another gap is not repeated.
    void AppendGap(TTrendTime time);

    [[nodiscard]] std::size_t Size() const { return FSize; }
    [[nodiscard]] bool Empty() const { return FSize == 0; }
    [[nodiscard]] TTrendSample operator[](std::size_t i) const {
        const TBlock& block = *FBlocks[i / kBlock];
        return TTrendSample{block.Base + block.Offsets[i % kBlock], block.Values[i % kBlock]};
    }
    [[nodiscard]] TTrendSample Back() const { return (*this)[FSize - 1]; }

    // The first sample at or after time (Size() when none).
    [[nodiscard]] std::size_t LowerBound(TTrendTime time) const;
    // The value in force at time: the last sample at or before it, nullopt before the first or
    // inside a gap.
    [[nodiscard]] std::optional<double> ValueAt(TTrendTime time) const;

    // Lowest and highest value of the samples first .. last - 1 (gaps left out); false when
    // there is no value among them.
    bool MinMax(std::size_t first, std::size_t last, double& lo, double& hi) const;
    // True when a gap lies among the samples first .. last - 1.
    [[nodiscard]] bool HasGap(std::size_t first, std::size_t last) const;

    // Bytes held, for the memory budget.
    [[nodiscard]] std::size_t Bytes() const;

private:
    struct TSummary {
        double Lo;
        double Hi;
        bool Gap;
    };
    struct TBlock {
        TTrendTime Base = 0;
        std::uint32_t Offsets[kBlock];
        double Values[kBlock];
        TSummary Summaries[kBlock / kSpan];
    };
    void Store(TTrendTime time, double value);
    [[nodiscard]] double ValueOf(std::size_t i) const { return FBlocks[i / kBlock]->Values[i % kBlock]; }
    [[nodiscard]] const TSummary& Summary(std::size_t span) const {
        return FBlocks[span / (kBlock / kSpan)]->Summaries[span % (kBlock / kSpan)];
    }

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    std::size_t FSize = 0;
};

} // namespace zq::trend
