/*
 * Tests TIniFile, the INI reader and writer, both from bytes in memory and on disk. The read tests
 * build a file with FromBytes and check ReadString and KeyExists: names match in any letter case,
 * the first of repeated sections and keys wins, and each line's encoding is recognised. The write
 * tests use a fresh temporary directory. Values are set with WriteString or WriteInteger, and only
 * UpdateFile puts them on disk; the raw bytes are then compared through ReadBytes. In the failure
 * tests, TIniFileError is expected, the old file must stay as it was, and no extra file may
 * remain.
 */
#include "IniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TempDir.h"

namespace zq {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(IniFileRead, FindsSectionsAndKeysInAnyLetterCase) {
    const auto ini = TIniFile::FromBytes(
        "; comment\r\n[Mbtcp]\r\n  Ip = 10.0.0.1  \r\nport=502\r\nEmpty=\r\n[other]\r\nip=x\r\n");
    EXPECT_EQ(ini.ReadString("MBTCP", "IP", "d"), "10.0.0.1");
    EXPECT_EQ(ini.ReadString("mbtcp", "PORT", "d"), "502");
    EXPECT_EQ(ini.ReadString("MBTCP", "EMPTY", "d"), "");
    EXPECT_EQ(ini.ReadString("MBTCP", "TRIES", "d"), "d");
    EXPECT_EQ(ini.ReadString("NONE", "IP", "d"), "d");
    EXPECT_EQ(ini.ReadString("OTHER", "IP", "d"), "x");
    EXPECT_TRUE(ini.KeyExists("mbTCP", "empty"));
    EXPECT_FALSE(ini.KeyExists("MBTCP", "; comment"));
}

TEST(IniFileRead, LineEndsAndEncodings) {
    // Each case carries the same title through a different line end or encoding. The plain key X
    // checks that the line after the title still parses, which would fail if a lone CR were not
    // taken as a line end.
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Title;
    };
    const Case cases[] = {
        {"LF", "[U]\nTITLE=Насос\nX=1\n", "Насос"},
        {"CR LF", "[U]\r\nTITLE=Насос\r\nX=1\r\n", "Насос"},
        {"CR", "[U]\rTITLE=Насос\rX=1", "Насос"},
        {"BOM", "\xEF\xBB\xBF[U]\r\nTITLE=Насос\r\nX=1", "Насос"},
        {"Windows-1251",
         "[U]\r\nTITLE=\xCD\xE0\xF1\xEE\xF1 \xB9"
         "1\r\nX=1\r\n",
         "Насос №1"},
        {"BOM before Windows-1251", "\xEF\xBB\xBF[U]\r\nTITLE=\xCD\xE0\xF1\xEE\xF1\r\nX=1", "Насос"},
    };
    // X is looked up with lower-case names, so each case also checks case-insensitive lookup.
    for (const auto& c : cases) {
        const auto ini = TIniFile::FromBytes(c.Bytes);
        EXPECT_EQ(ini.ReadString("U", "TITLE", ""), c.Title) << c.Name;
        EXPECT_EQ(ini.ReadString("u", "x", ""), "1") << c.Name;
    }
}

// Text as UTF-16 bytes in the given byte order, without a byte-order mark.
std::string Utf16(std::u16string_view Text, bool BigEndian) {
    // Each UTF-16 code unit becomes two bytes. For U+041D, little-endian gives 1D then 04, and
    // big-endian gives 04 then 1D. A character above U+FFFF is already two code units in a
    // u16string, so the loop needs no special case.
    std::string out;
    for (char16_t u : Text) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += BigEndian ? hi : lo;
        out += BigEndian ? lo : hi;
    }
    return out;
}

// Byte-order marks are added by hand because Utf16 writes none: FF FE marks little-endian and FE
// FF marks big-endian.
const std::string kLE = "\xFF\xFE";
const std::string kBE = "\xFE\xFF";

// The expectations need an 8-bit file to be decoded line by line, so a file whose lines were saved
// in different encodings still reads every value as UTF-8. A UTF-16 file is decoded after its
// mark, with lines ending in CR LF or LF alike.
TEST(IniFileRead, EachLineAndEachUtf16FileIsDecodedAsItWasWritten) {
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Title;
        const char* Group;
    };
    // In the lone-surrogate case, the unpaired D800 and the unpaired DC00 each read as U+FFFD. The
    // final single byte "x" is half a code unit and adds nothing. A file holding only the mark has
    // no lines, so both keys fall back to "".
    const Case cases[] = {
        // Edited by this program (UTF-8) and by an older one (Windows-1251).
        {"UTF-8 and Windows-1251 lines",
         "[U]\r\nTITLE=Насос\r\nRHGROUPN0=\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5\r\n", "Насос", "Давление"},
        {"Windows-1251 and UTF-8 lines", "[U]\nTITLE=\xCD\xE0\xF1\xEE\xF1\nRHGROUPN0=Давление\n", "Насос",
         "Давление"},
        {"BOM, then a Windows-1251 line between UTF-8 lines",
         "\xEF\xBB\xBF[U]\rTITLE=Насос\rRHGROUPN0=\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5\r", "Насос", "Давление"},
        {"UTF-16 little-endian", kLE + Utf16(u"[U]\r\nTITLE=Насос №1\r\nRHGROUPN0=Давление\r\n", false),
         "Насос №1", "Давление"},
        {"UTF-16 big-endian", kBE + Utf16(u"[u]\nTitle=Насос\nRHGROUPN0=\U0001F600\n", true), "Насос",
         "\U0001F600"},
        {"UTF-16 with a lone surrogate and half a character at the end",
         kLE +
             Utf16(u"[U]\r\nTITLE=a\xD800"
                   u"b\r\nRHGROUPN0=\xDC00\r\n",
                   false) +
             "x",
         "a\uFFFDb", "\uFFFD"},
        {"UTF-16 without lines", kLE, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto ini = TIniFile::FromBytes(c.Bytes);
        EXPECT_EQ(ini.ReadString("U", "TITLE", ""), c.Title);
        EXPECT_EQ(ini.ReadString("U", "RHGROUPN0", ""), c.Group);
    }
}

// [a] is the same section as [A] by letter case, but only the first one counts. K keeps 1 over the
// later 2 and 3, and L, which exists only in the repeat, is not found.
TEST(IniFileRead, FirstOfRepeatedSectionsAndKeysWins) {
    const auto ini = TIniFile::FromBytes("[A]\nK=1\nK=2\n[a]\nK=3\nL=4\n");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "L", "none"), "none");
}

// "[A" without its closing bracket still opens section A, since K=2 is found there. Lines without
// an equals sign, with an empty key or starting with ';' are skipped. K=0 before any section
// cannot be reached under any name, not even the empty one.
TEST(IniFileRead, KeysBeforeAnySectionAndOddLinesAreIgnored) {
    const auto ini = TIniFile::FromBytes("K=0\n[A\nno equals sign\n=v\n;K=1\nK=2\n");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "2");
    EXPECT_EQ(ini.ReadString("", "K", "d"), "d");
}

// dir is declared before file, so it is built first; file's initializer calls dir.File. The path
// it names does not exist until a test writes it.
class IniFileWrite : public ::testing::Test {
protected:
    test::TTempDir dir;
    std::string file = dir.File("a.ini");
};

// Reading a missing file gives the default and creates nothing. The expected bytes show the rules
// for a new file: sections in the order first written, keys in write order, CR LF line ends, and a
// blank line between sections.
TEST_F(IniFileWrite, MissingFileIsCreatedOnFirstWriteAsUtf8WithCrLf) {
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    EXPECT_FALSE(std::filesystem::exists(file));
    ini.WriteString("S", "K", "Ж");
    ini.WriteInteger("S", "N", -5);
    ini.WriteString("T", "K", "x");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[S]\r\nK=Ж\r\nN=-5\r\n\r\n[T]\r\nK=x\r\n");
}

// Comments, the lower-case spelling "ip" and the unknown key CUSTOM all survive. PORT is replaced
// in place, and a new key goes after the last key of its section, ahead of the blank line before
// the next section. Every line end becomes CR LF.
TEST_F(IniFileWrite, UpdatesOneKeyKeepingEverythingElse) {
    WriteBytes(file, "; settings\n[MBTCP]\nip=1.2.3.4\n; keep me\nPORT=502\nCUSTOM=keep\n\n"
                     "[OTHER]\nA=1\n");
    TIniFile ini(file);
    ini.WriteString("mbtcp", "PORT", "1502");
    ini.WriteString("MBTCP", "TRIES", "3");
    ini.WriteString("Other", "B", "2");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file),
              "; settings\r\n[MBTCP]\r\nip=1.2.3.4\r\n; keep me\r\nPORT=1502\r\nCUSTOM=keep\r\n"
              "TRIES=3\r\n\r\n[OTHER]\r\nA=1\r\nB=2\r\n");
}

// The first save adds a value that the code page can hold, so the expected bytes show NAME written
// in Windows-1251 next to the untouched TITLE line.
TEST_F(IniFileWrite, Windows1251FileStaysWindows1251UnlessACharacterWouldBeLost) {
    WriteBytes(file, "[U]\r\nTITLE=\xC6\r\n");
    {
        TIniFile ini(file);
        ini.WriteString("U", "NAME", "Давление №1");
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(file), "[U]\r\nTITLE=\xC6\r\nNAME=\xC4\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xB9" "1\r\n");
    // A character the code page lacks: the whole file goes UTF-8 rather than lose it.
    TIniFile ini(file);
    ini.WriteString("U", "UNIT", "m³/h ≈");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[U]\r\nTITLE=Ж\r\nNAME=Давление №1\r\nUNIT=m³/h ≈\r\n");
}

// A file of plain ASCII bytes shows no code page, so, like a new file, it is written as UTF-8 when
// a non-ASCII value is added.
TEST_F(IniFileWrite, NewAndAsciiFilesAreWrittenAsUtf8) {
    TIniFile fresh(file);
    fresh.WriteString("U", "TITLE", "Ж");
    fresh.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[U]\r\nTITLE=Ж\r\n");

    WriteBytes(file, "[U]\r\nID=1\r\n");
    TIniFile ascii(file);
    ascii.WriteString("U", "TITLE", "Ж");
    ascii.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[U]\r\nID=1\r\nTITLE=Ж\r\n");
}

// Each case adds ID=1 and compares raw bytes. UTF-16 keeps its byte order and mark, a UTF-8 mark
// is kept, a mixed file becomes all UTF-8, and a pure Windows-1251 file stays Windows-1251. Line
// ends become CR LF in every case. The last check reads the saved title through a fresh TIniFile
// and compares it with the title read from the original bytes.
TEST_F(IniFileWrite, FileIsSavedInTheEncodingItCameIn) {
    struct Case {
        const char* Name;
        std::string Before;
        std::string After; // once ID=1 is added
    };
    const Case cases[] = {
        {"UTF-16 little-endian", kLE + Utf16(u"[U]\r\nTITLE=Насос \U0001F600\r\n", false),
         kLE + Utf16(u"[U]\r\nTITLE=Насос \U0001F600\r\nID=1\r\n", false)},
        {"UTF-16 big-endian", kBE + Utf16(u"[U]\nTITLE=Насос\n", true),
         kBE + Utf16(u"[U]\r\nTITLE=Насос\r\nID=1\r\n", true)},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF[U]\nTITLE=Насос\n", "\xEF\xBB\xBF[U]\r\nTITLE=Насос\r\nID=1\r\n"},
        {"UTF-8 and Windows-1251 lines", "[U]\nTITLE=Насос\nNOTE=\xC6\n",
         "[U]\r\nTITLE=Насос\r\nNOTE=Ж\r\nID=1\r\n"},
        {"Windows-1251", "[U]\nTITLE=\xCD\xE0\xF1\xEE\xF1\n", "[U]\r\nTITLE=\xCD\xE0\xF1\xEE\xF1\r\nID=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(file, c.Before);
        TIniFile ini(file);
        ini.WriteString("U", "ID", "1");
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(file), c.After);
        EXPECT_EQ(TIniFile(file).ReadString("U", "TITLE", ""),
                  TIniFile::FromBytes(c.Before).ReadString("U", "TITLE", ""));
    }
}

// Each line-break character becomes one space, so CR LF gives two. The value therefore cannot
// start a new line that would open section X.
TEST_F(IniFileWrite, ValueStaysOnOneLine) {
    TIniFile ini(file);
    ini.WriteString("S", "NAME", "a\r\n[X]\nK=evil");
    ini.UpdateFile();
    const TIniFile back(file);
    EXPECT_EQ(back.ReadString("S", "NAME", ""), "a  [X] K=evil");
    EXPECT_EQ(back.ReadString("X", "K", "none"), "none");
}

// The update must write through the link to its target instead of putting a regular file in the
// link's place.
TEST_F(IniFileWrite, SymbolicLinkKeepsPointingToTheUpdatedFile) {
    const std::string real = dir.File("real.ini");
    WriteBytes(real, "[S]\r\nK=old\r\n");
    std::filesystem::create_symlink(real, file);
    TIniFile ini(file);
    ini.WriteString("S", "K", "new");
    ini.UpdateFile();
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(real), "[S]\r\nK=new\r\n");
}

// After the save, only a.ini may be left in the directory, so whatever file the update writes on
// the way must be gone.
TEST_F(IniFileWrite, NoTemporaryFilesRemain) {
    TIniFile ini(file);
    ini.WriteString("S", "K", "v");
    ini.UpdateFile();
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++count;
    EXPECT_EQ(count, 1);
}

// The test relies on a size limit of 1024 bytes making the 64 KiB value impossible to write. The
// error must name the file. Afterwards the old bytes and a single directory entry show that
// neither the original nor a partial file was changed.
TEST_F(IniFileWrite, FailedWriteRaisesAndLeavesOldFile) {
    const std::string old = "[S]\r\nK=old\r\n";
    WriteBytes(file, old);
    TIniFile ini(file);
    ini.WriteString("S", "K", std::string(64 * 1024, 'x'));

    try {
        // The limit lives only inside the try block, so it has ended before the checks below read
        // the directory.
        const test::FileSizeLimit limit(1024);
        ini.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const TIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }

    EXPECT_EQ(ReadBytes(file), old);
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++count;
    EXPECT_EQ(count, 1);
}

TEST_F(IniFileWrite, WriteProtectedFileIsNotReplaced) {
    // Refused even where the user (root) could override the permission.
    WriteBytes(file, "[S]\r\nK=old\r\n");
    // Only the owner's read bit is left, and UpdateFile must throw and leave the bytes as they
    // were.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    TIniFile ini(file);
    ini.WriteString("S", "K", "new");
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nK=old\r\n");
}

TEST_F(IniFileWrite, MissingDirectoryRaises) {
    // The parent directory "no" does not exist, and the save throws instead of creating it.
    const std::string missing = dir.File("no/such.ini");
    TIniFile ini(missing);
    ini.WriteString("S", "K", "v");
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
}

TEST_F(IniFileWrite, UnreadableFileRaisesOnOpen) {
    // A directory given as the file name throws on construction, while a missing file reads as
    // empty.
    EXPECT_THROW(TIniFile{dir.Path()}, TIniFileError);
}

} // namespace
} // namespace zq
