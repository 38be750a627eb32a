#pragma once
// Runs zq485cl-cli in-process, as main() runs it, and keeps what it printed.

#include "CliApp.h"

#include <sstream>
#include <string>
#include <vector>

namespace zq::test {

struct TCliRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// arguments: everything after the program name.
inline TCliRun RunCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "zq485cl-cli");
    std::vector<const char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out, err;
    TCliRun run;
    run.Code = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

} // namespace zq::test
