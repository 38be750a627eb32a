#pragma once
// The program's whole configuration and the description of its one Modbus
// device (register groups and register properties).
//
// Register numbers: Lo, Hi and Addr are stored wire addresses; the number a
// user sees is the stored address plus MBURHOffset.

#include "ModbusProtocol.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

struct TMBURHGroup {
    std::uint16_t Lo = 0;
    std::uint16_t Hi = 0;        // inclusive
    std::int32_t UpdatePer = 25; // ms, 25..86,400,000
    bool En = true;
    std::string Name; // kept exactly as entered

    friend bool operator==(const TMBURHGroup&, const TMBURHGroup&) = default;
};

struct TMBURHProps {
    std::uint16_t Addr = 0;
    bool ReadOnly = false;
    std::uint8_t ValType = 0; // a value kind code, see ValueKinds.h
    std::uint16_t ValMin = 0; // 16-bit patterns, read as the kind reads them
    std::uint16_t ValMax = 65535;
    std::string Name;

    friend bool operator==(const TMBURHProps&, const TMBURHProps&) = default;
};

// "Not set" for the window geometry fields.
inline constexpr std::int32_t kMWNotSet = 2147483647;

struct TVelquaSettings {
    std::int32_t MWLeft = kMWNotSet;
    std::int32_t MWTop = kMWNotSet;
    std::int32_t MWWidth = kMWNotSet;
    std::int32_t MWHeight = kMWNotSet;
    std::int32_t MWState = kMWNotSet; // 1 normal, 2 minimized, 3 maximized
    // Column widths of the register grid; element 0 is the first column.
    std::array<std::int32_t, 5> MWColWidth = {60, 250, 80, 80, 80};
    std::string MBBIP = "192.168.1.100";
    std::uint16_t MBBPort = 502;
    std::uint8_t MBBTries = 3;
    // Modbus TCP, or RTU over TCP through a transparent converter.
    TModbusProtocol MBBProtocol = TModbusProtocol::Tcp;
    bool LogErr = true;
    bool LogReq = false;
    bool LogRep = true;
    bool LogSpeed = true;
    bool LogUID = false;
    bool LogUNM = false;
    bool LogReg = true;
    bool LogVal = false;
    bool LogShort = false;
    bool LogAuto = false;
    bool LogClearOnCon = true;
    // Lines the on-screen log keeps (the newest); the log file keeps every line.
    std::int32_t LogScreenLines = 1000000;
    std::int32_t MBTUpdatePer = 100;
    std::int32_t MBTOut = 3000;
    std::string MBUTitle = "Modbus Unit";
    std::uint8_t MBUID = 111;
    std::uint16_t MBURHOffset = 0;
    std::uint8_t MBURHReadSizeMax = 125;
    bool MBURHWriteFN = false;            // false: function 6, true: function 16
    std::vector<TMBURHGroup> MBURHGroups; // sorted by Lo, no shared registers
    std::vector<TMBURHProps> MBURHProps;  // sorted by Addr, unique Addr
    std::string MBUnitsDir = "Devices";
    std::string LogsDir = "Logs";
    std::uint16_t Language = 45;
    // Entries the traffic monitor keeps. Read from the file only (no dialog edits it), never
    // written, so a file without the key stays as it was.
    std::uint32_t TrafficEntries = 100'000;

    friend bool operator==(const TVelquaSettings&, const TVelquaSettings&) = default;
};

inline constexpr std::string_view kDefaultMBUTitle = "Modbus Unit";

// The defaults; the three working records the program keeps for its whole run.
extern const TVelquaSettings DefaultSettings;
extern TVelquaSettings AppSettings; // the application's configuration
extern TVelquaSettings DlgSettings; // the settings dialog's working copy
extern TVelquaSettings MBUSettings; // the device editor's working copy

// Copies the device part: title, offset, request size limit, write function,
// groups and registers.
void CopyMBUnit(TVelquaSettings& Dest, const TVelquaSettings& Source);

// Copies connection, log flags, timing, language and unit id, then the device
// part. Window fields and directory names stay as they are in Dest.
void CopySettings(TVelquaSettings& Dest, const TVelquaSettings& Source);

} // namespace zq
