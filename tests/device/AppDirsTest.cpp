// Where the data directory lies: beside a portable program, under the user's
// configuration directory for an installed or read-only one.

#include "AppDirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "SettingsFile.h"
#include "TempDir.h"
#include "VelquaSettings.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

// Masking with 07777 keeps only the permission bits, so results compare directly with 0700. A
// failed stat is reported with the path and leaves the zero-initialised mode 0.
mode_t ModeOf(const std::string& Path) {
    struct stat st {};
    EXPECT_EQ(::stat(Path.c_str(), &st), 0) << Path;
    return st.st_mode & 07777;
}

// Trailing slashes are trimmed and an absolute XDG_CONFIG_HOME wins over HOME. An empty HOME still
// works when the config home is absolute, and "/" gives "/.config/zq485cl" without a double slash.
// With no usable base, or a relative HOME, the result is empty.
TEST(UserDataDir, FollowsTheBaseDirectoryRules) {
    struct TCase {
        const char* Home;
        const char* ConfigHome;
        const char* Expected;
    };
    const TCase cases[] = {
        {"/home/ann", "", "/home/ann/.config/zq485cl"},
        {"/home/ann/", "", "/home/ann/.config/zq485cl"},
        {"/home/ann", "/srv/cfg", "/srv/cfg/zq485cl"},
        {"/home/ann", "/srv/cfg//", "/srv/cfg/zq485cl"},
        // A relative XDG_CONFIG_HOME is invalid and ignored.
        {"/home/ann", "cfg", "/home/ann/.config/zq485cl"},
        {"", "/srv/cfg", "/srv/cfg/zq485cl"},
        {"/", "", "/.config/zq485cl"},
        {"", "", ""},
        {"home/ann", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDataDir({c.Home, c.ConfigHome}), c.Expected)
            << "HOME=" << c.Home << " XDG_CONFIG_HOME=" << c.ConfigHome;
    }
}

class DataDirTest : public ::testing::Test {
protected:
    // Only the program directory is made; the home directory is left absent so tests can check
    // that nothing was created in it.
    void SetUp() override {
        fs::create_directories(Program);
        Env.Home = Home;
    }
    void TearDown() override {
        // A directory made read-only for a case must not keep the scratch
        // directory from being removed.
        for (const auto& entry : fs::recursive_directory_iterator(scratch.Path())) {
            if (entry.is_directory())
                ::chmod(entry.path().c_str(), 0755);
        }
    }

    // Declared first because members are initialised in declaration order, and the paths below
    // call scratch.File.
    test::TTempDir scratch;
    const std::string Program = scratch.File("app");
    const std::string Home = scratch.File("home");
    const std::string UserDir = Home + "/.config/zq485cl";
    // Holds only Home after SetUp; a test sets ConfigHome itself when it needs one.
    TUserEnv Env;
};

// A writable, non-installed program directory is its own data directory, and loading the settings
// creates Devices and Logs there.
TEST_F(DataDirTest, PortableDirectoryKeepsEverythingBesideTheProgram) {
    EXPECT_EQ(DataDirFor(Program, Env), Program);
    EXPECT_FALSE(fs::exists(Home)) << "nothing is made in the home directory";

    TVelquaSettings s;
    (void)LoadSettings(s, DataDirFor(Program, Env));
    EXPECT_TRUE(fs::is_directory(Program + "/Devices"));
    EXPECT_TRUE(fs::is_directory(Program + "/Logs"));
}

// A read-only (0555) program directory moves the data to the user configuration directory. Both
// .config and the new directory get mode 0700, and the saved files and subdirectories go there
// while the program directory stays empty.
TEST_F(DataDirTest, ReadOnlyDirectoryUsesTheUserConfigDirectory) {
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);
    const std::string dir = DataDirFor(Program, Env);
    EXPECT_EQ(dir, UserDir);
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(ModeOf(Home + "/.config"), 0700u);
    EXPECT_EQ(ModeOf(dir), 0700u);

    TVelquaSettings s;
    (void)LoadSettings(s, dir);
    SaveSettings(s, SettingsFilePath(dir));
    EXPECT_TRUE(fs::is_regular_file(UserDir + "/Velqua.ini"));
    EXPECT_TRUE(fs::is_directory(UserDir + "/Devices"));
    EXPECT_TRUE(fs::is_directory(UserDir + "/Logs"));
    EXPECT_TRUE(fs::is_empty(Program));
}

// Existing settings keep a read-only folder as the data directory. SettingsKeptIn turns false once
// it is write-protected, yet loading reports no error and reads LANGUAGE=570.
TEST_F(DataDirTest, ReadOnlyFolderWithItsOwnSettingsIsUsedAsItIs) {
    // A write-protected stick: its settings and devices are the user's, not an empty default.
    test::WriteBytes(Program + "/Velqua.ini", "[VIEW]\r\nLANGUAGE=570\r\n");
    fs::create_directories(Program + "/Devices");
    EXPECT_TRUE(SettingsKeptIn(Program));
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);

    const std::string dir = DataDirFor(Program, Env);
    EXPECT_EQ(dir, Program);
    EXPECT_FALSE(fs::exists(Home)) << "nothing is made in the home directory";
    EXPECT_FALSE(SettingsKeptIn(dir));
    TVelquaSettings s;
    EXPECT_FALSE(LoadSettings(s, dir).has_value());
    EXPECT_EQ(s.Language, 570);
}

// A writable folder with a read-only settings file stays the data directory but does not keep
// settings.
TEST_F(DataDirTest, SettingsAreNotKeptInAFolderWhoseSettingsFileIsReadOnly) {
    test::WriteBytes(Program + "/Velqua.ini", "[VIEW]\r\n");
    ASSERT_EQ(::chmod((Program + "/Velqua.ini").c_str(), 0444), 0);
    EXPECT_EQ(DataDirFor(Program, Env), Program);
    EXPECT_FALSE(SettingsKeptIn(Program));
}

// A sibling share/zq485cl marks the program as installed, so a settings file beside it is not
// used.
TEST_F(DataDirTest, InstalledLayoutIgnoresASettingsFileBesideTheProgram) {
    const std::string bin = scratch.File("usr/bin");
    fs::create_directories(scratch.File("usr/share/zq485cl"));
    fs::create_directories(bin);
    test::WriteBytes(bin + "/Velqua.ini", "[VIEW]\r\n");
    EXPECT_EQ(DataDirFor(bin, Env), UserDir);
}

// CopyDemoDevice returns false without share/zq485cl, copies Demo.dmu byte for byte when it
// exists, and returns false without writing when the target is already there.
TEST_F(DataDirTest, InstalledProgramOffersItsDemoDeviceInANewDevicesDirectory) {
    const std::string bin = scratch.File("usr/bin");
    const std::string share = scratch.File("usr/share/zq485cl");
    fs::create_directories(bin);
    const std::string devices = UserDir + "/Devices";
    fs::create_directories(devices);
    EXPECT_FALSE(CopyDemoDevice(bin, devices)) << "not installed: nothing to offer";

    fs::create_directories(share);
    test::WriteBytes(share + "/Demo.dmu", "[MBUNIT]\r\nTITLE=Demo\r\n");
    EXPECT_TRUE(CopyDemoDevice(bin, devices));
    EXPECT_EQ(test::ReadBytes(devices + "/Demo.dmu"), "[MBUNIT]\r\nTITLE=Demo\r\n");

    // The user's own Demo.dmu is never replaced.
    test::WriteBytes(devices + "/Demo.dmu", "mine");
    EXPECT_FALSE(CopyDemoDevice(bin, devices));
    EXPECT_EQ(test::ReadBytes(devices + "/Demo.dmu"), "mine");
}

// With a config home set, its zq485cl subdirectory is created and the home directory is never
// touched.
TEST_F(DataDirTest, XdgConfigHomeTakesPrecedenceOverHome) {
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);
    Env.ConfigHome = scratch.File("xdg");
    EXPECT_EQ(DataDirFor(Program, Env), scratch.File("xdg") + "/zq485cl");
    EXPECT_TRUE(fs::is_directory(scratch.File("xdg") + "/zq485cl"));
    EXPECT_FALSE(fs::exists(Home));
}

// A share/applications directory alone does not mark the program as installed; share/zq485cl does,
// and then nothing is written beside the program.
TEST_F(DataDirTest, InstalledLayoutUsesTheUserConfigDirectoryEvenWhenWritable) {
    // Root may write to /usr/bin; the layout, not the permission, says the
    // program is installed.
    const std::string bin = scratch.File("usr/bin");
    fs::create_directories(bin);
    fs::create_directories(scratch.File("usr/share/applications"));
    EXPECT_EQ(DataDirFor(bin, Env), bin) << "a share/ of other programs does not count";

    fs::create_directories(scratch.File("usr/share/zq485cl"));
    EXPECT_TRUE(IsInstalledProgramDir(bin));
    EXPECT_EQ(DataDirFor(bin, Env), UserDir);
    EXPECT_TRUE(fs::is_empty(bin));
}

// An existing user directory keeps its mode 0750 instead of being set to 0700, and its settings
// file is read as it is.
TEST_F(DataDirTest, ExistingUserDirectoryIsLeftAsItIs) {
    fs::create_directories(UserDir);
    ASSERT_EQ(::chmod(UserDir.c_str(), 0750), 0);
    test::WriteBytes(UserDir + "/Velqua.ini", "[VIEW]\r\nLANGUAGE=570\r\n");
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);

    const std::string dir = DataDirFor(Program, Env);
    EXPECT_EQ(dir, UserDir);
    EXPECT_EQ(ModeOf(dir), 0750u);
    TVelquaSettings s;
    ReadSettingsFile(s, SettingsFilePath(dir));
    EXPECT_EQ(s.Language, 570);
}

// With no home and no config home, a read-only program directory is still returned.
TEST_F(DataDirTest, WithoutAnyHomeTheProgramDirectoryStays) {
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);
    EXPECT_EQ(DataDirFor(Program, TUserEnv{}), Program);
}

// A file in place of the home directory makes the user directory uncreatable, yet it is still
// returned; the failure shows only when saving throws TIniFileError.
TEST_F(DataDirTest, UncreatableUserDirectoryIsStillNamedAndFailsOnSave) {
    ASSERT_EQ(::chmod(Program.c_str(), 0555), 0);
    test::WriteBytes(Home, "a file where the home directory should be");
    const std::string dir = DataDirFor(Program, Env);
    EXPECT_EQ(dir, UserDir);
    EXPECT_THROW(SaveSettings(DefaultSettings, SettingsFilePath(dir)), TIniFileError);
}

// Mode 0 leaves the path as it is; a missing path and a regular file are never writable
// directories, while 0755 and 0700 are writable and 0555 and 0500 are not.
TEST_F(DataDirTest, WritableDirectoryByPermissionBits) {
    const std::string file = scratch.File("file");
    test::WriteBytes(file, "x");
    struct TCase {
        std::string Path;
        mode_t Mode; // 0: left as it is
        bool Writable;
    };
    const TCase cases[] = {
        {Program, 0755, true},
        {Program, 0700, true},
        {Program, 0555, false},
        {Program, 0500, false},
        {scratch.File("missing"), 0, false},
        {file, 0, false},
    };
    for (const auto& c : cases) {
        if (c.Mode) {
            ASSERT_EQ(::chmod(c.Path.c_str(), c.Mode), 0);
        }
        EXPECT_EQ(IsWritableDir(c.Path), c.Writable) << c.Path << " mode " << std::oct << c.Mode;
    }
}

// The test executable lies in ProgramDir, the path has no trailing slash, and in the build tree
// the program counts as portable, so AppDir equals ProgramDir.
TEST(ProgramDir, IsTheDirectoryOfThisExecutableAndPortableInTheBuildTree) {
    EXPECT_TRUE(fs::exists(ProgramDir() + "/zq_app_dirs_tests"));
    EXPECT_NE(ProgramDir().back(), '/');
    EXPECT_EQ(AppDir(), ProgramDir());
}

} // namespace
} // namespace zq
