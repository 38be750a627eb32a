#pragma once

#include "DateTime.h"
#include "ModbusFrame.h"

#include <cstdint>
#include <string>

namespace zq::engine {

// What the engine's last connect, read or write did.
struct TMBUOperation {
    TDateTime StartTime = 0;
    TDateTime EndTime = 0; // 0 while running
    bool Success = false;
    // Read for a read or a connect, WriteSingleRegister for a write (also when
    // sent with function 16); a response error stores the request's code; none
    // (0) before the first operation.
    TModBusFunction FunctionCode{};
    std::uint16_t Register = 0;     // first register read, or register written
    std::uint16_t CountOrValue = 0; // registers read, or value written
    std::uint8_t ModbusError = 0;
    bool NotConnected = false;
    bool TimedOut = false;
    bool FuncMismatch = false;
    bool TIDMismatch = false;
    // RTU over TCP: the reply came, but its CRC did not check.
    bool CrcError = false;
    bool OtherError = false;
    bool TransportError = false;
    int TransportErrorCode = 0;
    std::string TransportErrorText; // kept only when the code is not 0
};

} // namespace zq::engine
