/*
 * Reads and writes the MBUNIT section of a device file: the unit's title, ID, read size, write
 * flag, offset and two numbered lists. Each list entry is a set of keys sharing one index
 * ("RHGROUPL0", "RHGROUPH0" and so on). WriteMBUnit writes one set of empty values after the last
 * entry, and reading stops at the first index whose entry the setter refuses. SaveMBUnitFile adds
 * the FILE section's type and version before the unit.
 */
#include "DeviceFile.h"

#include <cstdint>

#include "Numbers.h"
#include "Period.h"
#include "RegisterLists.h"
#include "ValueKinds.h"

namespace zq {

namespace {

constexpr std::string_view kFile = "FILE";
constexpr std::string_view kMBUnit = "MBUNIT";

// Numbered("RHGROUPL", 3) gives "RHGROUPL3".
std::string Numbered(std::string_view Family, std::size_t N) {
    return std::string(Family) + std::to_string(N);
}

// A number of a list entry in anything but canonical form reads as missing.
std::string CanonicalOrEmpty(std::string Text) {
    return ParseCanonical(Text) ? Text : std::string();
}

bool FileFlag(std::string_view Text) {
    const std::string u = UpperAscii(Text);
    // Case is ignored, so "true", "True" and "1" are set; anything else, empty included, is clear.
    return u == "TRUE" || u == "1";
}

void ReadGroups(TVelquaSettings& S, const TIniFile& Ini) {
    S.MBURHGroups.clear();
    // Indexes run from 0 with no upper bound. Only a refused entry ends the loop, and every group
    // accepted before it stays.
    for (std::size_t n = 0;; ++n) {
        const std::string lo = Ini.ReadString(kMBUnit, Numbered("RHGROUPL", n), "");
        const std::string hi = Ini.ReadString(kMBUnit, Numbered("RHGROUPH", n), "");
        std::string period = CanonicalOrEmpty(Ini.ReadString(kMBUnit, Numbered("RHGROUPU", n), ""));
        const std::string en = Ini.ReadString(kMBUnit, Numbered("RHGROUPE", n), "");
        const std::string name = Ini.ReadString(kMBUnit, Numbered("RHGROUPN", n), "");
        // A bad period never ends the list: it is read as 25 ms.
        (void)NormalizePeriod(period, 0, kPeriodMinMs);
        if (!SetMBURHGroup(S, -1, lo, hi, period, "0", en, name))
            return;
    }
}

void ReadProps(TVelquaSettings& S, const TIniFile& Ini, std::string_view FileVersion) {
    S.MBURHProps.clear();
    // Files before 2.5 had no read-only flag and no value kind.
    const bool beforeFlags = FileVersion < kSettingsMBUnitVersion;
    for (std::size_t n = 0;; ++n) {
        const std::string addr = Ini.ReadString(kMBUnit, Numbered("RHPROPSA", n), "");
        const std::string name = Ini.ReadString(kMBUnit, Numbered("RHPROPSD", n), "");
        std::string readOnly = Ini.ReadString(kMBUnit, Numbered("RHPROPSR", n), "");
        std::string kind = Ini.ReadString(kMBUnit, Numbered("RHPROPST", n), "");
        // Only older files get "0" for a missing flag or kind; in a newer file an empty value goes
        // to SetMBURHProps as it is.
        if (beforeFlags && readOnly.empty())
            readOnly = "0";
        if (beforeFlags && kind.empty())
            kind = "0";
        // A kind text other than one digit is refused below, whatever the range says.
        const bool digit = kind.size() == 1 && kind[0] >= '0' && kind[0] <= '7';
        // The range passed spans 65536 values from the kind's minimum: if ValKindMin gave -32768,
        // it would be -32768..32767. A non-digit kind gets 0..65535.
        const std::int32_t min = digit ? ValKindMin(static_cast<std::uint8_t>(kind[0] - '0')) : 0;
        if (!SetMBURHProps(S, -1, addr, name, readOnly, kind, std::to_string(min),
                           std::to_string(min + 65535)))
            return;
    }
}

} // namespace

void WriteMBUnit(TIniFile& Ini, const TVelquaSettings& S) {
    Ini.WriteString(kMBUnit, "TITLE", S.MBUTitle);
    Ini.WriteInteger(kMBUnit, "ID", S.MBUID);
    Ini.WriteInteger(kMBUnit, "RHREADSIZEMAX", S.MBURHReadSizeMax);
    Ini.WriteInteger(kMBUnit, "RHWRITEFN", S.MBURHWriteFN ? 1 : 0);
    Ini.WriteInteger(kMBUnit, "RHOFFSET", S.MBURHOffset);
    const auto& groups = S.MBURHGroups;
    // The index runs one past the last entry; at n == size the ternaries write empty strings and
    // never index the vector.
    for (std::size_t n = 0; n <= groups.size(); ++n) {
        const bool end = n == groups.size();
        Ini.WriteString(kMBUnit, Numbered("RHGROUPL", n), end ? "" : std::to_string(groups[n].Lo));
        Ini.WriteString(kMBUnit, Numbered("RHGROUPH", n), end ? "" : std::to_string(groups[n].Hi));
        Ini.WriteString(kMBUnit, Numbered("RHGROUPU", n), end ? "" : std::to_string(groups[n].UpdatePer));
        Ini.WriteString(kMBUnit, Numbered("RHGROUPE", n), end ? "" : groups[n].En ? "1" : "0");
        Ini.WriteString(kMBUnit, Numbered("RHGROUPN", n), end ? "" : groups[n].Name);
    }
    const auto& props = S.MBURHProps;
    for (std::size_t n = 0; n <= props.size(); ++n) {
        const bool end = n == props.size();
        Ini.WriteString(kMBUnit, Numbered("RHPROPSA", n), end ? "" : std::to_string(props[n].Addr));
        Ini.WriteString(kMBUnit, Numbered("RHPROPSD", n), end ? "" : props[n].Name);
        Ini.WriteString(kMBUnit, Numbered("RHPROPSR", n), end ? "" : props[n].ReadOnly ? "1" : "0");
        Ini.WriteString(kMBUnit, Numbered("RHPROPST", n), end ? "" : std::to_string(props[n].ValType));
    }
}

void ReadMBUnit(TVelquaSettings& S, const TIniFile& Ini, std::string_view DefaultTitle,
                std::string_view FileVersion) {
    S.MBUTitle = Ini.ReadString(kMBUnit, "TITLE", "");
    // The title falls back twice: a missing or empty key takes DefaultTitle, and an empty
    // DefaultTitle takes kDefaultMBUTitle.
    if (S.MBUTitle.empty())
        S.MBUTitle = DefaultTitle;
    if (S.MBUTitle.empty())
        S.MBUTitle = kDefaultMBUTitle;
    // The ID is read within 1..247 and the read size within 1..125, with DefaultSettings giving
    // the fallback value for each.
    S.MBUID = static_cast<std::uint8_t>(
        CanonicalInRangeDef(Ini.ReadString(kMBUnit, "ID", ""), 1, 247, DefaultSettings.MBUID));
    S.MBURHReadSizeMax = static_cast<std::uint8_t>(CanonicalInRangeDef(
        Ini.ReadString(kMBUnit, "RHREADSIZEMAX", ""), 1, 125, DefaultSettings.MBURHReadSizeMax));
    // A missing key reads as "", so the write flag is then false.
    S.MBURHWriteFN = FileFlag(Ini.ReadString(kMBUnit, "RHWRITEFN", ""));
    // Entries are checked against offset 0 while they are read; the stored
    // offset is applied last and only if every entry still fits under it.
    S.MBURHOffset = 0;
    ReadGroups(S, Ini);
    ReadProps(S, Ini, FileVersion);
    // An offset not in canonical form is no offset: 0 stays.
    (void)SetMBURHOffset(S, CanonicalOrEmpty(Ini.ReadString(kMBUnit, "RHOFFSET", "")));
}

std::string DefaultTitleOfFile(std::string_view FileName) {
    const auto slash = FileName.find_last_of('/');
    // Only "/" separates directories: "/data/Pump.mbu" gives "Pump" and "archive.tar.mbu" gives
    // "archive.tar". A name with no dot gives empty, which sends ReadMBUnit on to its next title
    // fallback.
    std::string_view name = slash == std::string_view::npos ? FileName : FileName.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(0, dot));
}

void SaveMBUnitFile(const std::string& FileName, const TVelquaSettings& S) {
    // All values go into ini first; UpdateFile is called once, after both sections are written.
    TIniFile ini = TIniFile::ForUpdate(FileName);
    ini.WriteString(kFile, "TYPE", kMBUnitFileType);
    ini.WriteString(kFile, "VERSION", kMBUnitFileVersion);
    WriteMBUnit(ini, S);
    ini.UpdateFile();
}

} // namespace zq
