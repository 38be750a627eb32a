/*
 * Checks how SelectReadRange picks the next block of registers to poll and how FindWriteTarget
 * picks the next register to write. The fixture owns a list of windows sharing one empty property
 * list, each with a one-second update period unless given another; Read stamps read times, and
 * Select asks for the range due at the fixed instant kNow. A register read at time t is due at t
 * plus its period, so one read at kNow is not yet due and one read 3 s earlier fell due 2 s ago. A
 * result names the window index and the lowest and highest register.
 */
#include "engine/ReadSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zq::engine {
namespace {

// Times are counted in days, so one second is 1/86400; kNow is only a fixed instant every test
// measures from.
constexpr TDateTime kNow = 46000.5;
constexpr TDateTime kSecond = 1.0 / 86400;

class ReadSelection : public ::testing::Test {
protected:
    TMBUTransferWindow& Add(std::uint16_t first, std::uint32_t count, TDateTime period = kSecond) {
        // Windows are held through unique_ptr so the references Add returns stay valid as the
        // vector grows.
        windows.push_back(std::make_unique<TMBUTransferWindow>(0, first, count, props));
        windows.back()->SetUpdatePeriod(period);
        return *windows.back();
    }
    // Reads registers first..last at the given time.
    static void Read(TMBUTransferWindow& window, std::uint32_t first, std::uint32_t last, TDateTime at) {
        for (std::uint32_t reg = first; reg <= last; ++reg)
            window.StoreValue(static_cast<std::uint16_t>(reg), 1, at);
    }
    std::optional<TMBUReadRange> Select(std::uint16_t readSizeMax) const {
        return SelectReadRange(windows, kNow, readSizeMax);
    }

    TMBRegPropertiesList props;
    std::vector<std::unique_ptr<TMBUTransferWindow>> windows;
};

TEST_F(ReadSelection, NothingDueNothingRead) {
    EXPECT_FALSE(Select(125).has_value());
    TMBUTransferWindow& window = Add(0, 10);
    Read(window, 0, 9, kNow);
    EXPECT_FALSE(Select(125).has_value());
}

TEST_F(ReadSelection, EarliestDueWinsAndTheFirstFoundOnATie) {
    TMBUTransferWindow& a = Add(0, 10);
    TMBUTransferWindow& b = Add(20, 10);
    Read(a, 0, 9, kNow - 3 * kSecond);
    Read(b, 20, 29, kNow - 3 * kSecond);
    a.StoreValue(6, 1, kNow - 5 * kSecond);
    b.StoreValue(25, 1, kNow - 5 * kSecond); // as overdue, but found later
    // Registers 6 and 25 were read 5 s ago, so both fell due 4 s ago; with a limit of one register
    // the tie goes to window 0, found first. Register 27, due 5 s ago, then beats both.
    EXPECT_EQ(Select(1), (TMBUReadRange{0, 6, 6}));
    b.StoreValue(27, 1, kNow - 6 * kSecond);
    EXPECT_EQ(Select(1), (TMBUReadRange{1, 27, 27}));
}

TEST_F(ReadSelection, WideningTakesTheNeighbourDueEarlierAndTheLowerOnATie) {
    TMBUTransferWindow& window = Add(0, 20);
    Read(window, 0, 19, kNow - 2 * kSecond);
    window.StoreValue(10, 1, kNow - 9 * kSecond); // the target
    window.StoreValue(11, 1, kNow - 4 * kSecond);
    window.StoreValue(8, 1, kNow - 5 * kSecond);
    // Register 10 fell due 8 s ago. Its neighbours: 11 due 3 s ago, 8 due 4 s ago, 9 and 12 due 1
    // s ago. Each wider limit adds the side whose next register fell due earlier, the lower side
    // on a tie.
    EXPECT_EQ(Select(2), (TMBUReadRange{0, 10, 11})); // 11 before 9
    EXPECT_EQ(Select(3), (TMBUReadRange{0, 9, 11}));  // 9 and 12 tie
    EXPECT_EQ(Select(4), (TMBUReadRange{0, 8, 11}));  // 8 before 12
    EXPECT_EQ(Select(5), (TMBUReadRange{0, 7, 11}));  // 7 and 12 tie
}

TEST_F(ReadSelection, NeighboursJoinWhetherDueOrNot) {
    TMBUTransferWindow& window = Add(100, 50);
    Read(window, 100, 149, kNow); // nothing due
    window.StoreValue(149, 1, kNow - 2 * kSecond);
    // Register 149 is the window's last, so the range can only grow downward: ten registers ending
    // at 149 start at 140, though none of 140..148 is due.
    EXPECT_EQ(Select(10), (TMBUReadRange{0, 140, 149}));
}

TEST_F(ReadSelection, RangeNeverLeavesItsWindow) {
    Add(0, 5);
    Add(5, 5);
    // Never-read registers are all due, yet the range stops at register 4, the end of window 0,
    // leaving 120 of the 125 allowed unused; once window 0 is read, window 1 is chosen.
    EXPECT_EQ(Select(125), (TMBUReadRange{0, 0, 4}));
    Read(*windows[0], 0, 4, kNow);
    EXPECT_EQ(Select(125), (TMBUReadRange{1, 5, 9}));
}

TEST_F(ReadSelection, RangeEndsAtRegister65535WithoutWrapping) {
    TMBUTransferWindow& top = Add(65500, 36);
    Read(top, 65500, 65535, kNow - 2 * kSecond);
    top.StoreValue(65535, 1, kNow - 5 * kSecond);
    // From 65500 to 65535 is 36 registers; with a limit of 3 the range grows downward from 65535
    // to 65533 and never wraps round to register 0.
    EXPECT_EQ(Select(125), (TMBUReadRange{0, 65500, 65535}));
    EXPECT_EQ(Select(125)->Count(), 36);
    EXPECT_EQ(Select(3), (TMBUReadRange{0, 65533, 65535}));
    TMBUTransferWindow& whole = Add(0, 1); // register 0 must not join
    Read(whole, 0, 0, kNow);
    EXPECT_EQ(Select(125)->Lo, 65500);
}

TEST_F(ReadSelection, WriteTargetIsTheFirstMarkedRegister) {
    TMBUTransferWindow& a = Add(0, 10);
    TMBUTransferWindow& b = Add(10, 10);
    // With nothing marked there is no target. The search goes by window order and then by
    // register, so register 8 of window 0 wins although window 1 was marked first, and its write
    // value 9 comes with it.
    EXPECT_FALSE(FindWriteTarget(windows).has_value());
    b.SetWriteValue(12, 5);
    b.SetState(12, stMarkedForWriting);
    a.SetWriteValue(8, 9);
    a.SetState(8, stMarkedForWriting);
    a.SetState(9, stMarkedForWriting);
    const auto target = FindWriteTarget(windows);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->Window, 0u);
    EXPECT_EQ(target->Register, 8);
    EXPECT_EQ(target->Value, 9);
}

} // namespace
} // namespace zq::engine
