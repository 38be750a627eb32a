#pragma once

#include <cstdint>
#include <optional>

namespace zq::sim {

// How a described register's value moves with time, chosen by its value kind
// so that every kind shows something plausible in the client's grid.
enum class Motion {
    Counter,   // unsigned integer: counts up once a second
    Mains,     // unsigned, one decimal: a voltage wandering around 230.0
    Frequency, // unsigned, two decimals: a frequency wandering around 50.00
    Swing,     // signed integer: -100..+100 and back
    SlowSine,  // signed, one decimal: a slow sine of +-25.0
    Fraction,  // signed, two decimals: a power factor like +-0.99
    Letter,    // character: one letter of a name, still
};

// The motion for a value kind code of a device description; none (a register
// that just keeps its value) for codes that are not value kinds.
[[nodiscard]] std::optional<Motion> MotionForKind(std::uint8_t valType);

// One animated register. After a write the register holds what was written
// (the client reads back what it wrote), except a counter, which counts on
// from the written value as a real pulse counter does after being preset.
class RegisterAnimation {
public:
    RegisterAnimation(std::uint16_t address, Motion motion, std::uint16_t letter = 0);

    [[nodiscard]] std::uint16_t Address() const { return address_; }
    [[nodiscard]] std::uint16_t ValueAt(double seconds) const;
    void Written(std::uint16_t value, double seconds);

private:
    std::uint16_t address_;
    Motion motion_;
    std::uint16_t letter_;
    double phase_;
    bool held_ = false;
    std::uint16_t heldValue_ = 0;
    std::uint16_t counterBase_ = 0;
    double counterSince_ = 0.0;
};

} // namespace zq::sim
