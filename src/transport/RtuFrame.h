#pragma once
// Modbus RTU frames carried over TCP by transparent converters: unit id, PDU, CRC-16. Pure
// functions over bytes, beside the MBAP frames of ModbusFrame.h.
//
// Nothing in an RTU frame ties a reply to its request, so the awaited reply is recognised by
// what the request fixes: its unit id, its function (or the exception form of it), its length
// (a read's byte count is twice the quantity asked, or one bit per coil or input) and, for writes, the echoed
// address (and quantity for functions 15 and 16). Anything else in the stream is skipped byte by byte until a
// frame that fits and whose CRC checks starts at the front.

#include "ModbusFrame.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zq {

namespace RtuOffset {
constexpr std::size_t UnitId = 0;
constexpr std::size_t FunctionCode = 1;
constexpr std::size_t Data = 2;
} // namespace RtuOffset

// Unit id, function code and CRC: what every RTU frame has besides its data.
constexpr std::size_t kRtuOverhead = 4;
// An exception reply: unit id, function + 0x80, exception code, CRC.
constexpr std::size_t kRtuExceptionSize = 5;
// The reply to function 5, 6, 15 or 16: unit id, function, two words, CRC.
constexpr std::size_t kRtuWriteReplySize = 8;

// The request as BuildRequest would send it over Modbus TCP, with the unit id and CRC in place
// of the MBAP header. Throws as BuildRequest does.
TModBusFrame BuildRtuRequest(std::uint8_t unitId, TModBusFunction function, std::uint16_t address,
                             std::span<const std::uint16_t> values);

// The size of the reply an RTU read or write awaits when it succeeds (a device identification
// reply tells its own size as it comes).
std::size_t RtuReplySize(std::span<const std::uint8_t> request);

// Whether the frame's last two bytes are the CRC of the bytes before them.
bool RtuCrcChecks(std::span<const std::uint8_t> frame);

// What the bytes at the front of the received stream are, held against an RTU request.
enum class TRtuCandidate {
    NotOurs,    // another unit or function, another length or echo: not the awaited reply
    Incomplete, // may be the awaited reply once more bytes arrive
    BadCrc,     // the awaited reply's length, but the CRC does not check
    Good,       // the awaited reply (or its exception form), CRC checked
};

struct TRtuCandidateResult {
    TRtuCandidate Kind = TRtuCandidate::Incomplete;
    std::size_t Size = 0; // BadCrc and Good: the frame's length
};

TRtuCandidateResult ClassifyRtuCandidate(std::span<const std::uint8_t> received,
                                         std::span<const std::uint8_t> request);

} // namespace zq
