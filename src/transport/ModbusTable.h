#pragma once
// The four Modbus tables a group reads, and the functions that read and write each.

#include "ModbusFrame.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zq {

enum class TModBusTable : std::uint8_t {
    HoldingRegisters,
    InputRegisters,
    Coils,
    DiscreteInputs,
};

inline constexpr TModBusTable kAllTables[] = {TModBusTable::HoldingRegisters, TModBusTable::InputRegisters,
                                              TModBusTable::Coils, TModBusTable::DiscreteInputs};

constexpr TModBusFunction ReadFunction(TModBusTable table) {
    switch (table) {
    case TModBusTable::HoldingRegisters:
        return TModBusFunction::ReadHoldingRegisters;
    case TModBusTable::InputRegisters:
        return TModBusFunction::ReadInputRegisters;
    case TModBusTable::Coils:
        return TModBusFunction::ReadCoils;
    case TModBusTable::DiscreteInputs:
        return TModBusFunction::ReadDiscreteInputs;
    }
    return TModBusFunction::ReadHoldingRegisters;
}

// The table a function reads or writes; nothing for the others.
constexpr std::optional<TModBusTable> TableOfFunction(TModBusFunction function) {
    for (const TModBusTable table : kAllTables)
        if (ReadFunction(table) == function)
            return table;
    if (function == TModBusFunction::WriteSingleCoil || function == TModBusFunction::WriteMultipleCoils)
        return TModBusTable::Coils;
    if (function == TModBusFunction::WriteSingleRegister || function == TModBusFunction::WriteMultipleRegisters)
        return TModBusTable::HoldingRegisters;
    return std::nullopt;
}

// Input registers and discrete inputs are read-only by the protocol.
constexpr bool IsWritableTable(TModBusTable table) {
    return table == TModBusTable::HoldingRegisters || table == TModBusTable::Coils;
}

// Coils and discrete inputs hold one bit each (0 or 1 in the engine's 16-bit values).
constexpr bool IsBitTable(TModBusTable table) {
    return table == TModBusTable::Coils || table == TModBusTable::DiscreteInputs;
}

// "holding", "input", "coils", "discrete": the names of files and the command line.
constexpr std::string_view TableName(TModBusTable table) {
    switch (table) {
    case TModBusTable::HoldingRegisters:
        return "holding";
    case TModBusTable::InputRegisters:
        return "input";
    case TModBusTable::Coils:
        return "coils";
    case TModBusTable::DiscreteInputs:
        return "discrete";
    }
    return "holding";
}

constexpr std::optional<TModBusTable> TableByName(std::string_view name) {
    for (const TModBusTable table : kAllTables)
        if (TableName(table) == name)
            return table;
    return std::nullopt;
}

} // namespace zq
