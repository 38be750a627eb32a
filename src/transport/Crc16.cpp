/*
 * Computes the Modbus RTU CRC-16 of a byte run and stores or loads it as two bytes, low byte
 * first. The tables are built at compile time, and ModbusCrc16 takes eight bytes per step and the
 * remaining bytes one at a time.
 */
#include "Crc16.h"

#include <array>

namespace zq {

namespace {

constexpr std::uint16_t kPolynomial = 0xA001;

// Eight bytes a step (slicing by eight): Table[k][b] is the CRC of byte b followed by k zero bytes,
// so that checking a 256-byte RTU reply costs a fraction of one system call.
using TCrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr TCrcTables MakeTables() {
    TCrcTables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ kPolynomial) : static_cast<std::uint16_t>(crc >> 1);
        tables[0][byte] = crc;
    }
    // Each further table advances the previous entry by one zero byte, which is the same step the
    // byte-by-byte loop at the end takes with an input byte of zero.
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    return tables;
}

constexpr TCrcTables kTables = MakeTables();

} // namespace

std::uint16_t ModbusCrc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        // Only the first two bytes of a step overlap the 16-bit CRC, so only they are combined
        // with it. The byte at position j of the step is followed by 7 - j bytes, so it takes
        // table 7 - j.
        const unsigned x = crc ^ (p[0] | (p[1] << 8));
        crc = static_cast<std::uint16_t>(kTables[7][x & 0xFF] ^ kTables[6][x >> 8] ^ kTables[5][p[2]] ^
                                         kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                         kTables[1][p[6]] ^ kTables[0][p[7]]);
    }
    // Bytes beyond a multiple of eight go one at a time: 13 bytes take one eight-byte step and
    // five single steps, and an empty span returns 0xFFFF.
    for (; left > 0; --left, ++p)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF]);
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
