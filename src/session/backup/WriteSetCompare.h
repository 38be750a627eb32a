#pragma once
// A register write set file held against the device: the registers it names read once, fresh,
// and each whose value on the device differs from the file's told with both values.

#include "RegisterSnapshot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

struct TCompareFile {
    struct TEntry {
        std::uint16_t Reg = 0;
        std::uint16_t Value = 0;
    };
    std::vector<TEntry> Entries;   // ascending; a register named twice keeps its last value
    std::vector<int> SkippedLines; // lines the write set skips too
    std::string Error;             // a line that stops the loading (the write set's message)
    [[nodiscard]] bool Failed() const { return !Error.empty(); }
};

// The file's text read by the write set's rules.
[[nodiscard]] TCompareFile ParseCompareFile(std::string_view Text, const std::string& FileName);

struct TCompareDifference {
    std::uint16_t Reg = 0;
    std::uint16_t FileValue = 0;
    std::uint16_t DeviceValue = 0;
    friend bool operator==(const TCompareDifference&, const TCompareDifference&) = default;
};

class TWriteSetCompare {
public:
    TWriteSetCompare(TConnectionController& Controller, TCompareFile File);

    [[nodiscard]] TRegisterSnapshot& Snapshot() { return *FSnapshot; }
    [[nodiscard]] const TRegisterSnapshot& Snapshot() const { return *FSnapshot; }
    [[nodiscard]] const TCompareFile& File() const { return FFile; }

    // Registers read whose device value is not the file's, ascending.
    [[nodiscard]] std::vector<TCompareDifference> Differences() const;
    // Registers that could not be read.
    [[nodiscard]] std::vector<const TSnapshotEntry*> Unread() const;

private:
    TCompareFile FFile;
    std::unique_ptr<TRegisterSnapshot> FSnapshot;
};

// A value as the register's kind shows it in the engine's windows; the raw number for a register
// in no window.
[[nodiscard]] std::string RegisterValueText(const engine::TMBUConnection* Engine, std::uint16_t Reg,
                                            std::uint16_t Value, std::string_view DecimalSeparator);

// "Register N: file V, device W" in the current language, values by kind.
[[nodiscard]] std::string DifferenceLine(const engine::TMBUConnection* Engine, const TCompareDifference& Difference,
                                         std::string_view DecimalSeparator);

} // namespace zq
