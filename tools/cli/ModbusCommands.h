#pragma once
// The read and write subcommands: one Modbus request each, Modbus TCP or with --rtu RTU over TCP.
//
//   zq485cl-cli read  HOST[:PORT] REG COUNT [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   [--rtu] [--trace] [--table holding|input|coils|discrete] [--format
//   u16|i16|hex|bin|u32|i32|f32|u64|i64|f64]
//   [--word-order abcd|cdab|badc|dcba]
//   zq485cl-cli write HOST[:PORT] REG VALUE [--unit N] [--offset N] [--timeout MS] [--connect-timeout MS]
//   [--fc16] [--rtu] [--trace] [--table holding|coils] [--format ...] [--word-order ...]

#include "CliContext.h"

#include <CLI/CLI.hpp>

namespace zq::cli {

void RegisterModbusCommands(CLI::App& app, TCliContext& context);

} // namespace zq::cli
