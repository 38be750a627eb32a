/*
 * Reads and writes the program's settings file and prepares the data directory at start-up.
 * ReadSettings fills each field by its own rule (canonical integer, range, flag, period or IPv4
 * text) and falls back field by field to DefaultSettings. ReadOrDefaults turns an unreadable file
 * into all defaults plus the error. LoadSettings reads the settings first, then creates the device
 * and log directories they name, may copy the demo device and keeps any warning for
 * TakeSettingsWarning. SaveSettings writes every section but MWINDOW, and SaveWindowSettings
 * writes only MWINDOW.
 */
#include "SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "AppDirs.h"
#include "DeviceFile.h"
#include "FileBytes.h"
#include "FileUpdate.h"
#include "IniFile.h"
#include "Numbers.h"
#include "Period.h"
#include "SettingsInput.h"

namespace zq {

namespace {

constexpr std::string_view kMWindow = "MWINDOW";
constexpr std::string_view kMBTcp = "MBTCP";
constexpr std::string_view kMBLog = "MBLOG";
constexpr std::string_view kExchange = "MBTCPEXCHANGE";
constexpr std::string_view kFiles = "FILES";
constexpr std::string_view kView = "VIEW";
constexpr std::string_view kTraffic = "TRAFFIC";

// The log flags in file order, with their keys.
struct TLogFlag {
    std::string_view Key;
    // A pointer to the bool member lets ReadSettings and SaveSettings walk kLogFlags with the same
    // key-to-field pairs, so a new flag needs only an entry in the table.
    bool TVelquaSettings::*Field;
};
constexpr std::array<TLogFlag, 11> kLogFlags = {{
    {"ERRORS", &TVelquaSettings::LogErr},
    {"REQUESTS", &TVelquaSettings::LogReq},
    {"RESPONSES", &TVelquaSettings::LogRep},
    {"SPEED", &TVelquaSettings::LogSpeed},
    {"UNITID", &TVelquaSettings::LogUID},
    {"UNITTITLE", &TVelquaSettings::LogUNM},
    {"REGISTERS", &TVelquaSettings::LogReg},
    {"VALUES", &TVelquaSettings::LogVal},
    {"FORM", &TVelquaSettings::LogShort},
    {"AUTO", &TVelquaSettings::LogAuto},
    {"CLEARONCONNECTION", &TVelquaSettings::LogClearOnCon},
}};

// Lines of the on-screen log: the key is written only when it says something, so a file that
// never had it stays as it was.
constexpr std::string_view kScreenLinesKey = "SCREENLINES";
constexpr std::int64_t kScreenLinesMin = 100;
constexpr std::int64_t kScreenLinesMax = 100000000;

std::string ColWidthKey(std::size_t N) {
    return "COLWIDTH" + std::to_string(N);
}

std::int32_t ReadAnyInteger(const TIniFile& Ini, std::string_view Section, std::string_view Key,
                            std::int32_t Default) {
    // Only canonical text counts, with no range check: "-20" is kept, while "+20", "020" or a
    // missing key give Default.
    return ParseCanonical(Ini.ReadString(Section, Key, "")).value_or(Default);
}

std::int64_t ReadRange(const TIniFile& Ini, std::string_view Section, std::string_view Key, std::int64_t Lo,
                       std::int64_t Hi, std::int64_t Default) {
    return CanonicalInRangeDef(Ini.ReadString(Section, Key, ""), Lo, Hi, Default);
}

bool ReadFlag(const TIniFile& Ini, std::string_view Section, std::string_view Key, bool Default) {
    const std::string v = Ini.ReadString(Section, Key, "");
    // A missing or empty value keeps the default; any other text is true only as TRUE or 1 in any
    // letter case, so "yes" or "2" read as false.
    if (v.empty())
        return Default;
    const std::string u = UpperAscii(v);
    return u == "TRUE" || u == "1";
}

std::int32_t ReadMs(const TIniFile& Ini, std::string_view Section, std::string_view Key,
                    std::int32_t Default) {
    std::string v = Ini.ReadString(Section, Key, "");
    // The canonical test comes first because NormalizePeriod parses with ParseInteger, which would
    // take "+500" or "0500"; such texts give Default instead.
    if (!ParseCanonical(v))
        return Default;
    (void)NormalizePeriod(v, 0, Default);
    // Unit 0 is milliseconds: "10" is raised to 25, a value above 86400000 becomes Default, and
    // the resulting text is always a number that parses.
    return ParseInteger(v).value_or(Default);
}

// LoadSettings()'s warning until it is taken.
std::optional<TIniFileError>& PendingSettingsWarning() {
    // A function-local static that LoadSettings(Dir) sets and TakeSettingsWarning empties.
    static std::optional<TIniFileError> warning;
    return warning;
}

// True when the directory was made now. Failure, an existing directory
// included, is of no consequence here: a missing directory shows up when a
// file is saved into it.
bool CreateDirectory(const std::string& Path) {
    return ::mkdir(Path.c_str(), 0777) == 0;
}

constexpr std::string_view kProtocolKey = "PROTOCOL";
constexpr std::string_view kDemoDeviceName = "Demo.dmu";

} // namespace

std::string_view ProtocolName(TModbusProtocol Protocol) {
    switch (Protocol) {
    case TModbusProtocol::Tcp:
        return "TCP";
    case TModbusProtocol::Rtu:
        return "RTU";
    }
    return "TCP";
}

TModbusProtocol ParseProtocolName(std::string_view Name) {
    // The comparison ignores letter case, so "rtu" selects RTU; any other text, the empty one
    // included, selects TCP.
    return UpperAscii(Name) == ProtocolName(TModbusProtocol::Rtu) ? TModbusProtocol::Rtu : TModbusProtocol::Tcp;
}

const std::string& AppDir() {
    static const std::string dir = DataDirFor(ProgramDir(), CurrentUserEnv());
    return dir;
}

std::string SettingsFilePath(std::string_view Dir) {
    return std::string(Dir) + "/" + std::string(kSettingsFileName);
}

bool SettingsKeptIn(std::string_view Dir) {
    const std::string file = SettingsFilePath(Dir);
    struct stat st {};
    // Something else in the file's place (a directory) is no read-only file: it fails on its own.
    const bool readOnlyFile = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsWritableFile(file);
    return IsWritableDir(Dir) && !readOnlyFile;
}

std::string MBUnitsPath(std::string_view Dir, const TVelquaSettings& S) {
    return std::string(Dir) + "/" + S.MBUnitsDir;
}

std::string LogsPath(std::string_view Dir, const TVelquaSettings& S) {
    return std::string(Dir) + "/" + S.LogsDir;
}

void ReadSettingsFile(TVelquaSettings& S, const std::string& FileName) {
    ReadSettings(S, TIniFile(FileName));
}

void ReadSettings(TVelquaSettings& S, const TIniFile& Ini) {
    // Each field falls back on its own, so a file holding only some keys mixes its values with the
    // defaults.
    const TVelquaSettings& d = DefaultSettings;
    S.MWWidth = ReadAnyInteger(Ini, kMWindow, "WIDTH", d.MWWidth);
    S.MWHeight = ReadAnyInteger(Ini, kMWindow, "HEIGHT", d.MWHeight);
    S.MWLeft = ReadAnyInteger(Ini, kMWindow, "LEFT", d.MWLeft);
    S.MWTop = ReadAnyInteger(Ini, kMWindow, "TOP", d.MWTop);
    S.MWState = ReadAnyInteger(Ini, kMWindow, "STATE", d.MWState);
    for (std::size_t n = 0; n < S.MWColWidth.size(); ++n)
        S.MWColWidth[n] = ReadAnyInteger(Ini, kMWindow, ColWidthKey(n + 1), d.MWColWidth[n]);

    const std::string ip = Ini.ReadString(kMBTcp, "IP", "");
    S.MBBIP = IsDottedIPv4(ip) ? ip : d.MBBIP;
    // The ranges 1..65535 and 0..99 fit uint16_t and uint8_t, so the casts store a value from the
    // file unchanged.
    S.MBBPort = static_cast<std::uint16_t>(ReadRange(Ini, kMBTcp, "PORT", 1, 65535, d.MBBPort));
    S.MBBTries = static_cast<std::uint8_t>(ReadRange(Ini, kMBTcp, "TRIES", 0, 99, d.MBBTries));
    // The default text is the default protocol's own name, so a missing key yields the protocol of
    // DefaultSettings.
    S.MBBProtocol = ParseProtocolName(Ini.ReadString(kMBTcp, kProtocolKey, ProtocolName(d.MBBProtocol)));

    for (const auto& flag : kLogFlags)
        S.*flag.Field = ReadFlag(Ini, kMBLog, flag.Key, d.*flag.Field);
    S.LogScreenLines = static_cast<std::int32_t>(
        ReadRange(Ini, kMBLog, kScreenLinesKey, kScreenLinesMin, kScreenLinesMax, d.LogScreenLines));

    S.MBTUpdatePer = ReadMs(Ini, kExchange, "UPDATEPERIOD", d.MBTUpdatePer);
    S.MBTOut = ReadMs(Ini, kExchange, "TIMEOUT", d.MBTOut);

    S.MBUnitsDir = Ini.ReadString(kFiles, "MBUNITSDIR", d.MBUnitsDir);
    S.LogsDir = Ini.ReadString(kFiles, "LOGSDIR", d.LogsDir);
    S.Language = static_cast<std::uint16_t>(ReadRange(Ini, kView, "LANGUAGE", 1, 65534, d.Language));
    S.TrafficEntries =
        static_cast<std::uint32_t>(ReadRange(Ini, kTraffic, "ENTRIES", 1000, 2'000'000, d.TrafficEntries));

    // The current device comes from this same file, with an empty title and the settings-file
    // version constant in place of a version read from the file.
    ReadMBUnit(S, Ini, "", kSettingsMBUnitVersion);
}

namespace {

std::optional<TIniFileError> ReadOrDefaults(TVelquaSettings& S, const std::string& FileName) {
    try {
        ReadSettingsFile(S, FileName);
        return std::nullopt;
    } catch (const TIniFileError& e) {
        // For an unreadable file the fields are refilled from an INI built from no bytes, so each
        // one gets its default whatever the failed attempt left; the error then becomes the
        // warning.
        ReadSettings(S, TIniFile::FromBytes("", FileName));
        return e;
    }
}

std::optional<TIniFileError> LoadOrDefaults(TVelquaSettings& S, std::string_view Dir,
                                            bool* DevicesMade = nullptr) {
    // The settings are read before the directories are made because the directory names come from
    // them; the log directory's result is not needed.
    auto warning = ReadOrDefaults(S, SettingsFilePath(Dir));
    const bool made = CreateDirectory(MBUnitsPath(Dir, S));
    if (DevicesMade != nullptr)
        *DevicesMade = made;
    (void)CreateDirectory(LogsPath(Dir, S));
    return warning;
}

std::optional<std::string> WhatOf(const std::optional<TIniFileError>& Error) {
    return Error ? std::optional<std::string>(Error->what()) : std::nullopt;
}

} // namespace

std::optional<std::string> ReadSettingsFileOrDefaults(TVelquaSettings& S, const std::string& FileName) {
    return WhatOf(ReadOrDefaults(S, FileName));
}

std::optional<std::string> LoadSettings(TVelquaSettings& S, std::string_view Dir) {
    return WhatOf(LoadOrDefaults(S, Dir));
}

void LoadSettings(std::string_view Dir) {
    bool devicesMade = false;
    PendingSettingsWarning() = LoadOrDefaults(AppSettings, Dir, &devicesMade);
    // The demo is copied only into a devices directory created just now, and not when MBUnitsDir
    // is empty, where the path would be the data directory followed by a slash.
    if (devicesMade && !AppSettings.MBUnitsDir.empty())
        (void)CopyDemoDevice(ProgramDir(), MBUnitsPath(Dir, AppSettings));
}

bool CopyDemoDevice(std::string_view ProgramDir, const std::string& DevicesDir) {
    if (!IsInstalledProgramDir(ProgramDir))
        return false;
    const std::string source =
        std::string(ProgramDir) + "/../share/" + std::string(kAppDataName) + "/" + std::string(kDemoDeviceName);
    const std::string target = DevicesDir + "/" + std::string(kDemoDeviceName);
    struct stat st {};
    std::string bytes;
    // lstat rather than stat: any entry at the target, even a dangling symbolic link, stops the
    // copy, and so does a non-zero result from reading the source.
    if (::lstat(target.c_str(), &st) == 0 || ReadFileBytes(source, bytes) != 0)
        return false;
    return UpdateFileContents(target, bytes, nullptr);
}

void LoadSettings() {
    LoadSettings(AppDir());
}

std::optional<TIniFileError> TakeSettingsWarning() {
    // std::exchange hands out the stored warning and leaves nothing behind, so a second call
    // returns nullopt.
    return std::exchange(PendingSettingsWarning(), std::nullopt);
}

void SaveSettings(const TVelquaSettings& S, const std::string& FileName) {
    TIniFile ini = TIniFile::ForUpdate(FileName);
    ini.WriteString(kMBTcp, "IP", S.MBBIP);
    ini.WriteInteger(kMBTcp, "PORT", S.MBBPort);
    ini.WriteInteger(kMBTcp, "TRIES", S.MBBTries);
    if (S.MBBProtocol != TModbusProtocol::Tcp || ini.KeyExists(kMBTcp, kProtocolKey))
        ini.WriteString(kMBTcp, kProtocolKey, ProtocolName(S.MBBProtocol));
    ini.WriteInteger(kExchange, "UPDATEPERIOD", S.MBTUpdatePer);
    ini.WriteInteger(kExchange, "TIMEOUT", S.MBTOut);
    for (const auto& flag : kLogFlags)
        ini.WriteInteger(kMBLog, flag.Key, S.*flag.Field ? 1 : 0);
    if (S.LogScreenLines != DefaultSettings.LogScreenLines || ini.KeyExists(kMBLog, kScreenLinesKey))
        ini.WriteInteger(kMBLog, kScreenLinesKey, S.LogScreenLines);
    ini.WriteString(kFiles, "MBUNITSDIR", S.MBUnitsDir);
    ini.WriteString(kFiles, "LOGSDIR", S.LogsDir);
    ini.WriteInteger(kView, "LANGUAGE", S.Language);
    // WriteMBUnit stores the current device in the same ini object before UpdateFile writes it
    // out.
    WriteMBUnit(ini, S);
    ini.UpdateFile();
}

void SaveSettings() {
    SaveSettings(AppSettings, SettingsFilePath(AppDir()));
}

void SaveWindowSettings(const TVelquaSettings& S, const std::string& FileName) {
    TIniFile ini = TIniFile::ForUpdate(FileName);
    ini.WriteInteger(kMWindow, "WIDTH", S.MWWidth);
    ini.WriteInteger(kMWindow, "HEIGHT", S.MWHeight);
    ini.WriteInteger(kMWindow, "LEFT", S.MWLeft);
    ini.WriteInteger(kMWindow, "TOP", S.MWTop);
    ini.WriteInteger(kMWindow, "STATE", S.MWState);
    for (std::size_t n = 0; n < S.MWColWidth.size(); ++n)
        ini.WriteInteger(kMWindow, ColWidthKey(n + 1), S.MWColWidth[n]);
    ini.UpdateFile();
}

void SaveWindowSettings() {
    SaveWindowSettings(AppSettings, SettingsFilePath(AppDir()));
}

} // namespace zq
