#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zq::sim::test {

// The zq485cl-sim program run as a child process, its stdout and stderr on
// pipes. The destructor ends a child that is still running.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The next stdout line (without the newline), or "" when none came in time.
    std::string ReadLine(std::chrono::milliseconds within = std::chrono::seconds(5));
    // Sends SIGTERM (if still running) and returns the exit status, -1 when the
    // child did not exit normally within a few seconds.
    int Stop();
    // Waits for the child to end by itself; the exit status as above.
    int Wait(std::chrono::milliseconds within = std::chrono::seconds(5));
    // Everything on stderr so far (after Stop or Wait: all of it).
    std::string Stderr();
    // The rest of stdout after the lines already read.
    std::string RestOfStdout();

private:
    void Drain(int fd, std::string& into, int timeoutMs);

    pid_t pid_ = -1;
    int status_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string out_;
    std::string err_;
};

} // namespace zq::sim::test
