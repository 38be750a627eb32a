#pragma once
// What every subcommand of zq485cl-cli is given: where to print and where to leave the exit
// status (0 success, 1 usage, 2 Modbus exception, 3 link error, 4 network error).

#include <ostream>

namespace zq::cli {

struct TCliContext {
    std::ostream& Out;
    std::ostream& Err;
    int ExitCode = 0;
    // Err is a terminal: progress lines may be shown there.
    bool ErrIsTerminal = false;
};

} // namespace zq::cli
