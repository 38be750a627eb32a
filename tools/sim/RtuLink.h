#pragma once
// RTU over TCP for the simulator: requests are cut from the stream as unit id, PDU and CRC and
// handed to the Modbus TCP service in an MBAP frame; its replies go back with the CRC in place
// of the MBAP header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zq::sim {

enum class RtuCut {
    NeedMore, // no whole request yet
    Request,  // the first size bytes are a request whose CRC checks
    Skip,     // the first byte starts no request (bad CRC, noise): drop it and look again
};

struct RtuCutResult {
    RtuCut kind = RtuCut::NeedMore;
    std::size_t size = 0;
};

// A request's length comes from its function: 9 + byte count for 15 and 16, else 8 (the
// functions that read or write one thing by address and quantity or value).
[[nodiscard]] RtuCutResult CutRtuRequest(std::span<const std::uint8_t> input);

// The MBAP frame (transaction id 0) carrying the request's unit id and PDU.
[[nodiscard]] std::vector<std::uint8_t> RtuToMbap(std::span<const std::uint8_t> request);

// The RTU frame of an MBAP reply; with corruptCrc its CRC is made wrong.
[[nodiscard]] std::vector<std::uint8_t> MbapToRtu(std::span<const std::uint8_t> reply, bool corruptCrc);

} // namespace zq::sim
