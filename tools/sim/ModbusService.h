#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "SimDevice.h"

namespace zq::sim {

// One whole request frame, as cut from the stream by the MBAP Length.
struct SimRequest {
    std::uint16_t transaction = 0;
    std::uint8_t unit = 0;
    bool hasFunction = false; // false for the client's 7-byte header-only probe
    std::uint8_t function = 0;
    std::span<const std::uint8_t> data; // the PDU after the function code
};

// frame holds at least the 7-byte header.
[[nodiscard]] SimRequest ParseRequest(std::span<const std::uint8_t> frame);

// What serving a request did, for the request log.
struct ServiceResult {
    std::vector<std::uint8_t> reply;
    std::uint8_t exception = 0; // 0: served
    bool hasRange = false;      // the request named registers first..first+count-1
    std::uint16_t first = 0;
    std::uint16_t count = 0;
};

// The registers a request names, as far as its PDU can be read; used for the
// log also when the request is dropped or answered with an injected fault.
void DescribeRange(const SimRequest& request, ServiceResult& result);

// Serves functions 1 to 6, 15 and 16 from the device; every other function gets
// exception 1, a bad quantity or byte count 3, an address outside the
// device 2, as the Modbus application protocol orders the checks.
[[nodiscard]] ServiceResult Serve(const SimRequest& request, SimDevice& device, double seconds);

// The exception reply to a request (function code + 0x80, then the code).
[[nodiscard]] std::vector<std::uint8_t> ExceptionReply(const SimRequest& request, std::uint8_t code);

} // namespace zq::sim
