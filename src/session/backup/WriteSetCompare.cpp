/*
 * Parses a write set file into ascending register/value entries by the write set's own line rules,
 * and holds those entries against the device through a register snapshot built from exactly the
 * file's registers. ParseCompareFile comes first, because its entries fix the register list the
 * snapshot is given. Differences and Unread then only inspect that snapshot. RegisterValueText and
 * DifferenceLine turn one difference into a localized line, formatting each value through the
 * first engine window that contains the register.
 */
#include "WriteSetCompare.h"

#include "RegisterWriteSet.h"
#include "WriteSetFile.h"
#include "i18n/LocApplication.h"

#include <map>

namespace zq {

TCompareFile ParseCompareFile(std::string_view Text, const std::string& FileName) {
    TCompareFile file;
    // The map both sorts entries by register and lets a later line for the same register overwrite
    // an earlier one: two entry lines for register 5 with values 1 then 2 leave a single entry
    // with value 2.
    std::map<std::uint16_t, std::uint16_t> values;
    // Counts every line WriteSetFileLines yields, skipped ones included, starting at 1, so
    // skipped-line numbers and the error message refer to the same count.
    int number = 0;
    for (const std::string_view line : WriteSetFileLines(Text)) {
        ++number;
        const TWriteSetLine parsed = ParseWriteSetLine(line);
        // A non-integer stops parsing at that line, but entries gathered before it are still
        // copied into Entries below, so callers must check Failed before using them.
        if (parsed.Kind == TWriteSetLine::TKind::NotInteger) {
            file.Error = WriteSetLineError(FileName, number, parsed.BadText);
            break;
        }
        // Every other non-entry kind is only recorded by number and passed over.
        if (parsed.Kind != TWriteSetLine::TKind::Entry) {
            file.SkippedLines.push_back(number);
            continue;
        }
        values[parsed.Reg] = parsed.Value;
    }
    // Map iteration yields ascending register order, which the snapshot's register list and
    // Differences inherit.
    for (const auto& [reg, value] : values)
        file.Entries.push_back({reg, value});
    return file;
}

TWriteSetCompare::TWriteSetCompare(TConnectionController& Controller, TCompareFile File) : FFile(std::move(File)) {
    std::vector<std::uint16_t> registers;
    registers.reserve(FFile.Entries.size());
    for (const TCompareFile::TEntry& entry : FFile.Entries)
        registers.push_back(entry.Reg);
    FSnapshot = std::make_unique<TRegisterSnapshot>(Controller, registers);
}

std::vector<TCompareDifference> TWriteSetCompare::Differences() const {
    std::vector<TCompareDifference> differences;
    for (const TCompareFile::TEntry& entry : FFile.Entries) {
        // A register the snapshot does not know, or one whose read failed, gives no difference;
        // failed reads are reported by Unread instead.
        const TSnapshotEntry* read = FSnapshot->Find(entry.Reg);
        if (read != nullptr && read->Read && read->Value != entry.Value)
            differences.push_back({entry.Reg, entry.Value, read->Value});
    }
    return differences;
}

std::vector<const TSnapshotEntry*> TWriteSetCompare::Unread() const {
    std::vector<const TSnapshotEntry*> unread;
    for (const TSnapshotEntry& entry : FSnapshot->Entries())
        if (!entry.Read)
            unread.push_back(&entry);
    return unread;
}

std::string RegisterValueText(const engine::TMBUConnection* Engine, std::uint16_t Reg, std::uint16_t Value,
                              std::string_view DecimalSeparator) {
    // The first window containing the register decides the format; with no engine or no such
    // window, the raw decimal number is returned.
    if (Engine != nullptr)
        for (int w = 0; w < Engine->WindowCount(); ++w)
            if (Engine->Windows(w)->Contains(Reg))
                return Engine->Windows(w)->ValueText(Reg, Value, DecimalSeparator);
    return std::to_string(Value);
}

std::string DifferenceLine(const engine::TMBUConnection* Engine, const TCompareDifference& Difference,
                           std::string_view DecimalSeparator) {
    // Every caption word comes from the DEVBACKUP localization group.
    const auto text = [](std::string_view key) { return i18n::LocText("DEVBACKUP", key); };
    return text("REGISTER") + " " + std::to_string(Difference.Reg) + ": " + text("FILEVALUE") + " " +
           RegisterValueText(Engine, Difference.Reg, Difference.FileValue, DecimalSeparator) + ", " +
           text("DEVICEVALUE") + " " +
           RegisterValueText(Engine, Difference.Reg, Difference.DeviceValue, DecimalSeparator);
}

} // namespace zq
