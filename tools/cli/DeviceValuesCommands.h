#pragma once
// The backup and compare subcommands: a device's settings saved as a register write set file,
// and such a file held against the device.
//
//   zq485cl-cli backup OUT.rws [--settings FILE] [--device FILE.dmu] [--all] [--lang en|ru]
//   zq485cl-cli compare FILE.rws [--settings FILE] [--device FILE.dmu] [--lang en|ru]
//
// Both connect as poll does (its log lines on stdout) and read each register once, fresh.
// backup writes the writable registers read (with --all the read-only ones too) to OUT.rws,
// replacing it whole; the registers that could not be read are named on stderr with the reason.
// Exit status: 0 every register read; 3 some were not (the file holds the others); 4 the
// converter could not be reached; 1 bad arguments or a file that cannot be written.
// compare prints "Register N: file V, device W" for each register whose device value differs and
// names on stderr those that could not be read. Exit status: 0 equal; 2 some differ; 3 some could
// not be read; 4 unreachable; 1 bad arguments or an unusable file.

#include "CliContext.h"

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>

namespace zq::cli {

struct TDeviceValuesCommand {
    std::string File;
    std::string Settings; // empty: Velqua.ini beside the program
    std::string Device;   // empty: the settings' own device
    bool All = false;     // backup: read-only registers too
    std::string Lang;     // empty: the settings' LANGUAGE
};

int RunBackupCommand(const TDeviceValuesCommand& Command, std::ostream& Out, std::ostream& Err);
int RunCompareCommand(const TDeviceValuesCommand& Command, std::ostream& Out, std::ostream& Err);

void RegisterDeviceValuesCommands(CLI::App& App, TCliContext& Context);

} // namespace zq::cli
