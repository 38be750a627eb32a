/*
 * Tests the simulator's register animation and how the simulated device uses it. MotionForKind
 * turns a register kind code into a motion, or into none for codes that are no kind. A
 * RegisterAnimation gives a raw 16-bit value for a time in seconds through ValueAt. Written makes
 * a counter count on from the written value and makes a waveform hold that value.
 * SimDevice::Described serves given register ranges and animates only registers inside them,
 * keeping written values for the rest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RegisterAnimation.h"
#include "SimDevice.h"

namespace zq::sim {
namespace {

// One parameter per kind code: the name becomes the test name, and lowest..highest bound every
// value seen.
struct KindCase {
    std::string name;
    std::uint8_t valType;
    int lowest;  // the shown range the client's grid will see, as raw numbers
    int highest; // (signed kinds read as two's complement)
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimationByKind : public ::testing::TestWithParam<KindCase> {};

// Over two minutes every waveform moves, and stays where a device of that
// kind would be (a voltage near 230.0, a power factor within +-1.00 ...).
TEST_P(AnimationByKind, MovesWithinItsRange) {
    // For each kind the motion is sampled every quarter second over 120 seconds, 480 samples in
    // all.
    const auto motion = MotionForKind(GetParam().valType);
    ASSERT_TRUE(motion);
    const RegisterAnimation animation(3, *motion);
    // Codes with bit 4 set (4, 6 and 7 here) are read as signed.
    const bool isSigned = GetParam().valType & 4;
    // The starting bounds lie far outside any 16-bit value, so the first sample replaces both.
    int lowest = 1 << 20, highest = -(1 << 20);
    for (double t = 0; t < 120; t += 0.25) {
        const std::uint16_t raw = animation.ValueAt(t);
        // A signed raw word is read as two's complement, so 0xFFFF counts as -1.
        const int value = isSigned ? static_cast<std::int16_t>(raw) : raw;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, GetParam().lowest);
    EXPECT_LE(highest, GetParam().highest);
    // The motion must actually move, not just stay inside its range.
    EXPECT_LT(lowest, highest);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimationByKind,
    ::testing::Values(KindCase{"Unsigned", 0, 0, 120}, KindCase{"Unsigned1", 2, 2270, 2330},
                      KindCase{"Unsigned2", 3, 4995, 5005}, KindCase{"Signed", 4, -100, 100},
                      KindCase{"Signed1", 6, -250, 250}, KindCase{"Signed2", 7, -99, 99}),
    [](const auto& info) { return info.param.name; });

TEST(Animation, SignedKindsGoBelowZero) {
    const auto motion = MotionForKind(6);
    ASSERT_TRUE(motion);
    // Kind 6 is signed: a raw value of 0x8000 or more is negative, and one must appear within 60
    // seconds.
    const RegisterAnimation sine(0, *motion);
    bool negative = false;
    for (double t = 0; t < 60; t += 1)
        negative |= sine.ValueAt(t) >= 0x8000;
    EXPECT_TRUE(negative);
}

TEST(Animation, CounterCountsOnFromAWrittenValue) {
    RegisterAnimation counter(0, Motion::Counter);
    // The counter starts at 0 and adds one per whole second, so 5.5 s gives 5.
    EXPECT_EQ(counter.ValueAt(0.5), 0);
    EXPECT_EQ(counter.ValueAt(5.5), 5);
    counter.Written(65534, 10.0);
    EXPECT_EQ(counter.ValueAt(10.2), 65534);
    // Written at 10 s with 65534, two seconds on it reaches 65536, which wraps to 0.
    EXPECT_EQ(counter.ValueAt(12.2), 0); // wraps like a 16-bit counter
}

TEST(Animation, WaveformHoldsAWrittenValue) {
    RegisterAnimation sine(0, Motion::SlowSine);
    sine.Written(1234, 3.0);
    // Samples at 3, 10, ..., 98 s all return the written value.
    for (double t = 3; t < 100; t += 7)
        EXPECT_EQ(sine.ValueAt(t), 1234);
}

TEST(Animation, KindCodesThatAreNoKindDoNotMove) {
    // Codes 5 and 8 have no motion, so registers of those kinds stay still.
    EXPECT_FALSE(MotionForKind(5));
    EXPECT_FALSE(MotionForKind(8));
}

TEST(SimDevice, AnimatesOnlyServedRegistersAndKeepsTheRest) {
    // Only 0..3 is served. At 7.5 s register 0 has no animation and reads 0, the counter on 1
    // reads 7, the letter on 2 reads 'Z', and 3 keeps the written 77. The counter on 9 lies
    // outside the served range and has no effect.
    SimDevice device = SimDevice::Described({{0, 3}}, {RegisterAnimation(1, Motion::Counter),
                                                       RegisterAnimation(2, Motion::Letter, 'Z'),
                                                       RegisterAnimation(9, Motion::Counter)});
    EXPECT_FALSE(device.Serves(9, 1));
    const std::uint16_t written = 77;
    device.Write(3, std::span(&written, 1), 0.0);
    std::vector<std::uint16_t> values(4);
    device.Read(0, values, 7.5);
    EXPECT_EQ(values, (std::vector<std::uint16_t>{0, 7, 'Z', 77}));
}

} // namespace
} // namespace zq::sim
