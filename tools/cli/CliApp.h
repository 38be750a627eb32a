#pragma once
// zq485cl-cli: builds the command line and runs the chosen subcommand. Each family of
// subcommands registers itself from its own file; a new family adds one line in CliApp.cpp.

#include <ostream>

namespace zq::cli {

// Runs the program as main() would, printing to out and err; returns the exit status.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace zq::cli
