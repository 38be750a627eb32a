#pragma once
// One traffic entry taken apart for the reader: its time, its note, and the frame it carries with
// the header fields (MBAP, or address and CRC of a serial frame), the function, the registers and
// their values in each register's value kind.

#include "session/traffic/TrafficRing.h"
#include "transport/Crc16.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zq {

struct TVelquaSettings;
namespace i18n {
class TLocApplication;
}

// How the device names and shows its registers.
struct TTrafficDecodeContext {
    std::uint16_t RegisterOffset = 0;
    // ValType by stored (wire) address, sorted by address; registers not listed are unsigned.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> ValTypes;
    std::string DecimalSeparator = ".";
};

[[nodiscard]] TTrafficDecodeContext TrafficDecodeContextFor(const TVelquaSettings& settings,
                                                            std::string decimalSeparator);

// Lines of "label: value". seq must be in the ring.
[[nodiscard]] std::vector<std::string> DecodeTraffic(const TTrafficRing& ring, std::uint64_t seq,
                                                     const TTrafficDecodeContext& context,
                                                     i18n::TLocApplication& texts);

} // namespace zq
