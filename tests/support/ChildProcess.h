#pragma once
// A program run as a child process for tests, its stdout and stderr on pipes.
// The destructor ends a child that is still running.

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace zq::test {

class TChildProcess {
public:
    TChildProcess(const std::string& program, const std::vector<std::string>& args);
    virtual ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // The next stdout line (without the newline), or "" when none came in time.
    std::string ReadLine(std::chrono::milliseconds within = std::chrono::seconds(5));
    // Sends the signal (SIGTERM by default; if still running) and returns the
    // exit status, -1 when the child did not exit normally within a few seconds.
    int Stop(int signal = SIGTERM);
    // Waits for the child to end by itself; the exit status as above.
    int Wait(std::chrono::milliseconds within = std::chrono::seconds(5));
    // Everything on stderr so far (after Stop or Wait: all of it).
    std::string Stderr();
    // The rest of stdout after the lines already read.
    std::string RestOfStdout();
    // The child's process id (to stop and continue it, as a stalled device).
    pid_t Pid() const { return pid_; }

private:
    void Drain(int fd, std::string& into, int timeoutMs);

    pid_t pid_ = -1;
    int status_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string out_;
    std::string err_;
};

} // namespace zq::test
