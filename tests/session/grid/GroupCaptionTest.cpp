/*
 * Tests the tab caption of a transfer window and the way back from it. GroupCaption writes the
 * first register, or "first - last" when there are several, then two blanks and the trimmed title,
 * with a table prefix outside holding registers. FindGroupIndex reads such a caption back to the
 * index of the matching window, or -1. Round trips, malformed captions, duplicates and the whole
 * register range are covered.
 */
#include "session/grid/GroupCaption.h"
#include "WindowsFixture.h"

#include <gtest/gtest.h>

namespace zq::grid::test {
namespace {

TEST(GroupCaption, NumberOrRangeThenTitleAfterTwoBlanks) {
    struct Case {
        std::uint16_t First;
        std::uint32_t Count;
        std::string Title;
        std::string Caption;
    };
    // The last register is first + count - 1, for example 100 + 20 - 1 = 119; 1 plus 65535
    // registers ends at 65535.
    const Case cases[] = {
        {7, 1, "", "7"},
        {100, 20, "", "100 - 119"},
        {100, 20, "Pumps", "100 - 119  Pumps"},
        {5, 1, "Насосы", "5  Насосы"},
        {0, 65535, "", "0 - 65534"},
        {1, 65535, "All", "1 - 65535  All"},
        {40001, 10, "  Trimmed  ", "40001 - 40010  Trimmed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        TWindows windows;
        EXPECT_EQ(GroupCaption(windows.Add(c.First, c.Count, c.Title)), c.Caption);
    }
}

// The titles hold a dash, only blanks, and two inner blanks, so title text can't be mistaken for
// the number part.
class FindGroupIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        windows.Add(7, 1);                  // 0
        windows.Add(100, 20, "Pumps - A");  // 1: a dash in the title
        windows.Add(200, 10, "  ");         // 2: no title after trimming
        windows.Add(1000, 1, "Single");     // 3
        windows.Add(300, 5, "Valves  two"); // 4: two blanks inside the title
    }
    TWindows windows;
};

TEST_F(FindGroupIndexTest, CaptionsOfEveryWindowLeadBackToIt) {
    for (std::size_t i = 0; i < windows.List.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FindGroupIndex(windows.List, GroupCaption(*windows.List[i])), static_cast<int>(i));
    }
}

TEST_F(FindGroupIndexTest, CaptionsThatDoNotNameAWindow) {
    const char* const captions[] = {
        "",          // the empty tab of the disconnected window
        "8",         // no window starts there
        "100 - 118", // right start, wrong count
        "100",       // right start, count 1
        "7 - 7x",    // not a number
        "100-119",   // no blanks around the dash
        "-",         //
        "abc  7",    // the title part is not read
        " 7",        // numbers are taken exactly as written
    };
    // Matching needs both the start and the count: "100" stands for a single register at 100, but
    // window 1 has 20.
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(FindGroupIndex(windows.List, caption), -1);
    }
}

TEST_F(FindGroupIndexTest, TitleAfterTwoBlanksIsIgnored) {
    // Whatever follows the first two blanks is not compared.
    EXPECT_EQ(FindGroupIndex(windows.List, "100 - 119  anything at all"), 1);
    EXPECT_EQ(FindGroupIndex(windows.List, "1000  Other"), 3);
}

TEST(FindGroupIndex, LaterWindowWinsAndNoEngineFindsNothing) {
    TWindows windows;
    windows.Add(10, 5, "a");
    windows.Add(10, 5, "b");
    // Two windows with the same start and count: the later one, index 1, is returned.
    EXPECT_EQ(FindGroupIndex(windows.List, "10 - 14"), 1);
    // The overload taking a connection pointer returns -1 for null.
    EXPECT_EQ(FindGroupIndex(static_cast<const engine::TMBUConnection*>(nullptr), "10 - 14"), -1);
}

TEST(FindGroupIndex, TheTableTellsGroupsOfTheSameNumbersApart) {
    TWindows windows;
    windows.Add(0, 8, "Setpoints");
    for (const TModBusTable table : {TModBusTable::Coils, TModBusTable::InputRegisters, TModBusTable::DiscreteInputs}) {
        // These windows are built directly because the fixture's Add gives no way to pick the
        // table.
        windows.List.push_back(std::make_unique<engine::TMBUTransferWindow>(0, 0, 8, windows.Properties, table));
        windows.List.back()->SetTitle("Relays");
    }
    EXPECT_EQ(GroupCaption(*windows.List[0]), "0 - 7  Setpoints");
    EXPECT_EQ(GroupCaption(*windows.List[1]), "Coils: 0 - 7  Relays");
    EXPECT_EQ(GroupCaption(*windows.List[2]), "Input: 0 - 7  Relays");
    EXPECT_EQ(GroupCaption(*windows.List[3]), "Discrete: 0 - 7  Relays");
    for (std::size_t i = 0; i < windows.List.size(); ++i)
        EXPECT_EQ(FindGroupIndex(windows.List, GroupCaption(*windows.List[i])), static_cast<int>(i));
    // An unknown table prefix matches no window.
    EXPECT_EQ(FindGroupIndex(windows.List, "Other: 0 - 7"), -1);
}

TEST(FindGroupIndex, WholeRegisterRange) {
    TWindows windows;
    // A count of 65536 fits the 32-bit count, and the caption ends at register 65535.
    windows.Add(0, 65536);
    EXPECT_EQ(GroupCaption(*windows.List[0]), "0 - 65535");
    EXPECT_EQ(FindGroupIndex(windows.List, "0 - 65535"), 0);
}

} // namespace
} // namespace zq::grid::test
