#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "ModbusTable.h"
#include "RegisterAnimation.h"

namespace zq::sim {

// A closed range of wire addresses, first..last, of one table.
struct RegisterRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    TModBusTable table = TModBusTable::HoldingRegisters;
};

// The four tables of the simulated unit: which addresses exist, what they hold, and which
// registers move by themselves.
class SimDevice {
public:
    // Every address 0..65535 of every table exists and keeps what is written to it; coils and
    // discrete inputs start from a pattern (every third one is on).
    static SimDevice AllRegisters();
    // Only the given ranges exist; the animated registers among them move (in both register
    // tables). A device whose ranges have no coils, or no discrete inputs, serves all of them
    // from the pattern.
    static SimDevice Described(const std::vector<RegisterRange>& ranges,
                               std::vector<RegisterAnimation> animations);

    // True when first..first+count-1 all exist (count 1..65536, no wrap past 65535).
    [[nodiscard]] bool Serves(std::uint16_t first, std::size_t count,
                              TModBusTable table = TModBusTable::HoldingRegisters) const;
    // Callers check Serves first. Coils and discrete inputs hold 0 or 1.
    void Read(std::uint16_t first, std::span<std::uint16_t> values, double seconds,
              TModBusTable table = TModBusTable::HoldingRegisters) const;
    void Write(std::uint16_t first, std::span<const std::uint16_t> values, double seconds,
               TModBusTable table = TModBusTable::HoldingRegisters);

private:
    SimDevice() = default;
    void FillPattern(TModBusTable table);
    static std::size_t Index(TModBusTable table) { return static_cast<std::size_t>(table); }

    std::array<std::bitset<65536>, 4> served_;
    std::array<std::vector<std::uint16_t>, 4> values_ = {
        std::vector<std::uint16_t>(65536, 0), std::vector<std::uint16_t>(65536, 0),
        std::vector<std::uint16_t>(65536, 0), std::vector<std::uint16_t>(65536, 0)};
    std::vector<RegisterAnimation> animations_;
    std::vector<std::int32_t> animationAt_ = std::vector<std::int32_t>(65536, -1);
};

} // namespace zq::sim
