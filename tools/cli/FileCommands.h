#pragma once
// The device and settings subcommands: show what a device description file or
// a settings file holds, as the program reads it, as text lines or as JSON.
//
//   zq485cl-cli device FILE [--json] [--lang en|ru]
//   zq485cl-cli settings [FILE] [--json]

#include "CliContext.h"

#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>

namespace zq::cli {

struct TDeviceCommand {
    std::string File;
    bool Json = false;
    std::string Lang = "en";
};

struct TSettingsCommand {
    std::string File; // empty: Velqua.ini beside the program
    bool Json = false;
};

// Both return the exit code: 0, or 1 when the device file cannot be read or
// is no device description. A settings file that cannot be read shows the
// defaults, as the program starts with them, after a line on Err.
int RunDeviceCommand(const TDeviceCommand& Command, std::ostream& Out, std::ostream& Err);
int RunSettingsCommand(const TSettingsCommand& Command, std::ostream& Out, std::ostream& Err);

void RegisterFileCommands(CLI::App& App, TCliContext& Context);

} // namespace zq::cli
