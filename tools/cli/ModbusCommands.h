#pragma once
// The read and write subcommands: one Modbus TCP request each.
//
//   zq485cl-cli read  HOST[:PORT] REG COUNT [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   zq485cl-cli write HOST[:PORT] REG VALUE [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   [--fc16]

#include "CliContext.h"

#include <CLI/CLI.hpp>

namespace zq::cli {

void RegisterModbusCommands(CLI::App& app, TCliContext& context);

} // namespace zq::cli
