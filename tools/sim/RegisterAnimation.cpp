/*
 * Maps value kinds to motions and computes each animated register's value from the elapsed
 * seconds. ValueAt changes nothing, so the same seconds always give the same value until a write.
 * Written changes the state: later reads then hold the written value, or, for a counter, count on
 * from it.
 */
#include "RegisterAnimation.h"

#include <cmath>
#include <numbers>

#include "ValueKinds.h"

namespace zq::sim {
namespace {

std::uint16_t Wave(double seconds, double phase, double centre, double amplitude, double period) {
    // A sine around centre with a period in seconds. For example, Mains with phase 0 at 10 s gives
    // 2300 + 30 * sin(pi/2) = 2330.
    const double value = centre + amplitude * std::sin(2 * std::numbers::pi * seconds / period + phase);
    // Signed kinds are two's complement patterns of the rounded value.
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(std::lround(value)));
}

} // namespace

std::optional<Motion> MotionForKind(std::uint8_t valType) {
    // Codes that are not value kinds give no motion, so the caller skips them.
    if (!IsValKind(valType))
        return std::nullopt;
    switch (static_cast<TValKind>(valType)) {
    case TValKind::vkUnsigned:
        return Motion::Counter;
    case TValKind::vkChar:
        return Motion::Letter;
    case TValKind::vkUnsigned1:
        return Motion::Mains;
    case TValKind::vkUnsigned2:
        return Motion::Frequency;
    case TValKind::vkSigned:
        return Motion::Swing;
    case TValKind::vkSigned1:
        return Motion::SlowSine;
    case TValKind::vkSigned2:
        return Motion::Fraction;
    }
    // Reached only for a kind value that none of the cases above lists.
    return std::nullopt;
}

RegisterAnimation::RegisterAnimation(std::uint16_t address, Motion motion, std::uint16_t letter)
    // Registers of one kind move out of step with each other.
    : address_(address), motion_(motion), letter_(letter), phase_(address * 0.7) {}

std::uint16_t RegisterAnimation::ValueAt(double seconds) const {
    if (held_)
        return heldValue_;
    switch (motion_) {
    case Motion::Counter:
        // The counter adds whole seconds since the last write. For example, 100 written at 5.0 s
        // and read at 8.7 s gives 103; the cast wraps the result past 65535.
        return static_cast<std::uint16_t>(counterBase_ + static_cast<std::uint32_t>(seconds - counterSince_));
    case Motion::Mains:
        return Wave(seconds, phase_, 2300, 30, 40);
    case Motion::Frequency:
        return Wave(seconds, phase_, 5000, 5, 20);
    case Motion::Swing:
        return Wave(seconds, phase_, 0, 100, 90);
    case Motion::SlowSine:
        return Wave(seconds, phase_, 0, 250, 60);
    case Motion::Fraction:
        return Wave(seconds, phase_, 0, 99, 30);
    case Motion::Letter:
        // The letter stays still until a write holds another value.
        return letter_;
    }
    return 0;
}

void RegisterAnimation::Written(std::uint16_t value, double seconds) {
    switch (motion_) {
    // A counter is never held: it keeps counting from the written value.
    case Motion::Counter:
        counterBase_ = value;
        counterSince_ = seconds;
        return;
    case Motion::Mains:
    case Motion::Frequency:
    case Motion::Swing:
    case Motion::SlowSine:
    case Motion::Fraction:
    case Motion::Letter:
        held_ = true;
        heldValue_ = value;
        return;
    }
}

} // namespace zq::sim
