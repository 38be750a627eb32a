#pragma once
// The subcommands that find a device: which unit ids answer, and which registers one unit answers.
//
//   zq485cl-cli scan  HOST[:PORT] [--units A-B] [--register N] [--timeout MS] [--identify]
//   zq485cl-cli probe HOST[:PORT] FROM TO [--unit N] [--timeout MS] [--verbose]
//
// Exit status: 0 something answered, 3 nothing did, 4 the converter could not be reached.

#include "CliContext.h"

#include <CLI/CLI.hpp>

namespace zq::cli {

void RegisterScanCommands(CLI::App& app, TCliContext& context);

} // namespace zq::cli
