/*
 * Tests the editors for a device's register groups, single register entries and address offset.
 * SetMBURHGroup and SetMBURHProps take every field as text, check it, and either add an entry
 * (index -1) or replace the entry at an index, keeping the list sorted by first address.
 * DeleteMBURHGroup and DeleteMBURHProps remove entries by index. Every address plus the offset set
 * by SetMBURHOffset must stay within 65535, both when entries are added and when the offset
 * changes. An optional TEntryRefusal pointer reports which rule refused.
 */
#include "RegisterLists.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GroupRanges.h"

namespace zq {
namespace {

using test::GroupRanges;
using test::Ranges;

// Register addresses in list order, for checking the sort.
std::vector<int> Addrs(const TVelquaSettings& s) {
    std::vector<int> r;
    for (const auto& p : s.MBURHProps)
        r.push_back(p.Addr);
    return r;
}

// The group gets period 1 in unit 1, which is one second, and yes/no text "1".
bool AddGroup(TVelquaSettings& s, int lo, int hi, const std::string& name = "") {
    return SetMBURHGroup(s, -1, std::to_string(lo), std::to_string(hi), "1", "1", "1", name);
}

bool AddProps(TVelquaSettings& s, int addr, const std::string& kind = "0") {
    // Kinds 4, 6 and 7 are the signed ones here. They get -32768..32767, and others get 0..65535,
    // because SetMBURHProps refuses a range outside the kind's.
    const bool isSigned = kind == "4" || kind == "6" || kind == "7";
    return SetMBURHProps(s, -1, std::to_string(addr), "r", "0", kind, isSigned ? "-32768" : "0",
                         isSigned ? "32767" : "65535");
}

class GroupsTest : public ::testing::Test {
protected:
    TVelquaSettings s;
};

// Numbers must be canonical decimal, so a leading zero, a plus sign or a space refuses the entry.
// The last register must be at least the first and no more than 65535. A period of 10 ms is too
// short. The unit is a single digit from 0 to 3. 24 hours is accepted, but 25 hours is past a day.
TEST_F(GroupsTest, ValidatesEachFieldOfAGroup) {
    struct Case {
        const char *Lo, *Hi, *Per, *Unit;
        bool Ok;
    };
    const Case cases[] = {
        {"5", "5", "25", "0", true},     {"7", "5", "25", "0", false},  {"05", "9", "25", "0", false},
        {"5", "+9", "25", "0", false},   {" 5", "9", "25", "0", false}, {"5", "65536", "25", "0", false},
        {"0", "65535", "25", "0", true}, {"x", "9", "25", "0", false},  {"5", "9", "10", "0", false},
        {"5", "9", "25", "4", false},    {"5", "9", "25", "00", false}, {"5", "9", "25", "", false},
        {"5", "9", "24", "3", true},     {"5", "9", "25", "3", false},  {"5", "9", "abc", "1", false},
    };
    for (const auto& c : cases) {
        TVelquaSettings fresh;
        EXPECT_EQ(SetMBURHGroup(fresh, -1, c.Lo, c.Hi, c.Per, c.Unit, "1", "n"), c.Ok)
            << c.Lo << ".." << c.Hi << " per " << c.Per << " unit " << c.Unit;
        EXPECT_EQ(fresh.MBURHGroups.size(), c.Ok ? 1u : 0u);
    }
}

// The period is stored in ms, so 5 s gives 5000 and 2 minutes gives 120000. Empty text and "yes"
// store true, while "disabled" and "No" store false. The name is kept with its spaces.
TEST_F(GroupsTest, StoresNormalizedPeriodYesNoAndNameAsGiven) {
    ASSERT_TRUE(SetMBURHGroup(s, -1, "1", "10", "5", "1", "", "  Boiler "));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "20", "30", "2", "2", "disabled", ""));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "40", "50", "25", "0", "No", ""));
    ASSERT_TRUE(SetMBURHGroup(s, -1, "60", "70", "25", "0", "yes", ""));
    const std::vector<TMBURHGroup> expected = {
        {1, 10, 5000, true, "  Boiler "},
        {20, 30, 120000, false, ""},
        {40, 50, 25, false, ""},
        {60, 70, 25, true, ""},
    };
    EXPECT_EQ(s.MBURHGroups, expected);
}

// A range sharing even one register with 20..30 is refused, including 0..100, which encloses it.
// The neighbours 31..40 and 10..19 are accepted and sorted in by first register.
TEST_F(GroupsTest, OverlapRefusedNeighboursPlacedInOrder) {
    ASSERT_TRUE(AddGroup(s, 20, 30));
    EXPECT_FALSE(AddGroup(s, 10, 20));
    EXPECT_FALSE(AddGroup(s, 30, 31));
    EXPECT_FALSE(AddGroup(s, 25, 26));
    EXPECT_FALSE(AddGroup(s, 0, 100));
    EXPECT_TRUE(AddGroup(s, 31, 40));
    EXPECT_TRUE(AddGroup(s, 10, 19));
    EXPECT_EQ(GroupRanges(s), (Ranges{{10, 19}, {20, 30}, {31, 40}}));
}

TEST_F(GroupsTest, ReplacementMovesGroupToItsSortedPlace) {
    struct Case {
        int Index;
        int Lo, Hi;
        bool Ok;
        Ranges After;
    };
    // Each case starts from 0..9, 20..29 and 40..49, added out of order. A replaced group is not
    // checked against itself, so 12..15 may take the place of 20..29. 5..15 overlaps 0..9 and
    // leaves the list unchanged. Index 7 is past the end, so the group is added.
    const Case cases[] = {
        {0, 100, 110, true, {{20, 29}, {40, 49}, {100, 110}}},
        {2, 10, 15, true, {{0, 9}, {10, 15}, {20, 29}}},
        {1, 30, 39, true, {{0, 9}, {30, 39}, {40, 49}}},
        {1, 12, 15, true, {{0, 9}, {12, 15}, {40, 49}}},
        {1, 5, 15, false, {{0, 9}, {20, 29}, {40, 49}}},
        {0, 0, 19, true, {{0, 19}, {20, 29}, {40, 49}}},
        {7, 60, 61, true, {{0, 9}, {20, 29}, {40, 49}, {60, 61}}},
    };
    for (const auto& c : cases) {
        TVelquaSettings t;
        ASSERT_TRUE(AddGroup(t, 20, 29, "b"));
        ASSERT_TRUE(AddGroup(t, 0, 9, "a"));
        ASSERT_TRUE(AddGroup(t, 40, 49, "c"));
        EXPECT_EQ(SetMBURHGroup(t, c.Index, std::to_string(c.Lo), std::to_string(c.Hi), "1", "1", "1", "x"),
                  c.Ok)
            << c.Index;
        EXPECT_EQ(GroupRanges(t), c.After) << "replacing " << c.Index << " by " << c.Lo;
    }
}

TEST_F(GroupsTest, FirstOfThreeMovedPastTheLastKeepsOthersInOrder) {
    // The test checks names, not ranges, so it shows that the moved entry is the one replaced and
    // that the other two keep their order.
    ASSERT_TRUE(AddGroup(s, 0, 9, "a"));
    ASSERT_TRUE(AddGroup(s, 20, 29, "b"));
    ASSERT_TRUE(AddGroup(s, 40, 49, "c"));
    ASSERT_TRUE(SetMBURHGroup(s, 0, "100", "110", "1", "1", "1", "a"));
    ASSERT_EQ(s.MBURHGroups.size(), 3u);
    EXPECT_EQ(s.MBURHGroups[0].Name, "b");
    EXPECT_EQ(s.MBURHGroups[1].Name, "c");
    EXPECT_EQ(s.MBURHGroups[2].Name, "a");
}

TEST_F(GroupsTest, OffsetLimitsTheLastRegister) {
    // With offset 40001 the last allowed register is 25534, since 25534 + 40001 = 65535. With
    // offset 1, register 65535 would come to 65536.
    ASSERT_TRUE(SetMBURHOffset(s, "40001"));
    EXPECT_TRUE(AddGroup(s, 0, 25534));
    EXPECT_FALSE(AddGroup(s, 25535, 25535));
    TVelquaSettings one;
    ASSERT_TRUE(SetMBURHOffset(one, "1"));
    EXPECT_TRUE(AddGroup(one, 0, 0));
    EXPECT_FALSE(AddGroup(one, 65535, 65535));
}

TEST_F(GroupsTest, DeleteRefusesIndexOutsideTheList) {
    // Negative and past-the-end indexes are refused, including index 0 of an empty list, for both
    // groups and registers.
    ASSERT_TRUE(AddGroup(s, 0, 9));
    ASSERT_TRUE(AddGroup(s, 10, 19));
    EXPECT_FALSE(DeleteMBURHGroup(s, 2));
    EXPECT_FALSE(DeleteMBURHGroup(s, -1));
    EXPECT_TRUE(DeleteMBURHGroup(s, 0));
    EXPECT_EQ(GroupRanges(s), (Ranges{{10, 19}}));
    TVelquaSettings empty;
    EXPECT_FALSE(DeleteMBURHGroup(empty, 0));
    EXPECT_FALSE(DeleteMBURHProps(empty, 0));
}

TEST(SetMBURHProps, ValidatesKindAndRange) {
    struct Case {
        const char *Addr, *Kind, *Min, *Max;
        bool Ok;
    };
    // Kinds 0, 1, 4 and 7 are accepted. 5, 8, 255, "" and "00" are refused. Min and max must lie
    // within the kind's range and in order.
    const Case cases[] = {
        {"1", "0", "0", "65535", true},     {"1", "4", "-32768", "32767", true},
        {"1", "1", "0", "65535", true},     {"1", "7", "-32768", "32767", true},
        {"1", "5", "0", "65535", false},    {"1", "8", "0", "65535", false},
        {"1", "255", "0", "65535", false},  {"1", "", "0", "65535", false},
        {"1", "0", "-1", "65534", false},   {"1", "4", "0", "65535", false},
        {"1", "0", "0", "65536", false},    {"1", "4", "-32768", "65536", false},
        {"1", "0", "10", "5", false},       {"01", "0", "0", "65535", false},
        {"1", "00", "0", "65535", false},   {"1", "0", "+0", "65535", false},
        {"65535", "0", "0", "65535", true}, {"65536", "0", "0", "65535", false},
        {"1", "0", "5", "10", true},
    };
    for (const auto& c : cases) {
        TVelquaSettings s;
        EXPECT_EQ(SetMBURHProps(s, -1, c.Addr, "n", "0", c.Kind, c.Min, c.Max), c.Ok)
            << c.Addr << " kind '" << c.Kind << "' " << c.Min << ".." << c.Max;
    }
}

TEST(SetMBURHProps, StoresPatternsSortsAndRefusesRepeatedAddress) {
    TVelquaSettings s;
    // The empty read-only text stores true. -32768 and 32767 are stored as 0x8000 and 0x7FFF,
    // their 16-bit forms.
    ASSERT_TRUE(SetMBURHProps(s, -1, "20", "Temp", "", "6", "-32768", "32767"));
    ASSERT_TRUE(AddProps(s, 5));
    EXPECT_FALSE(AddProps(s, 20));
    ASSERT_TRUE(AddProps(s, 30, "1"));
    EXPECT_EQ(Addrs(s), (std::vector<int>{5, 20, 30}));
    const TMBURHProps expected{20, true, 6, 0x8000, 0x7FFF, "Temp"};
    EXPECT_EQ(s.MBURHProps[1], expected);

    // Replacing an entry with its own address is no repetition; moving it
    // past the last one re-sorts.
    EXPECT_TRUE(SetMBURHProps(s, 1, "20", "Temp2", "false", "6", "-32768", "32767"));
    EXPECT_FALSE(s.MBURHProps[1].ReadOnly);
    EXPECT_TRUE(SetMBURHProps(s, 0, "40", "m", "0", "0", "0", "65535"));
    EXPECT_EQ(Addrs(s), (std::vector<int>{20, 30, 40}));
    EXPECT_TRUE(DeleteMBURHProps(s, 1));
    EXPECT_EQ(Addrs(s), (std::vector<int>{20, 40}));
}

TEST(SetMBURHProps, OffsetLimitsTheAddress) {
    TVelquaSettings s;
    ASSERT_TRUE(SetMBURHOffset(s, "40001"));
    EXPECT_TRUE(AddProps(s, 25534));
    EXPECT_FALSE(AddProps(s, 25535));
}

TEST(SetMBURHOffset, AppliesCanonicalAndReportsTheRest) {
    struct Case {
        const char* Text;
        bool Ok;
        int Offset;
    };
    // The offset starts at 7 in every case, and every call changes it. Canonical text is applied
    // and returns true. "040001" is still applied but returns false. Text that is not a number or
    // is past 65535 sets 0 and returns false.
    const Case cases[] = {
        {"40001", true, 40001}, {"0", true, 0},      {"1", true, 1}, {"040001", false, 40001},
        {"abc", false, 0},      {"70000", false, 0}, {"", false, 0},
    };
    for (const auto& c : cases) {
        TVelquaSettings s;
        s.MBURHOffset = 7;
        EXPECT_EQ(SetMBURHOffset(s, c.Text), c.Ok) << c.Text;
        EXPECT_EQ(s.MBURHOffset, c.Offset) << c.Text;
    }
}

TEST(SetMBURHOffset, RefusedWhenAGroupOrRegisterWouldPass65535) {
    // Offset 40001 would carry group end 30000 to 70001, so it is refused and the offset stays 0.
    // 35535 + 30000 = 65535 is allowed. Register 65000 likewise allows an offset of at most 535.
    TVelquaSettings s;
    ASSERT_TRUE(AddGroup(s, 0, 30000));
    EXPECT_FALSE(SetMBURHOffset(s, "40001"));
    EXPECT_EQ(s.MBURHOffset, 0);
    EXPECT_TRUE(SetMBURHOffset(s, "35535"));

    TVelquaSettings p;
    ASSERT_TRUE(AddProps(p, 65000));
    EXPECT_FALSE(SetMBURHOffset(p, "536"));
    EXPECT_TRUE(SetMBURHOffset(p, "535"));
}

// A dialog names the rule that refused an entry; each rule is told apart.
TEST(EntryRefusal, NamesTheRuleThatRefused) {
    // s holds group 10..20, register 5 and offset 100. Each case works on a copy, so an entry
    // stored by one case cannot cause a refusal in the next.
    TVelquaSettings s;
    ASSERT_TRUE(AddGroup(s, 10, 20));
    ASSERT_TRUE(AddProps(s, 5));
    ASSERT_TRUE(SetMBURHOffset(s, "100"));
    struct Case {
        const char* Name;
        bool Group;
        const char* A; // group: first register; register: address
        const char* B; // group: last register; register: kind
        const char* Period;
        TEntryRefusal Expected;
    };
    // The offset-related refusals are 65000..65500 and address 65500, each plus 100. Kind 5 is not
    // one of the accepted kinds.
    const Case cases[] = {
        {"stored", true, "30", "40", "1", TEntryRefusal::None},
        {"group not a number", true, "1x", "40", "1", TEntryRefusal::Value},
        {"period too short", true, "30", "40", "0", TEntryRefusal::Period},
        {"first above last", true, "40", "30", "1", TEntryRefusal::Range},
        {"past 65535 with the offset", true, "65000", "65500", "1", TEntryRefusal::Range},
        {"overlap", true, "15", "25", "1", TEntryRefusal::Overlap},
        {"register stored", false, "6", "0", "", TEntryRefusal::None},
        {"address not a number", false, "-1", "0", "", TEntryRefusal::Value},
        {"no kind", false, "7", "5", "", TEntryRefusal::Kind},
        {"address past 65535 with the offset", false, "65500", "0", "", TEntryRefusal::Range},
        {"duplicate", false, "5", "0", "", TEntryRefusal::Duplicate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TVelquaSettings copy = s;
        // why starts as a refusal value, so a case expecting None proves that a successful call
        // writes None.
        TEntryRefusal why = TEntryRefusal::Period;
        const bool stored = c.Group ? SetMBURHGroup(copy, -1, c.A, c.B, c.Period, "1", "1", "", &why)
                                    : SetMBURHProps(copy, -1, c.A, "", "0", c.B, "0", "65535", &why);
        EXPECT_EQ(stored, c.Expected == TEntryRefusal::None);
        EXPECT_EQ(why, c.Expected);
    }
}

} // namespace
} // namespace zq
