#pragma once
// The register probe: which ranges of a span of holding registers one unit answers. The span is
// read in pieces no longer than a read may carry; a refused piece is halved down to pieces of
// finest registers, and the edges of each answering range are then searched register by
// register (a binary search). A unit refuses a read that touches any register it lacks, so an
// answering range shorter than twice finest can be missed: finest 1 finds every
// register, at a cost of up to twice a request per register of a refused span.

#include "ScanLink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::scan {

struct TRegisterRange {
    std::uint16_t From = 0;
    std::uint16_t To = 0; // inclusive
    bool operator==(const TRegisterRange&) const = default;
};

// The probe as questions and answers, for any link.
class TProbeRun {
public:
    // from..to: wire addresses, inclusive (from <= to). finest: clamped to 1 to 125.
    TProbeRun(std::uint8_t unit, std::uint16_t from, std::uint16_t to, std::size_t finest = 1);

    // The next read, or nullopt when the ranges are settled.
    [[nodiscard]] std::optional<TScanQuestion> Question() const;
    // Takes the answer to Question(): whether the unit answered it with data.
    void Take(bool answers);

    // Registers settled so far, of the span's total (the edge search after the span counts as
    // settled: it takes a few requests per range).
    [[nodiscard]] std::size_t Settled() const { return Settled_; }
    [[nodiscard]] std::size_t Total() const { return To_ - From_ + 1; }
    // Ascending, adjacent ranges joined; final once Question() gives nullopt.
    [[nodiscard]] const std::vector<TRegisterRange>& Answering() const { return Answering_; }

private:
    // The edge search of one answering range: the lowest start, then the highest end.
    struct TEdgeSearch {
        std::size_t Range = 0;
        bool Upper = false;
        std::uint32_t Low = 0;
        std::uint32_t High = 0;
    };

    void Add(std::uint32_t from, std::uint32_t to);
    // Moves on until a read is due or nothing is left to ask.
    void Settle();
    [[nodiscard]] TEdgeSearch EdgeSearch(std::size_t range, bool upper) const;
    std::pair<std::uint32_t, std::uint32_t> EdgeRead() const;

    std::uint8_t Unit_;
    std::uint32_t From_;
    std::uint32_t To_;
    std::size_t Finest_;
    std::size_t Settled_ = 0;
    // Pieces still to read, the next at the back.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Pieces_;
    std::optional<TEdgeSearch> Edge_;
    std::vector<TRegisterRange> Answering_;
    std::vector<TRegisterRange> Widened_;
};

struct TProbeResult {
    std::vector<TRegisterRange> Answering; // ascending, adjacent ranges joined
    std::size_t Requests = 0;
    bool Cancelled = false;
    std::optional<std::string> Unreachable;
};

// Called before each request with the registers settled so far of the span; false cancels.
using TProbeProgress = std::function<bool(std::size_t settled, std::size_t total)>;

// from..to: wire addresses, inclusive (from <= to).
// finest: 1 to 125.
[[nodiscard]] TProbeResult ProbeRegisters(TScanLink& link, std::uint8_t unit, std::uint16_t from,
                                          std::uint16_t to, std::size_t finest = 1,
                                          const TProbeProgress& progress = {});

// Cuts ranges into pieces of at most limit registers (groups a single read can fill).
[[nodiscard]] std::vector<TRegisterRange> SplitRanges(const std::vector<TRegisterRange>& ranges,
                                                      std::size_t limit);

} // namespace zq::scan
