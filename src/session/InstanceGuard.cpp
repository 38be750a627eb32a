/*
 * Decides whether this process is the first copy for a directory by binding a Unix socket in the
 * abstract namespace under a name built from the canonical directory and the key. After a
 * successful bind the socket stays open in a process-wide list, so the name stays taken until
 * ReleaseInstance closes it or the process ends. A repeat probe for a name already held answers
 * first without binding again.
 */
#include "session/InstanceGuard.h"

#include "ui/Prompt.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zq {

// Starts true, so code that reads it before the start-up probe treats this copy as first.
bool FirstInstance = true;

namespace {

struct THeldLock {
    std::string Name;
    int Socket = -1;
};

std::vector<THeldLock>& HeldLocks() {
    static std::vector<THeldLock> locks;
    return locks;
}

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Room for a name in the abstract namespace: sun_path less its leading zero.
constexpr std::size_t kMaxName = sizeof(sockaddr_un{}.sun_path) - 1;

} // namespace

std::string InstanceStem(std::string_view dir, std::string_view key) {
    std::error_code error;
    std::string path = std::filesystem::canonical(std::filesystem::path(dir), error).string();
    if (error)
        path = std::string(dir);
    // Trailing slashes go so that "/opt/app/" and "/opt/app" give one stem; a dir of "/" becomes
    // empty and yields "/<key>.OneInstance32.".
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path + "/" + std::string(key) + ".OneInstance32.";
}

std::string InstanceLockName(std::string_view dir, std::string_view key) {
    std::string name = InstanceStem(dir, key) + "Default";
    if (name.size() <= kMaxName)
        return name;
    char hashed[64];
    // The hashed name has a fixed length of 46 characters, which fits the socket address.
    std::snprintf(hashed, sizeof hashed, "zq485cl/%016llx.OneInstance32.Default",
                  static_cast<unsigned long long>(Fnv1a(name)));
    return hashed;
}

bool InstanceIsFirst(std::string_view dir, std::string_view key) {
    const std::string name = InstanceLockName(dir, key);
    // Binding the same name again in this process would fail with EADDRINUSE and report a second
    // copy.
    for (const THeldLock& held : HeldLocks())
        if (held.Name == name)
            return true;

    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    address.sun_path[0] = '\0';
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // Abstract names are length-delimited: the length covers the leading zero byte and the name
    // exactly, with no terminator, since any extra byte would become part of the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        HeldLocks().push_back({name, s});
        return true;
    }
    // errno is saved before close, which may overwrite it.
    const int reason = errno;
    ::close(s);
    // Only a name taken by another process makes this copy a second one.
    return reason != EADDRINUSE;
}

bool AnotherInstanceRunning(std::string_view dir, std::string_view key, std::string_view windowClass,
                            std::string_view windowTitle, std::string_view message, IPrompt* prompt) {
    (void)windowClass;
    (void)windowTitle;
    const bool another = !InstanceIsFirst(dir, key);
    if (another && !message.empty() && prompt)
        prompt->ShowError("Повторный запуск", std::string(message));
    return another;
}

void ReleaseInstance() {
    for (const THeldLock& held : HeldLocks())
        ::close(held.Socket);
    HeldLocks().clear();
}

} // namespace zq
