#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "ModbusService.h"

namespace zq::sim {

// What became of one request, for its line on stdout.
enum class Outcome {
    Served,            // answered from the registers
    DeviceException,   // the unit refused it (bad function, address, quantity)
    InjectedException, // --exception-rate chose it
    OtherUnit,         // addressed to a unit id the simulator does not play
    Dropped,           // --drop chose it: no reply at all
    Probe,             // the client's header-only probe: nothing to answer
};

struct RequestRecord {
    std::string client; // ADDR:PORT of the connection
    SimRequest request;
    ServiceResult result;
    Outcome outcome = Outcome::Served;
    int delayMs = 0;
    int pieces = 1;
    bool corruptCrc = false; // RTU: the reply went out with a wrong CRC
};

// "HH:MM:SS.mmm" of a wall-clock time, local time zone.
[[nodiscard]] std::string ClockText(std::chrono::system_clock::time_point time);

// The line of one request after its time: client, unit, function, registers,
// outcome; then the delay and split when they applied. Example:
// "127.0.0.1:50412 unit 1 fc 3 regs 0..7 ok, 3 pieces"
[[nodiscard]] std::string FormatRequestLine(const RequestRecord& record);

} // namespace zq::sim
