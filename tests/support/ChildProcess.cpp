/*
 * Runs a program through posix_spawn with its stdout and stderr sent into two pipes whose read
 * ends this object keeps, and collects their output into out_ and err_ through Drain, which every
 * reading method and Wait call. ReadLine hands out out_ one line at a time and erases what it
 * returns, so RestOfStdout gives only the text after those lines. Wait polls waitpid every 10 ms
 * and drains both pipes meanwhile, so a child that fills a pipe is not left blocked; past the
 * deadline it kills the child. Stop sends a signal and then waits, and the destructor stops a
 * running child and closes the pipes.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace zq::test {

TChildProcess::TChildProcess(const std::string& programPath, const std::vector<std::string>& args) {
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the child; the dup2 copies made onto descriptors 1 and
    // 2 do not carry the flag, so those stay open in it. If either pipe fails, pid_ and both
    // descriptors stay -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    std::string program = programPath;
    argv.push_back(program.data());
    // argv needs writable char pointers, so these copies supply buffers that live until
    // posix_spawn returns.
    std::vector<std::string> copies = args;
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
}

TChildProcess::~TChildProcess() {
    if (pid_ > 0)
        Stop();
    if (stdout_ >= 0)
        ::close(stdout_);
    if (stderr_ >= 0)
        ::close(stderr_);
}

void TChildProcess::Drain(int fd, std::string& into, int timeoutMs) {
    pollfd watched{fd, POLLIN, 0};
    while (fd >= 0 && ::poll(&watched, 1, timeoutMs) > 0) {
        char chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // 0 is end-of-file and below 0 a read error; either ends the drain.
        if (got <= 0)
            return;
        into.append(chunk, static_cast<std::size_t>(got));
        // Only the first poll waits; with timeoutMs 100, Drain waits up to 100 ms for data, then
        // reads whatever is already buffered and returns as soon as the pipe is empty.
        timeoutMs = 0;
    }
}

std::string TChildProcess::ReadLine(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (const auto end = out_.find('\n'); end != std::string::npos) {
            std::string line = out_.substr(0, end);
            out_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        const std::size_t before = out_.size();
        Drain(stdout_, out_, static_cast<int>(left.count()));
        // Nothing arrived before the deadline, or the pipe reached end-of-file.
        if (out_.size() == before)
            return {}; // closed or silent until the deadline
    }
}

int TChildProcess::Wait(std::chrono::milliseconds within) {
    if (pid_ <= 0)
        return status_;
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child is still running.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return status_ = -1;
        }
        Drain(stdout_, out_, 0);
        Drain(stderr_, err_, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // The child has exited; up to 100 ms more picks up output still left in the pipes.
    Drain(stdout_, out_, 100);
    Drain(stderr_, err_, 100);
    // A child ended by a signal gives -1, the same as one that ran out of time.
    return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int TChildProcess::Stop(int signal) {
    if (pid_ > 0)
        ::kill(pid_, signal);
    return Wait();
}

std::string TChildProcess::Stderr() {
    Drain(stderr_, err_, 0);
    return err_;
}

std::string TChildProcess::RestOfStdout() {
    Drain(stdout_, out_, 0);
    return out_;
}

} // namespace zq::test
