#pragma once
// Single-instance guard: any number of copies of the program may run, but only
// the first copy started from a program directory writes that directory's
// shared files (the settings and the log file). The answer is decided once at
// start-up and kept in FirstInstance.
//
// The lock behind it is a Unix socket bound in the abstract namespace under a
// name made from the directory: binding is atomic, so of two copies started
// at the same moment exactly one wins, without waiting; and the system frees
// the name when its owner ends in any way, a kill included.

#include <string>
#include <string_view>

namespace zq {

class IPrompt;

// The instance key the program uses.
inline constexpr std::string_view kInstanceKey = "ZQ485CL";

// "<canonical dir>/<key>.OneInstance32.": the directory with symbolic links,
// "." and ".." resolved (as given, without a trailing "/", when it does not
// exist), letter case kept, since this system's file names tell case apart.
[[nodiscard]] std::string InstanceStem(std::string_view dir, std::string_view key);

// The name the lock is bound under, without the leading zero byte of the
// abstract namespace: stem + "Default", or, when that is too long for a
// socket address, a fixed prefix with a hash of it.
[[nodiscard]] std::string InstanceLockName(std::string_view dir, std::string_view key);

// The probe: true when this process now holds the instance lock of dir and
// key (it keeps it until ReleaseInstance or its end), false when another
// process holds it. A lock that cannot be made at all counts as first. A
// second probe in a process that holds the lock is true again.
[[nodiscard]] bool InstanceIsFirst(std::string_view dir, std::string_view key);

// The negation of InstanceIsFirst. When another copy runs and message is not
// empty, it is shown through prompt (when given) with the caption "Повторный
// запуск". Finding and raising the other copy's window (windowClass,
// windowTitle) is not done on this platform; the program passes them empty.
[[nodiscard]] bool AnotherInstanceRunning(std::string_view dir, std::string_view key,
                                          std::string_view windowClass, std::string_view windowTitle,
                                          std::string_view message, IPrompt* prompt = nullptr);

// Gives the lock back (shutdown); the next copy to probe becomes first.
void ReleaseInstance();

// Set once at start-up: FirstInstance = !AnotherInstanceRunning(AppDir, kInstanceKey, "", "", "").
extern bool FirstInstance;

} // namespace zq
