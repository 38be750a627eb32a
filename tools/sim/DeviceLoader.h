#pragma once

#include <optional>
#include <string>

#include "SimDevice.h"
#include "VelquaSettings.h"

namespace zq::sim {

struct DeviceLoad {
    std::optional<SimDevice> device;
    std::string summary; // for the start-up line: title, groups, registers
    std::string error;   // not empty: nothing loaded
};

// The unit a device description describes: the registers of its groups
// (in use or not: that is the client's choice) are served. Registers the
// description marks read-only are measurements and move by their value kind;
// writable ones are settings and start from that kind's value at time 0. A
// run of character registers spells the device title, one letter each, in
// Windows-1251 as the client shows them.
[[nodiscard]] DeviceLoad BuildDevice(const TVelquaSettings& description);

// Reads a device description file as the program opens one (a foreign
// version is read after a warning on stderr) and builds its unit.
[[nodiscard]] DeviceLoad LoadDevice(const std::string& path);

} // namespace zq::sim
