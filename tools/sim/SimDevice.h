#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "RegisterAnimation.h"

namespace zq::sim {

// A closed range of wire addresses, first..last.
struct RegisterRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// The holding registers of the simulated unit: which addresses exist, what
// they hold, and which of them move by themselves.
class SimDevice {
public:
    // Every address 0..65535 exists and keeps what is written to it.
    static SimDevice AllRegisters();
    // Only the given ranges exist; the animated registers among them move.
    static SimDevice Described(const std::vector<RegisterRange>& ranges,
                               std::vector<RegisterAnimation> animations);

    // True when first..first+count-1 all exist (count 1..65536, no wrap past 65535).
    [[nodiscard]] bool Serves(std::uint16_t first, std::size_t count) const;
    // Callers check Serves first.
    void Read(std::uint16_t first, std::span<std::uint16_t> values, double seconds) const;
    void Write(std::uint16_t first, std::span<const std::uint16_t> values, double seconds);

private:
    SimDevice() = default;

    std::bitset<65536> served_;
    std::vector<std::uint16_t> values_ = std::vector<std::uint16_t>(65536, 0);
    std::vector<RegisterAnimation> animations_;
    std::vector<std::int32_t> animationAt_ = std::vector<std::int32_t>(65536, -1);
};

} // namespace zq::sim
