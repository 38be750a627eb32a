#include "IniFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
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
    for (const auto& c : cases) {
        const auto ini = TIniFile::FromBytes(c.Bytes);
        EXPECT_EQ(ini.ReadString("U", "TITLE", ""), c.Title) << c.Name;
        EXPECT_EQ(ini.ReadString("u", "x", ""), "1") << c.Name;
    }
}

TEST(IniFileRead, FirstOfRepeatedSectionsAndKeysWins) {
    const auto ini = TIniFile::FromBytes("[A]\nK=1\nK=2\n[a]\nK=3\nL=4\n");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "L", "none"), "none");
}

TEST(IniFileRead, KeysBeforeAnySectionAndOddLinesAreIgnored) {
    const auto ini = TIniFile::FromBytes("K=0\n[A\nno equals sign\n=v\n;K=1\nK=2\n");
    EXPECT_EQ(ini.ReadString("A", "K", ""), "2");
    EXPECT_EQ(ini.ReadString("", "K", "d"), "d");
}

class IniFileWrite : public ::testing::Test {
protected:
    test::TTempDir dir;
    std::string file = dir.File("a.ini");
};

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

TEST_F(IniFileWrite, Windows1251FileIsRewrittenAsUtf8) {
    WriteBytes(file, "[U]\r\nTITLE=\xC6\r\n");
    TIniFile ini(file);
    ini.WriteString("U", "ID", "1");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(file), "[U]\r\nTITLE=Ж\r\nID=1\r\n");
}

TEST_F(IniFileWrite, ValueStaysOnOneLine) {
    TIniFile ini(file);
    ini.WriteString("S", "NAME", "a\r\n[X]\nK=evil");
    ini.UpdateFile();
    const TIniFile back(file);
    EXPECT_EQ(back.ReadString("S", "NAME", ""), "a  [X] K=evil");
    EXPECT_EQ(back.ReadString("X", "K", "none"), "none");
}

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

TEST_F(IniFileWrite, NoTemporaryFilesRemain) {
    TIniFile ini(file);
    ini.WriteString("S", "K", "v");
    ini.UpdateFile();
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++count;
    EXPECT_EQ(count, 1);
}

TEST_F(IniFileWrite, FailedWriteRaisesAndLeavesOldFile) {
    const std::string old = "[S]\r\nK=old\r\n";
    WriteBytes(file, old);
    TIniFile ini(file);
    ini.WriteString("S", "K", std::string(64 * 1024, 'x'));

    // A file size limit makes the write fail as a full disk would, even for
    // root. Each test runs in its own process, so the limit ends with it.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const TIniFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(ReadBytes(file), old);
    int count = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++count;
    EXPECT_EQ(count, 1);
}

TEST_F(IniFileWrite, WriteProtectedFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    WriteBytes(file, "[S]\r\nK=old\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    TIniFile ini(file);
    ini.WriteString("S", "K", "new");
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nK=old\r\n");
}

TEST_F(IniFileWrite, MissingDirectoryRaises) {
    const std::string missing = dir.File("no/such.ini");
    TIniFile ini(missing);
    ini.WriteString("S", "K", "v");
    EXPECT_THROW(ini.UpdateFile(), TIniFileError);
}

TEST_F(IniFileWrite, UnreadableFileRaisesOnOpen) {
    EXPECT_THROW(TIniFile{dir.Path()}, TIniFileError);
}

} // namespace
} // namespace zq
