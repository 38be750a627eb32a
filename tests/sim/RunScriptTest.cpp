// ./run.sh, the newcomer's demo, in a copy of the tree whose build steps are
// stubs and whose build directory holds the built simulator and client (and,
// where a case needs one, a stand-in for the program).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zq::sim {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteScript(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on an ephemeral loopback port; closed by the destructor.
struct Listener {
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    int fd = -1;
    std::uint16_t port = 0;
};

// A port nobody listens on right now, for the script's simulator.
int FreePort() {
    return Listener().port;
}

bool SomeoneListensOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

class RunScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(ZQ_CLI_PROGRAM).empty())
            GTEST_SKIP() << "the command-line client is not part of this build";
        char pattern[] = "/tmp/zq_run_test.XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::copy_file(ZQ_RUN_SCRIPT, root_ / "run.sh");
        WriteScript(root_ / "scripts/deps.sh", "#!/bin/sh\nexit 0\n");
        WriteScript(root_ / "scripts/build.sh", "#!/bin/sh\nexit 0\n");
        fs::create_directories(root_ / "demo");
        fs::copy_file(ZQ_DEMO_FILE, root_ / "demo/Demo.dmu");
        fs::create_directories(root_ / "build/tools/sim");
        fs::create_directories(root_ / "build/tools/cli");
        fs::create_symlink(ZQ_SIM_PROGRAM, root_ / "build/tools/sim/zq485cl-sim");
        fs::create_symlink(ZQ_CLI_PROGRAM, root_ / "build/tools/cli/zq485cl-cli");
        fs::create_directories(root_ / "tmp");
    }

    void TearDown() override {
        if (!root_.empty())
            fs::remove_all(root_);
    }

    // A stand-in for the program: shows the settings file and device folder
    // beside it, then reads the demo nameplate's first letter from the
    // simulator, which must be running while the program is.
    void InstallProgram() {
        WriteScript(root_ / "build/src/app/zq485cl",
                    "#!/bin/sh\n"
                    "here=$(dirname \"$0\")\n"
                    "echo \"program in $here\"\n"
                    "echo \"program options: $*\"\n"
                    "cat \"$here/Velqua.ini\"\n"
                    "ls \"$here/Devices\"\n"
                    "\"" ZQ_CLI_PROGRAM "\" read \"127.0.0.1:$ZQ_DEMO_PORT\" 16 1 --unit 1\n");
    }

    // Runs ./run.sh with the demo simulator on port and the given environment
    // settings in front (env syntax); returns its exit status.
    int Run(int port, const std::string& environment = "") {
        const fs::path output = root_ / "output.txt";
        const std::string command = "cd '" + root_.string() + "' && env " + environment + " ZQ_BUILD_DIR='" +
                                    (root_ / "build").string() + "' ZQ_DEMO_PORT=" + std::to_string(port) +
                                    " TMPDIR='" + (root_ / "tmp").string() + "' timeout 60 bash ./run.sh >'" +
                                    output.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        output_ = ReadFile(output);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The script's own scratch folder is gone once it ends.
    bool ScratchRemoved() const { return fs::is_empty(root_ / "tmp"); }

    fs::path root_;
    std::string output_;
};

TEST_F(RunScript, WithoutTheProgramShowsTheClientReadingTheDemoDevice) {
    const int port = FreePort();
    ASSERT_EQ(Run(port), 0) << output_;
    // Every group the script reads is one the demo device serves.
    EXPECT_THAT(output_, HasSubstr("regs 0..7 ok"));
    EXPECT_THAT(output_, HasSubstr("regs 16..23 ok"));
    EXPECT_THAT(output_, HasSubstr("regs 100..105 ok"));
    EXPECT_THAT(output_, Not(HasSubstr("exception")));
    EXPECT_THAT(output_, HasSubstr("16: 205")); // the title's first letter in Windows-1251
    EXPECT_FALSE(SomeoneListensOn(port)) << "the simulator outlived the script";
    EXPECT_TRUE(ScratchRemoved());
}

TEST_F(RunScript, StartsTheProgramOnASettingsFileOfItsOwnAndStopsTheSimulatorAfter) {
    InstallProgram();
    const std::string users = "[MBTCP]\r\nIP=10.0.0.9\r\nPORT=502\r\n";
    std::ofstream(root_ / "build/src/app/Velqua.ini") << users;
    const int port = FreePort();

    ASSERT_EQ(Run(port, "QT_QPA_PLATFORM=offscreen"), 0) << output_;
    EXPECT_THAT(output_, Not(HasSubstr("program in " + (root_ / "build/src/app").string())));
    EXPECT_THAT(output_, HasSubstr("program options: --connect\n"));
    EXPECT_THAT(output_, HasSubstr("IP=127.0.0.1"));
    EXPECT_THAT(output_, HasSubstr("PORT=" + std::to_string(port)));
    EXPECT_THAT(output_, HasSubstr("[MBUNIT]"));
    EXPECT_THAT(output_, HasSubstr("TITLE=Насос-1"));
    EXPECT_THAT(output_, HasSubstr("RHPROPST21="));
    EXPECT_THAT(output_, HasSubstr("Demo.dmu"));
    EXPECT_THAT(output_, HasSubstr("16: 205"));
    EXPECT_EQ(ReadFile(root_ / "build/src/app/Velqua.ini"), users);
    EXPECT_FALSE(SomeoneListensOn(port)) << "the simulator outlived the program";
    EXPECT_TRUE(ScratchRemoved());
}

TEST_F(RunScript, WithoutADisplayTheClientStandsInForTheWindows) {
    InstallProgram();
    const int port = FreePort();
    ASSERT_EQ(Run(port, "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"), 0) << output_;
    EXPECT_THAT(output_, Not(HasSubstr("program in")));
    EXPECT_THAT(output_, HasSubstr("regs 16..23 ok"));
    EXPECT_THAT(output_, HasSubstr("no display"));
}

TEST_F(RunScript, APortInUseEndsWithAClearMessage) {
    const Listener holder;
    EXPECT_EQ(Run(holder.port), 1);
    EXPECT_THAT(output_, HasSubstr("port " + std::to_string(holder.port) + " on 127.0.0.1 is in use"));
    EXPECT_THAT(output_, HasSubstr("ZQ_DEMO_PORT"));
    EXPECT_TRUE(ScratchRemoved());
}

TEST_F(RunScript, ASimulatorThatNeverSaysItListensIsNotLeftRunning) {
    const fs::path pidFile = root_ / "sim.pid";
    fs::remove(root_ / "build/tools/sim/zq485cl-sim");
    WriteScript(root_ / "build/tools/sim/zq485cl-sim",
                "#!/bin/sh\necho $$ >'" + pidFile.string() + "'\nexec sleep 60\n");

    EXPECT_EQ(Run(FreePort()), 1);
    EXPECT_THAT(output_, HasSubstr("did not start"));
    const pid_t pid = std::stoi(ReadFile(pidFile));
    const bool alive = ::kill(pid, 0) == 0;
    if (alive)
        ::kill(pid, SIGKILL);
    EXPECT_FALSE(alive) << "the silent simulator was left running";
}

} // namespace
} // namespace zq::sim
