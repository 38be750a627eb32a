/*
 * Locates the running executable and decides where the program keeps its data. ProgramDir reads
 * the executable's path once and caches it. CurrentUserEnv gathers HOME and XDG_CONFIG_HOME, and
 * UserDataDir builds the per-user directory from them. DataDirFor picks between the program's own
 * directory and that one, using writability checks that apply the permission class the kernel
 * would use and then ask access().
 */
#include "AppDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zq {

namespace {

std::string WithoutTrailingSlashes(std::string Path) {
    // Stops at one character, so a path of only slashes such as "///" becomes "/" rather than
    // empty.
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

std::string Joined(const std::string& Dir, std::string_view Name) {
    return (Dir == "/" ? Dir : Dir + "/") + std::string(Name);
}

bool IsAbsolute(std::string_view Path) {
    return !Path.empty() && Path.front() == '/';
}

bool IsDirectory(const std::string& Path) {
    struct stat st {};
    return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool InMyGroups(gid_t Group) {
    // The effective group is tested on its own, since the supplementary list need not contain it.
    if (Group == ::getegid())
        return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == Group)
            return true;
    return false;
}

// Each missing component with mode 0700, as the base directory rules ask.
void CreateDirectories(const std::string& Path) {
    // The search starts at index 1 so the leading slash yields no empty part:
    // "/home/u/.config/zq485cl" makes "/home", "/home/u", "/home/u/.config" and then the whole
    // path. mkdir failures, including those on existing directories, are ignored.
    for (std::size_t slash = Path.find('/', 1);; slash = Path.find('/', slash + 1)) {
        const std::string part = Path.substr(0, slash);
        (void)::mkdir(part.c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}

std::string HomeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when there is no fixed limit; 16384 bytes are used then, and a lookup
    // that needs more returns empty.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return found->pw_dir;
}

} // namespace

const std::string& ProgramDir() {
    static const std::string dir = [] {
        std::vector<char> buffer(4096);
        // readlink does not terminate the text, so exactly n bytes are taken. "/usr/bin/zq485cl"
        // gives "/usr/bin", "/zq485cl" gives "/", and a failed read gives ".".
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        if (n <= 0)
            return std::string(".");
        std::string path(buffer.data(), static_cast<std::size_t>(n));
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return std::string(".");
        return slash == 0 ? std::string("/") : path.substr(0, slash);
    }();
    return dir;
}

TUserEnv CurrentUserEnv() {
    TUserEnv env;
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. XDG_CONFIG_HOME is kept even when empty, and UserDataDir then
    // ignores it.
    env.Home = home && *home ? home : HomeFromPasswordDatabase();
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        env.ConfigHome = config;
    return env;
}

std::string UserDataDir(const TUserEnv& Env) {
    std::string base;
    if (IsAbsolute(Env.ConfigHome))
        base = WithoutTrailingSlashes(Env.ConfigHome);
    else if (IsAbsolute(Env.Home))
        base = Joined(WithoutTrailingSlashes(Env.Home), ".config");
    else
        return {};
    return Joined(base, kAppDataName);
}

bool IsInstalledProgramDir(std::string_view Dir) {
    return IsDirectory(std::string(Dir) + "/../share/" + std::string(kAppDataName));
}

namespace {

bool MayWrite(const std::string& Path, const struct stat& St, int Access) {
    // Only one permission class applies, as in the kernel: an owner is judged by the owner bits
    // alone, even when group or other bits would allow writing.
    const mode_t bit = St.st_uid == ::geteuid() ? S_IWUSR : InMyGroups(St.st_gid) ? S_IWGRP : S_IWOTH;
    return (St.st_mode & bit) != 0 && ::access(Path.c_str(), Access) == 0;
}

} // namespace

bool IsWritableDir(std::string_view Dir) {
    const std::string path(Dir);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && MayWrite(path, st, W_OK | X_OK);
}

bool IsWritableFile(std::string_view File) {
    const std::string path(File);
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && MayWrite(path, st, W_OK);
}

std::string DataDirFor(std::string_view Dir, const TUserEnv& Env) {
    const std::string settings = Joined(std::string(Dir), kSettingsFileName);
    struct stat st {};
    const bool holdsSettings = ::stat(settings.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // The installed-layout test comes first, so an installed program never keeps data beside
    // itself, even in a writable directory.
    if (!IsInstalledProgramDir(Dir) && (holdsSettings || IsWritableDir(Dir)))
        return std::string(Dir);
    const std::string user = UserDataDir(Env);
    if (user.empty())
        return std::string(Dir);
    // The result is not checked; the path is returned whether or not it could be made.
    CreateDirectories(user);
    return user;
}

} // namespace zq
