#pragma once
// Where the program finds itself and where it keeps its files.
//
// The program directory holds the executable and, beside it or in the
// installed share/zq485cl/, the help documents. The data directory holds the
// settings file, the device-file and log directories and names the
// single-instance lock (AppDir). A portable program, one whose directory the
// user can write to (a build tree, a folder copied to a USB stick), keeps its
// data beside itself. An installed one, in a directory the user cannot write
// to or laid out as a package installs it (bin/ beside share/zq485cl/), keeps
// it in $XDG_CONFIG_HOME/zq485cl, by default ~/.config/zq485cl. A portable
// folder that already holds a settings file is used even when it cannot be
// written (a write-protected stick, a shared folder): its files are read, and
// changes simply are not kept.

#include <string>
#include <string_view>

namespace zq {

inline constexpr std::string_view kAppDataName = "zq485cl";
inline constexpr std::string_view kSettingsFileName = "Velqua.ini";

// The directory of the running executable, without a trailing "/".
[[nodiscard]] const std::string& ProgramDir();

// What the data directory depends on, as the environment gives it.
struct TUserEnv {
    std::string Home;       // $HOME, or the password database's home when unset
    std::string ConfigHome; // $XDG_CONFIG_HOME as set, possibly empty
};

[[nodiscard]] TUserEnv CurrentUserEnv();

// $XDG_CONFIG_HOME/zq485cl, or Home/.config/zq485cl when the variable is
// empty or not an absolute path (such a value is invalid and ignored). Empty
// when neither gives an absolute directory.
[[nodiscard]] std::string UserDataDir(const TUserEnv& Env);

// A directory laid out as installed: bin/ with share/zq485cl/ beside it.
[[nodiscard]] bool IsInstalledProgramDir(std::string_view Dir);

// The permission bits let this user create files in Dir, and the kernel
// agrees (a read-only mount does not). Root is judged by the bits like anyone
// else, so that a directory made read-only stays read-only for it too.
[[nodiscard]] bool IsWritableDir(std::string_view Dir);
// The same for a regular file.
[[nodiscard]] bool IsWritableFile(std::string_view File);

// The data directory of a program in Dir: Dir itself when it is not an
// installed layout and is writable or holds the settings file, else
// UserDataDir(Env), created with its parents (mode 0700) when missing. Dir
// again when no user directory can be named; a directory that cannot be
// created shows up when a file is saved into it.
[[nodiscard]] std::string DataDirFor(std::string_view Dir, const TUserEnv& Env);

} // namespace zq
