// The .rws file: its lines, saving the set and loading it back with every
// skip and stop rule.
#include "WriteSetFile.h"
#include "TempDir.h"
#include "WriteSetFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zq::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TKind = TWriteSetLine::TKind;
using Cells = std::map<std::uint16_t, std::string>;

// An entry is a register and a value split at the first semicolon, each trimmed and read as an
// unsigned decimal up to 65535. A leading sign or zeros are accepted. An empty line, a missing
// semicolon or an empty side is BadFormat. A sign that makes the number negative, or a number
// above 65535 (however long), is OutOfRange. Anything else that is not a decimal integer is
// NotInteger, and BadText holds the offending part after trimming, so "5; " gives an empty BadText
// and "5;;" gives ";".
TEST(WriteSetLine, EntriesSkipsAndStops) {
    struct Case {
        std::string Line;
        TKind Kind;
        std::uint16_t Reg = 0;
        std::uint16_t Value = 0;
        std::string BadText = {};
    };
    const Case cases[] = {
        {"5;100", TKind::Entry, 5, 100},
        {"0;0", TKind::Entry, 0, 0},
        {"65535;65535", TKind::Entry, 65535, 65535},
        {" 5 ; 100 ", TKind::Entry, 5, 100},
        {"+5;007", TKind::Entry, 5, 7},
        {"", TKind::BadFormat},
        {"5", TKind::BadFormat},
        {";5", TKind::BadFormat},
        {"5;", TKind::BadFormat},
        {"-1;5", TKind::OutOfRange},
        {"5;-1", TKind::OutOfRange},
        {"5;65536", TKind::OutOfRange},
        {"65536;5", TKind::OutOfRange},
        {"5;99999999999999999999", TKind::OutOfRange},
        {"5;abc", TKind::NotInteger, 0, 0, "abc"},
        {"x;5", TKind::NotInteger, 0, 0, "x"},
        {"5; ", TKind::NotInteger, 0, 0, ""},
        {"5;;", TKind::NotInteger, 0, 0, ";"},
        {"5;1 2", TKind::NotInteger, 0, 0, "1 2"},
        {"5;0x10", TKind::NotInteger, 0, 0, "0x10"},
        {"5;-", TKind::NotInteger, 0, 0, "-"},
    };
    for (const Case& c : cases) {
        // The brackets make leading and trailing spaces in the line visible in a failure.
        SCOPED_TRACE("line [" + c.Line + "]");
        const TWriteSetLine line = ParseWriteSetLine(c.Line);
        EXPECT_EQ(line.Kind, c.Kind);
        // Reg and Value stay 0 for every kind except Entry, and BadText is set only for
        // NotInteger.
        EXPECT_EQ(line.Reg, c.Reg);
        EXPECT_EQ(line.Value, c.Value);
        EXPECT_EQ(line.BadText, c.BadText);
    }
}

// A line ends at LF with an optional CR before it. A final line ending adds no empty line, so
// "\r\n\n" gives two empty lines and an empty input gives none.
TEST(WriteSetLine, LinesEndWithLfOrCrLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(WriteSetFileLines("1;2\r\n3;4\n5;6"), (Lines{"1;2", "3;4", "5;6"}));
    EXPECT_EQ(WriteSetFileLines("1;2\r\n"), (Lines{"1;2"}));
    EXPECT_EQ(WriteSetFileLines("\r\n\n"), (Lines{"", ""}));
    EXPECT_EQ(WriteSetFileLines(""), Lines{});
}

// A UTF-8 byte order mark is dropped only at the start of the file, and a file that holds nothing
// else has no lines.
TEST(WriteSetLine, AUtf8ByteOrderMarkIsNoPartOfTheFirstLine) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(WriteSetFileLines("\xEF\xBB\xBF" "100;5\r\n7;8"), (Lines{"100;5", "7;8"}));
    EXPECT_EQ(WriteSetFileLines("\xEF\xBB\xBF"), Lines{});
    // Only at the very start: elsewhere the bytes stay and the line is no integer.
    EXPECT_EQ(ParseWriteSetLine(WriteSetFileLines("1;2\n\xEF\xBB\xBF" "3;4")[1]).Kind,
              TWriteSetLine::TKind::NotInteger);
}

class WriteSetFile_ : public WriteSetFixture {
protected:
    // Saves the set to the temporary file and returns its bytes; a failed save is itself a test
    // failure here.
    std::string Saved() {
        EXPECT_TRUE(set.SaveWriteSet(file));
        return ReadBytes(file);
    }
    // Writes the bytes to the file and loads them into the set.
    TWriteSetLoad Load(std::string_view bytes) {
        WriteBytes(file, bytes);
        return set.OpenWriteSet(file);
    }

    TTempDir dir;
    std::string file = dir.File("set.rws");
};

// Values are saved raw, not as entered: "-1" on the signed register 7 is saved as 65535, and the
// quoted letter on 4 is saved as its code. Within a window registers go in ascending order, and
// windows go in the engine's order, so adding Settings first puts 100 before 7.
TEST_F(WriteSetFile_, SavesRawValuesWindowByWindowInAscendingOrder) {
    Enter(7, "-1");
    Enter(9, "3");
    Enter(5, "2");
    Enter(4, "\"Ж\"");
    view.Shown = &Settings();
    Enter(100, "1");
    EXPECT_EQ(Saved(), "4;198\r\n5;2\r\n7;65535\r\n9;3\r\n100;1\r\n");

    // Window order goes before register order.
    Connect(true);
    Enter(7, "-1");
    Enter(100, "1");
    EXPECT_EQ(Saved(), "100;1\r\n7;65535\r\n");

    // An empty set makes an empty file.
    Connect();
    EXPECT_EQ(Saved(), "");
    EXPECT_TRUE(prompt.Boxes.empty());
}

TEST_F(WriteSetFile_, FailedSaveKeepsTheOldFileAndNamesIt) {
    WriteBytes(file, "1;1\r\n");
    // Enough entries to pass a file size limit.
    engine.Release();
    engine = engine::TMBUConnection::Create({timers}, 1, 0, 125);
    engine->AddWindow(1000, 300, "Big", 0.001);
    for (std::uint16_t reg = 1000; reg < 1300; ++reg) {
        engine->Windows(0)->SetWriteValue(reg, 65535);
        engine->Windows(0)->SetState(reg, engine::stMarkedForWriting);
    }
    bool written = true;
    {
        // The limit is scoped so it ends before the file is read back and the directory is listed.
        const FileSizeLimit limit(1024);
        written = set.SaveWriteSet(file);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(file), "1;1\r\n");
    EXPECT_THAT(prompt.Boxes,
                ElementsAre("error ERROR: Cannot create file \"" + file + "\". File too large"));
    // Only set.rws may remain in the directory after the failed save.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left behind

    const std::string missing = dir.File("no/such.rws");
    EXPECT_FALSE(set.SaveWriteSet(missing));
    EXPECT_THAT(prompt.Boxes.back(), HasSubstr("\"" + missing + "\". No such file or directory"));
    // A directory as the target fails with the system's reason in the message.
    EXPECT_FALSE(set.SaveWriteSet(dir.Path()));
    EXPECT_EQ(prompt.Boxes.back(), "error ERROR: Cannot create file \"" + dir.Path() + "\". Is a directory");
}

// Connect makes a new engine, so the set is empty before the load. The load restores all three
// entries from both groups: "-12,5" on the one-decimal register 1 comes back as raw -125, and "-1"
// on 7 comes back as 0xFFFF. Only the shown Inputs group gets cells, each formatted from the raw
// value, while the state text counts all three.
TEST_F(WriteSetFile_, TwoGroupsSavedAreRestoredAfterAReconnect) {
    Enter(7, "-1");
    Enter(1, "-12,5");
    view.Shown = &Settings();
    Enter(104, "1");
    ASSERT_TRUE(set.SaveWriteSet(file));

    Connect();
    EXPECT_EQ(set.UpdateWriteSetState().PendingCount, 0u);
    const TWriteSetLoad load = set.OpenWriteSet(file);
    EXPECT_EQ(load.Applied, 3u);
    EXPECT_FALSE(load.Failed());
    EXPECT_EQ(Inputs().WriteValue(7), 0xFFFF);
    EXPECT_EQ(Inputs().WriteValue(1), static_cast<std::uint16_t>(-125));
    EXPECT_EQ(Settings().WriteValue(104), 1);
    EXPECT_TRUE(Marked(7) && Marked(1) && Marked(104));
    EXPECT_EQ(view.Cells, (Cells{{1, "-12,5"}, {7, "-1"}}));
    EXPECT_EQ(view.State.Text, "Await writing: 3");
}

TEST_F(WriteSetFile_, SkipsBadLinesAndStopsAtAPartThatIsNoInteger) {
    Enter(3, "15");
    const TWriteSetLoad load = Load("5;1\r\n"
                                    ";6\r\n"
                                    "6;\r\n"
                                    "6\r\n"
                                    "6;70000\r\n"
                                    "6;-1\r\n"
                                    "-6;1\r\n"
                                    "3;9\r\n"   // 3 takes 10..20 only
                                    "2;1\r\n"   // read-only
                                    "50;1\r\n"  // in no group
                                    "8;2\n"     // LF alone ends a line too
                                    "9;abc\r\n" // stops here
                                    "10;1\r\n");
    EXPECT_EQ(load.Applied, 2u);
    EXPECT_THAT(load.SkippedLines, ElementsAre(2, 3, 4, 5, 6, 7));
    EXPECT_THAT(load.RefusedLines, ElementsAre(8, 9));
    EXPECT_THAT(load.NotFoundLines, ElementsAre(10));
    EXPECT_EQ(load.StopLine, 12);
    EXPECT_THAT(prompt.Boxes, ElementsAre("error ERROR: \"" + file +
                                          "\", line 12: 'abc' is not a valid integer value. The lines "
                                          "before it have been loaded."));
    // The entries before the stop stay; the refused line left 3's entry as it was.
    EXPECT_TRUE(Marked(5) && Marked(8) && Marked(3));
    EXPECT_FALSE(Marked(6) || Marked(2) || Marked(9) || Marked(10));
    EXPECT_EQ(Inputs().WriteValue(3), 15);
    EXPECT_EQ(view.Cells, (Cells{{3, "15"}, {5, "1"}, {8, "2"}}));
    // The pending count includes the entry made before the load: registers 3, 5 and 8.
    EXPECT_EQ(view.State.PendingCount, 3u);
}

TEST_F(WriteSetFile_, AFileWithAUtf8ByteOrderMarkLoadsFromItsFirstLine) {
    const TWriteSetLoad load = Load("\xEF\xBB\xBF" "5;1\r\n8;2\r\n");
    EXPECT_EQ(load.Applied, 2u);
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_TRUE(Marked(5) && Marked(8));
}

// A load merges into the set: 5 keeps its typed 1, 6 takes the file's 20, and 7 is added with
// 65535, shown as "-1" because 7 is signed. "3;0" is refused by 3's range, so 0 does not mark it.
TEST_F(WriteSetFile_, LoadingAddsToTheSetAndTakesTheFilesValueForTheSameRegister) {
    Enter(5, "1");
    Enter(6, "2");
    // 3 takes 10..20: its initial write value 0 is no entry.
    Load("6;20\r\n7;65535\r\n3;0\r\n");
    EXPECT_FALSE(Marked(3));
    EXPECT_EQ(Inputs().WriteValue(5), 1);
    EXPECT_EQ(Inputs().WriteValue(6), 20);
    EXPECT_EQ(view.Cells, (Cells{{5, "1"}, {6, "20"}, {7, "-1"}}));
    EXPECT_EQ(view.State.PendingCount, 3u);
}

TEST_F(WriteSetFile_, LoadingWhileAnotherGroupIsShownLeavesTheVisibleCells) {
    view.Shown = &Settings();
    // The loaded registers belong to Inputs while Settings is shown, so no visible cell is set.
    Load("5;1\r\n1;125\r\n");
    EXPECT_TRUE(view.Cells.empty());
    EXPECT_TRUE(Marked(5) && Marked(1));
    // Switching to the group shows them, as the grid fills the column then.
    const auto column = Inputs().ColumnTexts(engine::colWriteValue, ",");
    ASSERT_TRUE(column);
    EXPECT_EQ((*column)[0], "+12,5");
    EXPECT_EQ((*column)[4], "1");
}

TEST_F(WriteSetFile_, WithoutAnEngineOrAFileNothingIsLoaded) {
    WriteBytes(file, "5;1\r\n");
    // Without an engine nothing is applied, yet the load is not a failure, and the view's state is
    // left at its default.
    engine.Release();
    const TWriteSetLoad withoutEngine = set.OpenWriteSet(file);
    EXPECT_EQ(withoutEngine.Applied, 0u);
    EXPECT_FALSE(withoutEngine.Failed());
    EXPECT_EQ(view.State, TWriteSetState{});

    Connect();
    const std::string missing = dir.File("missing.rws");
    // A missing file is a failure, is reported with the system's reason, and marks nothing.
    EXPECT_TRUE(set.OpenWriteSet(missing).Failed());
    EXPECT_THAT(prompt.Boxes,
                ElementsAre("error ERROR: Cannot open file \"" + missing + "\". No such file or directory"));
    EXPECT_FALSE(Marked(5));
}

} // namespace
} // namespace zq::test
