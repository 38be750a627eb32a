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
#include <vector>

namespace zq::scan {

struct TRegisterRange {
    std::uint16_t From = 0;
    std::uint16_t To = 0; // inclusive
    bool operator==(const TRegisterRange&) const = default;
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
