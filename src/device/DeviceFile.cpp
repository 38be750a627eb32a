#include "DeviceFile.h"

#include <cstdint>
#include <vector>

#include "Numbers.h"
#include "Period.h"
#include "RegisterLists.h"
#include "ValueKinds.h"

namespace zq {

namespace {

constexpr std::string_view kFile = "FILE";
constexpr std::string_view kMBUnit = "MBUNIT";

std::string Numbered(std::string_view Family, std::size_t N) {
    return std::string(Family) + std::to_string(N);
}

// A number of a list entry in anything but canonical form reads as missing.
std::string CanonicalOrEmpty(std::string Text) {
    return ParseCanonical(Text) ? Text : std::string();
}

bool FileFlag(std::string_view Text) {
    const std::string u = UpperAscii(Text);
    return u == "TRUE" || u == "1";
}

// The key families of a table's group list: holding registers in the RHGROUP lists every
// reader knows; the other tables in lists of their own, which readers that know only holding
// registers pass over.
struct TGroupKeys {
    std::string_view L, H, U, E, N;
};

TGroupKeys GroupKeys(TModBusTable Table) {
    switch (Table) {
    case TModBusTable::HoldingRegisters:
        return {"RHGROUPL", "RHGROUPH", "RHGROUPU", "RHGROUPE", "RHGROUPN"};
    case TModBusTable::InputRegisters:
        return {"IRGROUPL", "IRGROUPH", "IRGROUPU", "IRGROUPE", "IRGROUPN"};
    case TModBusTable::Coils:
        return {"COGROUPL", "COGROUPH", "COGROUPU", "COGROUPE", "COGROUPN"};
    case TModBusTable::DiscreteInputs:
        return {"DIGROUPL", "DIGROUPH", "DIGROUPU", "DIGROUPE", "DIGROUPN"};
    }
    return GroupKeys(TModBusTable::HoldingRegisters);
}

// Per register entry n: "ADDR;FORMAT;ORDER". It names its register's address, so an entry a
// writer that does not know it left behind while changing the register list is ignored.
constexpr std::string_view kFormatKey = "RHFORMAT";

void ReadGroups(TVelquaSettings& S, const TIniFile& Ini) {
    S.MBURHGroups.clear();
    for (const TModBusTable table : kAllTables) {
        const TGroupKeys keys = GroupKeys(table);
        for (std::size_t n = 0;; ++n) {
            const std::string lo = Ini.ReadString(kMBUnit, Numbered(keys.L, n), "");
            const std::string hi = Ini.ReadString(kMBUnit, Numbered(keys.H, n), "");
            std::string period = CanonicalOrEmpty(Ini.ReadString(kMBUnit, Numbered(keys.U, n), ""));
            const std::string en = Ini.ReadString(kMBUnit, Numbered(keys.E, n), "");
            const std::string name = Ini.ReadString(kMBUnit, Numbered(keys.N, n), "");
            // A bad period never ends the list: it is read as 25 ms.
            (void)NormalizePeriod(period, 0, kPeriodMinMs);
            if (!SetMBURHGroup(S, -1, lo, hi, period, "0", en, name, nullptr, table))
                break;
        }
    }
}

void WriteGroups(TIniFile& Ini, const TVelquaSettings& S, TModBusTable Table) {
    std::vector<const TMBURHGroup*> groups;
    for (const TMBURHGroup& g : S.MBURHGroups)
        if (g.Table == Table)
            groups.push_back(&g);
    const TGroupKeys keys = GroupKeys(Table);
    // A list of another table is written only when there is one, or one to end.
    if (Table != TModBusTable::HoldingRegisters && groups.empty() &&
        !Ini.KeyExists(kMBUnit, Numbered(keys.L, 0)))
        return;
    for (std::size_t n = 0; n <= groups.size(); ++n) {
        const TMBURHGroup* g = n == groups.size() ? nullptr : groups[n];
        Ini.WriteString(kMBUnit, Numbered(keys.L, n), g ? std::to_string(g->Lo) : "");
        Ini.WriteString(kMBUnit, Numbered(keys.H, n), g ? std::to_string(g->Hi) : "");
        Ini.WriteString(kMBUnit, Numbered(keys.U, n), g ? std::to_string(g->UpdatePer) : "");
        Ini.WriteString(kMBUnit, Numbered(keys.E, n), g ? (g->En ? "1" : "0") : "");
        Ini.WriteString(kMBUnit, Numbered(keys.N, n), g ? g->Name : "");
    }
}

std::string FormatEntry(const TMBURHProps& P) {
    if (P.Format == TValueFormat::Kind)
        return {};
    return std::to_string(P.Addr) + ";" + std::string(FormatName(P.Format)) + ";" +
           std::string(WordOrderName(P.Order));
}

void WriteFormats(TIniFile& Ini, const TVelquaSettings& S) {
    const auto& props = S.MBURHProps;
    for (std::size_t n = 0; n < props.size(); ++n) {
        const std::string entry = FormatEntry(props[n]);
        if (!entry.empty() || Ini.KeyExists(kMBUnit, Numbered(kFormatKey, n)))
            Ini.WriteString(kMBUnit, Numbered(kFormatKey, n), entry);
    }
    // Entries of a longer list before: emptied, so they can never name a later register.
    for (std::size_t n = props.size(); !Ini.ReadString(kMBUnit, Numbered(kFormatKey, n), "").empty(); ++n)
        Ini.WriteString(kMBUnit, Numbered(kFormatKey, n), "");
}

// Entry n counts only when it names the address of register entry n as the file holds it.
void ReadFormats(TVelquaSettings& S, const TIniFile& Ini) {
    for (std::size_t n = 0; n < S.MBURHProps.size(); ++n) {
        const std::string entry = Ini.ReadString(kMBUnit, Numbered(kFormatKey, n), "");
        const auto first = entry.find(';');
        const auto second = first == std::string::npos ? first : entry.find(';', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string addr = entry.substr(0, first);
        const auto format = FormatByName(std::string_view(entry).substr(first + 1, second - first - 1));
        const auto order = WordOrderByName(std::string_view(entry).substr(second + 1));
        const auto address = ParseCanonical(addr);
        if (!format || !order || !address || addr != Ini.ReadString(kMBUnit, Numbered("RHPROPSA", n), ""))
            continue;
        (void)SetMBURHFormat(S, static_cast<std::uint16_t>(*address), *format, *order);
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
        if (beforeFlags && readOnly.empty())
            readOnly = "0";
        if (beforeFlags && kind.empty())
            kind = "0";
        // A kind text other than one digit is refused below, whatever the range says.
        const bool digit = kind.size() == 1 && kind[0] >= '0' && kind[0] <= '7';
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
    for (const TModBusTable table : kAllTables)
        if (table == TModBusTable::HoldingRegisters)
            WriteGroups(Ini, S, table);
    const auto& props = S.MBURHProps;
    for (std::size_t n = 0; n <= props.size(); ++n) {
        const bool end = n == props.size();
        Ini.WriteString(kMBUnit, Numbered("RHPROPSA", n), end ? "" : std::to_string(props[n].Addr));
        Ini.WriteString(kMBUnit, Numbered("RHPROPSD", n), end ? "" : props[n].Name);
        Ini.WriteString(kMBUnit, Numbered("RHPROPSR", n), end ? "" : props[n].ReadOnly ? "1" : "0");
        Ini.WriteString(kMBUnit, Numbered("RHPROPST", n), end ? "" : std::to_string(props[n].ValType));
    }
    // The extensions after everything a reader of holding registers knows.
    for (const TModBusTable table : kAllTables)
        if (table != TModBusTable::HoldingRegisters)
            WriteGroups(Ini, S, table);
    WriteFormats(Ini, S);
}

void ReadMBUnit(TVelquaSettings& S, const TIniFile& Ini, std::string_view DefaultTitle,
                std::string_view FileVersion) {
    S.MBUTitle = Ini.ReadString(kMBUnit, "TITLE", "");
    if (S.MBUTitle.empty())
        S.MBUTitle = DefaultTitle;
    if (S.MBUTitle.empty())
        S.MBUTitle = kDefaultMBUTitle;
    S.MBUID = static_cast<std::uint8_t>(
        CanonicalInRangeDef(Ini.ReadString(kMBUnit, "ID", ""), 1, 247, DefaultSettings.MBUID));
    S.MBURHReadSizeMax = static_cast<std::uint8_t>(CanonicalInRangeDef(
        Ini.ReadString(kMBUnit, "RHREADSIZEMAX", ""), 1, 125, DefaultSettings.MBURHReadSizeMax));
    S.MBURHWriteFN = FileFlag(Ini.ReadString(kMBUnit, "RHWRITEFN", ""));
    // Entries are checked against offset 0 while they are read; the stored
    // offset is applied last and only if every entry still fits under it.
    S.MBURHOffset = 0;
    ReadGroups(S, Ini);
    ReadProps(S, Ini, FileVersion);
    ReadFormats(S, Ini);
    // An offset not in canonical form is no offset: 0 stays.
    (void)SetMBURHOffset(S, CanonicalOrEmpty(Ini.ReadString(kMBUnit, "RHOFFSET", "")));
}

std::string DefaultTitleOfFile(std::string_view FileName) {
    const auto slash = FileName.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? FileName : FileName.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(0, dot));
}

void SaveMBUnitFile(const std::string& FileName, const TVelquaSettings& S) {
    TIniFile ini = TIniFile::ForUpdate(FileName);
    ini.WriteString(kFile, "TYPE", kMBUnitFileType);
    ini.WriteString(kFile, "VERSION", kMBUnitFileVersion);
    WriteMBUnit(ini, S);
    ini.UpdateFile();
}

} // namespace zq
