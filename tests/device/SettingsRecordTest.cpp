/*
 * Tests the two copy helpers on TVelquaSettings. CopySettings carries over the fields this test
 * changes, but not the window fields or the two directories. After the copy, those fields hold
 * kMWNotSet, the DefaultSettings column widths, "Devices" and "Logs". CopyMBUnit carries only
 * title, register offset, read size, write flag, groups and property lists: it replaces the
 * target's groups, leaves MBUID and everything else at the constructed values, and gives the
 * target lists that do not share entries with the source.
 */
#include "VelquaSettings.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// Sets the fields to non-default values, so a field that a copy misses or wrongly carries shows up
// in the whole-struct comparison.
TVelquaSettings Changed() {
    TVelquaSettings s;
    s.MWLeft = 1, s.MWTop = 2, s.MWWidth = 3, s.MWHeight = 4, s.MWState = 1;
    s.MWColWidth = {1, 2, 3, 4, 5};
    s.MBBIP = "10.0.0.1", s.MBBPort = 1502, s.MBBTries = 9, s.MBBProtocol = TModbusProtocol::Rtu;
    s.LogErr = false, s.LogReq = true, s.LogRep = false, s.LogSpeed = false, s.LogUID = true;
    s.LogUNM = true, s.LogReg = false, s.LogVal = true, s.LogShort = true, s.LogAuto = true;
    s.LogClearOnCon = false;
    s.MBTUpdatePer = 500, s.MBTOut = 900;
    s.MBUTitle = "Pump", s.MBUID = 7, s.MBURHOffset = 1, s.MBURHReadSizeMax = 10;
    s.MBURHWriteFN = true;
    s.MBURHGroups = {TMBURHGroup{0, 9, 1000, true, "A"}};
    s.MBURHProps = {TMBURHProps{3, true, 4, 32768, 32767, "T"}};
    s.MBUnitsDir = "Dev2", s.LogsDir = "Log2", s.Language = 570;
    return s;
}

TEST(CopySettings, CopiesAllButWindowAndDirectories) {
    const TVelquaSettings source = Changed();
    TVelquaSettings dest;
    CopySettings(dest, source);

    // Starts from the source and puts back the parts that must not travel, so one equality check
    // covers all other fields.
    TVelquaSettings expected = source;
    expected.MWLeft = expected.MWTop = expected.MWWidth = expected.MWHeight = expected.MWState = kMWNotSet;
    expected.MWColWidth = DefaultSettings.MWColWidth;
    expected.MBUnitsDir = "Devices";
    expected.LogsDir = "Logs";
    EXPECT_EQ(dest, expected);
}

TEST(CopyMBUnit, CopiesOnlyTheDevicePartAndOwnsItsLists) {
    TVelquaSettings source = Changed();
    TVelquaSettings dest;
    // The target starts with two groups, so the test shows the source's single group replaces them
    // and is not appended.
    dest.MBURHGroups = {TMBURHGroup{1, 2, 25, true, ""}, TMBURHGroup{5, 6, 25, true, ""}};
    CopyMBUnit(dest, source);

    // MBUID is left at its constructed value although the source has 7, so the unit ID is not part
    // of what CopyMBUnit copies.
    TVelquaSettings expected;
    expected.MBUTitle = "Pump", expected.MBURHOffset = 1, expected.MBURHReadSizeMax = 10;
    expected.MBURHWriteFN = true;
    expected.MBURHGroups = source.MBURHGroups;
    expected.MBURHProps = source.MBURHProps;
    EXPECT_EQ(dest, expected);

    // Renaming the source's group after the copy must not reach the target, proving the lists were
    // copied, not shared.
    source.MBURHGroups[0].Name = "changed";
    EXPECT_EQ(dest.MBURHGroups[0].Name, "A");
}

} // namespace
} // namespace zq
