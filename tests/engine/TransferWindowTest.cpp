/*
 * Checks TMBUTransferWindow, which keeps per-register state for a block of consecutive registers:
 * current and previous values, read and request times, a write value and a state word whose
 * marked-for-writing bit is counted, plus properties looked up in a TMBRegPropertiesList.
 * Registers outside the block read as zero and ignore every setter. Names are fetched from the
 * list on each call, while kind flags and the writable range are copied when the window is built,
 * and write values are checked against that range as signed or unsigned by kind. ColumnTexts and
 * ColumnText render each column with a given decimal separator, and NextDue combines read time,
 * update period and request time.
 */
#include "engine/TransferWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zq::engine {
namespace {

using Lines = std::vector<std::string>;

// Kind codes as the device description stores them.
struct Kind {
    // Field order matches the kind arguments of TMBRegPropertiesList::Set, which SetProps passes
    // them to.
    bool Signed, Decimal1, Decimal2, IsChar;
};
constexpr Kind kUnsigned{false, false, false, false};
constexpr Kind kSigned{true, false, false, false};
constexpr Kind kSigned1{true, true, false, false};
constexpr Kind kUnsigned2{false, true, true, false};
constexpr Kind kChar{false, false, false, true};

void SetProps(TMBRegPropertiesList& list, std::uint16_t addr, const std::string& title, Kind kind,
              std::uint16_t min, std::uint16_t max, bool readOnly = false) {
    // Min and max are raw 16-bit words; the register's kind decides whether they are compared as
    // signed.
    list.Set(addr, title, readOnly, kind.Signed, kind.Decimal1, kind.Decimal2, kind.IsChar, min, max);
}

TEST(TransferWindow, RegistersOutsideTheWindowReadAsZeroAndIgnoreSetters) {
    TMBRegPropertiesList props;
    TMBUTransferWindow window(0, 10, 10, props);
    EXPECT_EQ(window.First(), 10);
    EXPECT_EQ(window.Count(), 10u);
    // The window covers 10..19: register 9 lies just below it and 20 just past its end.
    for (std::uint16_t reg : {std::uint16_t{9}, std::uint16_t{20}}) {
        window.StoreValue(reg, 77, 1.5);
        window.SetWriteValue(reg, 5);
        window.SetState(reg, stMarkedForWriting);
        window.MarkRequested(reg, 2.0);
        EXPECT_EQ(window.CurrentValue(reg), 0);
        EXPECT_EQ(window.MaxValue(reg), 0);
        EXPECT_EQ(window.WriteValue(reg), 0);
        EXPECT_EQ(window.State(reg), 0);
        EXPECT_EQ(window.ReadTime(reg), 0.0);
        EXPECT_EQ(window.NextDue(reg), 0.0);
        EXPECT_FALSE(window.CanWrite(reg));
        EXPECT_EQ(window.WriteValueText(reg, "."), "");
        EXPECT_EQ(window.RegisterName(reg), "");
    }
    // Inside: the defaults of a register without properties.
    EXPECT_EQ(window.Record().Registers[wRegNo][3], 13);
    // Index 3 of row wRegNo held 10 + 3 = 13 above, so that row numbers the registers counting
    // from First.
    EXPECT_EQ(window.MinValue(19), 0);
    EXPECT_EQ(window.MaxValue(19), 0xFFFF);
    EXPECT_TRUE(window.CanWrite(19));
}

TEST(TransferWindow, PropertiesAreFoundByStoredAddressUnderAnOffset) {
    TMBRegPropertiesList props;
    SetProps(props, 4, "Pressure", kSigned1, 0xFF9C, 0x0064, true);
    SetProps(props, 40005, "Wrong register", kSigned, 0, 1);
    // The first argument, 40001, is subtracted before the lookup: register 40005 finds the entry
    // at 4, and the entry stored at 40005 itself is never consulted.
    TMBUTransferWindow window(40001, 40001, 10, props);
    EXPECT_EQ(window.First(), 40001);
    EXPECT_EQ(window.RegisterName(40005), "Pressure");
    EXPECT_EQ(window.PropFlags(40005), pfReadOnly | pfSigned | pfDecimal1);
    // 0xFF9C and 0x0064 are -100 and +100 as signed words; MinValue and MaxValue return the raw
    // words.
    EXPECT_EQ(window.MinValue(40005), 0xFF9C);
    EXPECT_EQ(window.MaxValue(40005), 0x0064);
    EXPECT_EQ(window.RegisterName(40004), "");
    EXPECT_EQ(window.PropFlags(40004), 0);
}

TEST(TransferWindow, PropFlagsFollowTheValueKind) {
    struct Case {
        Kind kind;
        bool readOnly;
        std::uint16_t flags;
    };
    // Kind bits pass into flag bits one for one, except for a character register, whose signed and
    // decimal bits are dropped even when set.
    const Case cases[] = {
        {kUnsigned, true, pfReadOnly},
        {kSigned, false, pfSigned},
        {kSigned1, false, pfSigned | pfDecimal1},
        {kUnsigned2, false, pfDecimal1 | pfDecimal2},
        // A character register carries none of the number bits.
        {{true, true, false, true}, false, pfChar},
        {kChar, true, pfReadOnly | pfChar},
    };
    for (const Case& c : cases) {
        TMBRegPropertiesList props;
        SetProps(props, 0, "r", c.kind, 0, 0xFFFF, c.readOnly);
        TMBUTransferWindow window(0, 0, 1, props);
        EXPECT_EQ(window.PropFlags(0), c.flags);
    }
}

TEST(TransferWindow, SignedRangeIsComparedAsSigned) {
    TMBRegPropertiesList props;
    SetProps(props, 0, "Offset", kSigned, 0xFFF6, 0x000A); // -10..+10
    TMBUTransferWindow window(0, 0, 1, props);
    ASSERT_TRUE(window.CanWrite(0));
    // 0xFFF6..0x000A is -10..+10: 0xFFFB, which is -5, fits, while 11 lies above +10 and 0xFFF5,
    // which is -11, below -10. A refused value leaves the stored write value unchanged.
    EXPECT_TRUE(window.SetWriteValue(0, 0xFFFB)); // -5
    EXPECT_EQ(window.WriteValue(0), 0xFFFB);
    EXPECT_FALSE(window.SetWriteValue(0, 11));
    EXPECT_EQ(window.WriteValue(0), 0xFFFB);
    EXPECT_FALSE(window.SetWriteValue(0, 0xFFF5)); // -11
    EXPECT_EQ(window.WriteValue(0), 0xFFFB);
    EXPECT_TRUE(window.SetWriteValue(0, 10));
    EXPECT_EQ(window.WriteValue(0), 10);
}

TEST(TransferWindow, UnsignedRangeIsComparedAsUnsigned) {
    TMBRegPropertiesList props;
    SetProps(props, 0, "Setpoint", kUnsigned, 100, 0xFF00);
    TMBUTransferWindow window(0, 0, 1, props);
    // Compared unsigned, 0xFE00 lies within 100..0xFF00 and 0xFFFF lies above it, though as a
    // signed word it would be -1.
    EXPECT_TRUE(window.SetWriteValue(0, 0xFE00));
    EXPECT_EQ(window.WriteValue(0), 0xFE00);
    EXPECT_FALSE(window.SetWriteValue(0, 99));
    EXPECT_FALSE(window.SetWriteValue(0, 0xFFFF));
    EXPECT_EQ(window.WriteValue(0), 0xFE00);
}

// Registers 0..3: writable, read-only, an empty signed range (+10..-10) and
// an empty unsigned range (10..5). Only the first may carry a write mark.
class UnwritableRegisters : public ::testing::Test {
protected:
    static TMBRegPropertiesList MakeProps() {
        TMBRegPropertiesList list;
        // Register 0 has no entry and so keeps the writable defaults.
        SetProps(list, 1, "read-only", kUnsigned, 0, 0xFFFF, true);
        // Read as signed, the minimum +10 is above the maximum -10, so no value fits and the
        // register cannot be written.
        SetProps(list, 2, "signed empty", kSigned, 0x000A, 0xFFF6);
        SetProps(list, 3, "unsigned empty", kUnsigned, 10, 5);
        return list;
    }
    TMBRegPropertiesList props = MakeProps();
    TMBUTransferWindow window{0, 0, 4, props};
};

TEST_F(UnwritableRegisters, CannotBeWrittenOrMarked) {
    EXPECT_TRUE(window.CanWrite(0));
    EXPECT_TRUE(window.SetWriteValue(0, 7));
    for (std::uint16_t reg = 1; reg <= 3; ++reg) {
        SCOPED_TRACE(reg);
        EXPECT_FALSE(window.CanWrite(reg));
        EXPECT_FALSE(window.SetWriteValue(reg, 7));
        EXPECT_EQ(window.WriteValue(reg), 0);
        // On an unwritable register the mark bit is stripped while the other state bit, 0x0001, is
        // kept.
        window.SetState(reg, stMarkedForWriting | 0x0001);
        EXPECT_EQ(window.State(reg), 0x0001);
    }
}

TEST_F(UnwritableRegisters, ColumnSixShowsDashesBlankOrTheValueToWrite) {
    // Unwritable registers show eight dashes; a writable one without a mark shows a single space.
    EXPECT_EQ(*window.ColumnTexts(colWriteValue, "."), (Lines{" ", "--------", "--------", "--------"}));
    window.SetWriteValue(0, 1234);
    window.SetState(0, stMarkedForWriting);
    // Once marked, the writable register shows its write value in place of the space.
    EXPECT_EQ(*window.ColumnTexts(colWriteValue, "."), (Lines{"1234", "--------", "--------", "--------"}));
    // ClearWriteMark also zeroes the write value and the whole state word, so the column falls
    // back to a space.
    window.ClearWriteMark(0);
    EXPECT_EQ(window.WriteValue(0), 0);
    EXPECT_EQ(window.State(0), 0);
    EXPECT_EQ(window.ColumnTexts(colWriteValue, ".")->front(), " ");
}

TEST_F(UnwritableRegisters, MarkedCountFollowsEveryChangeOfAMark) {
    // MarkedCount changes only when a register's mark bit really changes, so repeated, refused or
    // absent marks must leave it alone.
    EXPECT_EQ(window.MarkedCount(), 0u);
    window.SetState(0, stMarkedForWriting);
    window.SetState(0, stMarkedForWriting | 0x0001); // marked again: still one
    window.SetState(1, stMarkedForWriting);          // refused on a read-only register
    EXPECT_EQ(window.MarkedCount(), 1u);
    window.SetState(0, 0x0001); // another bit stays, the mark goes
    EXPECT_EQ(window.MarkedCount(), 0u);
    window.SetState(0, 0); // unmarking an unmarked register counts nothing
    EXPECT_EQ(window.MarkedCount(), 0u);
    window.SetState(0, stMarkedForWriting);
    window.ClearWriteMark(0);
    window.ClearWriteMark(0); // the second finds no mark
    window.ClearWriteMark(9); // outside the window
    EXPECT_EQ(window.MarkedCount(), 0u);
}

TEST(TransferWindow, ColumnsShowValuesInTheirKindAndNames) {
    TMBRegPropertiesList props;
    SetProps(props, 0, "Temperature", kSigned1, 0x8000, 0x7FFF);
    SetProps(props, 2, "Letter", kChar, 0, 0xFFFF);
    TMBUTransferWindow window(0, 0, 3, props);
    window.StoreValue(0, 5, 1.0);
    // The second store moves 5 into the previous value; with a sign and one decimal, 5 shows as
    // +0,5 and 0xFFFB, which is -5, as -0,5.
    window.StoreValue(0, 0xFFFB, 1.0); // -0.5
    window.StoreValue(1, 42, 1.0);
    window.StoreValue(2, 65, 1.0);
    window.SetWriteValue(0, 123);
    window.SetState(0, stMarkedForWriting);
    // Register 1 has no entry and shows plainly; register 2 is a character kind, so 65 shows
    // quoted as 'A'. Registers stored only once show 0 as previous value.
    EXPECT_EQ(*window.ColumnTexts(colPrevValue, ","), (Lines{"+0,5", "0", "0"}));
    EXPECT_EQ(*window.ColumnTexts(colValue, ","), (Lines{"-0,5", "42", "'A'"}));
    // 123 with one decimal is +12,3; WriteValueText uses whatever separator it is given, here a
    // dot.
    EXPECT_EQ(*window.ColumnTexts(colWriteValue, ","), (Lines{"+12,3", " ", " "}));
    EXPECT_EQ(window.WriteValueText(0, "."), "+12.3");
    EXPECT_EQ(*window.ColumnTexts(colRegisterName, "."), (Lines{"Temperature", "", "Letter"}));
    // Column numbers outside the known columns, such as 7 and 0, give no texts.
    EXPECT_FALSE(window.ColumnTexts(7, ".").has_value());
    EXPECT_FALSE(window.ColumnTexts(0, ".").has_value());
}

TEST(TransferWindow, ColumnTextOfOneRegisterIsItsLineOfTheColumn) {
    TMBRegPropertiesList props;
    SetProps(props, 11, "Temperature", kSigned1, 0x8000, 0x7FFF);
    SetProps(props, 12, "Locked", kUnsigned, 5, 4);
    // The window covers 10..12: register 11 is signed with one decimal, and register 12 has
    // minimum 5 above maximum 4, so its write-value cell shows dashes.
    TMBUTransferWindow window(0, 10, 3, props);
    window.StoreValue(11, 0xFFFB, 1.0);
    window.StoreValue(11, 7, 1.0);
    window.SetWriteValue(10, 9);
    window.SetState(10, stMarkedForWriting);
    for (const int column : {colPrevValue, colValue, colWriteValue, colRegisterName}) {
        SCOPED_TRACE(column);
        const Lines lines = *window.ColumnTexts(column, ",");
        for (std::uint16_t reg = 10; reg <= 12; ++reg)
            EXPECT_EQ(window.ColumnText(column, reg, ","), lines[reg - 10u]);
        // Registers 9 and 13 lie just outside the window and give empty text, as does unknown
        // column 7 below.
        EXPECT_EQ(window.ColumnText(column, 9, ","), "");
        EXPECT_EQ(window.ColumnText(column, 13, ","), "");
    }
    EXPECT_EQ(window.ColumnText(7, 10, ","), "");
}

TEST(TransferWindow, EmptyWindowHasNoColumnTexts) {
    TMBRegPropertiesList props;
    // A count of 0 makes an empty window: not even its First, 5, is contained.
    TMBUTransferWindow window(0, 5, 0, props);
    EXPECT_FALSE(window.ColumnTexts(colValue, ".").has_value());
    EXPECT_FALSE(window.Contains(5));
}

TEST(TransferWindow, StoreValueKeepsThePreviousValueAndReadTime) {
    TMBRegPropertiesList props;
    TMBUTransferWindow window(0, 0, 1, props);
    window.StoreValue(0, 5, 0.25);
    window.StoreValue(0, 7, 0.5);
    // Each StoreValue moves the current value into PrevValue and stamps the read time with its own
    // time.
    EXPECT_EQ(window.PrevValue(0), 5);
    EXPECT_EQ(window.CurrentValue(0), 7);
    EXPECT_EQ(window.ReadTime(0), 0.5);
}

TEST(TransferWindow, NextDueIsTheLaterOfReadPlusPeriodAndRequest) {
    TMBRegPropertiesList props;
    TMBUTransferWindow window(0, 0, 1, props);
    window.SetUpdatePeriod(0.5);
    // Never read, the read time is 0, so the register is due at 0 + 0.5.
    EXPECT_EQ(window.NextDue(0), 0.5); // never read: due at once
    window.StoreValue(0, 1, 10.0);
    EXPECT_EQ(window.NextDue(0), 10.5);
    window.MarkRequested(0, 10.75);
    // The request at 10.75 is later than 10.0 + 0.5, so it wins; the next read at 11.0 gives 11.5,
    // which beats the older request.
    EXPECT_EQ(window.NextDue(0), 10.75);
    window.StoreValue(0, 1, 11.0);
    EXPECT_EQ(window.NextDue(0), 11.5);
}

TEST(TransferWindow, ForgetReadMakesTheRegisterDueAtOnce) {
    TMBRegPropertiesList props;
    TMBUTransferWindow window(0, 10, 2, props);
    window.SetUpdatePeriod(MsToDateTime(1000));
    window.StoreValue(10, 5, 46000.5);
    window.MarkRequested(10, 46000.6);
    window.StoreValue(11, 6, 46000.5);
    // ForgetRead zeroes both read and request time, so NextDue falls back to 0 plus the period;
    // DueTimes counts from First, so its entry 0 is register 10.
    window.ForgetRead(10);
    window.ForgetRead(12); // outside: nothing
    EXPECT_EQ(window.ReadTime(10), 0);
    EXPECT_EQ(window.RequestTime(10), 0);
    EXPECT_EQ(window.NextDue(10), MsToDateTime(1000));
    EXPECT_EQ(window.DueTimes()[0], MsToDateTime(1000));
    EXPECT_EQ(window.CurrentValue(10), 5); // the value stays
    // Register 11 keeps its read time and stays due one period after it.
    EXPECT_EQ(window.NextDue(11), 46000.5 + MsToDateTime(1000));
}

TEST(TransferWindow, TitleIsTrimmed) {
    TMBRegPropertiesList props;
    TMBUTransferWindow window(0, 0, 1, props);
    // Leading and trailing blanks, tabs included, are cut; an all-blank title becomes empty.
    window.SetTitle("  Pumps \t");
    EXPECT_EQ(window.Title(), "Pumps");
    window.SetTitle("   ");
    EXPECT_EQ(window.Title(), "");
}

TEST(TransferWindow, NamesFollowTheListButPropertiesAreCopiedAtCreation) {
    TMBRegPropertiesList props;
    SetProps(props, 0, "Old", kSigned, 0x8000, 0x7FFF);
    TMBUTransferWindow window(0, 0, 1, props);
    // Rewriting the entry after construction changes the name seen through the window, but the
    // window keeps the signed flag and writability it copied.
    SetProps(props, 0, "New", kUnsigned, 0, 0xFFFF, true);
    EXPECT_EQ(window.RegisterName(0), "New");
    EXPECT_EQ(window.PropFlags(0), pfSigned);
    EXPECT_TRUE(window.CanWrite(0));
}

TEST(TransferWindow, WindowMayEndAtRegister65535ButNotPastIt) {
    TMBRegPropertiesList props;
    TMBUTransferWindow top(0, 65530, 6, props);
    // 65530 + 6 - 1 = 65535, the highest register; a count of 7 would need register 65536, so that
    // constructor throws std::out_of_range.
    EXPECT_EQ(top.Last(), 65535u);
    top.StoreValue(65535, 9, 1.0);
    EXPECT_EQ(top.CurrentValue(65535), 9);
    EXPECT_EQ(top.CurrentValue(0), 0); // no wrap to register 0
    // Starting at 0, all 65536 registers fit, and the last entry of the register-number row is
    // 65535.
    TMBUTransferWindow whole(0, 0, 65536, props);
    EXPECT_EQ(whole.Record().Registers[wRegNo][65535], 65535);
    EXPECT_THROW(TMBUTransferWindow(0, 65530, 7, props), std::out_of_range);
}

TEST(RegPropertiesList, EntriesKeepPropertiesOnlyWhenNotDefault) {
    TMBRegPropertiesList props;
    // Unsigned, writable and 0..0xFFFF are the defaults: such an entry exists for its title but
    // holds no properties object, while any other max or min gets one.
    SetProps(props, 1, "plain", kUnsigned, 0, 0xFFFF);
    SetProps(props, 2, "ranged", kUnsigned, 0, 100);
    SetProps(props, 3, "min", kUnsigned, 1, 0xFFFF);
    ASSERT_NE(props.Find(1), nullptr);
    EXPECT_EQ(props.Find(1)->Properties, nullptr);
    ASSERT_NE(props.Find(2)->Properties, nullptr);
    EXPECT_EQ(props.Find(2)->Properties->ValMax, 100);
    EXPECT_NE(props.Find(3)->Properties, nullptr);
    // Setting an entry again replaces its properties.
    SetProps(props, 2, "ranged", kUnsigned, 0, 0xFFFF);
    EXPECT_EQ(props.Find(2)->Properties, nullptr);
}

TEST(RegPropertiesList, EmptyTitleRemovesTheEntryAndItsProperties) {
    TMBRegPropertiesList props;
    SetProps(props, 7, "Mode", kSigned, 0xFFF6, 0x000A, true);
    // An empty title removes the entry even though every other argument is unchanged.
    SetProps(props, 7, "", kSigned, 0xFFF6, 0x000A, true);
    EXPECT_EQ(props.Find(7), nullptr);
    EXPECT_EQ(props.Count(), 0u);
    // Such a register keeps the defaults: unsigned, writable, 0..65535.
    TMBUTransferWindow window(0, 7, 1, props);
    EXPECT_EQ(window.PropFlags(7), 0);
    EXPECT_EQ(window.MinValue(7), 0);
    EXPECT_EQ(window.MaxValue(7), 0xFFFF);
    EXPECT_TRUE(window.CanWrite(7));
}

} // namespace
} // namespace zq::engine
