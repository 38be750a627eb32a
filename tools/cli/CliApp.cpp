/*
 * Builds the CLI11 application with every subcommand family registered onto one shared context,
 * parses the arguments, which runs the chosen subcommand's callback, and returns the exit code
 * that callback left, or 1 for a command-line mistake or any other error.
 */
#include "CliApp.h"

#include "ApplyCommand.h"
#include "CliContext.h"
#include "DeviceValuesCommands.h"
#include "FileCommands.h"
#include "ModbusCommands.h"
#include "PollCommand.h"
#include "ScanCommands.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include <unistd.h>

namespace zq::cli {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"zq485cl command-line client: Modbus TCP requests to a device behind an "
                 "Ethernet-to-RS-485 converter.",
                 "zq485cl-cli"};
    app.require_subcommand(1);
    TCliContext context{out, err};
    // Progress lines are allowed only when err is the process's stderr and that is a terminal.
    context.ErrIsTerminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;

    RegisterModbusCommands(app, context);
    RegisterFileCommands(app, context);
    RegisterPollCommand(app, context);
    RegisterApplyCommand(app, context);
    RegisterDeviceValuesCommands(app, context);
    RegisterScanCommands(app, context);

    // A ParseError goes to app.exit, which prints help or the message; any other exception
    // escaping parse or a callback gives 1.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version exit 0; every mistake on the command line exits 1.
        return app.exit(error, out, err) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        err << "Error: " << error.what() << '\n';
        return 1;
    }
    // Stays 0 when no callback sets it.
    return context.ExitCode;
}

} // namespace zq::cli
