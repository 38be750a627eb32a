#pragma once
// The poll subcommand: the program's connection without its window, for a
// logger left running on a machine without a screen.
//
//   zq485cl-cli poll [--settings FILE] [--device FILE.dmu] [--seconds N] [--forever] [--csv FILE]
//                    [--lang en|ru] [--trace]
//
// Connects as the window's Connect button does, with the same controller, and
// prints every line the window's log would show as it happens. The log file
// is written under the auto-save rule with the settings file's directory in
// the place of the program's, by the first instance for that directory only.
// Stops after N seconds, on SIGINT or SIGTERM (the user's disconnect), or
// when the connection ends for good; then prints status panels 0 to 3. With
// --csv every value read is appended to the file as the window's "Record to
// CSV" does.
// With --forever, a connection that ends for good (or never came up) is started
// again, after a pause that grows to a few seconds, until time or a signal
// stops the logger; it says so each time.
// --trace prints every traffic entry on stderr (TX and RX bytes, "--" events and verdicts).
// Exit status: 0 stopped by time or signal, 3 the connection ended by itself,
// 1 bad arguments, settings or device file.

#include "CliContext.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zq::cli {

struct TPollCommand {
    std::string Settings;     // empty: Velqua.ini in the data directory (AppDir)
    std::string Device;       // empty: the settings' own device
    std::int64_t Seconds = 0; // 0: no limit
    std::string Lang;         // empty: the settings' LANGUAGE
    std::string Csv;          // empty: no recording
    bool Forever = false;     // start over when the connection ends for good
    bool Trace = false;       // the traffic on stderr
};

int RunPollCommand(const TPollCommand& Command, std::ostream& Out, std::ostream& Err);

void RegisterPollCommand(CLI::App& App, TCliContext& Context);

} // namespace zq::cli
