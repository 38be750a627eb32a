#pragma once
// How Modbus requests and replies are framed on the TCP connection.

#include <cstdint>

namespace zq {

enum class TModbusProtocol : std::uint8_t {
    Tcp, // Modbus TCP: the MBAP header before the PDU
    Rtu, // RTU over TCP: unit id, PDU and CRC-16, as a transparent converter passes serial bytes on
};

} // namespace zq
