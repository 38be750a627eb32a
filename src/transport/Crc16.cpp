#include "Crc16.h"

#include <array>

namespace zq {

namespace {

constexpr std::uint16_t kPolynomial = 0xA001;

// One step per byte instead of eight per bit: a 256-byte frame costs a few hundred nanoseconds.
constexpr std::array<std::uint16_t, 256> MakeTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ kPolynomial) : static_cast<std::uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

} // namespace

std::uint16_t ModbusCrc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ byte) & 0xFF]);
    return crc;
}

void PutCrcLE(std::uint8_t* bytes, std::uint16_t crc) {
    bytes[0] = static_cast<std::uint8_t>(crc & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(crc >> 8);
}

std::uint16_t GetCrcLE(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace zq
