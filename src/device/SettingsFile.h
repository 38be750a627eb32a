#pragma once
// The settings file "Velqua.ini" in the data directory: the whole configuration
// with the current device in its MBUNIT section. Read once at start-up; the
// window section and the rest are written separately (the rest only by the
// first running instance).

#include <optional>
#include <string>
#include <string_view>

#include "IniFile.h"
#include "VelquaSettings.h"

namespace zq {

// The values of [MBTCP] PROTOCOL; a missing or unknown one reads as TCP.
[[nodiscard]] std::string_view ProtocolName(TModbusProtocol Protocol);
[[nodiscard]] TModbusProtocol ParseProtocolName(std::string_view Name);

// The data directory (AppDirs.h): the program's own directory when it is a
// portable one, else the user's configuration directory. Fixed at first use.
[[nodiscard]] const std::string& AppDir();

[[nodiscard]] std::string SettingsFilePath(std::string_view Dir);

// Dir can keep changes to its settings file: Dir is writable and the file is
// not a read-only one. False for a read-only program folder that is used as
// it is (AppDirs.h).
[[nodiscard]] bool SettingsKeptIn(std::string_view Dir);
// AppDir/MBUnitsDir and AppDir/LogsDir ("AppDir/" when the name is empty).
[[nodiscard]] std::string MBUnitsPath(std::string_view Dir, const TVelquaSettings& S);
[[nodiscard]] std::string LogsPath(std::string_view Dir, const TVelquaSettings& S);

// Every field from the file by its read rule; a missing file, section or key
// gives the defaults, a malformed value its default, silently. Creates
// nothing. Throws TIniFileError only when the file exists but is unreadable.
void ReadSettingsFile(TVelquaSettings& S, const std::string& FileName);
// The same from a file already read.
void ReadSettings(TVelquaSettings& S, const TIniFile& Ini);

// As the program reads its settings file at start: like ReadSettingsFile,
// but a file that exists and cannot be read (a directory, no permission)
// gives every default and the text to tell the user, "Unable to read
// <file>". Nothing when the file was read or is missing.
[[nodiscard]] std::optional<std::string> ReadSettingsFileOrDefaults(TVelquaSettings& S,
                                                                    const std::string& FileName);

// Start-up: ReadSettingsFileOrDefaults of Dir's settings file, then the
// device-file and log directories are created (an existing one is fine).
// Never fails; the result is ReadSettingsFileOrDefaults's warning.
[[nodiscard]] std::optional<std::string> LoadSettings(TVelquaSettings& S, std::string_view Dir);

// The shipped demo device, as the installed program finds it beside itself
// (ProgramDir/../share/zq485cl/Demo.dmu), copied into DevicesDir unless a
// file of its name is there. False when there is none to copy or the copy
// failed.
[[nodiscard]] bool CopyDemoDevice(std::string_view ProgramDir, const std::string& DevicesDir);

// AppSettings from AppDir() (from Dir). A device directory made now gets
// the demo device (CopyDemoDevice), so a new user finds one to open. The warning, if any, waits for the
// first window (or the command-line tool) to show it: TakeSettingsWarning()
// hands it out once and forgets it (FileErrorText puts it in the user's
// language).
void LoadSettings();
void LoadSettings(std::string_view Dir);
[[nodiscard]] std::optional<TIniFileError> TakeSettingsWarning();

// Every section but MWINDOW; other keys of the file stay. PROTOCOL is written for RTU, or where the
// file holds the key already: a Modbus TCP file stays as it was before the key existed. Throws
// TIniFileError ("Unable to write to <file>"), also for a file that cannot be
// read, the old file left intact.
void SaveSettings(const TVelquaSettings& S, const std::string& FileName);
void SaveSettings();

// The MWINDOW section only.
void SaveWindowSettings(const TVelquaSettings& S, const std::string& FileName);
void SaveWindowSettings();

} // namespace zq
