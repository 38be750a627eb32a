// The program as a user starts it: a copy in a directory of its own with a settings file beside
// it, run with --connect against a loopback server on the offscreen platform, and ended by a
// signal, which closes the window as the user would.

#include "ChildProcess.h"
#include "LibModbusServer.h"
#include "SettingsFile.h"
#include "VelquaSettings.h"
#include "session/InstanceGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

class Program : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zq485cl-program-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(ZQ_PROGRAM, dir_ / "zq485cl");
        fs::permissions(dir_ / "zq485cl", fs::perms::owner_all);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void WriteSettings(std::uint16_t port) {
        std::ofstream(dir_ / "Velqua.ini", std::ios::binary)
            << "[MBTCP]\r\nIP=127.0.0.1\r\nPORT=" << port << "\r\nTRIES=3\r\n"
            << "[MBLOG]\r\nAUTO=1\r\n"
            << "[MBTCPEXCHANGE]\r\nUPDATEPERIOD=25\r\n"
            << "[MBUNIT]\r\nID=1\r\nRHGROUPL0=0\r\nRHGROUPH0=9\r\nRHGROUPU0=100\r\nRHGROUPE0=1\r\nRHGROUPN0="
               "A\r\n";
    }

    // Waits until the log file holds text; false after a while.
    bool LogHolds(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (ReadFile(dir_ / "Logs" / "Velqua.log").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits until the copy in dir_ holds its single-instance name, that is, it has started and
    // passed its start-up checks; false after a while.
    bool HoldsInstanceName() const {
        const std::string name = "@" + zq::InstanceLockName(dir_.string(), zq::kInstanceKey) + "\n";
        for (int i = 0; i < 200; ++i) {
            if (ReadFile("/proc/net/unix").find(name) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    fs::path dir_;
};

TEST_F(Program, ConnectsAtOnceAndClosesOnASignalWithFooterAndWindowSection) {
    zq::test::TLibModbusServer server(100);
    WriteSettings(server.Port());
    zq::test::TChildProcess program((dir_ / "zq485cl").string(), {"--connect"});
    ASSERT_TRUE(LogHolds("Received register values data")) << program.Stderr();
    EXPECT_TRUE(fs::is_directory(dir_ / "Devices"));

    EXPECT_EQ(program.Stop(SIGTERM), 0) << program.Stderr();
    const std::vector<std::string> log = Lines(ReadFile(dir_ / "Logs" / "Velqua.log"));
    ASSERT_GE(log.size(), 7u);
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_THAT(log[3], HasSubstr(": Connection to " + address));
    EXPECT_THAT(log[log.size() - 3], HasSubstr(": Disconnection from " + address));
    EXPECT_EQ(log[log.size() - 2], log[0]);
    EXPECT_EQ(log.back(), "");

    zq::TVelquaSettings stored;
    zq::ReadSettingsFile(stored, zq::SettingsFilePath(dir_.string()));
    EXPECT_EQ(stored.MWState, 1);
    EXPECT_EQ(stored.MWWidth, 648);
    EXPECT_EQ(stored.MWHeight, 505);
    // The rest of the file is the user's and stays.
    EXPECT_EQ(stored.MBBPort, server.Port());
}

TEST_F(Program, WithoutConnectItWaitsForTheUser) {
    zq::test::TLibModbusServer server(100);
    WriteSettings(server.Port());
    zq::test::TChildProcess program((dir_ / "zq485cl").string(), {});
    ASSERT_TRUE(HoldsInstanceName()) << program.Stderr();
    // --connect would queue its click before the event loop runs, ahead of the close this
    // signal asks for: a window closed as the user closes it, and no log, show none was made.
    EXPECT_EQ(program.Stop(SIGINT), 0) << program.Stderr();
    EXPECT_FALSE(fs::exists(dir_ / "Logs" / "Velqua.log"));
    zq::TVelquaSettings stored;
    zq::ReadSettingsFile(stored, zq::SettingsFilePath(dir_.string()));
    EXPECT_EQ(stored.MWState, 1);
}

TEST_F(Program, AnUnknownOptionIsRefused) {
    zq::test::TChildProcess program((dir_ / "zq485cl").string(), {"--conect"});
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_THAT(program.Stderr(), HasSubstr("unknown option --conect"));
    EXPECT_THAT(program.Stderr(), HasSubstr("usage: zq485cl [--connect]"));
}

} // namespace
