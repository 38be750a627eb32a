// The single-instance guard with real processes: the first copy from a
// directory wins, a second one sees it taken, and the lock is free again when
// the first ends, a kill included.
#include "session/InstanceGuard.h"
#include "ui/Prompt.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn below needs this process's environment, passed as environ.
extern char** environ;

namespace zq {
namespace {

// A copy of the probe program: it answers "first" or "second" and holds the
// lock until Stop or Kill.
class TProbeProcess {
public:
    // The child reads its standard input from input[0] and writes its standard output to
    // output[1]. The parent keeps input[1], which it never writes and only closes to stop the
    // probe, and output[0] for the answer.
    explicit TProbeProcess(const std::string& dir) {
        int input[2];
        int output[2];
        // Close-on-exec, so later copies do not hold this one's input open.
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 gives the child descriptors without close-on-exec, so its standard input and output
        // survive the exec while the original pipe ends close.
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // The probe executable gets the directory as its single argument, which matches the
        // probe's check of argc.
        std::string program = ZQ_INSTANCE_PROBE;
        std::vector<char*> argv{program.data(), const_cast<char*>(dir.c_str()), nullptr};
        const int rc = posix_spawn(&Pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops the child's ends so that closing Input_ gives the probe end of file,
        // and the probe's exit gives Answer end of file.
        close(input[0]);
        close(output[1]);
        Input_ = input[1];
        Output_ = output[0];
        if (rc != 0)
            throw std::runtime_error("posix_spawn: " + std::to_string(rc));
    }
    ~TProbeProcess() { Stop(); }
    TProbeProcess(const TProbeProcess&) = delete;
    TProbeProcess& operator=(const TProbeProcess&) = delete;

    // The probe's answer; "" when none came within 5 s.
    std::string Answer() {
        std::string line;
        for (;;) {
            pollfd entry{Output_, POLLIN, 0};
            if (poll(&entry, 1, 5000) <= 0)
                return "";
            char c;
            // Bytes are read one at a time until a newline or end of file; at end of file the
            // partial line is returned. Each byte waits up to 5 s in poll.
            if (read(Output_, &c, 1) <= 0 || c == '\n')
                return line;
            line += c;
        }
    }

    // A normal end: the input closes and the probe releases the lock.
    void Stop() {
        if (Input_ >= 0) {
            close(Input_);
            Input_ = -1;
        }
        Wait();
    }

    // An end without any clean-up.
    void Kill() {
        if (Pid_ > 0)
            kill(Pid_, SIGKILL);
        Wait();
        Stop();
    }

private:
    // waitpid is retried when a signal interrupts it. Output_ is closed only after the child is
    // reaped.
    void Wait() {
        if (Pid_ > 0) {
            int status = 0;
            while (waitpid(Pid_, &status, 0) < 0 && errno == EINTR) {
            }
            Pid_ = -1;
        }
        if (Output_ >= 0) {
            close(Output_);
            Output_ = -1;
        }
    }

    pid_t Pid_ = -1;
    int Input_ = -1;
    int Output_ = -1;
};

class InstanceGuardTest : public ::testing::Test {
protected:
    // Releases any lock that this test process itself took through InstanceIsFirst.
    ~InstanceGuardTest() override { ReleaseInstance(); }
    std::string Dir(const std::string& name) {
        const std::string path = dir.File(name);
        std::filesystem::create_directories(path);
        return path;
    }
    test::TTempDir dir;
};

TEST_F(InstanceGuardTest, SecondCopyFromTheSameDirectoryIsNotFirst) {
    const std::string program = Dir("Client");
    TProbeProcess first(program);
    ASSERT_EQ(first.Answer(), "first");
    TProbeProcess second(program);
    EXPECT_EQ(second.Answer(), "second");
    TProbeProcess elsewhere(Dir("Other"));
    EXPECT_EQ(elsewhere.Answer(), "first") << "copies in other directories are independent";

    first.Stop();
    TProbeProcess third(program);
    EXPECT_EQ(third.Answer(), "first") << "the lock is free once the first copy has ended";
}

TEST_F(InstanceGuardTest, KilledFirstCopyFreesTheLock) {
    const std::string program = Dir("Client");
    TProbeProcess first(program);
    ASSERT_EQ(first.Answer(), "first");
    first.Kill();
    TProbeProcess next(program);
    EXPECT_EQ(next.Answer(), "first");
}

// A trailing slash, a symlink, "./" and "../" segments and a double slash all reach the same lock,
// because the path is made canonical first.
TEST_F(InstanceGuardTest, OneDirectoryUnderOtherSpellingsIsOneInstallation) {
    const std::string program = Dir("Tools/Client");
    std::filesystem::create_directory_symlink(program, dir.File("link"));
    TProbeProcess first(program + "/");
    ASSERT_EQ(first.Answer(), "first");
    for (const std::string& spelling :
         {dir.File("link"), dir.File("Tools/../Tools/./Client"), program + "//"}) {
        TProbeProcess other(spelling);
        EXPECT_EQ(other.Answer(), "second") << spelling;
    }
}

TEST_F(InstanceGuardTest, LetterCaseTellsDirectoriesApart) {
    const std::string upper = Dir("Client");
    const std::string lower = Dir("client");
    // The stems keep letter case, so two directories that differ only in case get different locks.
    EXPECT_NE(InstanceStem(upper, kInstanceKey), InstanceStem(lower, kInstanceKey));
    TProbeProcess first(upper);
    ASSERT_EQ(first.Answer(), "first");
    TProbeProcess other(lower);
    EXPECT_EQ(other.Answer(), "first");
}

TEST_F(InstanceGuardTest, ThisProcessHoldsTheLockUntilItReleasesIt) {
    const std::string program = Dir("Client");
    // Here the test process itself takes the lock; asking a second time still answers first.
    ASSERT_TRUE(InstanceIsFirst(program, kInstanceKey));
    EXPECT_TRUE(InstanceIsFirst(program, kInstanceKey)) << "asking again changes nothing";
    {
        TProbeProcess other(program);
        EXPECT_EQ(other.Answer(), "second");
    }
    ReleaseInstance();
    TProbeProcess after(program);
    EXPECT_EQ(after.Answer(), "first");
}

// Records each error box as "caption|text". The other prompts are ignored, and every yes/no
// question is answered no.
class TRecordingPrompt final : public IPrompt {
public:
    void ShowError(const std::string& caption, const std::string& text) override {
        Boxes.push_back(caption + "|" + text);
    }
    void ShowInformation(const std::string&, const std::string&) override {}
    void ShowWarning(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> Boxes;
};

TEST_F(InstanceGuardTest, AnotherInstanceShowsTheMessageOnlyWhenOneIsGiven) {
    const std::string program = Dir("Client");
    TProbeProcess first(program);
    ASSERT_EQ(first.Answer(), "first");
    TRecordingPrompt prompt;
    // Another copy is found, but an empty message shows no box.
    EXPECT_TRUE(AnotherInstanceRunning(program, kInstanceKey, "", "", "", &prompt));
    EXPECT_TRUE(prompt.Boxes.empty());
    EXPECT_TRUE(AnotherInstanceRunning(program, kInstanceKey, "", "", "Already running", &prompt));
    // The caption is fixed text here even though both of the other string arguments are empty.
    EXPECT_EQ(prompt.Boxes, (std::vector<std::string>{"Повторный запуск|Already running"}));
    // No other copy runs in that directory, so the call returns false and adds no box.
    EXPECT_FALSE(AnotherInstanceRunning(Dir("Other"), kInstanceKey, "", "", "Already running", &prompt));
    EXPECT_EQ(prompt.Boxes.size(), 1u);
}

// The stem is the canonical directory with its case kept, then the key, then ".OneInstance32.". A
// directory that doesn't exist is used as given. The lock name appends "Default" to the stem.
TEST(InstanceStem, CanonicalDirectoryWithItsCaseAndTheKey) {
    test::TTempDir dir;
    const std::string canonical = std::filesystem::canonical(dir.Path()).string();
    std::filesystem::create_directory(dir.File("MixedCase"));
    EXPECT_EQ(InstanceStem(dir.File("MixedCase") + "/", "ZQ485CL"),
              canonical + "/MixedCase/ZQ485CL.OneInstance32.");
    EXPECT_EQ(InstanceStem("/no/such/Dir/", "ZQ485CL"), "/no/such/Dir/ZQ485CL.OneInstance32.");
    EXPECT_EQ(InstanceLockName(dir.File("MixedCase"), "ZQ485CL"),
              canonical + "/MixedCase/ZQ485CL.OneInstance32.Default");
}

// Deep paths are shortened so the lock name stays within 107 characters, yet sibling directories
// still get different names and keep the usual ending.
TEST(InstanceStem, LongDirectoriesGetAHashedLockNameThatStillTellsThemApart) {
    const std::string deep = "/no/such/" + std::string(120, 'd');
    const std::string a = InstanceLockName(deep + "/A", "ZQ485CL");
    const std::string b = InstanceLockName(deep + "/B", "ZQ485CL");
    EXPECT_LE(a.size(), 107u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.ends_with(".OneInstance32.Default"));
}

} // namespace
} // namespace zq
