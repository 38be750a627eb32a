#pragma once
// The CRC-16 of Modbus RTU frames: polynomial 0xA001 (0x8005 reflected), initial value 0xFFFF.

#include <cstdint>
#include <span>

namespace zq {

std::uint16_t ModbusCrc16(std::span<const std::uint8_t> bytes);

// The CRC goes on the wire low byte first, unlike every other 16-bit field of Modbus.
constexpr std::size_t kCrcSize = 2;
void PutCrcLE(std::uint8_t* bytes, std::uint16_t crc);
std::uint16_t GetCrcLE(const std::uint8_t* bytes);

} // namespace zq
