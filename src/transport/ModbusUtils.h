#pragma once
// Byte order helpers for Modbus TCP: every 16-bit field on the wire is big-endian.

#include <cstddef>
#include <cstdint>

namespace zq::ModbusUtils {

// Exchanges the two bytes of a word.
constexpr std::uint16_t Swap(std::uint16_t value) {
    return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

// Reads the big-endian word at bytes[0..1].
constexpr std::uint16_t GetWordBE(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

// Writes value as a big-endian word at bytes[0..1].
constexpr void PutWordBE(std::uint8_t* bytes, std::uint16_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Copies count host-order words into dest as big-endian words (2 * count bytes).
void HostToBigEndian(const std::uint16_t* source, std::size_t count, std::uint8_t* dest);

// Copies count big-endian words from source (2 * count bytes) into host-order words.
void BigEndianToHost(const std::uint8_t* source, std::size_t count, std::uint16_t* dest);

} // namespace zq::ModbusUtils
