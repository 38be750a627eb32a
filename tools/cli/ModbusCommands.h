#pragma once
// The read and write subcommands: one Modbus request each, Modbus TCP or with --rtu RTU over TCP.
//
//   zq485cl-cli read  HOST[:PORT] REG COUNT [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   [--rtu]
//   zq485cl-cli write HOST[:PORT] REG VALUE [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   [--fc16] [--rtu]

#include "CliContext.h"

#include <CLI/CLI.hpp>

namespace zq::cli {

void RegisterModbusCommands(CLI::App& app, TCliContext& context);

} // namespace zq::cli
