#include "SimDevice.h"

namespace zq::sim {

SimDevice SimDevice::AllRegisters() {
    SimDevice device;
    device.served_.set();
    return device;
}

SimDevice SimDevice::Described(const std::vector<RegisterRange>& ranges,
                               std::vector<RegisterAnimation> animations) {
    SimDevice device;
    for (const RegisterRange& range : ranges) {
        for (std::uint32_t a = range.first; a <= range.last; ++a)
            device.served_.set(a);
    }
    for (const RegisterAnimation& animation : animations) {
        if (!device.served_.test(animation.Address()))
            continue;
        device.animationAt_[animation.Address()] = static_cast<std::int32_t>(device.animations_.size());
        device.animations_.push_back(animation);
    }
    return device;
}

bool SimDevice::Serves(std::uint16_t first, std::size_t count) const {
    if (count == 0 || first + count > 65536)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!served_.test(first + i))
            return false;
    }
    return true;
}

void SimDevice::Read(std::uint16_t first, std::span<std::uint16_t> values, double seconds) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t address = first + i;
        const std::int32_t animation = animationAt_[address];
        values[i] = animation < 0 ? values_[address] : animations_[animation].ValueAt(seconds);
    }
}

void SimDevice::Write(std::uint16_t first, std::span<const std::uint16_t> values, double seconds) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t address = first + i;
        values_[address] = values[i];
        const std::int32_t animation = animationAt_[address];
        if (animation >= 0)
            animations_[animation].Written(values[i], seconds);
    }
}

} // namespace zq::sim
