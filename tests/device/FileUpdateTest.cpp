// Saving settings and device files where the system allows it, keeping the
// file as its owner had it: the INI file's UpdateFile() over FileUpdate.

#include "FileUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AsUser.h"
#include "IniFile.h"
#include "TempDir.h"

namespace zq {
namespace {

using test::FileSizeLimit;
using test::kSharedGroup;
using test::kUser;
using test::kUserGroup;
using test::ReadBytes;
using test::WriteBytes;

// The two contents differ only in K, so KEEP shows that an update keeps the keys it did not
// change.
const std::string kOld = "[S]\r\nK=old\r\nKEEP=1\r\n";
const std::string kNew = "[S]\r\nK=new\r\nKEEP=1\r\n";

// What UpdateFile() reported: "" or the error text.
std::string Save(const std::string& File) {
    try {
        TIniFile ini = TIniFile::ForUpdate(File);
        ini.WriteString("S", "K", "new");
        ini.UpdateFile();
        return "";
    } catch (const TIniFileError& e) {
        return e.what();
    }
}

struct stat StatOf(const std::string& File) {
    struct stat st {};
    EXPECT_EQ(::stat(File.c_str(), &st), 0) << File;
    return st;
}

// Counts every name in the directory, which shows whether a temporary file was left behind.
std::size_t EntriesIn(const std::string& Dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Dir))
        ++n;
    return n;
}

// Replaced means the file ends with a new inode, written beside the old one and renamed over it.
// InPlace means the same inode was rewritten. The cases expect InPlace where the user may not
// replace names in the directory, or where the user could not give a new file the old owner or
// group.
TEST(FileSave, OwnerGroupAndModeAreKeptWhereverTheSystemAllowsTheSave) {
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "needs root to hand files to another user";
    enum class TResult { Replaced, InPlace, Refused };
    struct Case {
        const char* Name;
        mode_t DirMode; // the directory belongs to root
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
        bool AsUser; // saved by kUser (groups kUserGroup, kSharedGroup), else by root
        TResult Expect;
    };
    const Case cases[] = {
        {"own file, writable directory", 0777, kUser, kUserGroup, 0640, true, TResult::Replaced},
        {"own file, read-only directory", 0755, kUser, kUserGroup, 0644, true, TResult::InPlace},
        {"root's file writable through a shared group", 0777, 0, kSharedGroup, 0664, true, TResult::InPlace},
        {"own file in a group the user is not in", 0777, kUser, 0, 0646, true, TResult::InPlace},
        {"own file, sticky directory", 01777, kUser, kUserGroup, 0600, true, TResult::Replaced},
        {"root's file writable by all, sticky directory", 01777, 0, 0, 0666, true, TResult::InPlace},
        {"another user's file saved by root", 0755, kUser, kSharedGroup, 0604, false, TResult::Replaced},
        {"root's file the user may not write", 0777, 0, 0, 0644, true, TResult::Refused},
        {"read-only file of the user", 0777, kUser, kUserGroup, 0444, true, TResult::Refused},
        {"read-only file saved by root", 0755, 0, 0, 0444, false, TResult::Refused},
        {"file the user may write but not read", 0777, kUser, kUserGroup, 0200, true, TResult::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir("/tmp");
        const std::string file = dir.File("Velqua.ini");
        WriteBytes(file, kOld);
        ASSERT_EQ(::chown(file.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.Mode), 0);
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.DirMode), 0);
        const auto before = StatOf(file);

        std::string error;
        if (c.AsUser) {
            const auto run = test::RunAsUser([&] { return Save(file); });
            ASSERT_TRUE(run.Ran);
            error = run.Output;
        } else {
            error = Save(file);
        }

        const auto after = StatOf(file);
        EXPECT_EQ(after.st_uid, c.Owner);
        EXPECT_EQ(after.st_gid, c.Group);
        EXPECT_EQ(after.st_mode & 07777, c.Mode);
        // Owner, group and mode must be unchanged in every case, whether the file was replaced,
        // rewritten or refused.
        EXPECT_EQ(EntriesIn(dir.Path()), 1u); // no temporary file left behind
        switch (c.Expect) {
        case TResult::Replaced:
        case TResult::InPlace:
            EXPECT_EQ(error, "");
            EXPECT_EQ(ReadBytes(file), kNew);
            EXPECT_EQ(after.st_ino == before.st_ino, c.Expect == TResult::InPlace);
            break;
        case TResult::Refused:
            // The error names the path as it was given, and a refused save keeps both the content
            // and the inode.
            EXPECT_EQ(error, "Unable to write to " + file);
            EXPECT_EQ(ReadBytes(file), kOld);
            EXPECT_EQ(after.st_ino, before.st_ino);
            break;
        }
    }
}

TEST(FileSave, SymbolicLinksAreWrittenThrough) {
    if (!test::CanActAsAnotherUser())
        GTEST_SKIP() << "needs root to hand files to another user";
    struct Case {
        const char* Name;
        bool TargetExists;
        mode_t DirMode;
        bool AsUser;
    };
    const Case cases[] = {
        {"to a file, writable directory", true, 0777, false},
        {"to a file, read-only directory", true, 0755, true},
        {"to no file yet", false, 0777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir("/tmp");
        const std::string real = dir.File("real.ini");
        const std::string link = dir.File("Velqua.ini");
        if (c.TargetExists) {
            WriteBytes(real, kOld);
            ASSERT_EQ(::chown(real.c_str(), kUser, kUserGroup), 0);
        }
        // The relative target resolves against the link's directory, so the link points at
        // real.ini beside it.
        std::filesystem::create_symlink("real.ini", link);
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.DirMode), 0);

        const std::string error = c.AsUser ? test::RunAsUser([&] { return Save(link); }).Output : Save(link);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        // A target that did not exist gets only the written key, with no KEEP.
        EXPECT_EQ(ReadBytes(real), c.TargetExists ? kNew : "[S]\r\nK=new\r\n");
        // Only the link and its target remain: no temporary file.
        EXPECT_EQ(EntriesIn(dir.Path()), 2u);
    }
}

TEST(FileSave, LongNamesUpToTheLimitAreSaved) {
    test::TTempDir dir;
    const long nameMax = ::pathconf(dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 12);
    // nameMax - 7 is the longest name to which the seven characters of ".XXXXXX" still fit whole;
    // the two longer names need a shortened temporary name.
    for (const long length : {nameMax - 7, nameMax - 1, nameMax}) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (exists ? " existing" : " new"));
            // length - 4 letters plus the four characters of ".ini" make a name of exactly length
            // characters.
            const std::string file =
                dir.File(std::string(static_cast<std::size_t>(length) - 4, 'n') + ".ini");
            if (exists)
                WriteBytes(file, kOld);
            EXPECT_EQ(Save(file), "");
            EXPECT_EQ(ReadBytes(file), exists ? kNew : "[S]\r\nK=new\r\n");
            EXPECT_EQ(EntriesIn(dir.Path()), 1u);
            std::filesystem::remove(file);
        }
    }
}

// The pattern appends ".XXXXXX" and shortens only the last path component so that it fits NameMax
// with the suffix. With a limit of 12, "abcdefghij" keeps 12 - 7 = 5 characters. The directory's
// length and dots are not counted.
TEST(FileSave, TemporaryNameNeverPassesTheNameLimit) {
    struct Case {
        std::string Target;
        long NameMax;
        std::string Pattern;
    };
    const Case cases[] = {
        {"/d/Velqua.ini", 255, "/d/Velqua.ini.XXXXXX"},
        {"Velqua.ini", 255, "Velqua.ini.XXXXXX"},
        {"/d/abcdefghij", 12, "/d/abcde.XXXXXX"},
        {"/d/abcde", 12, "/d/abcde.XXXXXX"},
        {"/d.long.directory/abcdef", 12, "/d.long.directory/abcde.XXXXXX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemporaryNamePattern(c.Target, c.NameMax), c.Pattern) << c.Target;
}

// A second hard link forces an in-place write, so the other name sees the new content and no name
// is replaced.
TEST(FileSave, FileWithASecondNameIsRewrittenInPlace) {
    test::TTempDir dir;
    const std::string file = dir.File("Velqua.ini");
    const std::string other = dir.File("shared.ini");
    WriteBytes(file, kOld);
    std::filesystem::create_hard_link(file, other);
    EXPECT_EQ(Save(file), "");
    EXPECT_EQ(ReadBytes(other), kNew);
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(FileSave, FailedWriteLeavesTheOldContents) {
    struct Case {
        const char* Name;
        bool SecondName; // forces the write in place
    };
    for (const Case c : {Case{"replaced through a temporary file", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.Name);
        test::TTempDir dir;
        const std::string file = dir.File("Velqua.ini");
        WriteBytes(file, kOld);
        if (c.SecondName)
            std::filesystem::create_hard_link(file, dir.File("shared.ini"));
        TIniFile ini(file);
        ini.WriteString("S", "K", std::string(64 * 1024, 'x'));
        {
            // The limit holds only inside this scope, and the 64 KiB value cannot be written under
            // 1024 bytes, so UpdateFile throws.
            const FileSizeLimit limit(1024);
            EXPECT_THROW(ini.UpdateFile(), TIniFileError);
        }
        EXPECT_EQ(ReadBytes(file), kOld);
        // Whichever way the save went, no temporary file is left; the only extra name is the hard
        // link.
        EXPECT_EQ(EntriesIn(dir.Path()), c.SecondName ? 2u : 1u);
    }
}

} // namespace
} // namespace zq
