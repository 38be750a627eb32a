#pragma once
// Runs a piece of a test as another, unprivileged user: in a child process
// that drops root's privileges to a user and groups that exist only as
// numbers, so files can belong to "someone else" without any account on the
// machine. Tests that need this skip only when they are not run as root.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace zq::test {

inline constexpr uid_t kUser = 4711;
inline constexpr gid_t kUserGroup = 4711;
// A second group the user belongs to.
inline constexpr gid_t kSharedGroup = 4712;

inline bool CanActAsAnotherUser() {
    return ::geteuid() == 0;
}

struct TAsUserResult {
    bool Ran = false;   // the child dropped its privileges and finished
    std::string Output; // what Body returned
};

// Body runs as kUser with the groups kUserGroup and kSharedGroup; its result
// comes back through a pipe. Body must not use test assertions.
inline TAsUserResult RunAsUser(const std::function<std::string()>& Body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        const gid_t groups[] = {kUserGroup, kSharedGroup};
        if (::setgroups(2, groups) != 0 || ::setresgid(kUserGroup, kUserGroup, kUserGroup) != 0 ||
            ::setresuid(kUser, kUser, kUser) != 0 || ::geteuid() != kUser)
            ::_exit(2);
        const std::string out = Body();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    TAsUserResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        result.Output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.Ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace zq::test
