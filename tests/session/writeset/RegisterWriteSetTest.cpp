// Adding, changing and removing entries through the value entry dialog, the
// state under the grid, writing and cancelling the whole set.
#include "WriteSetFixture.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace zq::test {
namespace {

using engine::stMarkedForWriting;
using Cells = std::map<std::uint16_t, std::string>;

using WriteSetState_ = WriteSetFixture;
using EditRegisterValue = WriteSetFixture;
using WholeSet = WriteSetFixture;

TEST_F(WriteSetState_, CountsEntriesOverAllWindowsInBothLanguages) {
    struct Case {
        i18n::TLocCode Language;
        std::vector<std::uint16_t> Marked;
        std::string Text;
    };
    const Case cases[] = {
        {i18n::kLocEnglish, {}, ""},
        {i18n::kLocEnglish, {5}, "Awaits writing: 1"},
        {i18n::kLocEnglish, {5, 6, 101}, "Await writing: 3"},
        {i18n::kLocRussian, {101}, "Ожидает записи: 1"},
        {i18n::kLocRussian, {5, 6, 101}, "Ожидают записи: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        UseBuiltInTexts(c.Language);
        Connect();
        for (std::uint16_t reg : c.Marked)
            Enter(reg, "1");
        const TWriteSetState state = set.UpdateWriteSetState();
        EXPECT_EQ(state.Text, c.Text);
        EXPECT_EQ(state.PendingCount, c.Marked.size());
        EXPECT_EQ(state.PendingVisible, !c.Marked.empty());
        EXPECT_TRUE(state.OpenVisible);
        EXPECT_EQ(view.State, state);
    }
}

TEST_F(WriteSetState_, EverythingIsHiddenWithoutAnEngine) {
    Enter(5, "1");
    engine.Release();
    EXPECT_EQ(set.UpdateWriteSetState(), TWriteSetState{});
}

TEST_F(EditRegisterValue, FillsTheDialogFromTheRegister) {
    Enter(1, "12,5");
    Enter(1, "13");
    ASSERT_EQ(dialog.Requests.size(), 2u);
    const TValueRequest& first = dialog.Requests[0];
    EXPECT_EQ(first.RegNo, 1);
    EXPECT_EQ(first.RegName, "Temperature");
    EXPECT_TRUE(first.Flags.Signed);
    EXPECT_TRUE(first.Flags.Decimal1);
    EXPECT_FALSE(first.Flags.Decimal2);
    EXPECT_FALSE(first.Flags.IsChar);
    EXPECT_EQ(first.ValMin, 0x8000);
    EXPECT_EQ(first.ValMax, 0x7FFF);
    EXPECT_FALSE(first.ReadOnly);
    EXPECT_TRUE(first.SingleMode);
    EXPECT_FALSE(first.HasPending);
    EXPECT_EQ(first.InitialText, "");
    // The second opening finds the pending value.
    const TValueRequest& second = dialog.Requests[1];
    EXPECT_FALSE(second.SingleMode);
    EXPECT_TRUE(second.HasPending);
    EXPECT_EQ(second.InitialText, "+12,5");
    EXPECT_EQ(Inputs().WriteValue(1), 130);
}

TEST_F(EditRegisterValue, ReadOnlyRegisterChangesNothing) {
    Enter(2, "5");
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_TRUE(dialog.Requests[0].ReadOnly);
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(Inputs().WriteValue(2), 0);
    EXPECT_TRUE(view.Cells.empty());
}

TEST_F(EditRegisterValue, SingleValueIsStoredMarkedAndShownInItsKind) {
    struct Case {
        std::uint16_t Reg;
        std::string Entry;
        std::uint16_t Raw;
        std::string Cell;
    };
    const Case cases[] = {
        {1, "12,5", 125, "+12,5"},   {1, "12.5", 125, "+12,5"}, {1, "12,50", 125, "+12,5"},
        {1, "-0,1", 0xFFFF, "-0,1"}, {7, "-1", 0xFFFF, "-1"},   {5, "'A'", 65, "65"},
        {4, "'Ж'", 198, "'Ж'"},      {4, "66", 66, "'B'"},      {3, "20", 20, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        Connect();
        Enter(c.Reg, c.Entry);
        EXPECT_TRUE(Marked(c.Reg));
        EXPECT_EQ(Inputs().WriteValue(c.Reg), c.Raw);
        EXPECT_EQ(view.Cells, (Cells{{c.Reg, c.Cell}}));
        EXPECT_EQ(view.State.PendingCount, 1u);
    }
}

TEST_F(EditRegisterValue, TextInDoubleQuotesFillsTheFollowingRegistersUpToTheEndOfTheGroup) {
    Enter(10, "\"ABC\""); // the group ends at 11: C is dropped
    EXPECT_EQ(view.Cells, (Cells{{10, "'A'"}, {11, "'B'"}}));
    EXPECT_EQ(Inputs().WriteValue(10), 65);
    EXPECT_EQ(Inputs().WriteValue(11), 66);
    EXPECT_TRUE(Marked(10));
    EXPECT_TRUE(Marked(11));
    EXPECT_EQ(view.State.Text, "Await writing: 2");
}

TEST_F(EditRegisterValue, TextCharactersTakeWindows1251CodesAndOnlyRegistersThatTakeThemAreMarked) {
    // 5: 'Ж' is 198; 6: a character outside the code page; 7: signed, takes '1';
    // 8: plain again.
    Enter(5, "\"Ж\u4e2d1z\"");
    EXPECT_EQ(Inputs().WriteValue(5), 198);
    EXPECT_FALSE(Marked(6));
    EXPECT_EQ(Inputs().WriteValue(7), 49);
    EXPECT_EQ(Inputs().WriteValue(8), 122);
    EXPECT_EQ(view.Cells, (Cells{{5, "'Ж'"}, {6, ""}, {7, "'1'"}, {8, "'z'"}}));
    EXPECT_EQ(view.State.PendingCount, 3u);

    // From 1: the read-only 2 and 3 (10..20 only) refuse their characters.
    Connect();
    Enter(1, "\"XYZ\"", vrWriteAll);
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
    EXPECT_FALSE(Marked(3));
    EXPECT_EQ(view.Cells, (Cells{{1, "'X'"}, {2, ""}, {3, ""}}));
    EXPECT_TRUE(engine->WritePending()); // one register took its character
}

TEST_F(EditRegisterValue, EmptyOrWrongEntryConfirmedRemovesTheEntry) {
    Enter(5, "1");
    Enter(6, "2");
    EXPECT_EQ(view.State.Text, "Await writing: 2");
    Enter(5, "");
    EXPECT_FALSE(Marked(5));
    EXPECT_EQ(Inputs().WriteValue(5), 1); // the value stays, no longer an entry
    EXPECT_EQ(view.Cells[5], "");
    EXPECT_EQ(view.State.Text, "Awaits writing: 1");
    Enter(6, "abc");
    EXPECT_FALSE(Marked(6));
    EXPECT_EQ(view.State, (TWriteSetState{0, "", false, true}));
}

TEST_F(EditRegisterValue, ValueTheRegisterCannotTakeMakesNoEntry) {
    // A quoted character passes the dialog whatever the range; 3 takes 10..20.
    Enter(3, "'A'", vrWriteAll);
    EXPECT_FALSE(Marked(3));
    EXPECT_EQ(view.Cells, (Cells{{3, ""}}));
    EXPECT_FALSE(engine->WritePending());
    // Out of range as a number: not valid, so nothing is written either.
    Enter(3, "21", vrWriteAll);
    EXPECT_FALSE(Marked(3));
    EXPECT_FALSE(engine->WritePending());
}

TEST_F(EditRegisterValue, WriteAllTakesTheEntryThenWritesTheSet) {
    Enter(101, "7");
    view.Shown = &Settings();
    Enter(102, "8", vrWriteAll);
    EXPECT_TRUE(Marked(101));
    EXPECT_TRUE(Marked(102));
    EXPECT_TRUE(engine->WritePending());
    EXPECT_EQ(view.Cells, (Cells{{102, "8"}}));
}

TEST_F(EditRegisterValue, CancelAllAndCancel) {
    Enter(5, "1");
    Enter(101, "2");
    Enter(6, "3", vrCancel);
    EXPECT_FALSE(Marked(6));
    EXPECT_EQ(view.State.PendingCount, 2u);

    Enter(6, "3", vrCancelAll); // the entry typed is dropped too
    EXPECT_FALSE(Marked(5));
    EXPECT_FALSE(Marked(6));
    EXPECT_FALSE(Marked(101));
    EXPECT_EQ(Inputs().WriteValue(5), 1);
    EXPECT_EQ(view.Cells, (Cells{{5, ""}}));
    EXPECT_EQ(view.State.PendingCount, 0u);
}

TEST_F(EditRegisterValue, AReconnectWhileTheDialogIsOpenIsSurvived) {
    // The dialog answers for the engine that exists when it closes.
    dialog.WhileOpen = [this] { Connect(); };
    Enter(5, "9");
    EXPECT_TRUE(Marked(5));
    EXPECT_EQ(Inputs().WriteValue(5), 9);

    EXPECT_TRUE(prompt.Boxes.empty());

    // The link is lost for good while the user types: the value is not taken, and the user is
    // told so rather than left with a dialog that closed on nothing.
    dialog.WhileOpen = [this] { engine.Release(); };
    Enter(6, "9");
    EXPECT_FALSE(engine);
    ASSERT_EQ(prompt.Boxes.size(), 1u);
    EXPECT_EQ(prompt.Boxes[0],
              "warning WARNING: The value was not taken: the connection to the device was lost.");
    // Cancel after the same loss needs no word.
    Connect();
    dialog.WhileOpen = [this] { engine.Release(); };
    Enter(6, "9", vrCancel);
    EXPECT_EQ(prompt.Boxes.size(), 1u);
}

TEST_F(WholeSet, WriteAllLetsTheEngineWriteAndCancelAllUnmarks) {
    set.WriteAll();
    EXPECT_TRUE(engine->WritePending()); // an empty set ends at the next cycle
    engine->SetWritePending(false);

    Enter(5, "1");
    Enter(101, "2");
    view.Cells.clear();
    set.CancelAll();
    EXPECT_FALSE(Marked(5));
    EXPECT_FALSE(Marked(101));
    EXPECT_EQ(view.Cells, (Cells{{5, ""}})); // 101 is in the group not shown
    EXPECT_EQ(view.State.PendingCount, 0u);
    EXPECT_FALSE(engine->WritePending());

    engine.Release();
    set.WriteAll(); // without an engine only the state is shown
    set.CancelAll();
    EXPECT_EQ(view.State, TWriteSetState{});
}

} // namespace
} // namespace zq::test
