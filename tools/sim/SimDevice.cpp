/*
 * Holds four tables of 65536 values, each with a bitmap of the addresses it serves, and an index
 * from address to animation. Callers check Serves before calling Read or Write, which do not check
 * it themselves. Described marks the given ranges as served and fills the bit tables with a
 * pattern when the description serves none. It then attaches each animation whose address is
 * served as a holding or input register. Both register tables look up the same animation by
 * address.
 */
#include "SimDevice.h"

namespace zq::sim {

void SimDevice::FillPattern(TModBusTable table) {
    served_[Index(table)].set();
    for (std::size_t a = 0; a < 65536; ++a)
        values_[Index(table)][a] = a % 3 == 0 ? 1 : 0;
}

SimDevice SimDevice::AllRegisters() {
    SimDevice device;
    device.served_[Index(TModBusTable::HoldingRegisters)].set();
    device.served_[Index(TModBusTable::InputRegisters)].set();
    device.FillPattern(TModBusTable::Coils);
    device.FillPattern(TModBusTable::DiscreteInputs);
    return device;
}

SimDevice SimDevice::Described(const std::vector<RegisterRange>& ranges,
                               std::vector<RegisterAnimation> animations) {
    SimDevice device;
    for (const RegisterRange& range : ranges) {
        // The 32-bit counter lets a range ending at 65535 stop instead of wrapping to 0.
        for (std::uint32_t a = range.first; a <= range.last; ++a)
            device.served_[Index(range.table)].set(a);
    }
    // A bit table the description does not cover at all is served whole, with the pattern.
    for (const TModBusTable table : {TModBusTable::Coils, TModBusTable::DiscreteInputs})
        if (device.served_[Index(table)].none())
            device.FillPattern(table);
    for (const RegisterAnimation& animation : animations) {
        // An animation is dropped when its address is served in neither register table.
        if (!device.served_[Index(TModBusTable::HoldingRegisters)].test(animation.Address()) &&
            !device.served_[Index(TModBusTable::InputRegisters)].test(animation.Address()))
            continue;
        // A later animation at the same address takes over the index.
        device.animationAt_[animation.Address()] = static_cast<std::int32_t>(device.animations_.size());
        device.animations_.push_back(animation);
    }
    return device;
}

bool SimDevice::Serves(std::uint16_t first, std::size_t count, TModBusTable table) const {
    // Rejects runs past the last address; for example, first 65535 with count 2 reaches 65537.
    if (count == 0 || first + count > 65536)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!served_[Index(table)].test(first + i))
            return false;
    }
    return true;
}

void SimDevice::Read(std::uint16_t first, std::span<std::uint16_t> values, double seconds,
                     TModBusTable table) const {
    // Bit tables are never animated.
    const bool animated = !IsBitTable(table);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t address = first + i;
        const std::int32_t animation = animated ? animationAt_[address] : -1;
        values[i] = animation < 0 ? values_[Index(table)][address] : animations_[animation].ValueAt(seconds);
    }
}

void SimDevice::Write(std::uint16_t first, std::span<const std::uint16_t> values, double seconds,
                      TModBusTable table) {
    const bool bits = IsBitTable(table);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t address = first + i;
        // Bit tables store only 0 or 1, and the raw value is stored even when an animation also
        // takes it.
        values_[Index(table)][address] = bits ? (values[i] != 0 ? 1 : 0) : values[i];
        const std::int32_t animation = bits ? -1 : animationAt_[address];
        if (animation >= 0)
            animations_[animation].Written(values[i], seconds);
    }
}

} // namespace zq::sim
