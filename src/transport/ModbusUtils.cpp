/*
 * Converts arrays of words between host order and big-endian wire order, two bytes per word, using
 * the header's single-word helpers.
 */
#include "ModbusUtils.h"

namespace zq::ModbusUtils {

void HostToBigEndian(const std::uint16_t* source, std::size_t count, std::uint8_t* dest) {
    for (std::size_t i = 0; i < count; ++i)
        PutWordBE(dest + 2 * i, source[i]);
}

void BigEndianToHost(const std::uint8_t* source, std::size_t count, std::uint16_t* dest) {
    for (std::size_t i = 0; i < count; ++i)
        dest[i] = GetWordBE(source + 2 * i);
}

} // namespace zq::ModbusUtils
