#pragma once
// The apply subcommand: a prepared register write set written to a device, as the window's
// "Write RWS" would write it, for commissioning a series of devices.
//
//   zq485cl-cli apply FILE.rws [--settings FILE] [--device FILE.dmu] [--verify] [--lang en|ru] [--trace]
//
// Connects as poll does (same settings and device rules, same controller, the same log lines on
// stdout), loads the file with the window's rules (skipped lines and refused values noted on
// stderr), writes every entry through the engine and stops when the set is empty. With --verify
// every register written is then read back from the device, and each one that differs is printed.
// Then the status panels 0 to 3. Exit status: 0 every entry written (and read back equal);
// 2 the device refused a write or a value read back differs; 3 the link failed; 1 bad arguments
// or an unusable file (a line that stops the loading is found before connecting).

#include "CliContext.h"

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>

namespace zq::cli {

struct TApplyCommand {
    std::string File;
    std::string Settings; // empty: Velqua.ini beside the program
    std::string Device;   // empty: the settings' own device
    bool Verify = false;
    std::string Lang; // empty: the settings' LANGUAGE
    bool Trace = false; // the traffic on stderr
};

int RunApplyCommand(const TApplyCommand& Command, std::ostream& Out, std::ostream& Err);

void RegisterApplyCommand(CLI::App& App, TCliContext& Context);

} // namespace zq::cli
