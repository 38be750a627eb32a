#pragma once
// Device description files (".dmu", also ".ini"): a FILE header section with
// the type and version, and the MBUNIT section, which the settings file
// carries as well. Groups and registers are stored as numbered key families
// (RHGROUPL0, RHGROUPL1, ...) ending with one entry whose keys are all empty,
// so entries left over from an earlier, longer list are never read back.

#include <string>
#include <string_view>

#include "IniFile.h"
#include "VelquaSettings.h"
#include "ui/Prompt.h"

namespace zq {

inline constexpr std::string_view kMBUnitFileType = "Description of Modbus Unit";
inline constexpr std::string_view kMBUnitFileVersion = "3.0";
// The version the settings file's MBUNIT section is read as.
inline constexpr std::string_view kSettingsMBUnitVersion = "2.5";

// Writes the MBUNIT section; keys it does not write stay in the file.
void WriteMBUnit(TIniFile& Ini, const TVelquaSettings& S);

// Fills the device part and MBUID from the MBUNIT section. Malformed single
// values fall back to their defaults; each list ends at its first invalid
// entry. Never fails.
void ReadMBUnit(TVelquaSettings& S, const TIniFile& Ini, std::string_view DefaultTitle,
                std::string_view FileVersion);

// Checks the header (a foreign type is refused with a warning, a foreign
// version is read only after the user agrees) and reads the device into S.
// True when the device was read. Throws TIniFileError when the file cannot
// be read at all.
[[nodiscard]] bool OpenMBUnitFile(const std::string& FileName, TVelquaSettings& S, IMBUFilePrompt& Prompt);

// Writes the header and the device into FileName, updating an existing file
// in place. Throws TIniFileError ("Unable to write to <file>"), also for a
// file that cannot be read.
void SaveMBUnitFile(const std::string& FileName, const TVelquaSettings& S);

// The title a device file gets when it has none: its name without the
// directory and without the last dot and what follows ("" without a dot).
[[nodiscard]] std::string DefaultTitleOfFile(std::string_view FileName);

} // namespace zq
